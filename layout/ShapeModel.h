// Plakett's shape model: the ordered shape list of the layout document and the
// working copy of the current shape.
//
// Shape 0 is the base shape "背景", a rectangle over the whole canvas; the last
// index is the top of the stacking order. The per-shape attributes are held
// for all shapes in parallel vectors (the names, whose count is the shape
// count, stay on the document as m_shapeNames, where the frame's row texts read
// them). The geometry of every shape lives in its own point set file in the
// work folder ("point_<index>.pts"); only the current shape's geometry is in
// memory, as a working copy that every change writes back to the file at once.
//
// The list box 1199 of the main frame mirrors the shapes (row r shows shape
// count - r - 1), and its selected row decides which shape is current: the
// model reaches the rows, the view and the dialogs through ShapeHost.
//
// A hidden shape keeps its points 20000 units further right and down.
#pragma once

#include "CDextrelDoc.h"
#include "ShapeFiles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ShapeHost;

// The box of an outline (picture coordinates) grown by `grow` on every side;
// none for an empty outline.
std::optional<platform::Rect> outlineBoxGrownBy(const std::vector<platform::Point>& outline, int grow);

class ShapeModel {
public:
    explicit ShapeModel(CDextrelDoc& doc);
    ShapeModel(const ShapeModel&) = delete;
    ShapeModel& operator=(const ShapeModel&) = delete;

    // The model of a layout document (nullptr for another program's document).
    // The layout program's document variant attaches one at construction and
    // detaches it at destruction.
    static ShapeModel* of(const CDextrelDoc* doc);
    static ShapeModel& attach(CDextrelDoc& doc);
    static void detach(const CDextrelDoc& doc);

    CDextrelDoc& doc() { return doc_; }
    const CDextrelDoc& doc() const { return doc_; }
    int shapeCount() const { return static_cast<int>(doc_.m_shapeNames.size()); }
    // Whether index names a shape, and a point of the working copy.
    bool isShape(int i) const { return i >= 0 && i < shapeCount(); }
    bool isOutlinePoint(int i) const { return i >= 0 && static_cast<std::size_t>(i) < m_outline.size(); }

    // ---- Per-shape attributes (one element per shape) ------------------------
    std::vector<int> m_shapeVisible;  // 1 shown, 0 hidden
    std::vector<std::uint8_t> m_shapeRed, m_shapeGreen, m_shapeBlue;  // fill
    std::vector<int> m_shapeGradientType;  // 0 plain fill; see the compositor
    std::vector<int> m_shapeDrawPoints;    // 1: the view draws the point handles

    // ---- Working copy of the current shape (doc().m_nCurShape) ---------------
    // The five outline vectors always have one length, the four gradient ones too.
    std::vector<platform::Point> m_outline;
    std::vector<std::uint8_t> m_outlineRed, m_outlineGreen, m_outlineBlue;
    std::vector<int> m_outlineFixed;  // 1 fixed, 0 free
    std::vector<platform::Point> m_gradientPoints;
    std::vector<std::uint8_t> m_gradientRed, m_gradientGreen, m_gradientBlue;
    // The outline as it was when a pending wheel rotation or zoom began.
    std::vector<platform::Point> m_previewOutline;

