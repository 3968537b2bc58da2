// The photo mosaic's part of the document: the frame list (five parallel
// lists, one entry per frame picture, appended to in step and never sorted)
// and the mosaic settings with their start values. The settings command and
// the frame commands write them; Scalmark's run reads them.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

struct PhotoMosaicState {
    // ---- Frame list -------------------------------------------------------------
    std::vector<std::string> m_aFramePaths;      // full path of the frame picture
    std::vector<std::string> m_aFrameNames;      // its file name
    std::vector<std::string> m_aFrameTempFiles;  // frame folder + "/mmp_" + name, last three characters "tmp"
    std::vector<int> m_aFrameUsable;             // 1: the frame may be used as a tile
    std::vector<int> m_aFrameValues;             // how often the last run placed the frame
    // The temporary names given so far, so that a folder of thousands of
    // frames is listed without comparing each new name with every other.
    std::unordered_set<std::string> m_takenTempFiles;

    // ---- Settings -------------------------------------------------------------------
    int m_nMosaicWidth = 0, m_nMosaicHeight = 0;  // 0: the background picture's size
    int m_nTileWidth = 0, m_nTileHeight = 0;      // 0: the frame picture's size
    int m_nMosaicColumns = 0, m_nMosaicRows = 0;
    int m_bKeepMosaicAspect = 1, m_bKeepTileAspect = 1;
    int m_bCorrectFrames = 0, m_nFrameCorrection = 100;          // tint each tile towards its cell
    int m_bCorrectBackground = 1, m_nBackgroundCorrection = 100;  // the background towards the frames
    int m_nSelectMethod = 0;  // 0 best match, 1 list order over the whole range, 2 list order repeated
    int m_nScatter = 20;      // candidates among which the best match is drawn
    int m_nRedWeight = 50, m_nGreenWeight = 50, m_nBlueWeight = 50;
    int m_bMosaicSettingsDone = 0;

    // Appends one entry for the picture at `path` (usable, value 0), its
    // temporary name formed in `frameFolder`; returns the entry's index.
    int AddFrameEntry(const std::string& path, const std::string& frameFolder);
    // Empties the five lists; no file is deleted.
    void ClearPhotoMosaicLists();
    int FrameCount() const { return static_cast<int>(m_aFramePaths.size()); }
    int UsableFrameCount() const;
};

// "mmp_" + name with its last three characters replaced by "tmp".
std::string mosaicTempName(const std::string& name);
