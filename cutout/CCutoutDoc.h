// Scalmark's document: the catch photo in three images, the one outline of
// points with a colour per point that the three panes edit, the cut-out into
// the work image and the re-cuts of fine-tune mode.
//
// Plain C++ like the document core. Everything the document asks of the
// windows around it (the file and colour dialogs, the panes' repaints, the
// list box, the start folder) goes through a CutoutUi, which the program's
// panes implement and the tests fake; without one, nothing is asked and
// nothing is repainted.
//
// Coordinates: outline points are photo pixels, y down from the top row. The
// cut-out, the re-cuts and the crop work in plane rows (row 0 at the bottom):
// each builds its region from (x, H - 1 - y), H the work image's height.
#pragma once

#include "CDextrelDoc.h"

#include "Geometry.h"
#include "PolygonRegion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using BYTE = std::uint8_t;

// What the document asks of the windows around it. Every member has a default
// that asks nothing and repaints nothing.
class CutoutUi {
public:
    virtual ~CutoutUi();
    // The file-open dialog of command ID_FILE_OPEN_CATCH_PHOTO (filter
    // "Jpegファイル(*.jpg)|*.jpg||", existing files only); nothing on Cancel.
    virtual std::optional<std::string> askCatchPhotoPath();
    // The colour dialog (fully open) starting at `initial`; nothing on Cancel.
    virtual std::optional<DocColor> askColor(DocColor initial);
    // The folder the program started in (the sample photo lies there).
    virtual std::string startFolder();
    // A row at the top of the main frame's list box.
    virtual void insertListItemAtTop(const std::string& text);
    // Clears the main view's insert latch (m_bOutlineClosed).
    virtual void clearOutlineClosed();
    // The photo (main view) has a new size or is gone: fit zoom, scroll sizes
    // and a whole repaint.
    virtual void photoViewChanged();
    // The work image (the remainder and the cut-out panes) has a new size or
    // is gone: fit zoom, scroll sizes and a whole repaint of both.
    virtual void workViewsChanged();
    // The visible image rectangle of the remainder pane, of the cut-out pane.
    virtual void invalidateRemainder();
    virtual void invalidateCut();
    // A re-cut box (plane rows) in both panes; each pane turns it into its own
    // client rectangle with CCutoutDoc::ImageBoxToClientRect.
    virtual void invalidateRecutBox(const platform::Rect& box);
    // The handle rectangle of point `index` in the three panes.
    virtual void invalidatePointHandle(int index);

    // ---- Hand-over, point set files and picture saves ---------------------------
    // A file dialog; nothing on Cancel. `filter` in the "desc|pattern||" form.
    struct FileAsk {
        bool save = true;
        std::string defaultExtension;  // with its dot: ".pts"
        std::string initialName;
        std::string filter;
        bool overwritePrompt = false;
    };
    virtual std::optional<std::string> askFileName(const FileAsk& ask);
    // Starts `program` of `folder` with no arguments; false when it cannot.
    virtual bool startProgram(const std::string& folder, const std::string& program);
    // The main frame shown minimised and updated at once.
    virtual void minimiseFrame();
    // The three panes repainted whole.
    virtual void repaintPanes();
};

// The processing dialog of the main view ("処理中" with "中止"). Wired to the
// view's ShowProcessingDlg / HideProcessingDlg when the dialog lands; until
// then they do nothing. The document sets and clears m_bBusy itself.
void showProcessingDialog();
void hideProcessingDialog();

class CCutoutDoc : public CDextrelDoc {
public:
    CCutoutDoc();
    ~CCutoutDoc() override;

    // The windows the document talks to (nullptr: none). The caller keeps it.
    void SetUi(CutoutUi* ui) { m_pUi = ui; }
    // The windows installed, or the silent stand-in.
    CutoutUi& GetUi() const { return ui(); }

    // ---- Commands by id -----------------------------------------------------
    // ID_FILE_OPEN_CATCH_PHOTO open catch photo, ID_CUTOUT_OPEN_SAMPLE_PHOTO
    // open sample photo, ID_REGION_CUT_OUT cut out, ID_POINT_COLOR /
    // ID_CUT_POINT_COLOR / ID_REMAINDER_POINT_COLOR point colour. False for an
    // id the document does not carry.
    bool OnCommand(int id);
    // Enabled state of a command the document carries (always enabled unless
    // named here: ID_REGION_CUT_OUT needs three points and a photo).
    bool IsCommandEnabled(int id) const;

