// What the view draws of the current picture (CDextrelView::m_nDisplayMode):
// one plane, or the composed display. The display commands
// (ID_DISPLAY_BACKGROUND ... ID_DISPLAY_COMPOSED) set it, the effect rows
// and document commands ask for one after they change a plane.
#pragma once

constexpr int kDisplayBackground = 1;
constexpr int kDisplayOver = 2;
constexpr int kDisplayMask = 3;
constexpr int kDisplayComposed = 4;
