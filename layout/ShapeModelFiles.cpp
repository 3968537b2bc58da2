// The shape model's files: per-shape point set files, the outline-only file,
// the ".wbx" document file and the point-set commands of the layout program.
#include "ShapeModel.h"

#include "CFwImage.h"
#include "Cp932.h"
#include "FileAccess.h"
#include "FileBytes.h"
#include "MessageSink.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "RowHost.h"
#include "ShapeHost.h"
#include "StringTable.h"
#include "WorkFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kInvalidFormatText = "ファイル形式が無効です。";
constexpr int kSaveFailedString = IDS_SAVE_FAILED; // the string table's "ファイルを保存できませんでした。"
constexpr const char* kOverwriteText = "ファイルが既に存在します。\n上書きしますか？";
constexpr const char* kPointSetFilter = "ポイントセットファイル(*.pts)|*.pts||";
// No file of ours comes near this; a larger one is refused before it is read.
constexpr std::streamoff kMaxFileBytes = std::streamoff(1) << 30;

// Writes all bytes to fd and closes it; false when any of it failed.
bool writeAllAndClose(int fd, const std::string& bytes)
{
    const bool ok = platform::writeFully(fd, bytes.data(), bytes.size());
    return (::close(fd) == 0) && ok;
}

using platform::writeFileReplacing;

// As writeFileReplacing, for the shapes' own scratch files in the work folder
// (rewritten on every step of a point drag, so not synced to the disk): a file
// that does not exist yet is written in its place at once (there is nothing
// to keep whole), and removed again when the write fails.
bool writeFileNewOrReplacing(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST && platform::writeScratchFileReplacing(path, bytes);
    if (writeAllAndClose(fd, bytes))
        return true;
    std::remove(path.c_str());
    return false;
}

// Which of the point files 0 .. count - 1 the folder holds; all of them when
// it cannot be listed.
std::vector<bool> pointFilesThere(const std::string& folder, std::size_t count)
{
    const auto numbers =
        platform::numberedFiles(folder, "point_", ".pts", 0, static_cast<long long>(count) - 1);
    if (!numbers)
        return std::vector<bool>(count, true);
    std::vector<bool> there(count, false);
    for (long long k : *numbers)
        there[static_cast<std::size_t>(k)] = true;
    return there;
}

bool fileExists(const std::string& path)
{
    return platform::isReadable(path);
}

// Whether the work folder's file system has room for files of bytes in all,
// each taking up to a block more; true when it cannot be asked.
bool workFolderHolds(const std::string& folder, std::uint64_t bytes, std::size_t files)
{
    constexpr std::uint64_t kBlock = 4096;
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(folder, ec);
    return ec || bytes + kBlock * files <= space.available;
}

} // namespace

bool ShapeModel::readWholeFile(const std::string& path, std::string& bytes)
{
    // Plain descriptor reads: a document load reads every shape's file more
    // than once, and a stream's set-up would cost more than the few bytes.
    // Non-blocking, so that a pipe in a file's place cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size <= kMaxFileBytes;
    std::string data;
    if (ok) {
        data.resize(static_cast<std::size_t>(st.st_size));
        ok = platform::readFully(fd, data.data(), data.size());
    }
    ::close(fd);
    if (ok)
        bytes = std::move(data);
    return ok;
}

// ---- Per-shape point set files ---------------------------------------------------

std::string ShapeModel::GetPointSetFileName(int i) const
{
    return doc_.m_strTempFolder + "/point_" + std::to_string(i) + ".pts";
}

bool ShapeModel::WritePointSetFile(int i)
{
    if (!isShape(i))
        return false;
    if (!loading_)
        doc_.SetModifiedFlag();
    ShapeGeometry g = workingCopy();
    g.gradientType = m_shapeGradientType[static_cast<std::size_t>(i)];
    std::string bytes = encodeFullPointSet(g);
    const bool written = writeFileNewOrReplacing(GetPointSetFileName(i), bytes);
    if (loading_) {
        const auto at = static_cast<std::size_t>(i);
        if (loading_->written.size() <= at)
            loading_->written.resize(at + 1);
        // A failed write leaves whatever the file holds: it is read then.
        loading_->written[at] = written ? std::move(bytes) : std::string();
    }
    if (written)
        return true;
    platform::messageSink().message(platform::loadString(kSaveFailedString));
    return false;
}

std::optional<ShapeGeometry> ShapeModel::readShapeFile(int i) const
{
    std::string bytes;
    ShapeGeometry g;
    if (!readWholeFile(GetPointSetFileName(i), bytes) || parseFullPointSet(bytes, g) != ParseResult::Ok)
        return std::nullopt;
    return g;
}

