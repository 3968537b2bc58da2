#include "CCaptureRangeDlg.h"
#include "CaptureCommands.h"
#include "CommandTable.h"
#include "CustomFileDialog.h"
#include "DocumentTitle.h"
#include "FrameTraits.h"
#include "ManualWindow.h"
#include "ModalDialog.h"
#include "PhotoMosaicCommands.h"
#include "PrintedPage.h"
#include "ResourceIds.h"
#include "TempDir.h"
#include "ViewFixtures.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>

using namespace views_testing;

namespace {

// A view of a given viewport size, shown offscreen.
struct TestView {
    CDextrelView view;
    TestView(int w, int h, const ViewTraits& traits = ViewTraits()) : view(traits)
    {
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(w, h);
        view.show();
        view.OnInitialUpdate();
    }
    // Repaints the whole surface and returns it.
    const QImage& paint()
    {
        view.Invalidate();
        view.renderInvalid();
        return view.surface();
    }
};

class View : public ViewFixture {};

} // namespace

TEST(ViewZoom, FitZoomIsTheSmallerQuotientAsFloat)
{
    const struct {
        int cw, ch, w, h;
        float zoom;
    } cases[] = {
        {1920, 1000, 5000, 3750, 0.26666668f},  // height decides
        {1920, 1080, 5000, 3750, 0.288f},       // 1080 / 3750
        {1000, 3000, 2000, 1000, 0.5f},         // width decides
        {300, 200, 150, 100, 2.0f},             // tie: enlargement
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDextrelView::fitZoom(c.cw, c.ch, c.w, c.h), c.zoom) << c.cw << "x" << c.ch;
}

TEST_F(View, ZoomStepsScrollSizesAndTheFitSetting)
{
    TestView t(40, 30);
    setPicture(makePicture(100, 60));
    CDextrelView& v = t.view;
    EXPECT_EQ(v.m_fZoom, 1.0f);

    v.OnZoomIn();
    EXPECT_EQ(v.m_fZoom, 1.5f);
    EXPECT_EQ(profile.getString("view", "sFit", "-"), "FALSE");
    EXPECT_EQ(v.GetTotalSize(), QSize(149, 89));  // trunc(100 * 1.5 - 1), trunc(60 * 1.5 - 1)
    v.OnZoomOut();
    EXPECT_EQ(v.m_fZoom, 1.0f);  // exactly, in single precision
    for (int i = 0; i < 3; ++i)
        v.OnZoomIn();
    EXPECT_EQ(v.m_fZoom, 3.375f);  // no upper limit

    // Fit: the zoom follows the client area, the scroll extent is empty.
    v.OnViewFit();
    EXPECT_EQ(v.m_fZoom, 0.4f);  // 40 / 100 < 30 / 60
    EXPECT_EQ(v.GetTotalSize(), QSize(0, 0));
    EXPECT_EQ(profile.getString("view", "sFit", "-"), "TRUE");
    // Fit again while fitting: nothing, not even the profile.
    profile.writeString("view", "sFit", "untouched");
    v.OnViewFit();
    EXPECT_EQ(profile.getString("view", "sFit", "-"), "untouched");
    // Resizing recomputes the fit zoom.
    v.resize(20, 30);
    EXPECT_EQ(v.m_fZoom, 0.2f);
    // Actual size always writes.
    v.OnViewActualSize();
    EXPECT_EQ(v.m_fZoom, 1.0f);
    EXPECT_EQ(v.m_bFit, 0);
    EXPECT_EQ(v.GetTotalSize(), QSize(99, 59));
    profile.writeString("view", "sFit", "untouched");
    v.OnViewActualSize();
    EXPECT_EQ(profile.getString("view", "sFit", "-"), "FALSE");
}