    // ---- Outline -------------------------------------------------------------
    // Appends the point and its colour; the new point is selected.
    void AppendOutlinePoint(int x, int y, BYTE red, BYTE green, BYTE blue);
    // Removes point `index` (the last point when index is past it) and returns
    // the new count. The selection becomes -1 when it was -1 or the removed
    // index, else it moves down by one. An empty outline stays as it is.
    int RemoveOutlinePoint(unsigned index);
    // Both ignore an index outside the outline.
    void MoveOutlinePoint(int index, int x, int y);
    void SetOutlinePointColor(int index, BYTE red, BYTE green, BYTE blue);
    // Removes every point; the selection ends at -1.
    void ClearCurrentOutline();
    // Inserts the point and its colour at `index` (0 to the count), moving
    // the points from there up by one; the new point is selected. Returns
    // the new count (an index outside 0..count inserts nothing).
    int InsertOutlinePoint(int x, int y, BYTE red, BYTE green, BYTE blue, int index);
    // ID_POINT_ADD: a copy of the selected point inserted just before it, and
    // selected; nothing without a selected point.
    void OnAddPoint();
    // ID_POINTS_DELETE_ALL (the document's part): every point removed,
    // fine-tune mode left, and the work image's over and display planes := the
    // photo's display, each only where both exist at the photo's size. Works
    // with no photo.
    void OnClearPoints();
    // ID_POINT_BASE_COLOR: the colour dialog from "color"/"point_base"; on OK
    // the profile, m_pointBaseColor and every point's colour. Returns false on
    // Cancel.
    bool OnPointBaseColor();

    // ---- Photo ---------------------------------------------------------------
    // ID_FILE_OPEN_CATCH_PHOTO: the file dialog, then OpenCatchPhotoFile.
    void OpenCatchPhoto();
    // ID_CUTOUT_OPEN_SAMPLE_PHOTO: "sample_image.jpg" of the start folder.
    void OpenSampleImage();
    // The photo of both open commands (and of a picture named on the command
    // line or dropped): LoadCatchPhoto, and only when it succeeds the outline
    // emptied, fine-tune mode and the pending edit cleared and the list box
    // row "ファイルを開く ( shownName )". Refused while busy.
    bool OpenCatchPhotoFile(const std::string& path, const std::string& shownName);
    // Reads the picture into a new photo, work image and crop image and
    // resamples it so that the longer side is 5000 pixels (a smaller photo is
    // enlarged); only then do they replace the old ones. Cancellable through
    // the processing dialog while the file is read. False, with the old images,
    // panes and step files untouched, when busy on entry, when the file cannot
    // be read or the read is cancelled, or when the photo cannot be held; a
    // failure the loader did not report itself says IDS_UNSUPPORTED_FORMAT, or
    // that the photo is too large or the memory ran out.
    bool LoadCatchPhoto(const std::string& path);
    // The size the photo is resampled to: longer side 5000, the shorter one
    // 5000 * short / long by integer division but at least 1; {0, 0} for a
    // side below 1.
    static platform::Point TargetSize(int width, int height);
    // m_pCropImage := m_pImage's size and a copy of its display; its
    // background and over planes are freed (a crop mask stays).
    void ResetCropImage();
    // The work image's background (or display) := a copy of the photo's
    // display, at the photo's size.
    void CopyCurrentToWorkBackPixels();
    void CopyCurrentToWorkDispPixels();

