// Velloq's main frame: its own view (CFilterView), a click on a row of the
// history list jumps to that step, the main menu with the gyotaku and filter
// submenus, and Velloq's own save (ID_FILE_SAVE_IMAGE_AS) and open
// (ID_FILE_OPEN_WORK_IMAGE).
#pragma once

#include "CMainFrame.h"

class CFilterFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

protected:
    bool OnCreateClient() override;
    void registerCommands() override;
    void OnSelchangeList() override;
};

// Velloq's main menu 128: ファイル and 編集, the gyotaku and filter submenus
// under 編集; the texts of the commands it carries.
std::vector<MenuSpec> velloqMainMenu();
std::vector<CommandText> velloqMenuTexts();
