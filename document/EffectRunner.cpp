#include "EffectRunner.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "FileAccess.h"
#include "MessageSink.h"
#include "RowHost.h"

#include <algorithm>
#include <cstdint>
#include <new>

int twiceHeight(const CFwImage& image, const DialogValues&)
{
    return 2 * image.height;
}

// ---- Program variants ---------------------------------------------------------

EffectProgram::~EffectProgram() = default;

const std::vector<EffectCommand>& EffectProgram::commands() const
{
    return sharedEffectCommands();
}

std::string EffectProgram::nameOf(const EffectCommand& row) const
{
    return row.name;
}

bool EffectProgram::recordStep(CDextrelDoc& doc, const std::string& name) const
{
    return doc.RecordStep(name);
}

std::vector<int> EffectProgram::ownUpdateIds() const
{
    return {};
}

const EffectCommand* EffectProgram::find(int id) const
{
    const std::vector<EffectCommand>& rows = commands();
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const EffectCommand& r) { return r.id == id; });
    return it == rows.end() ? nullptr : &*it;
}

namespace {

const EffectProgram g_sharedProgram;
const EffectProgram* g_program = nullptr;

class SilentEffectUi final : public EffectUi {
public:
    bool runSettingsDialog(const EffectDialogSpec&, DialogValues&) override { return false; }
    void showDisplayMode(int) override {}
    void refit(int) override {}
    bool fitMode() override { return false; }
    float zoom() override { return 1.0f; }
    void setActualSize() override {}
};

SilentEffectUi g_silentUi;
EffectUi* g_ui = nullptr;

constexpr const char* kPreparing = "　：　編集の準備をしています。";
constexpr const char* kMaskInit = "　：　マスクを初期化しています。";
constexpr const char* kRefreshing = "　：　表示を更新しています。";

} // namespace

void setEffectProgram(const EffectProgram* program)
{
    g_program = program;
}

const EffectProgram& effectProgram()
{
    return g_program ? *g_program : g_sharedProgram;
}

EffectUi::~EffectUi() = default;

EffectUi& effectUi()
{
    return g_ui ? *g_ui : g_silentUi;
}

void setEffectUi(EffectUi* ui)
{
    g_ui = ui;
}

std::string scratchStepFile(const CDextrelDoc& doc)
{
    return doc.MakeUndoFileName(-1);
}

// ---- Edits that run out of memory -------------------------------------------------

bool editPlanesFit(const CFwImage& image, int resultWidth, int resultHeight)
{
    const auto planeBytes = [](int w, int h) {
        return static_cast<std::uint64_t>(strideFor(w)) * static_cast<std::uint64_t>(std::max(h, 0));
    };
    std::uint64_t bytes = planeBytes(image.width, image.height);
    if (resultWidth != image.width || resultHeight != image.height)
        bytes += planeBytes(resultWidth, resultHeight);
    if (platform::memoryFits(bytes))
        return true;
    platform::messageSink().message(platform::kOutOfMemoryText);
    return false;
}

EditRollback::EditRollback(CDextrelDoc& doc) : doc_(doc)
{
    if (doc.m_pImage) {
        width_ = doc.m_pImage->width;
        height_ = doc.m_pImage->height;
    }
}

void EditRollback::restore() noexcept
{
    platform::rowHost().endProgress();
    CFwImage::RemoveFile(scratchStepFile(doc_).c_str());
    CFwImage* image = doc_.m_pImage.get();
    if (!image)
        return;
    bool restored = false;
    const std::string current = doc_.m_nCurStep >= 0 ? doc_.MakeUndoFileName(doc_.m_nCurStep) : std::string();
    if (!current.empty() && CFwImage::ReadRawImageFileWidth(current.c_str()) == width_ &&
        CFwImage::ReadRawImageFileHeight(current.c_str()) == height_) {
        try {
            restored = doc_.ReadStepFile(doc_.m_nCurStep, *image);
        } catch (const std::bad_alloc&) {
            restored = false;
        }
    }
    if (!restored && image->backPixels.fits(width_, height_)) {
        image->dispPixels = std::move(image->backPixels);
        image->width = width_;
        image->height = height_;
    }
    image->FreeBack();
}

void runRecordedEdit(CDextrelDoc& doc, CFwImage& image, const std::string& name, const std::function<void()>& edit)
{
    EditRollback rollback(doc);
    try {
        edit();
    } catch (const std::bad_alloc&) {
        rollback.restore();
        throw;
    }
    image.FreeBack();
    // The redo steps go only once the edit has happened.
    doc.DiscardRedoSteps();
    effectProgram().recordStep(doc, name);
}

// ---- The runner ---------------------------------------------------------------------

