// Velloq's document: the placement of the fish read from the layout program's
// record, the cut-out image, its mask and the canvas, and the edit history
// with its clickable list.
//
// The placement record is read when the document is made (and again by each
// later hand-over import, which keeps the placement when it finds none); without a
// valid one the document cannot be made (the constructor throws
// PlacementRecordRefused and the start-up shows "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。").
// A record whose fit of the fish handed over would pass the picture readers'
// ceiling is as invalid as an unreadable one.
// Leftover step files of an earlier run are deleted first, and the clean-up at
// destruction, by the program's DocumentVariant (FilterDocument).
#pragma once

#include "CDextrelDoc.h"
#include "PlacementRecord.h"

#include <stdexcept>
#include <string>

class PlacementRecordRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CFilterDoc : public CDextrelDoc {
public:
    CFilterDoc();
    ~CFilterDoc() override;

    // The document of the running filter program, or null.
    static CFilterDoc* of(CDextrelDoc* doc) { return dynamic_cast<CFilterDoc*>(doc); }

    // ---- Work-folder paths ----------------------------------------------------
    std::string GetImageTempPath() const { return WorkFilePath("wux_image.tmp"); }
    std::string GetMaskTempPath() const { return WorkFilePath("wux_mask.tmp"); }
    std::string GetBackgroundTempPath() const { return WorkFilePath("wux_background.tmp"); }
    std::string GetMask2TempPath() const { return WorkFilePath("wux_mask2.tmp"); }
    std::string GetPlacementTempPath() const { return WorkFilePath("wbx_size.tmp"); }

    // ---- History ------------------------------------------------------------
    // A click on history row `step`: in composite mode (or while a command
    // runs, or for a row that is not a step) the current row is selected
    // again and nothing else happens. Otherwise that step file is read into
    // the picture (made when there is none) and becomes the current step; the
    // steps above it stay until the next edit cuts them. A file that cannot be
    // read shows "ファイルを開けませんでした。" and changes nothing.
    void OnJumpToStep(int step);

    // Update handlers of the filter program's own commands. ID_COMPOSITE_MODE,
    // ID_COMPOSE_CUT_OUT_REGION, ID_COMPOSE_BACKGROUND: at least two history
    // rows, composite mode off.
    bool CanComposeSteps() const;
    // ID_FILE_OPEN_WORK_IMAGE open a picture file: composite mode off.
    bool CanOpenImageFile() const { return !m_bComposite; }
    // The effect commands: a picture, composite mode off.
    bool CanRunEffect() const { return m_pImage && !m_bComposite; }

    // ---- Hand-over --------------------------------------------------------------
    // The view's initial update (start-up, New, Open) calls this: the import
    // of the hand-over files and the fit of the fish (LoadHandOverImages).
    void OnViewInitialUpdate();
    // Reads the fish, its mask and the canvas from the work folder, fits them
    // (FitToLayout) and records the result as the step "画像を開く" after the
    // current one. All three are read and checked (a fish of at least one
    // pixel, a mask of its size) before anything changes: otherwise
    // "ファイルを開けませんでした。", the frame enabled, picture and history as
    // they were.
    void LoadHandOverImages();
    // Repeats the placement on m_pImage and m_pMaskImage (scale, turn, flips,
    // place on the canvas, centre in the desktop's client size), writes the
    // fitted mask to wux_mask2.tmp and blends the fish over the canvas with
    // m_dOpacity. Nothing without a picture and a mask.
    void FitToLayout();

    // ---- Placement (from the record, renewed by each hand-over import) ----------
    double m_dOpacity = 1.0;
    int m_nRefIndexA = 0, m_nRefIndexB = 0;  // kept, used by nothing
    double m_dImportDistance = 0.0;          // divisor of the fit's scale
    double m_dCurrentDistance = 0.0;         // dividend of the fit's scale
    double m_dRestAngle = 0.0;               // work value of the fit
    double m_dTotalRotation = 0.0;           // radians, positive turns clockwise
    int m_nCanvasHeight = 0, m_nCanvasWidth = 0;
    platform::Point m_ptOutlineCentre;       // y downwards on the canvas
    // m_pImage, m_pMaskImage, m_pBackgroundImage, m_bComposite,
    // m_pCompositePanel, the flips, the work folder and the step indices are
    // the shared document's members.

    // Whether the fit of the fish handed over (wux_image.tmp) with this
    // placement stays within the picture readers' ceiling; true when there is
    // no readable fish to judge by.
    bool fishFitsPlacement(const PlacementRecord& placement) const;
    // Sets the placement members from a record.
    void ApplyPlacement(const PlacementRecord& record);
    // The placement members as a record (the angles of the reference pair
    // are not kept and stay 0).
    PlacementRecord currentPlacement() const;
};
