#include "Profile.h"

#include <algorithm>
#include <charconv>

namespace platform {

Profile::~Profile() = default;

bool parseProfileInt(const std::string& text, int& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    return first != last && ec == std::errc() && end == last;
}

int MemoryProfile::getInt(const std::string& section, const std::string& key, int def)
{
    auto it = values_.find({section, key});
    int value = 0;
    return it != values_.end() && parseProfileInt(it->second, value) ? value : def;
}

std::string MemoryProfile::getString(const std::string& section, const std::string& key,
                                     const std::string& def)
{
    auto it = values_.find({section, key});
    return it != values_.end() ? it->second : def;
}

void MemoryProfile::writeInt(const std::string& section, const std::string& key, int value)
{
    values_[{section, key}] = std::to_string(value);
}

void MemoryProfile::writeString(const std::string& section, const std::string& key,
                                const std::string& value)
{
    values_[{section, key}] = value;
}

namespace {
MemoryProfile g_memoryProfile;
Profile* g_profile = nullptr;
const char* const kRecentSection = "Recent File List";
} // namespace

Profile& profile()
{
    return g_profile ? *g_profile : g_memoryProfile;
}

void setProfile(Profile* p)
{
    g_profile = p;
}

void RecentFileList::load(Profile& profile)
{
    files_.clear();
    for (int i = 1; i <= size_; ++i) {
        std::string file = profile.getString(kRecentSection, "File" + std::to_string(i), "");
        if (!file.empty())
            files_.push_back(file);
    }
}

void RecentFileList::save(Profile& profile) const
{
    for (int i = 1; i <= size_; ++i) {
        const std::size_t index = static_cast<std::size_t>(i - 1);
        profile.writeString(kRecentSection, "File" + std::to_string(i),
                            index < files_.size() ? files_[index] : std::string());
    }
}

void RecentFileList::add(const std::string& path)
{
    if (path.empty() || size_ <= 0)
        return;
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
    files_.insert(files_.begin(), path);
    if (files_.size() > static_cast<std::size_t>(size_))
        files_.resize(static_cast<std::size_t>(size_));
}

void RecentFileList::remove(std::size_t index)
{
    if (index < files_.size())
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace platform