bool ShapeModel::ReadPointSetFile(const std::string& path, bool invalidate)
{
    std::string bytes;
    return readWholeFile(path, bytes) && takePointSetBytes(bytes, invalidate);
}

bool ShapeModel::ReadShapePointFile(int k, bool invalidate)
{
    const auto at = static_cast<std::size_t>(k);
    if (loading_ && k >= 0) {
        if (at < loading_->written.size() && !loading_->written[at].empty())
            return takePointSetBytes(loading_->written[at], invalidate);
        // Neither written nor there: a missing file, which changes nothing.
        if (at < loading_->there.size() && !loading_->there[at])
            return false;
    }
    return ReadPointSetFile(GetPointSetFileName(k), invalidate);
}

bool ShapeModel::takePointSetBytes(const std::string& bytes, bool invalidate)
{
    ShapeGeometry g;
    if (parseFullPointSet(bytes, g) != ParseResult::Ok) {
        platform::messageSink().message(kInvalidFormatText);
        return false;
    }
    ShapeHost& host = shapeHost();
    if (invalidate) {
        host.collectOutlineArea();
        host.repaintOutlineArea();
    }
    setWorkingCopy(std::move(g));
    if (!isOutlinePoint(doc_.m_nSelPoint))
        doc_.m_nSelPoint = -1;
    if (invalidate)
        host.InvalidatePointHandles();
    return true;
}

bool ShapeModel::LoadShapeGeometry(int i)
{
    std::string bytes;
    if (!readWholeFile(GetPointSetFileName(i), bytes))
        return false;
    ShapeGeometry g;
    if (parseFullPointSet(bytes, g) != ParseResult::Ok) {
        platform::messageSink().message(kInvalidFormatText);
        return false;
    }
    setWorkingCopy(std::move(g));
    if (!isOutlinePoint(doc_.m_nSelPoint))
        doc_.m_nSelPoint = -1;
    UpdateGradientBarLengths();
    return true;
}

void ShapeModel::DeletePointSetFile(int i)
{
    platform::removeFileIfReadable(GetPointSetFileName(i));
}

void ShapeModel::DeleteAllPointSetFiles()
{
    for (int i = 0; i < shapeCount(); ++i)
        DeletePointSetFile(i);
}

void ShapeModel::OnSaveOutlineFile()
{
    ShapeHost& host = shapeHost();
    const std::optional<std::string> path =
        host.askSaveFileName(".wbx", "名称未設定", "Wimbrelファイル(*.wbx)|*.wbx||", false);
    if (!path)
        return;
    if (fileExists(*path) && !platform::messageSink().question(kOverwriteText)) {
        SavePointSet();
        return;
    }
    writeFileReplacing(*path, encodeOutlinePointSet(workingCopy()));
}

// ---- The document file ---------------------------------------------------------------

