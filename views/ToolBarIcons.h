// The images of the tool bar buttons and the programs' icons. The images are
// small SVG files built into the views library; a button whose picture has a
// standard name takes the desktop theme's icon first, so the programs look
// native where the theme has one.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

// The icon for a tool bar button: the theme's icon of that name when the
// desktop has one (theme may be empty), else the bundled image "<file>.svg".
QIcon toolIcon(const char* theme, const char* file);

// A program's own icon (window and desktop entry), from its executable name.
QString programIconPath(const QString& executableName);
QIcon programIcon(const QString& executableName);
QByteArray programIconSvg(const QString& executableName);
