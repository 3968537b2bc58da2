// Scalmark with an outline whose points lie far outside the picture, read
// from a point set file through the menu command and painted by the panes.
#include "PaneTestFixture.h"

#include "CommandTable.h"
#include "Numeric.h"
#include "WorkIds.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace pane_testing;

namespace {

class FarOutline : public PaneFixture {
protected:
    // Reads the point set file at path through the menu command.
    void loadPointSet(const std::string& path)
    {
        QObject scope; // the timer goes with this run, never into a later one
        QTimer::singleShot(0, &scope, [&path] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->selectFile(QString::fromStdString(path));
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        ASSERT_TRUE(frame->commands().execute(ID_POINT_SET_LOAD));
    }
};

// A point set file: magic, count, the points, then red, green and blue.
void writePointSet(const std::string& path, const std::vector<platform::Point>& points)
{
    std::string bytes = "IJIE";
    auto put = [&bytes](std::int64_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> shift) & 0xFF));
    };
    put(static_cast<std::int64_t>(points.size()));
    for (const platform::Point& p : points) {
        put(p.x);
        put(p.y);
    }
    bytes.append(3 * points.size(), '\x7F');
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The outline runs down the picture at x = 20, along y = 2e9 far below it,
// back up the diagonal x = y across the whole picture and along y = -2e9 far
// above it. Each pane painting the outline inverts exactly column
// trunc(20 * zoom) and its diagonal, their crossing twice (so not at all).
TEST_F(FarOutline, PointsFarOutsideThePictureArePaintedAcrossThePanes)
{
    ASSERT_TRUE(makeFrame(12));
    givePictures(400, 300);
    const std::string path = dir.file("far.pts");
    writePointSet(path, {{20, -2000000000}, {20, 2000000000}, {2000000000, 2000000000}, {-2000000000, -2000000000}});
    loadPointSet(path);
    ASSERT_EQ(doc->m_outline.size(), 4u);
    int checked = 0;
    for (CPaneView* pane : cutoutPanes()) {
        if (!pane->drawsOutline())
            continue;
        SCOPED_TRACE(pane->objectName().toStdString());
        pane->Invalidate();
        pane->viewport()->repaint();
        const QImage withOutline = pane->surface().copy();
        ASSERT_EQ(pane->GetScrollPosition(), QPoint(0, 0));
        const int column = platform::truncToInt(static_cast<double>(20.0f * pane->m_fZoom));
        const std::vector<platform::Point> outline = doc->m_outline;
        doc->m_outline.clear();
        pane->Invalidate();
        pane->viewport()->repaint();
        const QImage without = pane->surface().copy();
        doc->m_outline = outline;
        ASSERT_EQ(withOutline.size(), without.size());
        for (int y = 0; y < without.height(); ++y)
            for (int x = 0; x < without.width(); ++x) {
                const bool inverted = (x == column) != (x == y);
                ASSERT_EQ(at(withOutline, x, y) ^ at(without, x, y), inverted ? 0xFFFFFFu : 0u) << x << "," << y;
            }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Points at the very ends of the int range: the first edge runs along the
// diagonal x = y through the whole range, the others far outside the picture.
// A press near the diagonal inserts a point there; one far from every edge
// inserts none and leaves the selection cleared.
TEST_F(FarOutline, PressNearAnEdgeBetweenPointsAtTheIntLimits)
{
    ASSERT_TRUE(makeFrame(12));
    givePictures(400, 300);
    const std::vector<platform::Point> limits{{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}};
    const struct {
        QPoint press;
        bool inserted;
    } cases[] = {
        {{40, 42}, true},  // 1.4 pixels from the diagonal
        {{40, 44}, true},
        {{45, 40}, true},  // on its other side
        {{40, 200}, false},
        {{300, 20}, false},
    };
    const std::string path = dir.file("limits.pts");
    writePointSet(path, limits);
    CPaneView* pane = g_pCenterView;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.press.x()) + "," + std::to_string(c.press.y()));
        loadPointSet(path);
        ASSERT_EQ(doc->m_outline, limits);
        doc->m_nSelPoint = -1;
        mainView()->m_bAfterDblClk = 0;
        ASSERT_FALSE(pane->m_bFit);
        ASSERT_EQ(pane->GetScrollPosition(), QPoint(0, 0));
        const QPoint at = pane->viewport()->mapTo(frame.get(), c.press);
        QTest::mousePress(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        if (c.inserted) {
            std::vector<platform::Point> want = limits;
            want.insert(want.begin() + 1, {c.press.x(), c.press.y()});
            EXPECT_EQ(doc->m_outline, want);
            EXPECT_EQ(doc->m_nSelPoint, 1);
        } else {
            EXPECT_EQ(doc->m_outline, limits);
            EXPECT_EQ(doc->m_nSelPoint, -1);
        }
    }
}

} // namespace
