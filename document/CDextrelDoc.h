// CDextrelDoc: the single document of each program.
//
// Made once per run at start-up, before the frame and the view, and kept for
// the whole run: New calls OnNewDocument, Open OnOpenDocument, and neither
// clears the members. The document owns its images (deleted with it) and, in
// the work folder, the files its program writes there. What the three programs
// do differently at construction and destruction lives in a DocumentVariant of
// the program's own folder, installed at start-up.
#pragma once

#include "DocumentUi.h"
#include "PhotoMosaicState.h"
#include "Geometry.h"
#include "OwnedImage.h"
#include "PolygonRegion.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CFwImage;
struct DialogValues;
class CCompositePanelDlg;
class CDextrelDoc;

// Three bytes red, green, blue; a profile colour is stored as a COLORREF
// 0x00BBGGRR.
struct DocColor {
    std::uint8_t red = 0, green = 0, blue = 0;
    static DocColor fromColorRef(int colorRef);
    bool operator==(const DocColor&) const = default;
};

// A program's own steps of the document's life. construct() runs at the end of
// the shared construction, destroy() at the start of the destruction (the
// shared part then deletes any image still held and clears g_pDoc).
class DocumentVariant {
public:
    virtual ~DocumentVariant();
    virtual void construct(CDextrelDoc& doc) const = 0;
    virtual void destroy(CDextrelDoc& doc) const = 0;
    // Reads a document file after it was opened; the file has been checked to
    // be readable. Programs whose document files hold nothing keep the default.
    virtual bool loadDocumentFile(CDextrelDoc& doc, const std::string& path) const;
    // The program's save when the close question is answered はい: true once
    // the user's work is saved. Programs with nothing the user could save keep
    // the defaults and are never asked.
    virtual bool canSaveModified() const;
    virtual bool saveModified(CDextrelDoc& doc) const;
    // Writes the document file through a platform::ReplacingFile, so that a
    // failed save leaves the old file as it was. Programs whose document files
    // hold nothing write nothing and return false.
    virtual bool saveDocumentFile(CDextrelDoc& doc, const std::string& path) const;
    // True for a program whose document file holds its document. The others
    // open any readable file as their "document" and have nothing to store in
    // it: their Save and Save As write no file at all, so a photo or any other
    // file that was opened is never replaced by an empty one.
    virtual bool hasDocumentFormat() const;
    // A file opened as the document of a program without a document format,
    // after the view's initial update: a program with a photo of its own
    // opens a picture file as that photo. The default does nothing.
    virtual void openPictureArgument(CDextrelDoc& doc, const std::string& path) const;
};

// The variant used by every document made from now on (nullptr: one that does
// nothing of its own). The caller keeps it alive.
void setDocumentVariant(const DocumentVariant* variant);
const DocumentVariant& documentVariant();

class CDextrelDoc : public PhotoMosaicState {
public:
    CDextrelDoc();
    virtual ~CDextrelDoc();
    CDextrelDoc(const CDextrelDoc&) = delete;
    CDextrelDoc& operator=(const CDextrelDoc&) = delete;

    // New: g_pDoc = this; always succeeds (the members are kept).
    virtual bool OnNewDocument();
    // Open: the file must be readable; the program's variant then reads it and
    // g_pDoc = this. False leaves the document as it was.
    virtual bool OnOpenDocument(const std::string& path);
    // An empty command: returns at once.
    void OnEmptyCommand() {}

    // The modified flag: set by each change the user would lose with the
    // document (an edit step, a move through the history, a changed shape),
    // cleared by a save and once New or Open has made the document.
    void SetModifiedFlag(bool modified = true) { m_bModified = modified ? 1 : 0; }
    bool IsModified() const { return m_bModified != 0; }
    // Asked before the document goes with its window: when it is modified and
    // its program can save it, "変更を保存しますか？" with はい (the program's
    // save; a save cancelled or failed keeps the window), いいえ and キャンセル.
    // True when the window may close.
    bool SaveModified();

