// The images of the tool bar buttons and the programs' icons: small SVG files
// built into the views library. The buttons show these on every desktop,
// never the desktop theme's icons, so that they look as the manual shows them.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

// The icon for a tool bar button: the bundled image "<file>.svg".
QIcon toolIcon(const char* file);

// A program's own icon (window and desktop entry), from its executable name.
QString programIconPath(const QString& executableName);
QIcon programIcon(const QString& executableName);
QByteArray programIconSvg(const QString& executableName);