TEST_F(View, ImageRectIsTheZoomedPictureWithinTheClientArea)
{
    TestView t(40, 30);
    EXPECT_TRUE(t.view.GetImageRect().isEmpty());
    setPicture(makePicture(20, 50));
    EXPECT_EQ(t.view.GetImageRect(), (platform::Rect{0, 0, 20, 30}));
    t.view.m_fZoom = 0.5f;
    EXPECT_EQ(t.view.GetImageRect(), (platform::Rect{0, 0, 10, 25}));
    // A huge zoom saturates instead of overflowing.
    t.view.m_fZoom = 1e30f;
    EXPECT_EQ(t.view.GetImageRect(), (platform::Rect{0, 0, 40, 30}));
    t.view.UpdateScrollSizes();
    EXPECT_EQ(t.view.GetTotalSize(), QSize(2147483647, 2147483647));
}

TEST_F(View, WithoutAPictureTheViewIsPlainGround)
{
    for (QRgb ground : {qRgb(102, 102, 102), qRgb(128, 128, 128)}) {
        ViewTraits traits;
        traits.ground = ground;
        TestView t(24, 16, traits);
        const QImage& s = t.paint();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                ASSERT_EQ(at(s, x, y), ground & 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(View, ComposedDisplayAtActualSizeScrolledAndFitted)
{
    TestView t(40, 20);
    CDextrelView& v = t.view;
    const QRgb grey = qRgb(102, 102, 102) & 0xFFFFFFu;

    setPicture(makePicture(8, 4));
    v.UpdateScrollSizes();
    const QImage* s = &t.paint();
    EXPECT_EQ(at(*s, 0, 0), pictureRgb(0, 0));
    EXPECT_EQ(at(*s, 7, 3), pictureRgb(7, 3));
    EXPECT_EQ(at(*s, 8, 0), grey);
    EXPECT_EQ(at(*s, 0, 4), grey);

    // Scrolled: only the visible part, at its place.
    setPicture(makePicture(100, 60));
    v.UpdateScrollSizes();
    v.ScrollToPosition({10, 5});
    EXPECT_EQ(v.GetScrollPosition(), QPoint(10, 5));
    s = &t.paint();
    EXPECT_EQ(at(*s, 0, 0), pictureRgb(10, 5));
    EXPECT_EQ(at(*s, 39, 19), pictureRgb(49, 24));

    // Fitted: 8 x 4 in 40 x 20 is zoom 5.
    setPicture(makePicture(8, 4));
    v.OnViewFit();
    EXPECT_EQ(v.m_fZoom, 5.0f);
    EXPECT_EQ(v.GetScrollPosition(), QPoint(0, 0));
    s = &t.paint();
    EXPECT_EQ(at(*s, 4, 4), pictureRgb(0, 0));
    EXPECT_EQ(at(*s, 5, 4), pictureRgb(1, 0));
    EXPECT_EQ(at(*s, 39, 19), pictureRgb(7, 3));
}

TEST_F(View, DisplayModesShowTheirPlanesOnlyInCompositeMode)
{
    TestView t(16, 8);
    platform::CommandTable commands;
    t.view.registerCommands(commands);
    setPicture(makePicture(8, 4));

    for (int id : {ID_DISPLAY_COMPOSED, ID_DISPLAY_OVER, ID_DISPLAY_MASK, ID_DISPLAY_BACKGROUND})
        EXPECT_FALSE(commands.update(id).enabled) << id;
    doc->m_bComposite = 1;
    EXPECT_TRUE(commands.execute(ID_DISPLAY_BACKGROUND));
    EXPECT_EQ(t.view.m_nDisplayMode, 1);
    EXPECT_TRUE(commands.update(ID_DISPLAY_BACKGROUND).checked);
    EXPECT_FALSE(commands.update(ID_DISPLAY_COMPOSED).checked);
    EXPECT_EQ(at(t.paint(), 3, 1), pictureRgb(3, 1, 9));  // the background plane

    // No over plane: nothing but ground.
    EXPECT_TRUE(commands.execute(ID_DISPLAY_OVER));
    EXPECT_EQ(at(t.paint(), 3, 1), qRgb(102, 102, 102) & 0xFFFFFFu);
    EXPECT_TRUE(commands.execute(ID_DISPLAY_COMPOSED));
    EXPECT_EQ(at(t.paint(), 3, 1), pictureRgb(3, 1));

    // Fit and actual size need a picture.
    setPicture(nullptr);
    EXPECT_FALSE(commands.update(ID_VIEW_FIT).enabled);
    EXPECT_FALSE(commands.execute(ID_VIEW_ACTUAL_SIZE));
    EXPECT_TRUE(commands.update(ID_VIEW_ACTUAL_SIZE).checked);
}

TEST_F(View, InitialUpdateResetsZoomAndCaptureButKeepsTheFirstCanvas)
{
    TestView t(40, 30);
    CDextrelView& v = t.view;
    EXPECT_EQ(v.m_nCanvasWidth, 40);
    EXPECT_EQ(v.m_nCanvasHeight, 30);
    v.m_fZoom = 3.0f;
    v.m_rcCapture = {1, 2, 3, 4};
    v.m_bCaptureTimer = 1;
    v.m_strCapturePrefix = QStringLiteral("x");
    v.resize(60, 50);
    v.OnInitialUpdate();
    EXPECT_EQ(v.m_fZoom, 1.0f);
    EXPECT_EQ(v.m_rcCapture, (platform::Rect{0, 0, 300, 240}));
    EXPECT_EQ(v.m_nCaptureInterval, 1000);
    EXPECT_EQ(v.m_nStopMinutes, 10);
    EXPECT_EQ(v.m_nStopCount, 1000);
    EXPECT_EQ(v.m_nStopFreeGB, 1);
    EXPECT_EQ(v.m_bCaptureTimer, 0);
    EXPECT_EQ(v.m_strCapturePrefix, QStringLiteral("pic_"));
    EXPECT_EQ(v.m_nCanvasWidth, 40);  // the first call's size
    EXPECT_EQ(v.m_nCanvasHeight, 30);
    const CaptureClock& c = v.m_tmLastTick;
    EXPECT_TRUE(c.hour >= 0 && c.hour < 24 && c.minute < 60 && c.second < 61 && c.millisecond < 1000);
}

namespace {

// The screen grab replaced by a picture of known pixels.
class GrabbingView : public CDextrelView {
public:
    int previews = 0;
    platform::Rect previewRect;
    bool countOnly = true;
    void CaptureRangePreview() override
    {
        ++previews;
        previewRect = m_rcCapture;
        if (!countOnly)
            CDextrelView::CaptureRangePreview();
    }

protected:
    QImage grabScreen(const platform::Rect& rect) override
    {
        QImage shot(rect.width(), rect.height(), QImage::Format_RGB32);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                shot.setPixel(x, y, qRgb(x, y, 50));
        return shot;
    }
};

} // namespace

TEST_F(View, CaptureRangeMessagesAndPreview)
{
    GrabbingView v;
    v.resize(40, 30);
    v.OnInitialUpdate();
    ASSERT_FALSE(v.m_pCaptureRangeDlg->hasWindow());  // the object only, until Create
    EXPECT_EQ(v.m_pCaptureRangeDlg->m_pView, &v);
    ASSERT_TRUE(v.m_pCaptureRangeDlg->Create());
    v.m_pCaptureRangeDlg->window()->setGeometry(50, 60, 30, 20);
    const platform::Rect range = v.m_pCaptureRangeDlg->screenRect();
    v.m_bRangeWindowShown = 1;

    // Test shot: previews the window's rectangle, keeps m_rcCapture.
    v.m_pCaptureRangeDlg->OnTestShot();
    EXPECT_EQ(v.previews, 1);
    EXPECT_EQ(v.previewRect, range);
    EXPECT_EQ(v.m_rcCapture, (platform::Rect{0, 0, 300, 240}));
    EXPECT_TRUE(v.m_pCaptureRangeDlg->window()->isVisible());

    // Set range: takes the rectangle, hides the window.
    v.m_pCaptureRangeDlg->OnSetRange();
    EXPECT_EQ(v.m_rcCapture, range);
    EXPECT_EQ(v.m_bCaptureRangeSet, 1);
    EXPECT_EQ(v.m_bRangeWindowShown, 0);
    EXPECT_FALSE(v.m_pCaptureRangeDlg->window()->isVisible());

    v.m_bRangeWindowShown = 1;
    v.m_pCaptureRangeDlg->OnCancel();
    EXPECT_EQ(v.m_bRangeWindowShown, 0);

    // The window's own close hides it and tells the view; it is not refused,
    // so the application's quit, which closes every window first, goes on.
    v.m_pCaptureRangeDlg->showWindow();
    v.m_bRangeWindowShown = 1;
    EXPECT_TRUE(v.m_pCaptureRangeDlg->window()->close());
    EXPECT_EQ(v.m_bRangeWindowShown, 0);
    EXPECT_FALSE(v.m_pCaptureRangeDlg->window()->isVisible());
    EXPECT_TRUE(v.m_pCaptureRangeDlg->hasWindow());

    // The preview itself: the grabbed pixels become the current image,
    // bottom row first.
    v.countOnly = false;
    v.m_rcCapture = {5, 5, 9, 8};
    v.CaptureRangePreview();
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_pImage->width, 4);
    EXPECT_EQ(doc->m_pImage->height, 3);
    const BYTE* bottom = doc->m_pImage->dispPixels.row(0);
    EXPECT_EQ(bottom[3 * 1], 50);  // blue
    EXPECT_EQ(bottom[3 * 1 + 1], 2);  // green = y of the top-down shot
    EXPECT_EQ(bottom[3 * 1 + 2], 1);  // red = x
    // An empty rectangle keeps the picture.
    CFwImage* kept = doc->m_pImage.get();
    v.m_rcCapture = {5, 5, 5, 8};
    v.CaptureRangePreview();
    EXPECT_EQ(doc->m_pImage, kept);
}

TEST_F(View, DrawingOutsideARepaintStaysUntilInvalidated)
{
    TestView t(20, 10);
    setPicture(makePicture(20, 10));
    t.paint();
    const QRgb before = at(t.view.surface(), 5, 5);
    auto drawOutside = [&t] {
        {
            ViewDC dc = t.view.surfaceDC();
            QPainter p(&dc.target());
            dc.preparePainter(p);
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(QRect(5, 5, 1, 1), Qt::white);
        }
        t.view.flushSurface(QRect(5, 5, 1, 1));
        t.view.renderInvalid();
    };
    // An invalidation repaints it from the picture; so does one of a
    // rectangle round far points, wider than an int can say.
    for (const platform::Rect& r : {platform::Rect{4, 4, 7, 7}, platform::Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
        drawOutside();
        EXPECT_EQ(at(t.view.surface(), 5, 5), before ^ 0xFFFFFFu);
        t.view.InvalidateRect(r);
        t.view.renderInvalid();
        EXPECT_EQ(at(t.view.surface(), 5, 5), before) << r.left;
    }
}

TEST_F(View, PrintingDrawsThePageIntoAPdf)
{
    testing_support::TempDir dir;
    TestView t(40, 30);
    setPicture(makePicture(30, 20));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QString::fromStdString((dir.path() / "page.pdf").string());
    printer.setOutputFileName(path);
    t.view.printPages(printer);
    EXPECT_GT(QFileInfo(path).size(), 200);
}

TEST(ViewPrint, ThePageIsFittedWholeWithItsShapeKept)
{
    const struct {
        QSize page, printable;
        QRect target;
    } cases[] = {
        {{400, 300}, {9000, 13000}, {0, 0, 9000, 6750}},  // a fine printer: enlarged to the width
        {{1920, 1000}, {900, 1300}, {0, 0, 900, 468}},    // a coarse one: reduced
        {{300, 900}, {900, 1300}, {0, 0, 433, 1300}},     // tall: the height decides
        {{0, 10}, {900, 1300}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDextrelView::printTarget(c.page, c.printable), c.target) << c.page.width() << "x" << c.page.height();
}

// The printed page, read back from a PDF printer's output, holds the whole
// client area: ground and picture, within the page, its shape kept.
TEST_F(View, ThePrintedPdfPageHoldsTheWholeView)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    testing_support::TempDir dir;
    TestView t(400, 300);
    setPicture(makePicture(200, 150));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = QString::fromStdString((dir.path() / "page.pdf").string());
    printer.setOutputFileName(pdf);
    t.view.printPages(printer);

    const auto [page, printed] =
        testing_support::readPrintedPage(pdf, QString::fromStdString((dir.path() / "page").string()));
    ASSERT_FALSE(page.isNull());
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(page.rect().contains(printed));
    // Nearly the page's width (A4 at 30 dpi is 248 pixels, less the margins).
    EXPECT_GT(printed.width(), page.width() * 3 / 4);
    EXPECT_NEAR(double(printed.width()) / printed.height(), 400.0 / 300.0, 0.05);
    // The picture's far corner (bright red and green) and the grey ground below it both made it.
    const QPoint corner(printed.left() + printed.width() * 195 / 400, printed.top() + printed.height() * 145 / 300);
    EXPECT_GT(qRed(page.pixel(corner)), 150);
    const QPoint ground(printed.right() - 2, printed.bottom() - 2);
    EXPECT_EQ(qRed(page.pixel(ground)), qGreen(page.pixel(ground)));
}

// The view's and the frame's own choosers of a file or folder: printing
// without a printer (Ctrl+P asks for the PDF), the capture folder and the
// photo mosaic's folder. Each is Qt's own dialog, opening where the user last
// chose; the PDF lands where the user named it, and the next dialog opens there.
TEST_F(View, PrintToFileAndFolderChoosersAreQtsOwnAndOpenWhereTheUserLastChose)
{
    testing_support::TempDir dir;
    const QString before = QString::fromStdString((dir.path() / "前").string());
    const QString prints = QString::fromStdString((dir.path() / "印刷").string());
    ASSERT_TRUE(QDir().mkpath(before));
    ASSERT_TRUE(QDir().mkpath(prints));
    TestView t(40, 30);
    setPicture(makePicture(30, 20));
    const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
    const struct {
        const char* name;
        std::function<void()> open;
        QString pick; // typed into the dialog; empty: cancelled
        bool printing;
    } choosers[] = {
        {"print to file", [&t] { t.view.OnFilePrintDirect(); }, prints + QStringLiteral("/釣果"), true},
        {"capture folder", [] { capture::folderChooser()(nullptr, QStringLiteral("フォルダーの選択")); }, QString(), false},
        {"photo mosaic folder", [] { photo_mosaic::folderPicker()(nullptr); }, QString(), false},
    };
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.name);
        if (c.printing && printers)
            continue; // with a printer Ctrl+P prints at once
        rememberFileDialogChoice(before);
        QString at;
        {
            const auto answer = dialog_testing::answerFileDialog(at, c.pick);
            c.open();
        }
        EXPECT_EQ(at, before);
        if (c.pick.isEmpty())
            continue;
        EXPECT_GT(QFileInfo(c.pick + QStringLiteral(".pdf")).size(), 200) << "the PDF takes its extension";
        EXPECT_EQ(fileDialogFolder(), prints);
    }
    rememberFileDialogChoice(QString());
}

// The print dialog's file output proposes the document's name in the folder
// the user last chose (else where the file dialogs open: Pictures, else home),
// never the programs' own folder, and its chooser opens there.
TEST_F(View, ThePrintDialogProposesTheDocumentsNameWhereTheUserLastChose)
{
    testing_support::TempDir dir;
    const QString before = QString::fromStdString((dir.path() / "前").string());
    ASSERT_TRUE(QDir().mkpath(before));
    TestView t(40, 30);
    setPicture(makePicture(30, 20));
    const std::string title = documentTitle();
    setDocumentTitle("釣果");
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "a folder chosen before" : "none chosen yet");
        rememberFileDialogChoice(chosen ? before : QString());
        QString proposed, browsedIn;
        {
            dialog_testing::ModalChain script({
                [&proposed](QWidget& w) {
                    auto* printers = w.findChild<QComboBox*>(QStringLiteral("printers"));
                    auto* file = w.findChild<QLineEdit*>(QStringLiteral("filename"));
                    auto* browse = w.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
                    ASSERT_TRUE(printers && file && browse);
                    proposed = file->text();
                    printers->setCurrentIndex(printers->count() - 1);
                    QTimer::singleShot(0, browse, &QToolButton::click);
                },
                [&browsedIn](QWidget& w) {
                    auto* chooser = qobject_cast<QFileDialog*>(&w);
                    ASSERT_NE(chooser, nullptr);
                    browsedIn = chooser->directory().absolutePath();
                    chooser->reject();
                },
                [](QWidget& w) { static_cast<QDialog&>(w).reject(); },
            });
            t.view.OnFilePrint();
            EXPECT_EQ(script.done(), 3u);
        }
        const QString folder = chosen ? before : fileDialogFolder();
        EXPECT_EQ(proposed, folder + QStringLiteral("/釣果.pdf"));
        EXPECT_EQ(browsedIn, folder);
        EXPECT_NE(QFileInfo(proposed).absolutePath(), QDir::currentPath());
    }
    rememberFileDialogChoice(QString());
    setDocumentTitle(title);
}