    // m_strWorkFolder = the shared work folder.
    void InitWorkFolder();
    // Creates the work folder (mode 0700) when missing; the result is ignored
    // by the callers (the start-up has checked the folder already).
    void CreateWorkFolder();
    // Removes the work folder when it is empty; failure is ignored.
    void RemoveWorkFolder();
    // Deletes each photo-mosaic temporary file that can be opened; the lists
    // are kept.
    void DeleteMosaicTempFiles();
    // A frame picture appended to the frame list, its temporary name in the
    // frame folder; returns its index.
    int AddPhotoMosaicFrame(const std::string& path) { return AddFrameEntry(path, m_strFrameFolder); }
    // The path of history step file n: folder + "/" + string IDS_STEP_FILE_PREFIX + n + ".tmp".
    // The programs share the work folder, so each has a prefix of its own
    // ("tusar_temp_" Scalmark, "wbx_temp_" Plakett, "kox_temp_" Velloq): no
    // program writes, reads or deletes another's steps.
    std::string MakeUndoFileName(int n) const;
    // folder + "/" + name.
    std::string WorkFilePath(const std::string& name) const;
    // Deletes the images held; each handle is left empty, and the freed plane
    // blocks kept for later planes go back to the system.
    void DeleteImages();

    // ---- Edit history, cancellation and the document's image commands --------
    // History: step n is the raw image file MakeUndoFileName(n) of the display
    // plus row n of the history list. On every path, also when a step cannot be
    // written: -1 <= m_nCurStep <= m_nLastStep, step files 0..m_nLastStep
    // exist and the list holds m_nLastStep + 1 rows.

    // Undo (ID_HISTORY_UNDO) / redo (ID_HISTORY_REDO): at either end only the
    // message IDS_CANNOT_UNDO / IDS_CANNOT_REDO. The step file is read before
    // anything moves; a file that cannot be read shows "ファイルを開けませんでした。" and
    // changes nothing.
    void OnEditUndo();
    void OnEditRedo();
    // The update handlers: a current image, composite mode off, and a step to
    // move to (undo never reaches below step 0).
    bool CanEditUndo() const;
    bool CanEditRedo() const;

    // The recording protocol of an edit, in this order: DiscardRedoSteps()
    // once the edit has run (an edit that fails keeps the steps to redo),
    // then RecordStep(name). DiscardRedoSteps deletes
    // step files m_nCurStep + 1..m_nLastStep and their rows (newest first),
    // then m_nLastStep = m_nCurStep. RecordStep advances both indices, writes
    // "counter"/"temp_file", writes the display as the new step file (the
    // writer steps the progress once per row, then enables the frame and ends
    // the progress), inserts the row and selects it, and redraws the view
    // with display mode 4. When the step cannot be written it rolls back the
    // indices and "temp_file", leaves no partial file, adds no row, keeps the
    // picture, shows "ファイルを保存できませんでした。" and returns false.
    void DiscardRedoSteps();
    bool RecordStep(const std::string& name);
    // Every writer of a history step notes the size it wrote, and every reader
    // goes through ReadStepFile: a step file of another size than its step had
    // was put there behind the program's back and is not that step. False,
    // with the image untouched, when the file cannot be read or has another
    // size; a step whose size was never noted is taken as it is.
    void NoteStepSize(int n, int width, int height);
    bool ReadStepFile(int n, CFwImage& image) const;

    // Composite mode (ID_COMPOSITE_MODE) and its mask commands (ID_MASK_INVERT
    // invert, ID_MASK_RESET reset, ID_MASK_OPEN open, ID_MASK_SAVE save);
    // EndCompositeMode is the image side of leaving it (the panel's キャンセル).
    void OnCompositeMode();
    bool CanEnterCompositeMode() const;
    bool IsCompositeOn() const { return m_bComposite != 0; }
    void EndCompositeMode();
    void OnInvertMask();
    void OnResetMask();
    void OnOpenMask();
    void OnSaveMask();
    // Open work image (ID_FILE_OPEN_WORK_IMAGE): a JPEG photo into m_pWorkImage
    // under the busy-flag protocol; refused while busy. Its update handler
    // (also of ID_FILE_OPEN_CATCH_PHOTO..33100): not busy and no timed capture.
    void OnOpenWorkImage();
    bool CanOpenWorkImage() const;
    // Save as (ID_FILE_SAVE_IMAGE_AS): the display plane, the save type from
    // the lower-case extension. Enabled with an image outside composite mode.
    void OnSaveImageAs();
    bool CanSaveImageAs() const;
    // "jpg" 0, "bmp" 1, "png" 2, "tif" 3, compared exactly; -1 otherwise.
    static int SaveTypeForPath(const std::string& path);