std::string ShapeModel::StoreDocument() const
{
    DocumentFileData data;
    data.pointFileCount = doc_.m_nPointFileCount;
    if (doc_.m_pImage) {
        data.width = doc_.m_pImage->width;
        data.height = doc_.m_pImage->height;
    }
    for (int i = 0; i < shapeCount(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        ShapeRecord s;
        s.nameCp932 = platform::toCp932(doc_.m_shapeNames[at]);
        s.visible = m_shapeVisible[at];
        s.drawPoints = m_shapeDrawPoints[at];
        s.red = m_shapeRed[at];
        s.green = m_shapeGreen[at];
        s.blue = m_shapeBlue[at];
        s.gradientType = m_shapeGradientType[at];
        // The current shape is the working copy; the others come from their
        // files, read beside it. A shape without a sound file keeps its
        // attributes and no points.
        if (i == doc_.m_nCurShape)
            s.geometry = workingCopy();
        else if (std::optional<ShapeGeometry> g = readShapeFile(i))
            s.geometry = std::move(*g);
        data.shapes.push_back(std::move(s));
    }
    return encodeDocumentFile(data);
}

bool ShapeModel::SaveDocumentFile(const std::string& path)
{
    // The caller (the application's save) reports a failure.
    return doc_.m_pImage && shapeCount() != 0 && writeFileReplacing(path, StoreDocument());
}

bool ShapeModel::LoadDocumentFile(const std::string& path)
{
    std::string bytes;
    DocumentFileData data;
    if (!readWholeFile(path, bytes) || parseDocumentFile(bytes, data) != ParseResult::Ok)
        return false;
    // What the document needs is weighed before anything is made for it, and
    // the new canvas is made before anything of the old shapes goes: a file
    // whose layers pass what any layout paints, whose planes, regions and
    // point files the memory left cannot hold, or whose point files the work
    // folder has no room for, is refused and the old shapes stay.
    const DocumentCost cost = documentCost(data);
    if (cost.layerPixels > kMaxLayerPixels || !platform::memoryFits(cost.memoryBytes) ||
        !workFolderHolds(doc_.m_strTempFolder, cost.pointFileBytes, data.shapes.size()))
        return false;
    std::unique_ptr<CFwImage> canvas;
    try {
        canvas = MakeCanvasImage(data.width, data.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!canvas)
        return false;

    // The file is sound: from here on the loaded shapes replace the old ones.
    platform::FrameRestore restore;
    platform::RowHost& rows = platform::rowHost();
    ShapeHost& host = shapeHost();
    // The old shapes' files (up to the counter, and every index in the old or
    // the new list) go before the loaded shapes write theirs.
    const long long last = std::max({static_cast<long long>(doc_.m_nPointFileCount),
                                     static_cast<long long>(shapeCount()) - 1,
                                     static_cast<long long>(data.shapes.size()) - 1});
    doc_.m_bLoadedFromFile = 1;
    rows.enableFrame(false);
    host.ResetList();
    clearShapeAttributes();
    {
        platform::RowStep step(rows);
        platform::removeNumberedFiles(doc_.m_strTempFolder, "point_", ".pts", 0, last);
    }
    // The shapes' files are written as they load; what the load reads of them
    // again is taken from what it wrote, and a file it has not written yet is
    // looked for only when it was still there after the removal.
    struct LoadingScope {
        ShapeModel& model;
        ~LoadingScope() { model.loading_.reset(); }
    } scope{*this};
    loading_ = LoadingFiles{}; // not emplace(): clang judges the nested type before its initialisers are seen
    loading_->written.reserve(data.shapes.size());
    loading_->there = pointFilesThere(doc_.m_strTempFolder, data.shapes.size());
    // The progress counts each shape's points twice: as the load takes the
    // shape, and as the last selection composes it from its file into a
    // layer (the shapes above the base shape, and the base shape itself
    // where a background picture stands in for its fill). A file of points
    // holds at most a few hundred million of them: the sum stays an int.
    std::uint64_t work = 0;
    for (std::size_t i = 0; i < data.shapes.size(); ++i) {
        const ShapeRecord& s = data.shapes[i];
        const int weight = static_cast<int>(1 + s.geometry.outline.size() + s.geometry.gradientPoints.size());
        loading_->weights.push_back(weight);
        work += static_cast<std::uint64_t>(weight) * ((i > 0 || doc_.m_pBackgroundImage) && s.visible != 0 ? 2 : 1);
    }
    rows.setProgressRange(0, static_cast<int>(std::min<std::uint64_t>(work, std::numeric_limits<int>::max())));
    rows.setProgressPos(0);
    doc_.m_nPointFileCount = data.pointFileCount;
    // Written once: the counter stays the same while the shapes load.
    platform::profile().writeInt("counter", "m_new_point_set_yobidashi_count", doc_.m_nPointFileCount);
    doc_.m_pImage = std::move(canvas);
    host.canvasSizeChanged();

    const std::size_t count = data.shapes.size();
    bool written = false;  // the shape below the new one has its file
    for (std::size_t i = 0; i < count; ++i) {
        platform::RowStep step(rows, 0);
        ShapeRecord& s = data.shapes[i];
        appendShapeAttributes(platform::fromCp932(s.nameCp932).value_or(std::string()), {s.red, s.green, s.blue},
                              s.visible, s.drawPoints, s.gradientType);
        doc_.m_bAutoRender = 1;
        AddShapeRow(static_cast<int>(i));
        host.SetListSel(0);
        // Selecting the new top shape paints every shape below it again; from
        // the third shape on, adding the one below is the same. With a
        // background image the last shape takes the full pass, which also
        // leaves the mask plane as it would be.
        buildingInOrder_ = written && i >= 2 && (i + 1 < count || !doc_.m_pBackgroundImage);
        host.SelectShapeFromList();
        buildingInOrder_ = false;
        doc_.m_nCurShape = static_cast<int>(i);
        // The record's points as the working copy, the last one selected,
        // as appending them one by one leaves it.
        const int points = static_cast<int>(s.geometry.outline.size());
        setWorkingCopy(std::move(s.geometry));
        doc_.m_nSelPoint = points - 1;
        written = WritePointSetFile(static_cast<int>(i));
        RenderCurrentShape();
        rows.advanceProgress(loading_->weights[i]);
    }
    loading_->stepComposed = true;
    host.SetListSel(host.GetListItemCount() - 1);
    host.SelectShapeFromList();
    host.Invalidate(true);
    return true;
}

// ---- Point-set commands -------------------------------------------------------------------

void ShapeModel::OnFineTuneMode()
{
    doc_.m_bAutoRender = 1;
}

void ShapeModel::OnBackgroundColor()
{
    if (doc_.m_bBusy)
        return;
    platform::Profile& profile = platform::profile();
    ShapeHost& host = shapeHost();
    const std::optional<DocColor> chosen = host.chooseColor(DocColor::fromColorRef(profile.getInt("color", "back_color", 0xFFFFFF)));
    if (!chosen) {
        platform::rowHost().enableFrame(true);
        return;
    }
    doc_.m_backColor = *chosen;
    profile.writeInt("color", "back_color", chosen->red | (chosen->green << 8) | (chosen->blue << 16));
    if (shapeCount() == 0)
        return;
    m_shapeRed[0] = chosen->red;
    m_shapeGreen[0] = chosen->green;
    m_shapeBlue[0] = chosen->blue;
    // The document file keeps the base shape's fill.
    doc_.SetModifiedFlag();
    const int previous = doc_.m_nCurShape;
    host.SetListSel(host.GetListItemCount() - 1);
    host.SelectShapeFromList();
    RenderCurrentShape();
    if (!m_shapeVisible[0] && isShape(previous)) {
        host.SetListSel(host.GetListItemCount() - previous - 1);
        host.SelectShapeFromList();
    }
}

void ShapeModel::SavePointSet()
{
    ShapeHost& host = shapeHost();
    for (;;) {
        const std::optional<std::string> path = host.askSaveFileName(".pts", "切り抜き範囲", kPointSetFilter, false);
        if (!path)
            return;
        if (fileExists(*path) && !platform::messageSink().question(kOverwriteText))
            continue;
        if (!writeFileReplacing(*path, encodeOutlinePointSet(workingCopy())))
            platform::messageSink().message(platform::loadString(kSaveFailedString));
        return;
    }
}

void ShapeModel::LoadPointSet()
{
    ShapeHost& host = shapeHost();
    const std::optional<std::string> path = host.askOpenFileName(".pts", kPointSetFilter);
    if (!path)
        return;
    std::string bytes;
    if (!readWholeFile(*path, bytes)) {
        platform::messageSink().message(platform::loadString(IDS_OPEN_FAILED));
        return;
    }
    ShapeGeometry g;
    if (parseOutlinePointSet(bytes, g) != ParseResult::Ok) {
        platform::messageSink().message(kInvalidFormatText);
        return;
    }
    setWorkingCopy(std::move(g));
    doc_.m_nSelPoint = -1;
    host.Invalidate(true);
}

void ShapeModel::saveWorkImage(const char* initialName)
{
    if (doc_.m_bBusy)
        return;
    const std::optional<std::string> path = shapeHost().askSaveFileName(
        ".jpg", initialName, "Jpegファイル(*.jpg)|*.jpg|bmpファイル(*.bmp)|*.bmp||", true);
    if (!path)
        return;
    // The two offered types; any other name is refused rather than saved in a
    // format its extension does not say.
    const std::string ext = platform::lowerExtension(*path);
    const int saveType = ext == "jpg" ? 0 : ext == "bmp" ? 1 : -1;
    platform::RowHost& rows = platform::rowHost();
    doc_.m_bBusy = 1;
    rows.beginWaitCursor();
    const bool ok = saveType >= 0 && doc_.m_pWorkImage && doc_.m_pWorkImage->SaveFile(path->c_str(), saveType);
    if (!ok) {
        platform::messageSink().message(platform::loadString(kSaveFailedString));
        shapeHost().Invalidate(true);
    }
    rows.enableFrame(true);
    doc_.m_bBusy = 0;
    rows.endWaitCursor();
}

void ShapeModel::OnSaveCutImage()
{
    saveWorkImage("切り抜き画像");
}

void ShapeModel::OnSaveCutAwayImage()
{
    saveWorkImage("切り抜かれ画像");
}

bool ShapeModel::OnUpdateCutOut() const
{
    return m_outline.size() >= 3 && doc_.m_pImage != nullptr;
}

bool ShapeModel::OnUpdateLoadPointSet() const
{
    return doc_.m_pImage != nullptr;
}
