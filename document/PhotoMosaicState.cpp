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
    m_aFrameTempFiles.push_back(frameFolder + "/" + mosaicTempName(name));
    m_aFrameUsable.push_back(1);
    m_aFrameValues.push_back(0);
    return FrameCount() - 1;
}

void PhotoMosaicState::ClearPhotoMosaicLists()
{
    m_aFramePaths.clear();
    m_aFrameNames.clear();
    m_aFrameTempFiles.clear();
    m_aFrameUsable.clear();
    m_aFrameValues.clear();
}

int PhotoMosaicState::UsableFrameCount() const
{
    return static_cast<int>(std::count_if(m_aFrameUsable.begin(), m_aFrameUsable.end(), [](int u) { return u != 0; }));
}
