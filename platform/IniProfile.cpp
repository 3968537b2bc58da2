/*
 * Reads and writes a program's settings as INI entries through QSettings, addressing each as
 * section/key so that every section becomes an INI group. Reads fall back to the caller's default
 * when the key is absent, or for integers when the trimmed text does not parse; every write syncs
 * the file before returning.
 */
#include "IniProfile.h"

#include <QStandardPaths>

namespace platform {

namespace {
// For example, section View and key Zoom give View/Zoom, which QSettings keeps as Zoom under
// [View].
QString keyOf(const std::string& section, const std::string& key)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}
} // namespace

IniProfile::IniProfile(const QString& path) : settings_(path, QSettings::IniFormat) {}

QString IniProfile::pathFor(const QString& makerKey, const QString& applicationName)
{
    // The generic config directory joined with makerKey and applicationName.ini.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
         + makerKey + QLatin1Char('/') + applicationName + QStringLiteral(".ini");
}

int IniProfile::getInt(const std::string& section, const std::string& key, int def)
{
    const QVariant v = settings_.value(keyOf(section, key));
    int value = 0;
    // value is used only when the parse succeeds; otherwise def comes back.
    return v.isValid() && parseProfileInt(v.toString().trimmed().toStdString(), value) ? value : def;
}

std::string IniProfile::getString(const std::string& section, const std::string& key,
                                  const std::string& def)
{
    const QVariant v = settings_.value(keyOf(section, key));
    return v.isValid() ? v.toString().toStdString() : def;
}

void IniProfile::writeInt(const std::string& section, const std::string& key, int value)
{
    settings_.setValue(keyOf(section, key), value);
    // Syncing at once means a write is on disk before the call returns.
    settings_.sync();
}

void IniProfile::writeString(const std::string& section, const std::string& key,
                             const std::string& value)
{
    settings_.setValue(keyOf(section, key), QString::fromStdString(value));
    settings_.sync();
}

} // namespace platform
