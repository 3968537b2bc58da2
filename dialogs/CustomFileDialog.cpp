/*
 * Sets up and runs the programs' file and folder choosers on Qt's own QFileDialog rather than a
 * native one. prepareOwnDialog is the common step: it opens in fileDialogFolder(), puts
 * JapaneseFileColumns over the file model, fits the columns, and on acceptance records the first
 * chosen path in a folder kept for the process's run. prepareFileDialog adds the mode, filters,
 * initial name and a default suffix that follows the chosen filter. CheckedFileDialog refuses save
 * names longer than the file system takes. CCustomFileDialog adds three labels: one for the edited
 * picture's size, and two filled from the BMP headers of the current file.
 */
#include "CustomFileDialog.h"

#include "FileBytes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <cstdint>

#include <unistd.h>

std::string editedSizeText(int width, int height)
{
    return "現在編集中の画像サイズは    Width = " + std::to_string(width) + " pixels , Length = " +
           std::to_string(height) + " pixels";
}

// Reads the 14-byte BMP file header and the 40-byte info header together. Width and height are
// signed little-endian values at offsets 18 and 22, so a negative height prints as negative. No
// signature is checked, so any file of at least 54 bytes yields a size text.
std::optional<SelectedFileTexts> selectedFileTexts(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    unsigned char h[54];
    const bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
    std::fclose(f);
    if (!read)
        return std::nullopt;
    auto le32 = [&](int at) { return static_cast<std::int32_t>(platform::le32(h + at)); };
    SelectedFileTexts texts;
    texts.size = "選択されている画像サイズは   Width = " + std::to_string(le32(18)) + " pixels , Length = " +
                 std::to_string(le32(22)) + " pixels";
    // The bit count is a 16-bit little-endian value. Any other count leaves depth empty, and the
    // depth label keeps its old text.
    switch (h[28] | h[29] << 8) {
    case 1: texts.depth = "2色：非対応形式です。"; break;
    case 4: texts.depth = "16色：非対応形式です。"; break;
    case 8: texts.depth = "256色：対応形式です。"; break;
    case 16: texts.depth = "32000色：非対応形式です。"; break;
    case 24: texts.depth = "24ビット色：対応形式です。"; break;
    case 32: texts.depth = "32ビット色：非対応形式です。"; break;
    default: break;
    }
    return texts;
}

// Reads description|pattern pairs and stops at an empty description or a description with no
// pattern after it. "Bitmap(*.bmp)|*.bmp|All|*.*;*.x||" gives "Bitmap(*.bmp)" and "All (*.* *.x)".
// A description already ending in ')' is kept as it is, and its pattern part is not used.
QStringList nameFiltersFrom(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of the description.
        filters << (parts[i].endsWith(QLatin1Char(')')) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + ')');
    }
    return filters;
}

QString extensionOfNameFilter(const QString& nameFilter)
{
    // Qt reads the patterns from the last parentheses; so do we.
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return {};
    // With no pattern, value(0) gives an empty string, which fails the test below.
    const QString first = nameFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    if (!first.startsWith(QStringLiteral("*.")))
        return {};
    // "Jpeg(*.jpg *.jpeg)" gives "jpg". "All (*.*)" gives "*", which the wildcard test then turns
    // into empty.
    const QString extension = first.mid(2);
    for (QChar c : extension)
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            return {};
    return extension;
}

namespace {

// Qt's own dialog opens at about 630 x 410 with fixed column widths, which cut
// the size and date texts beside a long file name. It opens larger, and each
// folder it reads fits those columns to their texts, growing the dialog (within
// the screen) until they show. A native dialog has no such view: nothing to do.
void fitFileDialogColumns(QFileDialog& dialog)
{
    const QFontMetrics metrics = dialog.fontMetrics();
    // The dialog opens at least 120 average characters wide and 30 lines high.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 120, metrics.height() * 30)));
    // When the view or the model is not found, as with a native dialog, only the resize above
    // applies.
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!tree || !model)
        return;
    auto fit = [&dialog, tree] {
        QHeaderView* header = tree->header();
        int wanted = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            // The name column keeps its width; every other visible column is fitted to its texts
            // before the widths are summed.
            if (column > 0)
                tree->resizeColumnToContents(column);
            wanted += header->sectionSize(column);
        }
        const int missing = wanted - header->viewport()->width();
        if (missing <= 0)
            return;
        // The dialog grows by the shortfall, capped at the screen's available width, and never
        // shrinks. At 900 wide with 150 missing on a 1000-wide screen it becomes 1000; on an
        // 800-wide screen it stays 900.
        int widest = dialog.width() + missing;
        if (const QScreen* screen = dialog.screen())
            widest = std::min(widest, screen->availableGeometry().width());
        dialog.resize(std::max(widest, dialog.width()), dialog.height());
    };
    // Queued, so fit runs later from the event loop rather than inside the model's signal.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit, Qt::QueuedConnection);
}

// Qt's own dialog writes the sizes and dates of its columns in the desktop's
// language and a folder's type in English: the programs' dialogs say all of
// them in Japanese, as the rest of the dialog does. A file's type (from the
// file type database) follows the programs' Japanese default locale.
class JapaneseFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the display text of columns 1 to 3 is replaced; every other column and role passes
    // through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        const bool folder = files->isDir(source);
        switch (index.column()) {
        case 1:
            // A folder has no size text.
            return folder ? QString() : japanese.formattedDataSize(files->size(source));
        case 2:
            // A file keeps the type text the source model gives.
            return folder ? QStringLiteral("フォルダー") : QIdentityProxyModel::data(index, role);
        default:
            // Column 3, the date, is the only case left.
            return japanese.toString(files->lastModified(source), QLocale::ShortFormat);
        }
    }
};

