// Scalmark with an outline whose points lie far outside the picture, read
// from a point set file through the menu command and painted by the panes.
#include "PaneTestFixture.h"

#include "CommandTable.h"
#include "Numeric.h"
#include "WorkIds.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace pane_testing;

namespace {

class FarOutline : public PaneFixture {};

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
    QObject scope; // the timer goes with this run, never into a later one
    QTimer::singleShot(0, &scope, [&path] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    ASSERT_TRUE(frame->commands().execute(ID_POINT_SET_LOAD));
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

} // namespace
