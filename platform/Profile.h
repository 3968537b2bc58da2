// The application profile: integer and string values by section and key, with
// a default when the value is missing. The programs install an INI-file profile
// (IniProfile.h); without one an in-memory profile serves.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Profile {
public:
    virtual ~Profile();
    // A value that is missing or not an integer gives the default.
    virtual int getInt(const std::string& section, const std::string& key, int def) = 0;
    virtual std::string getString(const std::string& section, const std::string& key,
                                  const std::string& def) = 0;
    virtual void writeInt(const std::string& section, const std::string& key, int value) = 0;
    virtual void writeString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
};

class MemoryProfile final : public Profile {
public:
    int getInt(const std::string& section, const std::string& key, int def) override;
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& def) override;
    void writeInt(const std::string& section, const std::string& key, int value) override;
    void writeString(const std::string& section, const std::string& key,
                     const std::string& value) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

Profile& profile();
// Installs a profile (nullptr: the in-memory one). The caller keeps ownership.
void setProfile(Profile* profile);

// Parses a stored integer the way the profile reads it: optional sign and
// decimal digits that fit an int, nothing else.
bool parseProfileInt(const std::string& text, int& value);

// The framework's recent-file list: section "Recent File List", keys "File1" to
// "File<size>", the most recent first; empty entries are not stored.
class RecentFileList {
public:
    explicit RecentFileList(int size = 4) : size_(size) {}
    void load(Profile& profile);
    void save(Profile& profile) const;
    // Puts the path first, dropping an older entry of the same path and the
    // oldest entry when the list is full.
    void add(const std::string& path);
    // Drops the entry at index (nothing when there is none).
    void remove(std::size_t index);
    const std::vector<std::string>& files() const { return files_; }

private:
    int size_;
    std::vector<std::string> files_;
};

} // namespace platform
