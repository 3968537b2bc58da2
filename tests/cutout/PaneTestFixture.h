// Set-up of the pane and frame tests: Scalmark's program installed on fakes
// and an in-memory profile, its document, and its frame on a 1024 x 768
// desktop, with small pictures whose pixels tell where they came from.
#pragma once

#include "CCutoutDoc.h"
#include "CCutoutFrame.h"
#include "CFwImage.h"
#include "CPaneView.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "Profile.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace pane_testing {

// A w x h plane image: pixel (x, y), y from the top, is red x, green y (both
// modulo 256) and blue `blue`.
inline std::vector<BYTE> patternRows(int w, int h, int blue)
{
    const std::size_t stride = strideFor(w);
    std::vector<BYTE> rows(stride * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        BYTE* row = rows.data() + static_cast<std::size_t>(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<BYTE>(blue);
            row[3 * x + 1] = static_cast<BYTE>(y);
            row[3 * x + 2] = static_cast<BYTE>(x);
        }
    }
    return rows;
}

inline QRgb patternRgb(int x, int y, int blue)
{
    return qRgb(x & 0xFF, y & 0xFF, blue) & 0xFFFFFFu;
}

inline QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

constexpr QRgb kGround = 0x666666u;
// Blue of the photo, of the remainder (work display) and of the cut-out (over).
constexpr int kPhotoBlue = 7, kRemainderBlue = 21, kCutBlue = 33;

// The running program's row host: its busy flag is the document's.
class DocRowHost : public testing_support::RecordingRowHost {
public:
    bool busy() override { return g_pDoc && g_pDoc->m_bBusy != 0; }
    void setBusy(bool b) override
    {
        if (g_pDoc)
            g_pDoc->m_bBusy = b ? 1 : 0;
    }
};

class PaneFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    platform::MemoryProfile profile;
    CutoutProgram program;
    testing_support::InstalledFakes fakes;
    DocRowHost host;
    std::unique_ptr<CCutoutDoc> doc;
    std::unique_ptr<CCutoutFrame> frame;
    std::function<void(int)> savedSleeper;
    std::function<QSize()> savedDesktop;
    std::vector<int> sleeps;
    testing_support::TestEnvironment env{dir.path() / "work"};

    void SetUp() override
    {
        platform::setProfile(&profile);
        platform::setRowHost(&host);
        program.install();
        savedSleeper = CDextrelView::sleeper();
        CDextrelView::sleeper() = [this](int ms) { sleeps.push_back(ms); };
        savedDesktop = CCutoutFrame::desktopSize();
        CCutoutFrame::desktopSize() = [] { return QSize(1024, 768); };
        doc = std::make_unique<CCutoutDoc>();
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        CCutoutFrame::desktopSize() = savedDesktop;
        CDextrelView::sleeper() = savedSleeper;
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }

    // Scalmark's frame in layout `type`, shown at `size`, after its initial
    // update. False when it could not be made.
    // type 0 leaves the profile as it is.
    bool makeFrame(int type = 12, QSize size = QSize(1200, 800))
    {
        if (type != 0)
            profile.writeInt("frame", "split_type", type);
        frame = std::make_unique<CCutoutFrame>(program.frameTraits());
        if (!frame->Create()) {
            frame.reset();
            return false;
        }
        frame->resize(size);
        frame->show();
        frame->OnInitialUpdate();
        return true;
    }

    // The photo (display, blue 7) and the work image (display blue 21, over
    // plane blue 33), all w x h; the panes refit as after a load.
    void givePictures(int w, int h)
    {
        auto photo = std::make_unique<CFwImage>();
        photo->SetDisp(w, h, patternRows(w, h, kPhotoBlue).data());
        photo->bytesPerPixel = 3;
        auto work = std::make_unique<CFwImage>();
        work->SetDisp(w, h, patternRows(w, h, kCutBlue).data());
        work->CopyDispToOver();
        work->SetDisp(w, h, patternRows(w, h, kRemainderBlue).data());
        work->bytesPerPixel = 3;
        doc->m_pImage.reset();
        doc->m_pWorkImage.reset();
        doc->m_pImage = std::move(photo);
        doc->m_pWorkImage = std::move(work);
        CutoutQtUi ui;
        ui.photoViewChanged();
        ui.workViewsChanged();
    }

    void addPoint(int x, int y, BYTE r = 255, BYTE g = 0, BYTE b = 255)
    {
        doc->AppendOutlinePoint(x, y, r, g, b);
    }

    static CPaneView* mainView() { return dynamic_cast<CPaneView*>(g_pView); }

    // The pane's surface after what is invalid has been repainted.
    static const QImage& rendered(CPaneView* pane)
    {
        pane->renderInvalid();
        return pane->surface();
    }
    // The pane repainted whole.
    static const QImage& repainted(CPaneView* pane)
    {
        pane->Invalidate();
        return rendered(pane);
    }
};

} // namespace pane_testing