// The manual spaces its text by 1.7 lines; in the program's own manual window
// each picture stays with its caption just below it, as in a browser, instead
// of over blank space of most of its height.
TEST(ManualWindowLayout, APictureSitsOnItsCaption)
{
    testing_support::TempDir dir;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(qRgb(20, 90, 160));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir.path() / "shot.png").string())));
    std::ofstream(dir.path() / "page.htm")
        << "<html><head><meta charset=\"utf-8\"><title>操作マニュアル</title>"
           "<style>body { line-height: 1.7; } p { margin: 0.5em 0; }</style></head><body>"
           "<p>切り抜く前の説明。</p><p><img src=\"shot.png\" width=\"150\"></p>"
           "<p class=\"caption\">切り抜いたところ。</p></body></html>";
    ManualWindow window(nullptr);
    window.showPage(QString::fromStdString((dir.path() / "page.htm").string()));
    QTextDocument* page = window.browser()->document();
    QAbstractTextDocumentLayout* layout = page->documentLayout();
    QTextBlock shown, caption;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(QStringLiteral("切り抜いたところ")))
            caption = block;
        for (auto part = block.begin(); !part.atEnd(); ++part)
            if (part.fragment().charFormat().isImageFormat())
                shown = block;
    }
    ASSERT_TRUE(shown.isValid() && caption.isValid());
    const QRectF pictureLine = layout->blockBoundingRect(shown), captionLine = layout->blockBoundingRect(caption);
    // 100 pixels of picture (150 wide, its shape kept) and the paragraphs' margins; no more.
    EXPECT_NEAR(pictureLine.height(), 100, 4);
    EXPECT_LT(captionLine.top() - pictureLine.bottom(), 20);
    // The text lines keep their spacing.
    EXPECT_EQ(caption.blockFormat().lineHeight(), 170);
}
