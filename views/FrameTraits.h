// What a program brings to the shared main frame and main view: its bars and
// tool bars, its command texts and accelerators, and the per-program values of
// the view. Each program's folder fills one.
#pragma once

#include <QKeySequence>
#include <QRgb>
#include <QString>

#include <string>
#include <vector>

// One tool bar: its resource id, the edge it stands at and its buttons in
// order (0 = separator).
struct ToolBarSpec {
    enum class Edge { Left, Right, Top };
    int resourceId = 0;
    Edge edge = Edge::Left;
    std::vector<int> buttons;
};

// The picture of a tool bar button: the bundled image of that file name.
struct ToolIcon {
    int id = 0;
    const char* file = "";
};

struct CommandText {
    int id = 0;
    QString text;
};

struct AcceleratorSpec {
    int id = 0;
    QKeySequence keys;
};

// A pop-up of the menu bar: its title and its commands (0 = separator).
struct MenuSpec {
    QString title;
    std::vector<int> commands;
    // Nested pop-ups: each kSubmenu entry of commands takes the next one, in order.
    static constexpr int kSubmenu = -1;
    std::vector<MenuSpec> submenus = {};
};

struct ViewTraits {
    // The grey ground the view paints under (and around) the picture.
    QRgb ground = qRgb(102, 102, 102);
};

struct FrameTraits {
    // Tool bars in the order the frame creates them.
    std::vector<ToolBarSpec> toolBars;
    // An (empty) rebar along the top, hidden by "frame"/"re_bar" = "HIDE".
    bool reBar = false;
    // The bottom bar is made after the side tool bars, so it stands between
    // them instead of spanning the whole width.
    bool bottomBarBetweenSideBars = false;
    // The list-box bar: its edge, and whether the profile may show it at start
    // ("frame"/"right_bar" with listBarDefault) or it starts hidden always.
    ToolBarSpec::Edge listBarEdge = ToolBarSpec::Edge::Right;
    bool listBarFromProfile = false;
    std::string listBarDefault = "TRUE";
    // Size messages after the first: list width (0: the bar's width - 3) and
    // whether its height is the frame's client height + 4 (else the bar's).
    int listFitWidth = 0;
    bool listFitToFrameHeight = false;
    // Size messages turn every editing mode of the view off.
    bool sizeClearsViewModes = false;
    // The frame keeps its caption and sizing border.
    bool keepCaption = false;
    // The frame handles ID_LIST_BAR_SHOW/ID_LIST_BAR_HIDE (show and hide the
    // list bar).
    bool listBarCommands = true;
    std::vector<CommandText> commandTexts;
    // Pictures of the tool bar buttons; a button shows its text as tool tip.
    std::vector<ToolIcon> toolIcons;
    std::vector<AcceleratorSpec> accelerators;
    std::vector<MenuSpec> menus;
    ViewTraits view;
};
