/*
 * Builds the placement record from the current outline's extent and two reference points, writes
 * it to the temp path the model gives, and starts either the filter program or the cut-out program
 * through callbacks the caller passes in. MakePlacementRecord also writes the outline centre and
 * current angle back into the model, so OnGoToEditScreen refreshes those fields before anything is
 * written. Every failure is reported through the message sink and ends in a false result or, for
 * the cut-out switch, is followed by the close anyway.
 */
#include "Placement.h"

#include "CFwImage.h"
#include "ImportFish.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "ShapeModel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

PlacementRecord MakePlacementRecord(ShapeModel& model, const PlacementView& view)
{
    CDextrelDoc& doc = model.doc();
    // Sentinel extremes: an empty outline leaves them untouched, so the stored centre becomes the
    // midpoint of the sentinels on each axis rather than a point of any shape.
    int minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    for (const platform::Point& p : model.m_outline) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    model.m_ptOutlineCentre = {platform::midpoint(minX, maxX), platform::midpoint(minY, maxY)};

    double distance = 0.0, angle = 0.0;
    // Both indices must name points of the current outline; otherwise the stored m_dCurrentAngle
    // also ends up 0.0.
    if (model.isOutlinePoint(model.m_nRefIndexA) && model.isOutlinePoint(model.m_nRefIndexB)) {
        const platform::Point& a = model.m_outline[static_cast<std::size_t>(model.m_nRefIndexA)];
        const platform::Point& b = model.m_outline[static_cast<std::size_t>(model.m_nRefIndexB)];
        distance = PointDistance(a.x, a.y, b.x, b.y);
        angle = PointAngle(a.x, a.y, b.x, b.y);
    }
    // A mirrored fish turns the other way.
    const bool oneFlip = (doc.m_bFlipHorizontal != 0) != (doc.m_bFlipVertical != 0);
    // Two flips cancel: with both set the test is true != true, false, so an angle of 30 stays 30;
    // with only one set it becomes -30.
    model.m_dCurrentAngle = oneFlip ? angle * -1.0 : angle;

    PlacementRecord r;
    r.refIndexA = model.m_nRefIndexA;
    r.refIndexB = model.m_nRefIndexB;
    r.importDistance = model.m_dImportDistance;
    r.currentDistance = distance;
    r.flipHorizontal = doc.m_bFlipHorizontal;
    r.flipVertical = doc.m_bFlipVertical;
    r.importAngle = model.m_dImportAngle;
    r.currentAngle = model.m_dCurrentAngle;
    r.totalRotation = view.totalRotation;
    r.outlineCentre = model.m_ptOutlineCentre;
    r.canvasWidth = view.canvasWidth;
    r.canvasHeight = view.canvasHeight;
    // Without a canvas image the record carries full opacity 1.0.
    r.opacity = doc.m_pImage ? doc.m_pImage->opacity : 1.0;
    return r;
}

bool OnUpdateGoToEditScreen(const CDextrelDoc& doc)
{
    return doc.m_bFishImported == 1;
}

bool OnGoToEditScreen(ShapeModel& model, const PlacementView& view, const std::function<bool()>& startFilter)
{
    const PlacementRecord record = MakePlacementRecord(model, view);
    const std::string path = model.GetPlacementTempPath();
    std::error_code ec;
    // The old record is removed first, with errors ignored, so a stream that cannot open cannot
    // leave the previous placement behind for the filter to read.
    std::filesystem::remove(path, ec);
    const std::vector<unsigned char> bytes = record.encode();
    bool written = false;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            out.close();
            // Success needs the stream to open and still be good after close, which flushes; a
            // short write or a failing flush both count as not written.
            written = !out.fail();
        }
    }
    if (!written) {
        // The filter program must not start on a missing or partial record.
        std::filesystem::remove(path, ec);
        platform::messageSink().message(platform::loadString(IDS_SAVE_FAILED));
        return false;
    }
    // A missing callback counts as a failed start and gets the same message as one that returns
    // false.
    if (startFilter && startFilter())
        return true;
    platform::messageSink().message("フィルターを起動できません。");
    return false;
}

void OnBackToCutOutScreen(const std::function<bool()>& startCutout, const std::function<void()>& closeProgram)
{
    if (!startCutout || !startCutout())
        platform::messageSink().message("切抜き画面に戻れません。");
    // The close runs after any failure message, and is skipped only when no close callback was
    // passed.
    if (closeProgram)
        closeProgram();
}