    // ---- Effect commands (document/EffectRunner.cpp) ------------------------------
    // The update handler of the effect commands: a current image and
    // composite mode off.
    bool OnUpdateEffectCommand() const;
    // In fit mode below actual size: the message "等倍表示に切り替えます。",
    // then actual size (fit off, zoom 1.0). Otherwise nothing.
    void SwitchToActualSize();
    // The ink and sketch commands' two steps (document/EffectCommandsKernel.cpp),
    // reading the sketch dialog's values. ApplyDirectionalKernel: display :=
    // the inverted outline response of the background for the dialog's
    // direction, sensitivity and strength; nothing for a combination without
    // a kernel. ApplyPyramidKernel: the over plane blurred in place as many
    // times as the third value says (1 to 5; otherwise not at all).
    static void ApplyDirectionalKernel(CFwImage& image, const DialogValues& sketch);
    static void ApplyPyramidKernel(CFwImage& image, const DialogValues& sketch);
    // ---- end of effect commands block ----------------------------------------

    // Step file 0 holds the picture before a photo-mosaic run, step file 1 the
    // mosaic (the run's before and after).
    int m_bStepFile0 = 0, m_bStepFile1 = 0;
    FillDialogValues m_dlgFill;              // the fill / new-canvas dialog's values
    // ---- end of edit history block ----------------------------------------

    std::string m_strTempFolder;     // copy of the work folder, base of the shape point files
    std::string m_strCaptureFolder;  // capture frames; ""
    std::string m_strFrameFolder;    // loop frames and photo-mosaic temp names: the work folder
    int m_bFlipHorizontal = 0, m_bFlipVertical = 0;
    int m_bLoadedFromFile = 0;
    int m_nPointFileCount = 0;
    DocColor m_backColor{255, 255, 255};
    DocColor m_objectColor;
    platform::PolygonRegion m_rgnBelow, m_rgnAbove;
    int m_nLimitDistance = 10;       // point-add sensitivity
    int m_nBandHalfWidth = 5;
    int m_bAutoRender = 1;
    platform::PolygonRegion m_rgnEdge;
    DocColor m_pointBaseColor{255, 255, 255};
    DocColor m_lineBaseColor;
    platform::Point m_ptEdge[6] = {};
    // The shape names stand for the shape list here: one point set file per shape.
    std::vector<std::string> m_shapeNames;
    int m_nSelPoint = -1, m_nSelGradPoint = -1;
    int m_nCurShape = -1;
    int m_bFishImported = 0;
    int m_nEditPending = 0;
    int m_bShowingBefore = 1;
    int m_bBusy = 0;                 // busy flag of cancellable operations
    int m_bModified = 0;
    OwnedImage m_pImage;            // current picture
    OwnedImage m_pWorkImage;        // work image
    OwnedImage m_pScratchImage;     // scratch space of effect commands
    OwnedImage m_pBackgroundImage;  // layout canvas
    OwnedImage m_pCropImage;        // cut-out program: photo copy cropped by the hand-over
    OwnedImage m_pMaskImage;        // filter program: the cut-out's mask
    std::uint8_t m_bComposite = 0;
    platform::Point m_copiedPoint{-1, -1};
    CCompositePanelDlg* m_pCompositePanel = nullptr;
    std::string m_strWorkFolder;
    int m_nLastStep = -1, m_nCurStep = -1;

private:
    // The variant installed when the document was made.
    const DocumentVariant& variant_;
    // Width and height of each recorded step, by step number.
    std::vector<std::pair<int, int>> stepSizes_;
};

// The document of the running program: set by the constructor and by every
// successful OnNewDocument, null after the destructor.
extern CDextrelDoc* g_pDoc;

// Profile colour of section "color": key, default COLORREF.
DocColor profileColor(const char* key, int def);
