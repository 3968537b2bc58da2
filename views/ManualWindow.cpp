#include "ManualWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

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
