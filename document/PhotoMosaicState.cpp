#include "PhotoMosaicState.h"

#include <algorithm>

std::string mosaicTempName(const std::string& name)
{
    return "mmp_" + name.substr(0, name.size() - std::min<std::size_t>(3, name.size())) + "tmp";
}

int PhotoMosaicState::AddFrameEntry(const std::string& path, const std::string& frameFolder)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    m_aFramePaths.push_back(path);
    m_aFrameNames.push_back(name);
    // Frames of one name from different folders (or one folder added twice)
    // each need a temporary file of their own: the run writes every frame's
    // tile there and reads it back for placing.
    const std::string tempName = mosaicTempName(name);
    std::string temp = frameFolder + "/" + tempName;
    for (int n = 2; m_takenTempFiles.count(temp) != 0; ++n)
        temp = frameFolder + "/mmp" + std::to_string(n) + "_" + tempName.substr(4);
    m_takenTempFiles.insert(temp);
    m_aFrameTempFiles.push_back(temp);
    m_aFrameUsable.push_back(1);
    m_aFrameValues.push_back(0);
    return FrameCount() - 1;
}

void PhotoMosaicState::ClearPhotoMosaicLists()
{
    m_aFramePaths.clear();
    m_aFrameNames.clear();
    m_aFrameTempFiles.clear();
    m_takenTempFiles.clear();
    m_aFrameUsable.clear();
    m_aFrameValues.clear();
}

int PhotoMosaicState::UsableFrameCount() const
{
    return static_cast<int>(std::count_if(m_aFrameUsable.begin(), m_aFrameUsable.end(), [](int u) { return u != 0; }));
}