// The folder of the last choice, for this program's run.
QString& lastChosenFolder()
{
    // A function-local static, empty until the first accepted choice.
    static QString folder;
    return folder;
}

// What every dialog of the programs shares, file or folder chooser.
void prepareOwnDialog(QFileDialog& dialog)
{
    // Set first, because the proxy model and the column fitting work only on Qt's own widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDirectory(fileDialogFolder());
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
    fitFileDialogColumns(dialog);
    // The handler is tied to the dialog's lifetime, and only the first selected path is
    // remembered.
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&dialog] {
        const QStringList chosen = dialog.selectedFiles();
        if (!chosen.isEmpty())
            rememberFileDialogChoice(chosen.constFirst());
    });
}

} // namespace

QString fileDialogFolder()
{
    const QString last = lastChosenFolder();
    // The last folder is used only while it still exists as a folder.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

void rememberFileDialogChoice(const QString& path)
{
    if (path.isEmpty()) {
        lastChosenFolder().clear();
        return;
    }
    const QFileInfo chosen(path);
    // A chosen file is remembered by its absolute folder.
    lastChosenFolder() = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
}

void prepareFileDialog(QFileDialog& dialog, bool open, const QString& defaultExtension, const QString& fileName,
                       const QString& filter, bool overwritePrompt)
{
    prepareOwnDialog(dialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QString extension = defaultExtension;
    // ".bmp" and "bmp" both become "bmp".
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
    dialog.setNameFilters(nameFiltersFrom(filter));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (!overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The stripped default is captured by value. Choosing "Jpeg(*.jpg)" makes the suffix "jpg"; a
    // filter that names no single extension, such as "All (*.*)", brings back the default.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, extension](const QString& chosen) {
        const QString own = extensionOfNameFilter(chosen);
        dialog.setDefaultSuffix(own.isEmpty() ? extension : own);
    });
}

long longestFileName(const QString& folder)
{
    // pathconf gives the limit in bytes; a result of -1 or 0 falls back to 255.
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? longest : 255;
}

QString nameTooLongText(long longestBytes)
{
    // The full-width figure divides by 3, the bytes such a character takes in UTF-8: 255 gives 255
    // and 85.
    return QStringLiteral("ファイル名が長すぎます。\n名前は半角で%1文字、全角で%2文字までにしてください。")
        .arg(longestBytes)
        .arg(longestBytes / 3);
}

void CheckedFileDialog::accept()
{
    // Only save dialogs are checked, and a chosen folder passes. The name's encoded bytes are
    // compared, not its characters, so 90 full-width characters (270 bytes) exceed 255.
    if (acceptMode() == AcceptSave) {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.constFirst());
            const long longest = longestFileName(chosen.path());
            if (!chosen.isDir() && QFile::encodeName(chosen.fileName()).size() > longest) {
                QMessageBox::warning(this, QApplication::applicationDisplayName(), nameTooLongText(longest));
                // Returning without QFileDialog::accept keeps the dialog open with the name still
                // in it.
                return;
            }
        }
    }
    QFileDialog::accept();
}

std::optional<std::string> runPreparedFileDialog(QFileDialog& dialog)
{
    // Cancelled, or nothing selected, gives nothing. Otherwise the first path is returned,
    // converted by toStdString to UTF-8.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

std::optional<std::string> askFilePath(QWidget* parent, bool open, const QString& defaultExtension,
                                       const QString& fileName, const QString& filter, bool overwritePrompt)
{
    // CheckedFileDialog is used so a name to save gets the length check.
    CheckedFileDialog dialog(parent);
    prepareFileDialog(dialog, open, defaultExtension, fileName, filter, overwritePrompt);
    return runPreparedFileDialog(dialog);
}

QString chooseFolder(QWidget* parent, const QString& title)
{
    QFileDialog dialog(parent, title);
    // The folder mode is set before the shared preparation. This is a plain QFileDialog, so no
    // name-length check applies.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    prepareOwnDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

CCustomFileDialog::CCustomFileDialog(bool open, const QString& defaultExtension, const QString& fileName,
                                     const QString& filter, int editedWidth, int editedHeight, QWidget* parent)
    : CheckedFileDialog(parent)
{
    prepareFileDialog(*this, open, defaultExtension, fileName, filter);
    edited_ = new QLabel(QString::fromStdString(editedSizeText(editedWidth, editedHeight)), this);
    edited_->setObjectName(QStringLiteral("1056"));
    selectedSize_ = new QLabel(this);
    selectedSize_->setObjectName(QStringLiteral("1055"));
    selectedDepth_ = new QLabel(this);
    selectedDepth_->setObjectName(QStringLiteral("1057"));
    // The labels go below the existing rows, spanning every column, only when the dialog's layout
    // is a grid; otherwise they are created but not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(edited_, row, 0, 1, grid->columnCount());
        grid->addWidget(selectedSize_, row + 1, 0, 1, grid->columnCount());
        grid->addWidget(selectedDepth_, row + 2, 0, 1, grid->columnCount());
    }
    // currentChanged reports each path as it is highlighted, before any choice is accepted.
    connect(this, &QFileDialog::currentChanged, this, &CCustomFileDialog::OnFileNameChange);
}

void CCustomFileDialog::OnFileNameChange(const QString& path)
{
    // An unreadable or short file leaves both labels as they were.
    const auto texts = selectedFileTexts(path.toStdString());
    if (!texts)
        return;
    selectedSize_->setText(QString::fromStdString(texts->size));
    if (texts->depth)
        selectedDepth_->setText(QString::fromStdString(*texts->depth));
}
