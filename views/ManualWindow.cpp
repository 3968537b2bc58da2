#include "ManualWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A proportional line height (the manual's 1.7) is taken by Qt's layout as a
// multiple of the tallest thing on the line, a picture included, where a
// browser spaces by the text: each picture would stand over blank space of
// 0.7 of its height. A line with a picture keeps single spacing.
void spaceLinesWithPicturesSingly(QTextDocument& page)
{
    QTextCursor cursor(&page);
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight || format.lineHeight() <= 100)
            continue;
        bool picture = false;
        for (auto part = block.begin(); !part.atEnd() && !picture; ++part)
            picture = part.fragment().charFormat().isImageFormat();
        if (!picture)
            continue;
        format.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

} // namespace

ManualWindow::ManualWindow(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Addresses outside the manual go to the desktop; the manual's own pages
    // stay in this window.
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& page) {
        spaceLinesWithPicturesSingly(*browser_->document());
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QFileInfo(page.toLocalFile()).fileName() : title);
    });
    // Wide enough for the manual's pictures (set 760 pixels wide), but never
    // more than most of a smaller screen.
    QSize size(1000, 800);
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
}

void ManualWindow::showPage(const QString& path)
{
    browser_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    show();
    raise();
    activateWindow();
}
