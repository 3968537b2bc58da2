#include "ToolBarIcons.h"

#include <QFile>

// Outside any namespace: Q_INIT_RESOURCE declares the resource's initialiser
// in the namespace it stands in.
static void loadBundledIcons()
{
    // The resources live in a static library: register them once by hand.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)loaded;
}

QIcon toolIcon(const char* file)
{
    loadBundledIcons();
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(file)));
}

QString programIconPath(const QString& executableName)
{
    loadBundledIcons();
    return QStringLiteral(":/icons/%1.svg").arg(executableName.toLower());
}

QIcon programIcon(const QString& executableName)
{
    return QIcon(programIconPath(executableName));
}

QByteArray programIconSvg(const QString& executableName)
{
    QFile file(programIconPath(executableName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
