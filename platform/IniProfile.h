// The profile of a program as an INI file: $XDG_CONFIG_HOME/Quenvale/<application
// name>.ini (~/.config when XDG_CONFIG_HOME is unset), sections and keys as the
// programs name them. Every write reaches the file at once, as a registry write
// would.
#pragma once

#include "Profile.h"

#include <QSettings>
#include <QString>

namespace platform {

class IniProfile final : public Profile {
public:
    explicit IniProfile(const QString& path);
    // The INI path of a program under the maker's key.
    static QString pathFor(const QString& makerKey, const QString& applicationName);

    int getInt(const std::string& section, const std::string& key, int def) override;
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& def) override;
    void writeInt(const std::string& section, const std::string& key, int value) override;
    void writeString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    QString path() const { return settings_.fileName(); }

private:
    QSettings settings_;
};

} // namespace platform