    // ---- Point-list operations on the working copy -----------------------------
    // Each returns the number of points afterwards where it says so. "Saves"
    // means WritePointSetFile(m_nCurShape).
    int AppendOutlinePoint(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue, int fixed);
    // Points after index move down one place; an index at or past the last
    // point removes the last one. Selection: -1 or the removed index -> -1,
    // anything else one lower. Does nothing on an empty outline. No save.
    int RemoveOutlinePoint(int index);
    int DeleteOutlinePoint(int index);  // remove, then save
    // 0 <= index <= n (n appends); the new point is selected; saves. An index
    // outside that range changes nothing.
    int InsertOutlinePoint(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue, int fixed,
                           int index);
    void MoveOutlinePoint(int index, int x, int y);                                    // saves
    void SetOutlinePointColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);  // saves
    void ClearCurrentOutline();   // no save
    void DeleteCurrentOutline(); // every point removed, then saves (once)
    int CountFixedPoints() const;
    void AppendGradientPoint(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    int RemoveGradientPoint(int index);  // selections untouched
    void ClearGradientPoints();
    void MoveGradientPoint(int index, int x, int y);  // saves
    // The view's gradient bar: lengths of segments 0-1 and 1-2 (square root of
    // the integer sum of squares), and the hit region: the edge band of
    // half-width 1 from gradient point 2 to gradient point 0 into the
    // document's m_ptEdge / m_rgnEdge. Both need three gradient points.
    void UpdateGradientBarLengths();
    void BuildGradientBarRegion();

    // ---- The shape set -----------------------------------------------------------
    // A new white canvas (background, display and over planes; no mask).
    void CreateCanvasImage(int width, int height);
    // The canvas CreateCanvasImage makes, not yet the document's: nullptr for
    // a side below 1; std::bad_alloc when its planes cannot be had.
    static std::unique_ptr<CFwImage> MakeCanvasImage(int width, int height);
    void CreateBaseShape(int width, int height);
    // A 100-pixel square "図形 - <n>" centred in the window, gradient c +- 40.
    void AddNewShape();
    // Command ID_CANVAS_NEW: the canvas of the view's size and the base shape
    // alone.
    void OnResetShapeSet();
    void ResetShapeSet() { OnResetShapeSet(); }
    // Exchanges shapes a and b: their attributes and their point set files
    // (renamed through two temporary indexes past the shape count). False,
    // with nothing changed, when a or b names no shape or a file cannot be
    // renamed.
    bool SwapShapes(int a, int b);
    // Hides (show false) or shows the current shape by moving every outline
    // and gradient point 20000 units right and down, or back; writes the file
    // and repaints where the shape was and is. The visible flag is the
    // caller's.
    void SetCurrentShapeHidden(bool show);
    // The topmost shape whose outline (even-odd rule, picture coordinates)
    // holds client point (x, y) of a view at zoom and scroll; -1 for none.
    // The shapes are read into the working copy from the top down: the found
    // shape stays there, and none leaves it empty.
    int SelectShapeAt(int x, int y, double zoom, int scrollX, int scrollY, bool invalidate);

    // ---- The shape list rows --------------------------------------------------------
    // "○" or "×", three spaces, the name.
    std::string MakeShapeRowText(int i) const;
    // Inserts the row of shape i at the top of the shape rows, which are the
    // list's bottom rows (rows of other commands lie above them); the rows of
    // shapes 0 .. i - 1 are there.
    void AddShapeRow(int i);
    // The list row of shape k, and the shape of a list row (-1 for a row that
    // names no shape, such as a region command's row).
    int rowOfShape(int k) const;
    int shapeOfRow(int row) const;
    // The list's selection handler: the selected row's shape becomes current
    // (layers composed, its file read into the working copy, view repainted).
    void OnSelchangeList();

    // ---- Point commands (act on the selected point; nothing without one) -------
    void OnAddPoint();           // ID_POINT_ADD
    void OnPointColor();         // ID_POINT_COLOR
    void OnDeleteAllPoints();    // ID_POINTS_DELETE_ALL
    bool OnUpdateHasOutline() const { return !m_outline.empty(); }  // ID_POINTS_DELETE_ALL, ID_POINT_SET_SAVE
    void OnClearShapeOutline();  // ID_SHAPE_CLEAR_OUTLINE
    void OnCopyPointCoords();    // ID_POINT_COORDS_COPY
    void OnPastePointCoords();   // ID_POINT_COORDS_PASTE
    bool OnUpdatePastePointCoords() const;
    void OnFixPoint();    // ID_POINT_FIX
    void OnUnfixPoint();  // ID_POINT_UNFIX

    // ---- Point set files and the document file (ShapeFiles) --------------------
    std::string GetPointSetFileName(int i) const;
    // Writes the working copy as shape i's full-form file with shape i's
    // gradient type, through a temporary file renamed into place: a failed
    // write keeps the old file and says "ファイルを保存できませんでした。".
    bool WritePointSetFile(int i);
    // Replaces the working copy with a full-form file. A missing or unreadable
    // file changes nothing silently; a wrong magic or a damaged file says
    // "ファイル形式が無効です。" and changes nothing. The stored gradient type is
    // dropped (the shape's own entry is the authority). A selected point that
    // the new outline no longer has is deselected. True when replaced.
    bool ReadPointSetFile(const std::string& path, bool invalidate);
    // The same for shape k's file. While a document file loads, the bytes
    // the load has just written to that file are taken instead of reading
    // them back.
    bool ReadShapePointFile(int k, bool invalidate);
    // The same for shape i's file without repainting, then the gradient bar
    // lengths.
    bool LoadShapeGeometry(int i);
    void DeletePointSetFile(int i);
    void DeleteAllPointSetFiles();
    // Command ID_OUTLINE_FILE_SAVE: the current outline in the outline-only
    // form.
    void OnSaveOutlineFile();
    // The ".wbx" document file. Saving reads the other shapes' files without
    // touching the working copy; a shape whose file is missing or damaged is
    // stored with an empty geometry. The file is written to a temporary name
    // and renamed; a failed save says nothing (the application's save
    // reports it, once). Loading parses and checks the whole file before anything
    // changes; false (nothing changed) for an unreadable or damaged file.
    std::string StoreDocument() const;
    bool SaveDocumentFile(const std::string& path);
    bool LoadDocumentFile(const std::string& path);
    // The working copy as one geometry (with the current shape's gradient type).
    ShapeGeometry workingCopy() const;

    // ---- Point-set command variants ---------------------------------------------
    void OnFineTuneMode();    // ID_FINE_TUNE_MODE
    void OnBackgroundColor(); // ID_BACKGROUND_COLOR
    void SavePointSet();      // ID_POINT_SET_SAVE: the four-array form
    void LoadPointSet();      // ID_POINT_SET_LOAD
    void OnSaveCutImage();      // ID_SAVE_CUT_IMAGE "切り抜き画像"
    void OnSaveCutAwayImage();  // ID_SAVE_CUT_AWAY_IMAGE "切り抜かれ画像"
    bool OnUpdateCutOut() const;         // ID_REGION_CUT_OUT: three points and a current image
    bool OnUpdateLoadPointSet() const;   // ID_POINT_SET_LOAD: a current image

    // ---- The compositor's entries (the rendering of the shapes) ------------------
    // The canvas as a three-layer cache for editing shape `index`: the
    // visible shapes below it painted into the back plane (m_rgnBelow their
    // union), those above it into the over plane (m_rgnAbove). With a
    // background image shape 0 shows it centred and is always painted, and
    // the back plane is then copied into the mask. Neither pass touches the
    // display; both leave the working copy's outline and gradient points
    // empty when they painted a shape (the caller reloads the current shape).
    // A visible shape whose file is missing, damaged or holds no outline is
    // skipped.
    void CompositeShapes(int index);
    void CompositeShapesAbove(int index);
    // Visible shape `index`, which the working copy holds as its file does,
    // painted onto the back plane over what it holds, its region not joined
    // to m_rgnBelow; the working copy is emptied. After CompositeShapes(index)
    // this leaves the back plane CompositeShapes(index + 1) would give
    // (shapes are opaque and painted in order). Used while a document file
    // makes each new top shape current in turn; a full pass puts the regions
    // right after.
    void AddShapeToBackLayer(int index);
    // The rendering of the current shape into the display between the layers
    // (ShapeRendering.cpp). Each entry sets m_bShowingBefore 0, m_nEditPending
    // 1 and m_bBusy 0 and has the view repaint what changed.
    // The shape set was reset, or a picture opened as the background: shape
    // 0's fill, or the picture (rows bottom first, its own stride) centred.
    void RenderBaseShape(bool withPicture = false, const std::uint8_t* pictureRows = nullptr, int pictureWidth = 0,
                         int pictureHeight = 0);
    // The current shape changed in any way; nothing while busy.
    void RenderCurrentShape();
    void RedrawCurrentShape() { RenderCurrentShape(); }
    // The whole shape moved: the old box (plane rows, taken before the move)
    // shows the layers again, then the shape is rendered at its new place.
    // oldRegion is not read. Runs also while busy.
    void RenderAfterTransform(const platform::PolygonRegion* oldRegion, const platform::Rect* oldBox);
    // One outline point was dragged from (oldX, oldY) (picture coordinates):
    // the box of the point, its two neighbours and the old place is rendered.
    // Returns that box in plane rows; (0, 0, 0, 0) when busy, without a canvas
    // or when an index names no outline point.
    platform::Rect RenderAfterPointDrag(int prevIndex, int index, int nextIndex, int oldX, int oldY);
    // One outline point was deleted: the box of the four points is rendered.
    platform::Rect RenderAfterPointDelete(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // A box in plane rows as a client rectangle of the view, one pixel larger
    // on every side (canvas height from the current canvas).
    platform::Rect ImageBoxToClientRect(const platform::Rect& box, double zoom, int scrollX, int scrollY) const;

    // ---- Import of the fish's outline and the placement record -----------------
    // (ImportFish.cpp, Placement.cpp.) The reference pair: A is the inner
    // index j, B the outer index i of the farthest-apart pair at import.
    int m_nRefIndexA = 0, m_nRefIndexB = 0;
    double m_dImportDistance = 0.0, m_dImportAngle = 0.0;
    // Kept from the last placement record.
    double m_dCurrentAngle = 0.0;
    platform::Point m_ptOutlineCentre;
    // The hand-over files in the work folder.
    std::string GetBackgroundTempPath() const;
    std::string GetPointsTempPath() const;
    std::string GetPlacementTempPath() const;
    // Every initial update: the white background (first time only), then the
    // fish shape from the points file, rendered; m_bFishImported = 1.
    void OnImportFish();
    void ImportFish() { OnImportFish(); }
    // Builds the fish shape "魚影 - <n>" from a cut-out point set file. A file
    // that cannot be read, or whose counts the bytes do not hold, gives the
    // four "do not start alone" messages; a wrong magic says
    // "ファイル形式が無効です。"; either way the shape is made without file points.
    void ImportFishOutline(const std::string& path);

private:
    // The shape that was current before a new one, and the area its point
    // handles covered (none without points): repainted once the new shape is
    // drawn, unless it was the background.
    struct LeftShape {
        int shape;
        std::optional<platform::Rect> handles;
    };
    // Adds an object shape named namePrefix and the next running number, in
    // the object colour, with its list row selected, and makes it current.
    LeftShape addObjectShape(const std::string& namePrefix, int drawPoints);
    // Ends it once its outline stands: three gradient points in the object
    // colour on the diagonal through the window centre c, the shape's file
    // written, the left shape's handles repainted (scrolled by scroll) and no
    // point selected.
    void finishObjectShape(const LeftShape& left, platform::Point c, platform::Point scroll);
    void setWorkingCopy(ShapeGeometry&& g);
    // The running shape number one up (it stays at the largest int) and
    // written to the profile.
    void advancePointFileCount();
    void appendShapeAttributes(const std::string& name, const DocColor& fill, int visible, int drawPoints,
                               int gradientType);
    void clearShapeAttributes();
    // Reads a whole file; false when it cannot be opened or read, or is larger
    // than any file of ours can be.
    static bool readWholeFile(const std::string& path, std::string& bytes);
    void saveWorkImage(const char* initialName);
    std::optional<ShapeGeometry> readShapeFile(int i) const;
    // ReadPointSetFile's steps after the file's bytes are read.
    bool takePointSetBytes(const std::string& bytes, bool invalidate);

    CDextrelDoc& doc_;
    // Set by the document file's load while each new top shape becomes
    // current: the list's selection handler then adds the shape below it to
    // the back layer instead of painting all shapes below again.
    bool buildingInOrder_ = false;
    // While the document file loads, what it knows of the shapes' files: the
    // bytes it wrote to file k (empty: none yet, or the write failed), and
    // whether file k was there before it wrote any (none is, unless the old
    // one could not be removed). While it is set, rendering and selecting a
    // shape repaint nothing of the view: the load repaints it once at its
    // end, so that each shape costs what it draws, not a repaint of the view.
    struct LoadingFiles {
        std::vector<std::string> written;
        std::vector<bool> there;
        // Each shape's share of the load's progress: one and its points.
        std::vector<int> weights;
        // Set while the load's last selection builds the layers from the
        // shapes' files: each shape composed then is a step of the progress.
        bool stepComposed = false;
    };
    std::optional<LoadingFiles> loading_;
    // Runs compose, which paints shape k from its file into a layer; while
    // the load's last selection builds the layers, a visible shape is a row
    // step of the load and advances the progress by its weight.
    template <class Compose> void composeStep(int k, Compose&& compose);
};
