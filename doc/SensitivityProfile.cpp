#include "SensitivityProfile.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

constexpr const char* kSectionAndKey = "c_limit_distance/c_limit_distance";

// The program's INI profile: Quenvale/<application name>.ini in the user's
// configuration folder.
QSettings profile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quenvale"),
                     QCoreApplication::applicationName());
}

} // namespace

int ReadLimitDistanceProfile()
{
    bool ok = false;
    const int value = profile().value(kSectionAndKey, 10).toInt(&ok);
    return ok ? value : 10;
}

void WriteLimitDistanceProfile(int value)
{
    profile().setValue(kSectionAndKey, value);
}
