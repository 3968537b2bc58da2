// Dialog units of the templates in pixels. The templates were laid out in
// units of the system font at 96 dpi: 1.5 pixels across and 1.625 down, each
// side truncated on its own, so that every dialog keeps the pixel places and
// sizes its template gives.
#pragma once

#include <QRect>

inline int dluX(int units)
{
    return units * 3 / 2;
}

inline int dluY(int units)
{
    return units * 13 / 8;
}

inline QRect dluRect(int x, int y, int w, int h)
{
    return QRect(dluX(x), dluY(y), dluX(w), dluY(h));
}

// The templates of the colour filter and photo-edit dialogs, whose units come
// out at 1.5 pixels both ways.
inline QRect evenDluRect(int x, int y, int w, int h)
{
    return QRect(dluX(x), dluX(y), dluX(w), dluX(h));
}
