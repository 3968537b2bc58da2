/*
 * Keeps the installed save-option dialogs behind one pointer; saveOptionsUi falls back to a static
 * object whose asks all return nothing, so without installed dialogs every save counts as
 * cancelled.
 */
#include "Ik5Options.h"

namespace platform {

SaveOptionsUi::~SaveOptionsUi() = default;

namespace {

class NoDialogs final : public SaveOptionsUi {
public:
    std::optional<JpegSaveChoice> askJpegOptions() override { return std::nullopt; }
    std::optional<int> askPngOptions() override { return std::nullopt; }
    std::optional<int> askTiffOptions() override { return std::nullopt; }
};

NoDialogs g_none;
SaveOptionsUi* g_ui = nullptr;

} // namespace

SaveOptionsUi& saveOptionsUi()
{
    return g_ui ? *g_ui : g_none;
}

void setSaveOptionsUi(SaveOptionsUi* ui)
{
    g_ui = ui;
}

} // namespace platform
