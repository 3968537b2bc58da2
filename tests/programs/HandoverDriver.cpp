// Scalmark as its executable starts it, driven through its command table: the
// sample photo, four points, 切り抜く and レイアウト画面に進む. Message boxes are
// written to standard error instead of shown, so nothing waits for a click.
// Ends with 0 when the frame ended minimised and no message was shown. With a
// folder as its argument it copies the hand-over files there the moment the
// hand-over has written them (its document removes them when it closes).
#include "CCutoutDoc.h"
#include "CDextrelApp.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "CutoutProgram.h"
#include "MessageSink.h"
#include "QtRowHost.h"
#include "ScalmarkIds.h"
#include "WorkIds.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

class PrintingSink final : public platform::MessageSink {
public:
    int shown = 0;
    void message(const std::string& text) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    bool question(const std::string& text) override
    {
        ++shown;
        std::fprintf(stderr, "question: %s\n", text.c_str());
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    static const CutoutProgram traits;
    QApplication::setApplicationName(traits.applicationName());
    QApplication::setOrganizationName(QStringLiteral("Quenvale"));
    CDextrelApp app(traits);
    platform::QtRowHost host;
    PrintingSink sink;
    platform::setRowHost(&host);
    platform::setMessageSink(&sink);
    host.setBusyAccess([] { return g_pDoc && g_pDoc->m_bBusy != 0; },
                       [](bool busy) {
                           if (g_pDoc)
                               g_pDoc->m_bBusy = busy ? 1 : 0;
                       });
    if (!app.InitInstance({}))
        return 2;

    const std::filesystem::path keep = argc > 1 ? argv[1] : "";
    int rc = 1;
    QTimer::singleShot(0, [&] {
        CMainFrame* frame = app.mainWindow();
        CCutoutDoc* doc = cutoutDoc();
        if (!frame || !doc) {
            QApplication::exit(3);
            return;
        }
        platform::CommandTable& commands = frame->commands();
        commands.execute(ID_CUTOUT_OPEN_SAMPLE_PHOTO);
        if (!doc->m_pImage) {
            QApplication::exit(4);
            return;
        }
        // Four points inside the sample photo, clockwise from the top left.
        const int w = doc->m_pImage->width, h = doc->m_pImage->height;
        for (const auto& [x, y] : {std::pair{w / 4, h / 4}, {3 * w / 4, h / 4}, {3 * w / 4, 3 * h / 4}, {w / 4, 3 * h / 4}})
            doc->AppendOutlinePoint(x, y, 255, 0, 0);
        // Each runs as a menu pick: its update handler first.
        if (!commands.execute(ID_REGION_CUT_OUT) || !commands.execute(ID_CUTOUT_GO_TO_LAYOUT)) {
            QApplication::exit(6);
            return;
        }
        if (!keep.empty()) {
            std::error_code ec;
            for (const std::string& file : {doc->GetImageTempPath(), doc->GetMaskTempPath(), doc->GetPointsTempPath()})
                std::filesystem::copy_file(file, keep / std::filesystem::path(file).filename(), ec);
        }
        QTimer::singleShot(200, [&sink, &rc, frame] {
            rc = frame->isMinimized() && sink.shown == 0 ? 0 : 5;
            QApplication::exit(rc);
        });
    });
    const int loop = QApplication::exec();
    app.CloseDocument();
    app.ExitInstance();
    return loop;
}
