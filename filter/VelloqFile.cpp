/*
 * Saves and opens Velloq's picture files and wraps both in its commands. velloqSaveType maps the
 * chosen extension to a type, velloqSaveFile copies the display plane row by row into an ik5 image
 * and writes it in that format, and velloqOnFileSaveImage asks for the name, runs the save inside
 * a CommandScope and reports any failure. velloqSaveModified first confirms a drag composite and
 * then saves the same way. velloqOpenImageFile reads a file into a fresh image, and
 * velloqOnFileOpenImage swaps that image into the document and records it as a history step,
 * putting the old picture back if the step cannot be written.
 */
#include "VelloqFile.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "DragComposite.h"
#include "FileAccess.h"
#include "Ik5.h"
#include "Ik5Options.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "RowHost.h"
#include "StringTable.h"
#include "VelloqSteps.h"

#include <cstring>
#include <memory>

int velloqSaveType(const std::string& path)
{
    // The extension in any case: a camera's "IMG_0001.JPG" is a JPEG file.
    const std::string ext = platform::lowerExtension(path);
    // Only "jpg" gives 0, so a ".jpeg" name gives -1; "photo.PNG" gives 2.
    if (ext == "jpg")
        return 0;
    if (ext == "png")
        return 2;
    return -1;
}

bool velloqSaveFile(CFwImage& image, const char* path, int type)
{
    platform::RowHost& host = platform::rowHost();
    host.beginProgress();
    host.setOperationName(std::string("保存　：　”") + (path ? path : "") + "”");
    host.setProgressRange(0, image.height);
    image.ReleaseDib();
    // Type 1 (BMP) is accepted here even though velloqSaveType never returns it; these checks run
    // after the progress display has been started.
    if (type < 0 || type > 3 || !image.hasPlane(image.dispPixels) || !path)
        return false;
    image.dibHandle = platform::ik5CreateImage(image.width, image.height);
    if (!image.dibHandle)
        return false;

    platform::SaveOptionsUi& ui = platform::saveOptionsUi();
    int quality = 0, progressive = 0, interlace = 0, compression = 0;
    // BMP asks for no options, so asked stays true for type 1.
    bool asked = true;
    switch (type) {
    case 0:
        if (const auto choice = ui.askJpegOptions()) {
            quality = choice->quality;
            // Only a choice of exactly 1 turns progressive on; any other value writes 0.
            progressive = choice->progressive == 1 ? 1 : 0;
        } else {
            asked = false;
        }
        break;
    case 2:
        if (const auto choice = ui.askPngOptions())
            interlace = *choice == 1 ? 1 : 0;
        else
            asked = false;
        break;
    case 3:
        if (const auto choice = ui.askTiffOptions())
            compression = *choice == 1 ? 5 : 0;
        else
            asked = false;
        break;
    default: break;
    }
    // A cancelled options dialog releases the image just created before returning.
    if (!asked) {
        image.ReleaseDib();
        return false;
    }

    const Plane& plane = image.dispPixels;
    // Pixel rows start after the ik5 header; row r goes to offset r x stride, so row 3 with a
    // stride of 1200 lands at byte 3600.
    std::uint8_t* rows = platform::ik5Lock(image.dibHandle) + platform::kIk5HeaderSize;
    for (int r = 0; r < image.height; ++r) {
        // Each copied row takes one progress step, matching the range 0 to height set above.
        platform::RowStep step(host);
        std::memcpy(rows + static_cast<std::size_t>(r) * plane.stride(), plane.row(r), plane.stride());
    }
    bool ok = false;
    switch (type) {
    case 0: ok = platform::ik5JpegFileSave(path, image.dibHandle, progressive, quality); break;
    case 1: ok = platform::ik5BmpFileSave(path, image.dibHandle); break;
    case 2: ok = platform::ik5PngFileSave(path, image.dibHandle, interlace); break;
    case 3: ok = platform::ik5TiffFileSave(path, image.dibHandle, compression); break;
    default: break;
    }
    // The ik5 image is released whether the write succeeded or failed.
    image.ReleaseDib();
    return ok;
}