    // ---- Cut-out and re-cut --------------------------------------------------
    // ID_REGION_CUT_OUT: the whole outline cut out of a fresh copy of the
    // photo: the work image's over plane := the fish on m_backColor, its
    // display := the photo with the fish area in m_backColor. Cancellable;
    // success enters fine-tune mode (m_bAutoRender = 1).
    void OnCutOut();
    bool OnUpdateCutOut() const;
    // Fine-tune re-cuts: the outline's region in its current form applied to
    // the box of the given points only (plane rows); no dialog, no events, no
    // cancel. The box is returned; {0, 0, 0, 0} when refused (busy, no work
    // image or photo, an index outside the outline).
    platform::Rect RecutAroundPoint(int prev, int cur, int next, int oldX, int oldY);
    platform::Rect RecutAfterDelete(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // A box in plane rows as a pane's client rectangle at zoom z and scroll
    // position (sx, sy), widened by one pixel on every side.
    platform::Rect ImageBoxToClientRect(const platform::Rect& box, double zoom, platform::Point scroll) const;

    // The outline in plane rows of an image `height` rows high, its region
    // (even-odd) and its box (extremes; right column and bottom row excluded
    // from every pixel loop).
    std::vector<platform::Point> OutlineRows(int height) const;
    static platform::Rect PointsBox(const std::vector<platform::Point>& rows);
    // The polygon of plane rows as a region on the work image.
    platform::PolygonRegion WorkImageRegion(const std::vector<platform::Point>& rows) const;

    // ---- Point colour ---------------------------------------------------------
    // ID_POINT_COLOR, ID_CUT_POINT_COLOR, ID_REMAINDER_POINT_COLOR: the colour
    // dialog for the selected point.
    void OnChangePointColor();

    // ---- Hand-over and files (Handover.cpp) -------------------------------------
    // ID_CUTOUT_GO_TO_LAYOUT: the photo cropped to the outline written as
    // "wux_image.tmp" and "wux_mask.tmp", the outline as "wux_pts.tmp", then
    // the layout program started from the start folder and the frame minimised.
    // A crop that is cancelled writes and starts nothing; a file that cannot be
    // written (or a crop too large to allocate) ends with "ファイルを保存できませんでした。"
    // and starts nothing. Ignored while busy or without a crop image.
    void OnGoToLayoutScreen();
    // ID_CUTOUT_GO_TO_LAYOUT and the cut-image saves: after a cut-out or
    // ID_FINE_TUNE_MODE.
    bool OnUpdateGoToLayoutScreen() const;
    std::string GetImageTempPath() const;
    std::string GetMaskTempPath() const;
    std::string GetPointsTempPath() const;
    // ID_POINT_SET_SAVE / ID_POINT_SET_LOAD: the outline to and from a ".pts"
    // file. A load replaces the outline and its colours and clears the
    // selection; an invalid file ("ファイル形式が無効です。") changes nothing. A load
    // asks the close question first about an outline changed since it was
    // last saved or loaded; キャンセル there keeps it. The save is true once
    // written (false when refused, cancelled or failed).
    bool SavePointSet();
    void LoadPointSet();
    // The close question's はい (closing, New, another photo, a point load):
    // ID_POINT_SET_SAVE's save; true (nothing to save) for an outline unchanged
    // since it was last saved or loaded.
    bool SaveChangedOutline();
    bool OnUpdateLoadPointSet() const;
    // ID_BACKGROUND_COLOR (background colour for the next cut) and
    // ID_FINE_TUNE_MODE (fine-tune mode).
    void OnBackgroundColor();
    void OnFineTuneMode();
    // ID_SAVE_CUT_AWAY_IMAGE / ID_CUTOUT_SAVE_REMAINDER_PNG the remainder,
    // ID_SAVE_CUT_IMAGE / ID_CUTOUT_SAVE_CUT_PNG the cut-out, as JPEG or PNG.
    void OnSaveWorkPicture(bool cutout, bool png, bool upperCaseExtension);
    // ID_CUTOUT_SAVE_CROP_JPEG / ID_CUTOUT_SAVE_CROP_PNG_PROCESSED the fish
    // cropped to the outline as JPEG or PNG; ID_CUTOUT_SAVE_CROP_PNG the test
    // variant (PNG, no processing dialog, saves whatever the crop left).
    void OnSaveCroppedPicture(bool png, bool testVariant);

    std::vector<platform::Point> m_outline;  // photo pixels, y down
    std::vector<BYTE> m_outlineRed, m_outlineGreen, m_outlineBlue;

private:
    CutoutUi& ui() const;
    // The document counts as modified (and the close question is asked)
    // while the outline has points and differs from the one last saved,
    // loaded or left by a new photo: twenty double-clicks are not dropped
    // without a word, and an outline changed and changed back asks nothing.
    void outlineChanged();
    bool outlineDiffersFromKept() const;
    void keepOutline();
    // The end of a failed load: frame enabled, busy flag and processing dialog
    // cleared, `text` (IDS_UNSUPPORTED_FORMAT when empty) shown unless the
    // loader `reported` the failure.
    bool failLoad(bool reported, const std::string& text = {});
    platform::Rect recut(platform::Rect box);
    // m_pCropImage cropped to the outline's box (Handover.cpp); Failed when
    // the box cannot be allocated (nothing changed then).
    enum class CropResult { Done, Cancelled, Failed };
    CropResult cropToOutline();

    CutoutUi* m_pUi = nullptr;
    // The outline as last saved or loaded.
    std::vector<platform::Point> keptOutline_;
    std::vector<BYTE> keptRed_, keptGreen_, keptBlue_;
};

// The running document as Scalmark's (nullptr when g_pDoc is another one).
CCutoutDoc* cutoutDoc();