namespace {

void redrawAfter(const EffectCommand& row)
{
    switch (row.redraw) {
    case RedrawKind::ImageRect:
        effectUi().showDisplayMode(row.displayMode);
        break;
    case RedrawKind::Refit:
        effectUi().refit(row.displayMode);
        break;
    case RedrawKind::None:
        break;
    }
}

void beginProgress(int high)
{
    platform::RowHost& host = platform::rowHost();
    host.beginProgress();
    host.setProgressRange(0, high);
    host.setProgressPos(0);
}

// Template rows: steps 3 to 18.
void runTemplate(CDextrelDoc& doc, const EffectCommand& row, DialogValues& values, const std::string& name)
{
    CommandScope scope;
    if (row.order == DialogOrder::FrameFirst && row.dialog.className &&
        !effectUi().runSettingsDialog(row.dialog, values))
        return;
    CFwImage& image = *doc.m_pImage;
    const auto [resultWidth, resultHeight] =
        row.resultSize ? row.resultSize(image, values) : std::pair{image.width, image.height};
    if (!editPlanesFit(image, resultWidth, resultHeight))
        return;
    runRecordedEdit(doc, image, name, [&] {
        if (row.progressRange)
            beginProgress(row.progressRange(image, values));
        if (row.backup == BackupKind::DispToBack)
            image.CopyDispToBack();
        platform::rowHost().setOperationName(name);
        if (row.run)
            row.run(image, values);
    });
    // The step writer redraws the image rectangle in display mode 4; a new
    // size needs the whole view refitted, whether or not the step was written.
    if (row.redraw != RedrawKind::ImageRect)
        redrawAfter(row);
    scope.enableFrame();
    if (row.switchToActualSize)
        doc.SwitchToActualSize();
}

// Staged and scratch rows. The scratch save copies the display into the
// background first and writes those rows: no background exists when a command
// starts, and the display is what the backup would copy anyway. The scratch
// file's contents never reach the picture; only its writing and reading step
// the progress, so a failure of either is not a failure of the command.
void runStaged(CDextrelDoc& doc, const EffectCommand& row, const DialogValues& values, const std::string& name)
{
    const bool staged = row.kind == EffectKind::Staged;
    // The row loops disable the frame and show the wait cursor per row; the
    // scope keeps a second command out while they deliver events and
    // restores the frame and the cursor on every path.
    CommandScope scope;
    CFwImage& image = *doc.m_pImage;
    platform::RowHost& host = platform::rowHost();
    if (!editPlanesFit(image, image.width, image.height))
        return;
    runRecordedEdit(doc, image, name, [&] {
        if (staged) {
            beginProgress(row.stagedFactor * image.height);
            host.setOperationName(name + kPreparing);
        }
        const std::string scratch = scratchStepFile(doc);
        image.CopyDispToBack();
        image.WriteBackRows(scratch.c_str());
        if (staged)
            host.setOperationName(name + kMaskInit);
        // The method works under a full mask; the user's own mask comes back
        // if the method runs out of memory, as the picture does.
        Plane userMask = std::move(image.maskPixels);
        const BYTE userMaskChanged = image.maskChanged;
        try {
            image.FillMask(255);
            if (staged)
                host.setOperationName(name);
            if (row.run)
                row.run(image, values);
            image.ReadBackRows(scratch.c_str());
            if (row.recomposeOver)
                image.Compose();
        } catch (const std::bad_alloc&) {
            image.maskPixels = std::move(userMask);
            image.maskChanged = userMaskChanged;
            throw;
        }
    });
    scope.enableFrame();
    if (staged)
        host.setOperationName(name + kRefreshing);
}

void runPlanes(CDextrelDoc& doc, const EffectCommand& row, const DialogValues& values)
{
    CFwImage& image = *doc.m_pImage;
    if (row.applies && !row.applies(image))
        return;
    // Methods with the row step disable the frame; the scope enables it again.
    CommandScope scope;
    if (row.run)
        row.run(image, values);
    redrawAfter(row);
}

} // namespace

void runEffectCommand(CDextrelDoc& doc, const EffectCommand& row)
{
    // A command delivered by the event pump of another command's row loop
    // would work on a picture that is being changed.
    if (CommandScope::running())
        return;
    if (row.kind == EffectKind::Special) {
        if (row.special)
            row.special(doc);
        return;
    }
    // The update handler disables the rows without a picture; a command
    // reached another way still never works on none.
    if (!doc.m_pImage)
        return;
    DialogValues values;
    values.mode = row.dialog.mode;
    if (row.dialogStart)
        row.dialogStart(*doc.m_pImage, values);
    if (row.dialog.className && row.order == DialogOrder::DialogFirst &&
        !effectUi().runSettingsDialog(row.dialog, values))
        return;
    const std::string name = effectProgram().nameOf(row);
    switch (row.kind) {
    case EffectKind::Template:
        runTemplate(doc, row, values, name);
        break;
    case EffectKind::Staged:
    case EffectKind::Scratch:
        runStaged(doc, row, values, name);
        break;
    case EffectKind::Planes:
        runPlanes(doc, row, values);
        break;
    case EffectKind::Special:
        break;
    }
}

bool runEffectCommand(CDextrelDoc& doc, int id)
{
    const EffectCommand* row = effectProgram().find(id);
    if (!row)
        return false;
    runEffectCommand(doc, *row);
    return true;
}

// ---- The document's members of the effect commands ----------------------------------

bool CDextrelDoc::OnUpdateEffectCommand() const
{
    return m_pImage && !m_bComposite;
}

void CDextrelDoc::SwitchToActualSize()
{
    EffectUi& ui = effectUi();
    if (!ui.fitMode() || !(ui.zoom() < 1.0f))
        return;
    platform::messageSink().message("等倍表示に切り替えます。");
    ui.setActualSize();
}
