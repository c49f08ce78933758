#include "main/program/seams.h"

#include <vector>

#include "config/config_option.h"
#include "control/controls_hooks.h"
#include "core/window.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "editor/editor_custom.h"
#include "main/asset_packs/asset_packs.h"
#include "main/asset_packs/screen_asset_pack.h"
#include "main/cheats/cheats.h"
#include "main/front_end/front_end.h"
#include "main/front_end/front_end_services.h"
#include "main/front_end/hints.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_controls.h"
#include "main/front_end/text_entry.h"
#include "main/game_loop/pause_loop.h"
#include "main/outro/outro.h"

// The modal loop runs the front end's screens, the scene drawing draws them
// over the level with the hints, the keyboard's text and the text options
// reach the text entry, and typed or entered codes reach the cheat buffer.
void installFrontEndSeams()
{
    setModalScreens(&frontEndScreens());
    g_levelDrawHooks.drawModalScreen = drawFrontEndModalScreen;
    g_levelDrawHooks.selectHint = XHints::Select;
    g_levelDrawHooks.drawHint = XHints::Draw;
    g_frontEndServices.setupCredits = SetupCredits;
    g_levelDrawHooks.drawMainMenu = mainMenuDraw;
    initMainMenu();
    g_mainMenuServices.editorIconsLoaded = [] { return GFX.EditorIcons.inited; };
    g_mainMenuServices.editorConfigLoaded = [] { return EditorCustom::loaded != 0; };
    g_mainMenuServices.cheatsClearBuffer = cheats_clearBuffer;
    // holding Select opens the chooser only when there is another pack to choose
    g_mainMenuServices.assetPackCount = [] { return static_cast<int>(GetAssetPacks().size()); };
    g_mainMenuServices.drawAssetPackBackground = ScreenAssetPack::DrawBackground;

    Controls::Hooks_t& h = Controls::g_hooks;
    h.gamePaused = [] { return GamePaused; };
    h.textEntryCommit = TextEntryScreen::Commit;
    h.textEntryBackspace = TextEntryScreen::Backspace;
    h.textEntryCursorLeft = TextEntryScreen::CursorLeft;
    h.textEntryCursorRight = TextEntryScreen::CursorRight;
    h.textEntryInsert = [](const char* text) { TextEntryScreen::Insert(text); };
    h.textEntryRun = runTextEntry;
    h.clearMenuLatches = clearMenuLatches;
    // the controls menu's binding wait holds the hotkeys off
    h.pollingInput = [] { return g_pollingInput; };
    h.cheatCode = CheatCode;
    h.cheatsSetBuffer = cheats_setBuffer;

    // text options are typed on the text-entry screen
    g_configFrontEnd.textEntry = runTextEntry;
    g_configFrontEnd.isMainMenu = [] { return GameMenu; };
    g_configFrontEnd.isOutro = [] { return GameOutro; };
    // the full-screen resolution option steps through the display's modes;
    // check marks need the outline fonts
    g_configFrontEnd.getVideoModes = [](std::vector<ConfigPair_t>& out)
    {
        out.clear();
        if (!g_window)
            return;
        for (const AbstractWindow_t::VideoModeRes& m : g_window->getAvailableVideoResolutions())
            out.emplace_back(m.w, m.h);
    };
    g_configFrontEnd.hasTtfSupport = FontManager::hasTtfSupport;
}

void removeFrontEndSeams()
{
    g_configFrontEnd.hasTtfSupport = nullptr;
    g_configFrontEnd.getVideoModes = nullptr;
    g_configFrontEnd.isOutro = nullptr;
    g_configFrontEnd.isMainMenu = nullptr;
    g_configFrontEnd.textEntry = nullptr;

    Controls::Hooks_t& h = Controls::g_hooks;
    h.cheatsSetBuffer = nullptr;
    h.cheatCode = nullptr;
    h.pollingInput = nullptr;
    h.clearMenuLatches = nullptr;
    h.textEntryRun = nullptr;
    h.textEntryInsert = nullptr;
    h.textEntryCursorRight = nullptr;
    h.textEntryCursorLeft = nullptr;
    h.textEntryBackspace = nullptr;
    h.textEntryCommit = nullptr;
    h.gamePaused = nullptr;

    g_frontEndServices.setupCredits = nullptr;
    g_levelDrawHooks.drawHint = nullptr;
    g_levelDrawHooks.selectHint = nullptr;
    g_mainMenuServices = MainMenuServices_t();
    g_levelDrawHooks.drawMainMenu = nullptr;
    g_levelDrawHooks.drawModalScreen = nullptr;
    setModalScreens(nullptr);
}
