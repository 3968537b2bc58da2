/*
 * Accepts any drag that carries URLs. A drop hands each local file's path, in order, to the drop
 * handler and skips other URLs; with no handler set, nothing opens.
 */
#include "ProgramWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

ProgramWindow::ProgramWindow()
{
    setAcceptDrops(true);
}

void ProgramWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ProgramWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl& url : urls)
        if (url.isLocalFile() && open_)
            open_(url.toLocalFile());
}