bool velloqOpenImageFile(CFwImage& image, const char* path)
{
    platform::RowHost& host = platform::rowHost();
    host.beginProgress();
    // path must be non-null, because it is joined directly into the operation name.
    const std::string name = std::string("ファイルを開く　：　”") + path + "”";
    host.setOperationName(name);
    // The height is known once the file is read; the copy's row steps follow,
    // then the step file's.
    const bool ok = image.OpenImageFile(path);
    if (ok) {
        // The name is set again once the read has succeeded, together with the range; a height of
        // 480 gives 0 to 960.
        host.setOperationName(name);
        host.setProgressRange(0, 2 * image.height);
    }
    return ok;
}

bool velloqOnFileSaveImage(CDextrelDoc& doc)
{
    // The command is refused while another command runs or when the document cannot save.
    if (CommandScope::running() || !doc.CanSaveImageAs())
        return false;
    DocumentUi& ui = documentUi();
    const std::string path =
        ui.saveFileName(".png", "名称未設定", "PNGファイル(*.png)|*.png|Jpegファイル(*.jpg)|*.jpg||");
    if (path.empty())
        return false;
    bool ok = false;
    {
        CommandScope scope;
        const int type = velloqSaveType(path);
        // A -1 type, such as a ".bmp" name, or a missing picture skips the write and is reported
        // like a failed write.
        ok = type >= 0 && doc.m_pImage && velloqSaveFile(*doc.m_pImage, path.c_str(), type);
        if (!ok) {
            // The frame is enabled before the message box is shown.
            scope.enableFrame();
            platform::messageSink().message(platform::loadString(IDS_SAVE_FAILED));
        }
    }
    // Only a successful save clears the modified flag; the repaint below runs in both cases.
    if (ok)
        doc.SetModifiedFlag(false);
    // The repaint ends the progress display.
    ui.pictureChanged();
    ui.invalidateView();
    return ok;
}

bool velloqSaveModified(CDextrelDoc& doc)
{
    if (CommandScope::running())
        return false;
    // The composite is confirmed first, so the saved picture is the composed one.
    ConfirmDragComposite(doc);
    return velloqOnFileSaveImage(doc);
}

namespace {

// "name.ext" of a path: the file title and its extension.
std::string fileNameOf(const std::string& path)
{
    // Both separators are accepted: "C:\a\b.png" gives "b.png", and a path with neither is
    // returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void velloqOnFileOpenImage(CDextrelDoc& doc)
{
    // Opening is refused while a command runs or in composite mode.
    if (CommandScope::running() || doc.m_bComposite)
        return;
    DocumentUi& ui = documentUi();
    const std::string path = ui.openFileName(
        "全ての対応ファイル(*.bmp,*.jpg,*.png,*.tif)|*.bmp;*.jpg;*.png;*.tif|bmpファイル(*.bmp)|*.bmp|"
        "Jpegファイル(*.jpg)|*.jpg|PNGファイル(*.png)|*.png|TIFFファイル(*.tif)|*.tif||");
    if (path.empty())
        return;
    CommandScope scope;
    // The file is read into a new image, so a failed read leaves the document untouched.
    auto loaded = std::make_unique<CFwImage>();
    if (!velloqOpenImageFile(*loaded, path.c_str())) {
        // The failure text is taken from the loaded image before that image is destroyed.
        const std::string text = loaded->OpenFailureText(platform::loadString(IDS_OPEN_FAILED));
        loaded.reset();
        platform::rowHost().endProgress();
        scope.enableFrame();
        platform::messageSink().message(text);
        return;
    }
    // Redo steps are dropped only after the file has been read successfully.
    doc.DiscardRedoSteps();
    // The pointer is kept to tell whether the step writer replaced m_pImage with a picture read
    // back from the current step.
    const CFwImage* const opened = loaded.get();
    // previous holds the old picture until the step has been written, so it can be put back.
    std::unique_ptr<CFwImage> previous = doc.m_pImage.release();
    doc.m_pImage = std::move(loaded);
    if (!velloqRecordStep(doc, "ファイルを開く（" + fileNameOf(path) + "）", false)) {
        // The step could not be written: the picture read back from the
        // current step by the writer stays; without one the old picture does.
        if (doc.m_pImage == opened && previous)
            doc.m_pImage = std::move(previous);
        return;
    }
    // The old picture is destroyed only after the step has been written.
    previous.reset();
    ui.pictureReplaced();
}
