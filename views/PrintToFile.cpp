#include "PrintToFile.h"

#include "CustomFileDialog.h"
#include "DocumentTitle.h"
#include "FileAccess.h"
#include "FileBytes.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace print_to_file {

namespace {

// The print dialog's line edit of its file output (Qt's own name for it).
QLineEdit* fileEdit(QPrintDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
}

// The path the print dialog makes of a typed name: a relative one lies in the
// home folder.
QString absoluteOutput(const QString& typed)
{
    return QDir::isRelativePath(typed) ? QDir::homePath() + QLatin1Char('/') + typed : typed;
}

// The whole of a file in memory that another description of it wrote.
std::string readAll(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    return platform::readFully(fd, bytes.data(), bytes.size()) ? bytes : std::string();
}

} // namespace

bool printsToFile(const QPrinter& printer)
{
    // A preview draws through its own engine, into memory.
    const QPaintEngine* engine = printer.paintEngine();
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
           !(engine && engine->type() == QPaintEngine::Picture);
}

bool printIntoFile(QPrinter& printer, const std::function<void(QPrinter&)>& paint)
{
    const QString target = printer.outputFileName();
    // The printer writes into a file in memory, named through its descriptor
    // (it opens files by name only): nothing reaches the disk but through
    // the replacing writer.
    std::string pdf;
    const int memory = ::memfd_create("print", MFD_CLOEXEC);
    if (memory >= 0) {
        printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(memory));
        paint(printer);
        printer.setOutputFileName(target);
        pdf = readAll(memory);
        ::close(memory);
    }
    const bool ok = !pdf.empty() && platform::writeFileReplacing(QFile::encodeName(target).toStdString(), pdf);
    if (ok)
        rememberFileDialogChoice(target);
    else
        platform::messageSink().message(platform::loadString(IDS_SAVE_FAILED));
    return ok;
}

QString proposedFile()
{
    return fileDialogFolder() + QLatin1Char('/') + QString::fromStdString(documentTitle()) +
           QStringLiteral(".pdf");
}

bool confirmFile(QWidget* parent, const QString& path)
{
    // Qt's print dialog's own texts, in the language it speaks.
    const QString title = parent ? parent->windowTitle() : QString();
    const QFileInfo file(path);
    if (file.isDir()) {
        QMessageBox::warning(
            parent, title, QPrintDialog::tr("%1 is a directory.\nPlease choose a different file name.").arg(path));
        return false;
    }
    const bool writable = file.exists() ? file.isWritable() : QFileInfo(file.absolutePath()).isWritable();
    if (!writable) {
        QMessageBox::warning(
            parent, title, QPrintDialog::tr("File %1 is not writable.\nPlease choose a different file name.").arg(path));
        return false;
    }
    return !file.exists() ||
           QMessageBox::question(parent, title,
                                 QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(path),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void guardPrintDialog(QPrintDialog& dialog)
{
    QLineEdit* file = fileEdit(dialog);
    if (file)
        file->setText(proposedFile());
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (!buttons)
        return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
        const bool toFile = file && file->isEnabled();
        if (toFile && !confirmFile(&dialog, absoluteOutput(file->text())))
            return;
        // The dialog checks only an enabled file output: ours is checked.
        if (toFile)
            file->setEnabled(false);
        if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
            dialog.accept();
        if (toFile && dialog.isVisible())
            file->setEnabled(true);
    });
}

void replacePreviewPrint(QPrintPreviewDialog& preview, const std::function<void()>& print)
{
    for (QAction* action : preview.findChildren<QAction*>())
        if (QObject::disconnect(action, SIGNAL(triggered(bool)), &preview, SLOT(_q_print())))
            QObject::connect(action, &QAction::triggered, &preview, print);
}

} // namespace print_to_file
