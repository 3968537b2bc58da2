// Scalmark's photo mosaic: the work picture enlarged, cut into equal cells,
// and every cell replaced by one of a list of small frame pictures, chosen by
// colour or by list order and optionally tinted towards the cell's colour.
//
// The settings and the frame list live in the document (PhotoMosaicState),
// written by the shared photo-mosaic commands (settings dialog, folder,
// clear); the run adds its own data here.
//
// Cells: cell (r, c) covers display rows r * tileH .. r * tileH + tileH - 1
// (row 0 at the bottom) and columns c * tileW .. c * tileW + tileW - 1.
// Measurement runs r upwards, placement r downwards, columns left to right.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PhotoMosaicState.h"

class CCutoutDoc;
class CDextrelDoc;
class CFwImage;

namespace platform {
class CommandTable;
}

// The image methods of the run. Each pumps events once per row.
namespace mosaic_image {
struct Mean {
    double red = 0, green = 0, blue = 0;
};
// The display's mean bytes per channel (zeros without a display).
Mean ComputeMeanColor(const CFwImage& image);
// Display -> background, then the display at the new size, each pixel the
// integer mean of its source box; steps the progress once per row.
void ShrinkDisplayAverage(CFwImage& image, int width, int height);
// Display -> background, then the bilinear resize without progress.
void ResizeDisplayBilinear(CFwImage& image, int width, int height);
// Display -> background; channel 1 red, 2 green, 3 blue of every pixel
// remapped from inLow..inHigh to outLow..outHigh and blended with the old
// byte by percent. An empty input range is widened by one.
void LevelsChannel(CFwImage& image, float outLow, float outHigh, float inLow, float inHigh, int channel,
                   int percent);
// Display -> background; every byte moved by target - the display's integer
// mean of its channel, blended with the old byte by percent. target is
// 0x00BBGGRR.
void ShiftMeanToColor(CFwImage& image, std::uint32_t target, int percent);
} // namespace mosaic_image

// What the run asks of the windows; every member does nothing by default.
class PhotoMosaicUi {
public:
    virtual ~PhotoMosaicUi();
    // The main view shows a new m_pImage: zoom, scroll sizes, repaint.
    virtual void mainViewChanged();
    // The remainder pane shows a new work picture: fit on when asked, zoom,
    // scroll sizes, repaint.
    virtual void remainderChanged(bool fit);
    // Cell (r, c) of the work picture repainted in the remainder pane.
    virtual void invalidateCell(int row, int column, int tileWidth, int tileHeight, int pictureHeight);
    // The remainder pane's tracked cell back to (0, 0).
    virtual void resetTrackedCell();
    // The frame list's row of frame i selected / its text rebuilt (with the
    // frame's mark and use count).
    virtual void selectFrameRow(int frame);
    virtual void refreshFrameRow(int frame);
    // The cell the remainder pane tracks: column, and row counted from the
    // picture's top.
    virtual std::pair<int, int> trackedCell();
    // The save dialog of the tracked cell's picture (".jpg", overwrite
    // prompt); nothing on Cancel.
    virtual std::optional<std::string> askJpegSavePath(const std::string& initialName);
};

// The run over the document's frame list and settings (PhotoMosaicState).
// Every entry point taking the document works on that document's state;
// the choice functions work on the state last given (Attach).
class PhotoMosaic {
public:
    // ---- Run data ---------------------------------------------------------------
    // One frame mean per frame of the lists: a frame that cannot be read gets
    // zeros and is marked unusable, so the indices stay aligned.
    std::vector<double> m_frameMeanRed, m_frameMeanGreen, m_frameMeanBlue;
    std::vector<double> m_cellMeanRed, m_cellMeanGreen, m_cellMeanBlue;
    std::vector<int> m_cellFrame;
    std::vector<int> m_mosaicCandidates;
    std::vector<double> m_mosaicDistances;
    int m_nUsableFrames = 0;
    int m_nBeforeWidth = 0, m_nBeforeHeight = 0;
    // The cells of the last finished mosaic (the one step file 1 holds), which
    // the cell data above describe: settings changed since do not move them.
    int m_nCellColumns = 0, m_nCellRows = 0, m_nCellWidth = 0, m_nCellHeight = 0;

    void SetUi(PhotoMosaicUi* ui) { m_pUi = ui; }

    void Attach(PhotoMosaicState& state) { m_pState = &state; }

    // ID_PHOTOMOSAIC_RUN. Refused (nothing happens) while busy, before the
    // settings are made, without a work picture, without usable frames or with
    // a tile or mosaic size that gives no cell.
    void OnPhotoMosaicRun(CCutoutDoc& doc);
    bool OnUpdatePhotoMosaicRun(const CCutoutDoc& doc) const;
    // ID_PHOTOMOSAIC_SHOW_BEFORE / ID_PHOTOMOSAIC_SHOW_AFTER: the work picture
    // from step file 0 / 1.
    void OnPhotoMosaicShowBefore(CCutoutDoc& doc);
    void OnPhotoMosaicShowAfter(CCutoutDoc& doc);
    // ID_PHOTOMOSAIC_SAVE_CELL: m_pImage (after a run the last frame at its own
    // size), tinted towards the tracked cell's means when tile colour matching
    // is on, saved as JPEG under the name the dialog gives ("x=<column> ,
    // y=<row>", the row counted from the picture's bottom).
    void OnSaveTrackedCellImage(CCutoutDoc& doc);

    // Over the used frames: the mean of the frame means, the largest (from
    // 0.0) and the smallest (from 255.0).
    double MeanFrameRed() const;
    double MeanFrameGreen() const;
    double MeanFrameBlue() const;
    double MaxFrameRed() const;
    double MinFrameRed() const;
    double MaxFrameGreen() const;
    double MinFrameGreen() const;
    double MaxFrameBlue() const;
    double MinFrameBlue() const;

    // m_pCropImage := a new image reading the frame's temporary file; false
    // (no image left) when it cannot be read.
    bool LoadMosaicTile(CDextrelDoc& doc, int frame);
    // The frame choices; -1 when no frame can be chosen.
    int ChooseClosestFrame(double red, double green, double blue);
    int ListOrderFrame(int sequence) const;
    int NextRepeatFrame();

private:
    PhotoMosaicUi& ui() const;
    double usedFrameFold(const std::vector<double>& means, int how) const;
    int chooseFrame(double red, double green, double blue, int& sequence);
    bool framePass(CCutoutDoc& doc);
    void correctColours(CFwImage& work) const;
    void measureCells(CCutoutDoc& doc, bool& cancelled);
    bool placeCells(CCutoutDoc& doc, bool& cancelled);
    bool showStep(CCutoutDoc& doc, int step, int width, int height);

    bool readCancelled(const CDextrelDoc& doc, bool read);
    // Cell k's truncated means as 0x00BBGGRR.
    std::uint32_t cellColour(std::size_t k) const;

    PhotoMosaicState& st() const { return *m_pState; }

    PhotoMosaicUi* m_pUi = nullptr;
    PhotoMosaicState* m_pState = nullptr;
    int m_nRepeatIndex = 0;
    bool m_bCancelReported = false;
};

// Scalmark's one photo mosaic (with its document).
PhotoMosaic& photoMosaic();
// ID_PHOTOMOSAIC_RUN, ID_PHOTOMOSAIC_SHOW_BEFORE, ID_PHOTOMOSAIC_SHOW_AFTER and
// ID_PHOTOMOSAIC_SAVE_CELL on Scalmark's command table, with the panes as the
// run's windows.
void registerPhotoMosaicCommands(platform::CommandTable& table);
