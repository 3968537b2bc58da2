// A window of the program's own that shows a manual page shipped beside the
// programs: its text and pictures, read-only, following the links between the
// manual's pages. Help opens here when the desktop's browser cannot.
#pragma once

#include <QWidget>

class QTextBrowser;

class ManualWindow final : public QWidget {
public:
    // A window of its own (not a child area), owned by owner and closed with it.
    explicit ManualWindow(QWidget* owner);

    // Shows the local page path and brings the window up; the window's title
    // follows the title of the page shown.
    void showPage(const QString& path);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};
