#pragma once
// The main menu: a state machine over MenuMode, advanced once per title-screen
// frame by mainMenuUpdate and drawn by mainMenuDraw over the intro level;
// MenuLoop is the title screen's frame. The texts of the menu live in
// g_mainMenu (its shared words in g_menuWords).

#include <cstdint>
#include <string>

struct MainMenu_t
{
    std::string mainPlayEpisode = "Play Episode";      // "menu.main.mainPlayEpisode"
    std::string main1PlayerGame = "1 Player Game";     // "menu.main.main1PlayerGame"
    std::string mainMultiplayerGame = "2 Player Game"; // "menu.main.mainMultiplayerGame"
    std::string mainBattleGame = "Battle Game";        // "menu.main.mainBattleGame"
    std::string mainEditor = "Editor";                 // "menu.main.mainEditor"
    std::string mainExit = "Exit";                     // "menu.main.mainExit"
    std::string loading = "Loading...";                // "menu.loading"
    std::string editorMakeFor = "Make for:";           // "menu.editor.makeFor"
    // "menu.editor.errorMissingResources", {0}: the missing file
    std::string editorErrorMissingResources = "Sorry! You are missing {0}, required for the in-game editor.";
    std::string editorPromptNewWorldName = "New world name"; // "menu.editor.promptNewWorldName"
    // "menu.game.warnEpCompat"
    std::string warnEpCompat =
        "This episode was made for a different branch of Ruvo and may not work properly.";
    std::string gameSlotContinue = "SLOT {0} ... {1}%";     // "menu.game.gameSlotContinue"
    std::string gameSlotNew = "SLOT {0} ... NEW GAME";      // "menu.game.gameSlotNew"
    std::string gameCopySave = "Copy save";                 // "menu.game.gameCopySave"
    std::string gameEraseSave = "Erase save";               // "menu.game.gameEraseSave"
    std::string gameSourceSlot = "Select the source slot";  // "menu.game.gameSourceSlot"
    std::string gameTargetSlot = "Now select the target";   // "menu.game.gameTargetSlot"
    std::string gameEraseSlot = "Select the slot to erase"; // "menu.game.gameEraseSlot"
    std::string phraseScore = "Score: {0}";                 // "menu.game.phraseScore"
    std::string phraseTime = "Time: {0}";                   // "menu.game.phraseTime"
};

extern MainMenu_t g_mainMenu;

// The menu pages (MenuMode).
enum MenuPage : int
{
    MENU_PRESS_START = -1,
    MENU_MAIN = 0,
    MENU_1PLAYER = 1,
    MENU_2PLAYER = 2,
    MENU_BATTLE = 4,
    MENU_OPTIONS = 8,
    MENU_EDITOR = 9,
    MENU_SAVES_1P = 10,
    MENU_COPY_SRC_1P = 11,
    MENU_COPY_DST_1P = 12,
    MENU_ERASE_1P = 13,
    MENU_PICKER_1P = 14,
    MENU_SAVES_2P = 20,
    MENU_PICKER_2P = 24,
    MENU_CONTROLS = 30,
    MENU_CONNECT_EPISODE = 1000,
    MENU_CONNECT_BATTLE = 1001,
};

// Once per run: the scan counters to 0, then every default text (the main
// menu's and its shared words).
void initMainMenu();

// One frame of menu logic; true: the title-screen frame stops at once (an
// episode, a battle, the editor, the asset-pack chooser or the exit started).
bool mainMenuUpdate();

// The menu's anchor on the render target (either pointer may be null).
void GetMenuPos(int* x, int* y);

// The play style chosen for the episode to start (0 modern, 1 classic, 2 vanilla).
uint8_t mainMenuPlaystyle();

// Draws the menu over the intro level (the scene drawing's main-menu hook).
void mainMenuDraw();

// One title-screen frame: the menu over the intro level that plays itself.
void MenuLoop();
// The intro level's step of MenuLoop (its demo players and the world).
void updateIntroLevelActivity();

// The version text at the top right (also drawn by the asset-pack chooser);
// nothing when `skip`. The first flag is not used.
void drawGameVersion(bool, bool skip);

// What the menu needs of parts built elsewhere; a null entry does the least.
struct MainMenuServices_t
{
    // the asset packs there are to choose from (the hold-Select gesture)
    int (*assetPackCount)() = nullptr;
    // the editor's icon picture and its "editor.ini" are loaded
    bool (*editorIconsLoaded)() = nullptr;
    bool (*editorConfigLoaded)() = nullptr;
    // the typed-cheat buffer forgets what was typed
    void (*cheatsClearBuffer)() = nullptr;
    // the asset-pack chooser's background at a fade from 0 to 1 (the hold gesture's look)
    void (*drawAssetPackBackground)(double fade) = nullptr;
};
extern MainMenuServices_t g_mainMenuServices;

// The menu's file-level state, for the drawing and the tests.
namespace MainMenuState
{
int playersNum();
bool battleMode();
int copySaveSrc();
uint8_t speedRunMode();
bool editorTargetVeltrane();
int startAssetPackTimer();
// the hold gesture can open the asset-pack chooser on this page
bool canEnterAssetPackScreen();
int scrollDelay();
int minShow();
int maxShow();
// the rows of the main page by what it offers
bool showSeparate2P();
bool battleShown();
// the drawing's first and last shown entries of a list page
void setShown(int first, int last);
// back to the state of a fresh start (tests)
void reset();
} // namespace MainMenuState
