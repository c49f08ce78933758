/*
 * Runs the main menu one step per call of mainMenuUpdate, which reads the controls, moves the
 * cursor, takes over a finished scan and passes control to the page that MenuMode names. Pages
 * move on by writing MenuMode and MenuCursor; a list page times ten is its save page, plus 1 to 3
 * for copying and erasing, plus 4 for the play style picker. MenuCursorCanMove is the shared key
 * latch: an accepted press clears it, and a step without input sets it. A true result tells the
 * caller that the menu gives way to a game, the editor, the asset-pack chooser or the program's
 * end.
 */
#include "main/front_end/main_menu.h"

#include <algorithm>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "Logger/logger.h"
#include "FileUtils/files.h"
#include "Utils/strings.h"
#include "config/config.h"
#include "config/config_files.h"
#include "control/controls.h"
#include "core/render.h"
#include "file_formats_dispatch.h"
#include "gameplay/modal.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/custom_config.h"
#include "main/episode_list/episode_list.h"
#include "main/front_end/connect_screen.h"
#include "main/front_end/menu_controls.h"
#include "main/front_end/menu_setup.h"
#include "main/front_end/menu_sound.h"
#include "main/front_end/menu_words.h"
#include "main/front_end/options_screen.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/save_slot_files.h"
#include "graphics/screens/screens.h"
#include "main/game_info/game_info.h"
#include "main/game_loop/episode_start.h"
#include "main/game_loop/save_slots.h"
#include "main/game_main/game_main.h"
#include "main/level_file/level_load.h"
#include "main/world_file/world_load.h"
#include "editor/editor_save.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "editor/interprocess/integrator.h"
#include "player/player.h"
#include "sound/sound.h"

MainMenu_t g_mainMenu;
MainMenuServices_t g_mainMenuServices;

namespace
{
// the main page's rows by what it offers
enum MainItem
{
    // itemAt walks these values from ItemFirst to ItemExit, so a new item must stand between them
    // and get its row in rowOf.
    ItemFirst,
    ItemTwoPlayer,
    ItemBattle,
    ItemEditor,
    ItemOptions,
    ItemExit,
};

// The pointer hits 16 pixels of each 30-pixel step, so the gap between two rows selects nothing.
constexpr int c_rowStep = 30;
constexpr int c_rowHeight = 16;
// Screens lower than this have a separate start page before the main page; on higher ones
// mainMenuUpdate skips it.
constexpr int c_pressStartMinH = 400;
constexpr int c_assetPackHold = 60;
constexpr int c_pageJump = 3;
constexpr int c_pageRepeat = 15;
constexpr int c_hoverDelay = 10;

// rows of the save page
constexpr int c_rowCopy = 3;
constexpr int c_rowErase = 4;

int menuPlayersNum = 1;
bool menuBattleMode = false;
// The slot picked in the first copy step, kept for the second.
int menuCopySaveSrc = 0;
// Where the list stood when an entry was chosen; backToList puts it back.
int listMenuLastCursor = 0;
int listMenuLastScroll = 0;
// Shared by hovering and paging on the list pages. It counts down to 0, where both may act again;
// -1 stops a held key from paging after it has switched the file format.
int ScrollDelay = 0;
// The play style (0 to 2) and speed-run mode (0 to 3, 0 for none) for the save row under the
// cursor. A speed-run mode m taken from a slot or the picker brings play style m - 1 with it.
uint8_t s_episode_playstyle = 0;
uint8_t s_episode_speedrun_mode = 0;
bool s_editor_target_veltrane = true;
int s_startAssetPackTimer = 0;
// First and last list entry on screen, counted from 1; setShown sets them.
int s_minShow = 1;
int s_maxShow = 1;
bool s_scanCountersSet = false;

bool showSeparate2P()
{
    return g_config.compatibility_mode == Config_t::COMPATMODE_VANILLA && !g_gameInfo.disableTwoPlayer;
}

bool battleShown()
{
    return !g_gameInfo.disableBattleMode;
}

// The row of a main page item, -1 when the page does not offer it.
int rowOf(MainItem item)
{
    // Rows that are not offered close up, so later ones shift by t and b. Without the two-player
    // row but with battle, t is 0 and b is 1: battle is row 1, the editor 2, options 3 and exit 4.
    const int t = showSeparate2P() ? 1 : 0;
    const int b = battleShown() ? 1 : 0;
    switch (item)
    {
    case ItemFirst:
        return 0;
    case ItemTwoPlayer:
        return t ? 1 : -1;
    case ItemBattle:
        return b ? t + 1 : -1;
    case ItemEditor:
        return t + b + 1;
    case ItemOptions:
        return t + b + 2;
    case ItemExit:
        return t + b + 3;
    }
    return -1;
}

MainItem itemAt(int row)
{
    // Searches rowOf for the row instead of repeating its arithmetic, so the two cannot disagree.
    // A row past the last gives ItemExit.
    for (int i = ItemFirst; i <= ItemExit; i++)
    {
        if (rowOf(static_cast<MainItem>(i)) == row)
            return static_cast<MainItem>(i);
    }
    return ItemExit;
}

int mainRows()
{
    // Exit is the last row, so its index plus one is the number of rows.
    return rowOf(ItemExit) + 1;
}

bool canEnterAssetPackScreen()
{
    return MenuMode == MENU_PRESS_START || (MenuMode == MENU_MAIN && XRender::TargetH >= c_pressStartMinH);
}

// The entries of the list page and its count.
std::vector<SelectWorld_t>& listOf(int page)
{
    // Entries are read from index 1: cursor row 0 stands for list[1]. A page other than battle and
    // editor gets the episode list.
    if (page == MENU_BATTLE)
        return SelectBattle;
    if (page == MENU_EDITOR)
        return SelectWorldEditable;
    return SelectWorld;
}

int countOf(int page)
{
    if (page == MENU_BATTLE)
        return NumSelectBattle;
    if (page == MENU_EDITOR)
        return NumSelectWorldEditable;
    return NumSelectWorld;
}

void wrap(int last)
{
    // One step past either end comes out at the other end. A larger overshoot lands on the same
    // end row, not further in.
    if (MenuCursor > last)
        MenuCursor = 0;
    if (MenuCursor < 0)
        MenuCursor = last;
}

bool cursorIn(double x, double y, double w, double h)
{
    return SharedCursor.X >= x && SharedCursor.X <= x + w && SharedCursor.Y >= y && SharedCursor.Y <= y + h;
}

void registerClick()
{
    // Counts as a click only while MenuMouseRelease is up, so clearing that latch keeps a button
    // still held from choosing anything.
    if (MenuMouseRelease && SharedCursor.Primary)
        MenuMouseClick = true;
}

void s_handleMouseMove(int last, int x, int y, int width)
{
    for (int i = 0; i <= last; i++)
    {
        if (!cursorIn(x, y + c_rowStep * i, width, c_rowHeight))
            continue;
        registerClick();
        // The sound belongs to a change of row; moving the pointer within a row stays silent.
        if (MenuCursor != i)
        {
            FrontSound::menu(Sfx::Cursor);
            MenuCursor = i;
        }
        break;
    }
}

void s_change_save_item()
{
    if (MenuCursor < 0 || MenuCursor > 2)
        return;
    // The sign of Mode says what the slot holds. Mode 2 is play style 1 without speed run; Mode -3
    // is speed-run mode 3 with play style 2; 0 means nothing is fixed yet, so the episode and the
    // settings give the defaults.
    const int c = SaveSlotInfo[MenuCursor + 1].Mode;
    if (c > 0)
    {
        s_episode_playstyle = static_cast<uint8_t>(c - 1);
        s_episode_speedrun_mode = 0;
    }
    else if (c < 0)
    {
        s_episode_speedrun_mode = static_cast<uint8_t>(-c);
        s_episode_playstyle = static_cast<uint8_t>(-c - 1);
    }
    else
    {
        const SelectWorld_t* e = currentEpisode();
        s_episode_playstyle = (e && e->native) ? 0 : 1;
        // Clamped before narrowing, as the later arithmetic on picker rows expects 0 to 3.
        s_episode_speedrun_mode = static_cast<uint8_t>(std::clamp<int32_t>(g_config.speedrun_mode, 0, 3));
    }
}

void playSound(int s)
{
    FrontSound::menu(s);
}

void startWorldScan(int page)
{
    startFindWorlds(page);
}

void showMessage(const std::string& text)
{
    MessageText = text;
    PauseGame(PAUSE_MESSAGE, 0);
}

bool speedRunFromCmdLine()
{
    // A mode given on the command line outranks the menu: the save page refuses to open the picker
    // and pageConnect leaves the setting alone.
    return g_config.speedrun_mode.level == ConfigSetLevel::cmdline;
}

// ---- pages ----

void pageMain(const MenuControls_t& c, int x, int y, bool doPressed, bool backPressed)
{
    if (SharedCursor.Move)
    {
        for (int i = 0; i < mainRows(); i++)
        {
            const MainItem item = itemAt(i);
            const std::string* text = nullptr;
            switch (item)
            {
            case ItemFirst:
                text = showSeparate2P() ? &g_mainMenu.main1PlayerGame : &g_mainMenu.mainPlayEpisode;
                break;
            case ItemTwoPlayer:
                text = &g_mainMenu.mainMultiplayerGame;
                break;
            case ItemBattle:
                text = &g_mainMenu.mainBattleGame;
                break;
            case ItemEditor:
                text = &g_mainMenu.mainEditor;
                break;
            case ItemOptions:
                text = &g_menuWords.mainOptions;
                break;
            case ItemExit:
                text = &g_mainMenu.mainExit;
                break;
            }
            // The clickable width is an estimate of 18 pixels per byte of the text, not a measured
            // width.
            int w = 18 * static_cast<int>(text->size());
            if (item == ItemFirst || item == ItemTwoPlayer)
                w -= 2;
            if (cursorIn(x, y + c_rowStep * i, w, c_rowHeight))
            {
                registerClick();
                if (MenuCursor != i)
                {
                    playSound(Sfx::Cursor);
                    MenuCursor = i;
                }
                break;
            }
        }
    }

    if (backPressed && MenuCursorCanMove)
    {
        // On a low screen Back returns to the start page. On a higher one it only moves to Exit,
        // so leaving the game still needs a separate confirm.
        if (XRender::TargetH < c_pressStartMinH)
            MenuMode = MENU_PRESS_START;
        else if (MenuCursor != rowOf(ItemExit))
            MenuCursor = rowOf(ItemExit);
        playSound(Sfx::Cursor);
        MenuCursorCanMove = false;
    }
    else if ((doPressed && MenuCursorCanMove) || MenuMouseClick)
    {
        MenuCursorCanMove = false;
        PlayerCharacter = 0;
        PlayerCharacter2 = 0;
        switch (itemAt(MenuCursor))
        {
        case ItemFirst:
        case ItemTwoPlayer:
        {
            // Worked out before MenuCursor is set to 0 below, which would make the answer the
            // first item.
            const bool two = itemAt(MenuCursor) == ItemTwoPlayer;
            MenuMode = two ? MENU_2PLAYER : MENU_1PLAYER;
            menuPlayersNum = two ? 2 : 1;
            menuBattleMode = false;
            MenuCursor = 0;
            playSound(Sfx::Accept);
            // The scan runs on beside the menu. Until its lists are taken over, mainMenuUpdate
            // holds the cursor at row 0 and lets no page run.
            startWorldScan(MenuMode);
            break;
        }
        case ItemBattle:
            MenuMode = MENU_BATTLE;
            menuPlayersNum = 2;
            menuBattleMode = true;
            playSound(Sfx::Accept);
            startFindLevels();
            MenuCursor = 0;
            break;
        case ItemEditor:
        {
            // A service that is not installed counts as not loaded, so the editor stays closed.
            const bool icons = g_mainMenuServices.editorIconsLoaded && g_mainMenuServices.editorIconsLoaded();
            const bool config =
                g_mainMenuServices.editorConfigLoaded && g_mainMenuServices.editorConfigLoaded();
            if (!icons || !config)
            {
                playSound(Sfx::Refused);
                // Names one resource: the icons when they are missing, even if the configuration
                // is missing too, otherwise editor.ini.
                showMessage(Strings::fillPositional(g_mainMenu.editorErrorMissingResources,
                                                    {icons ? "editor.ini" : "EditorIcons.png"}));
                break;
            }
            MenuMode = MENU_EDITOR;
            MenuCursor = 0;
            playSound(Sfx::Accept);
            startWorldScan(MenuMode);
            break;
        }
        case ItemOptions:
            MenuMode = MENU_OPTIONS;
            playSound(Sfx::Accept);
            OptionsScreen::Init();
            break;
        case ItemExit:
            playSound(Sfx::Accept);
            GracefulQuit(true);
            return;
        }
    }
    (void)c;
    wrap(mainRows() - 1);
}

// The file name of a new world's folder: no separators or reserved characters.
std::string worldFolderName(const std::string& name)
{
    std::string out = name;
    for (char& ch : out)
    {
        // Dots are replaced as well, so a name such as ".." becomes "__" and cannot point outside
        // the worlds folder. "a/b.c" becomes "a_b_c".
        if (std::string("/\\.:<>\"|?*").find(ch) != std::string::npos)
            ch = '_';
    }
    return out;
}

// The format the editor page writes new files in, extended or old engine
// (the level and world formats share the numbers).
int editorTargetFormat()
{
    static_assert(int(FileFormats::LVL_QELX) == int(FileFormats::WLD_QELX) &&
                      int(FileFormats::LVL_RUVO64) == int(FileFormats::WLD_RUVO64),
                  "one format number for levels and worlds");
    return s_editor_target_veltrane ? FileFormats::WLD_QELX : FileFormats::WLD_RUVO64;
}

void createNewWorld()
{
    ClearWorld(true);
    WorldName = TextEntryScreen::Run(g_mainMenu.editorPromptNewWorldName, std::string());
    // An empty name counts as cancelling; nothing has been made on disk yet.
    if (WorldName.empty())
        return;

    const std::string root = AppPathManager::userWorldsRootDir();
    std::string folder = worldFolderName(WorldName);
    // Appends until the name is free: with "foo" and "foo2" taken, the folder becomes "foo22".
    while (DirMan::exists(root + folder))
        folder += "2";
    const std::string dir = root + folder;
    if (!DirMan::mkAbsPath(dir))
    {
        pLogWarning("Main menu: the new world's folder %s could not be made", dir.c_str());
        playSound(Sfx::Refused);
        showMessage("Cannot make the folder " + dir + ".");
        return;
    }

    // a failed save is shown and remembered nowhere: no recent entry, no
    // rescan, and the empty folder made for it goes again
    const std::string path = dir + "/world.wld" + (s_editor_target_veltrane ? "x" : "");
    if (!SaveWorld(path, editorTargetFormat(), 64))
    {
        // The folder was made just above under a name that was free, so removing it takes none of
        // the user's other worlds along.
        DirMan::rmAbsDir(dir);
        showMessage(lastSaveError());
        return;
    }
    g_recentWorldEditor = path;
    startWorldScan(MENU_EDITOR);
}

// The user's battle level the editor opens: the first of the folder, else
// "newbattle" there (`create`: it is still to be written). False when the
// folder cannot be made (`reason` says why).
bool battleLevelToEdit(std::string& path, bool& create, std::string& reason)
{
    const std::string dir = AppPathManager::userBattleRootDir();
    const char* suffix = s_editor_target_veltrane ? ".lvlx" : ".lvl";
    std::vector<std::string> files;
    // Only files in the chosen format are looked for, so switching the format on the editor page
    // can open a different level.
    DirMan(dir).getListOfFiles(files, {suffix});
    create = false;
    if (!files.empty())
    {
        path = dir + files.front();
        return true;
    }

    // The plain name is tried even when the extended format is chosen. With no .lvlx file but an
    // existing newbattle.lvl, that level is opened; without it the path becomes newbattle.lvlx, to
    // be created if it is missing.
    path = dir + "newbattle.lvl";
    if (Files::fileExists(path))
        return true;
    if (s_editor_target_veltrane)
        path += "x";
    create = !Files::fileExists(path);
    // the user's battle folder usually exists already: only a missing one is made
    if (create && !DirMan::exists(dir) && !DirMan::mkAbsPath(dir))
    {
        reason = "Cannot make the folder " + dir + ".";
        return false;
    }
    return true;
}

// Back on the editor page over the intro level after the editor could not be
// entered.
void stayOnEditorPage(const std::string& reason)
{
    LevelEditor = false;
    WorldEditor = false;
    BattleMode = false;
    GameMenu = true;
    LevelSelect = false;
    // Comes after the flags are back in their menu state and before MenuMode is set, so the editor
    // page named here is the one that stands.
    mainMenuEntry();
    MenuMode = MENU_EDITOR;
    showMessage(reason);
}

// Opens the chosen entry of the editor page in the editor; false (and the
// page stays) when the battle level could not be written.
bool enterEditor(const SelectWorld_t& e, bool battle)
{
    std::string battlePath;
    bool createBattle = false;
    std::string reason;
    // Done before any game state changes, so a failure can simply return with the menu and its
    // level untouched.
    if (battle && !battleLevelToEdit(battlePath, createBattle, reason))
    {
        pLogWarning("Main menu: %s", reason.c_str());
        playSound(Sfx::Refused);
        showMessage(reason);
        return false;
    }

    GameMenu = false;
    LevelSelect = false;
    BattleMode = battle;
    LevelEditor = true;
    WorldEditor = !battle;
    ClearLevel();
    ClearGame(false);
    SetupPlayers();
    std::string recent;
    if (WorldEditor)
    {
        // the map is edited from its origin, as when the editor starts with
        // the world; the menu's camera stood over the intro level
        vScreen[1].X = 0;
        vScreen[1].Y = 0;
        OpenWorld(e.WorldPath + e.WorldFile);
        recent = e.WorldPath + e.WorldFile;
    }
    else
    {
        // the cleared level is the new battle level's empty content
        if (createBattle && !SaveLevel(battlePath, editorTargetFormat(), 64))
        {
            // By now the level is cleared and the mode flags are switched, so a plain return would
            // not do; the menu has to be set up again.
            stayOnEditorPage(lastSaveError());
            return false;
        }
        OpenLevel(battlePath);
        EditorBackup();
        recent = "battle";
    }
    // The settings are written only when the remembered entry changes. The word "battle" stands
    // for whichever battle level was opened.
    if (g_recentWorldEditor != recent)
    {
        g_recentWorldEditor = recent;
        SaveConfig();
    }
    Integrator::setEditorFile(FileName);
    editorScreen.ResetCursor();
    // a panel left open by an earlier editor run would cover the view
    editorScreen.active = false;
    MouseRelease = false;
    return true;
}

void chooseListEntry(int page)
{
    listMenuLastScroll = worldCurs;
    listMenuLastCursor = MenuCursor;
    selWorld = MenuCursor + 1;
    std::vector<SelectWorld_t>& list = listOf(page);
    // On the editor page the last entry makes a new world and, when battle is offered, the one
    // before it opens a battle level. With n at 7, entry 7 is the new world, 6 the battle level
    // and 1 to 5 are worlds.
    const int n = countOf(page);
    // An empty list can leave the cursor on a row without an entry; this check keeps the indexing
    // below within the vector.
    if (selWorld < 1 || selWorld >= static_cast<int>(list.size()))
        return;

    // The editor page skips this test, so a world disabled for play can still be edited.
    if (page != MENU_EDITOR && list[static_cast<size_t>(selWorld)].disabled)
    {
        playSound(Sfx::Refused);
        MenuCursorCanMove = false;
        return;
    }

    playSound(Sfx::Accept);
    if (page == MENU_1PLAYER || page == MENU_2PLAYER)
    {
        // Must come before s_change_save_item, which reads the slots of the newly chosen episode.
        FindSaves();
        MenuMode = page * 10;
        MenuCursor = 0;
        s_change_save_item();
    }
    else if (page == MENU_BATTLE)
    {
        MenuMode = MENU_CONNECT_BATTLE;
        ConnectScreen::MainMenu_Start(2);
    }
    else if (selWorld == n)
        createNewWorld();
    else
        enterEditor(list[static_cast<size_t>(selWorld)], selWorld == n - 1 && battleShown());
    MenuCursorCanMove = false;
}

bool pageList(const MenuControls_t& c, int x, int y, bool doPressed, bool backPressed)
{
    // Kept in a local because choosing an entry changes MenuMode, while the tests below still need
    // the page this step began on.
    const int page = MenuMode;
    std::vector<SelectWorld_t>& list = listOf(page);
    const int n = countOf(page);

    bool moved = SharedCursor.Move;
    // While the delay runs, the row under the pointer is checked even if the pointer rests, so a
    // list scrolling beneath it is still followed.
    if (ScrollDelay > 0)
    {
        ScrollDelay--;
        moved = true;
    }
    if (moved)
    {
        for (int i = s_minShow - 1; i <= s_maxShow - 1; i++)
        {
            if (i < 0 || i + 1 >= static_cast<int>(list.size()))
                continue;
            // With s_minShow at 4, entry index 3 is drawn on row 0 and its data is list[4].
            const int row = i - (s_minShow - 1);
            const int w = 19 * static_cast<int>(list[static_cast<size_t>(i + 1)].WorldName.size());
            if (!cursorIn(x, y + c_rowStep * row, w, c_rowHeight))
                continue;
            registerClick();
            // After a change by hovering, the next one waits 10 steps, which limits how fast the
            // pointer can drag the cursor along.
            if (ScrollDelay == 0 && MenuCursor != i)
            {
                MenuCursor = i;
                ScrollDelay = c_hoverDelay;
                playSound(Sfx::Cursor);
            }
            break;
        }
    }

    // Paging, the wheel and the jump to the recent episode stop at the ends of the list; single
    // steps wrap around.
    bool clamp = false;
    if (MenuCursorCanMove || MenuMouseClick)
    {
        // The rows after the worlds: with n at 7 and battle offered, cursor rows 5 and 6. Left and
        // Right switch the file format there instead of paging.
        const bool trailing = page == MENU_EDITOR && MenuCursor >= n - (battleShown() ? 2 : 1);
        if (backPressed)
        {
            MenuMode = MENU_MAIN;
            if (page == MENU_2PLAYER)
                MenuCursor = rowOf(ItemTwoPlayer);
            else if (page == MENU_BATTLE)
                MenuCursor = rowOf(ItemBattle);
            else if (page == MENU_EDITOR)
                MenuCursor = rowOf(ItemEditor);
            else
                MenuCursor = rowOf(ItemFirst);
            playSound(Sfx::Cursor);
            MenuCursorCanMove = false;
            // Returns before the wrap below, which would measure the main page's cursor against
            // the length of this list.
            return false;
        }
        if ((c.Left || c.Right) && trailing && !doPressed && !MenuMouseClick && MenuCursorCanMove)
        {
            s_editor_target_veltrane = !s_editor_target_veltrane;
            playSound(Sfx::Toggled);
            MenuCursorCanMove = false;
            // The paging test further down runs in this same step; with the latch down and the
            // delay at -1, the key that switched the format does not also move the cursor.
            ScrollDelay = -1;
        }
        else if (doPressed || MenuMouseClick)
        {
            chooseListEntry(page);
            // enterEditor sets LevelEditor and a failed entry clears it again, so this is true
            // only when the editor has really taken over.
            return page == MENU_EDITOR && LevelEditor;
        }
    }

    // paging: a fresh press jumps, a held one repeats once the delay ran out
    if (c.Left || c.Right)
    {
        // A press on row 4 jumps to 7 and sets the delay to 15. If Right stays held, the fifteenth
        // following step finds the delay at 0 and jumps again.
        if (MenuCursorCanMove || ScrollDelay == 0)
        {
            MenuCursor += c.Left ? -c_pageJump : c_pageJump;
            playSound(Sfx::Scrolled);
            MenuCursorCanMove = false;
            ScrollDelay = c_pageRepeat;
            clamp = true;
        }
    }
    if (SharedCursor.ScrollUp || SharedCursor.ScrollDown)
    {
        MenuCursor += SharedCursor.ScrollUp ? -1 : 1;
        playSound(Sfx::Scrolled);
        clamp = true;
    }
    // A negative menuRecentEpisode means there is no recent entry to jump to.
    if (c.Select && MenuCursorCanMove && menuRecentEpisode >= 0)
    {
        playSound(Sfx::ScreenSplit);
        MenuCursor = menuRecentEpisode;
        MenuCursorCanMove = false;
        clamp = true;
    }

    s_maxShow = n;
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs its
    // bounds in order.
    if (clamp)
        MenuCursor = std::clamp(MenuCursor, 0, std::max(n - 1, 0));
    else
        wrap(n - 1);
    return false;
}

void backToList()
{
    // Integer division undoes the times ten of chooseListEntry: 10 gives 1 and 20 gives 2.
    MenuMode /= 10;
    worldCurs = listMenuLastScroll;
    MenuCursor = listMenuLastCursor;
}

void pageSaves(const MenuControls_t& c, int x, int y, bool doPressed, bool backPressed)
{
    if (SharedCursor.Move)
    {
        // The slot's values are taken again only when the row changes; doing so at every pointer
        // move would undo a style just toggled on an undecided slot.
        const int before = MenuCursor;
        s_handleMouseMove(4, x, y, 300);
        if (MenuCursor != before)
            s_change_save_item();
    }

    const bool slotRow = MenuCursor >= 0 && MenuCursor <= 2;
    // Only a slot whose Mode is 0 lets the player choose; for other slots the branch further down
    // copies the saved values again.
    if (slotRow && SaveSlotInfo[MenuCursor + 1].Mode == 0 && MenuCursorCanMove)
    {
        SaveSlotInfo_t& slot = SaveSlotInfo[MenuCursor + 1];
        if ((c.Left || c.Right) && s_episode_speedrun_mode == 0)
        {
            // Switches between styles 0 and 1; style 2 goes to 1 first.
            s_episode_playstyle = s_episode_playstyle == 1 ? 0 : 1;
            playSound(Sfx::Toggled);
            MenuCursorCanMove = false;
        }
        else if (c.Select)
        {
            // Select has three outcomes. A command-line speed run refuses, an unused slot
            // (Progress below 0) opens the picker, and a slot with progress but no fixed mode
            // switches between style 2 and the episode's default.
            if (speedRunFromCmdLine())
                playSound(Sfx::Refused);
            else if (slot.Progress < 0)
            {
                playSound(Sfx::ToggleOn);
                selSave = MenuCursor + 1;
                // The inverse of the mapping in pagePicker: style 1 opens on row 1, speed-run mode
                // 3 on row 5.
                MenuCursor = s_episode_speedrun_mode ? s_episode_speedrun_mode + 2 : s_episode_playstyle;
                MenuMode += 4;
                MenuCursorCanMove = false;
                // Cleared so that the same click does not also choose a row of the picker.
                MenuMouseClick = false;
                // Returns before wrap(4), which would throw the picker's row 5 back to 0.
                return;
            }
            else
            {
                const SelectWorld_t* e = currentEpisode();
                const uint8_t def = (e && e->native) ? 0 : 1;
                s_episode_playstyle = s_episode_playstyle == 2 ? def : 2;
                playSound(Sfx::Toggled);
                MenuCursorCanMove = false;
            }
        }
    }
    else if (slotRow && SaveSlotInfo[MenuCursor + 1].Mode != 0)
        s_change_save_item();

    if (MenuCursorCanMove || MenuMouseClick)
    {
        if (backPressed)
        {
            backToList();
            playSound(Sfx::Cursor);
            MenuCursorCanMove = false;
        }
        else if (doPressed || MenuMouseClick)
        {
            MenuCursorCanMove = false;
            if (MenuCursor == c_rowCopy || MenuCursor == c_rowErase)
            {
                // One past the save page is the choice of the copy's source, three past it is
                // erasing.
                MenuMode += MenuCursor == c_rowCopy ? 1 : 3;
                MenuCursor = 0;
                playSound(Sfx::Accept);
                return;
            }
            if (!slotRow)
                return;
            const SaveSlotInfo_t& slot = SaveSlotInfo[MenuCursor + 1];
            const int s = g_config.speedrun_mode;
            // With speed-run mode 2 set, a slot with Mode -2 may continue and an unused slot with
            // Mode 0 may start. A slot with Mode 1 is refused, so a save is not carried on under
            // another mode.
            if (s != 0 && !(slot.Progress < 0 && slot.Mode == 0) && slot.Mode != -s)
            {
                playSound(Sfx::Refused);
                return;
            }
            selSave = MenuCursor + 1;
            const SelectWorld_t* e = currentEpisode();
            // A warning only, and only for a new game: the connect screen is started all the same.
            if (e && e->incompatible && slot.Progress < 0)
            {
                playSound(Sfx::Message);
                showMessage(g_mainMenu.warnEpCompat);
            }
            playSound(Sfx::Accept);
            // Loaded before the connect screen starts; pageConnect unloads the previews when the
            // player backs out.
            if (e)
                LoadCustomPlayerPreviews(e->WorldPath.c_str());
            // Tested before MenuMode is overwritten below, because the save page is what tells one
            // player from two.
            if (MenuMode == MENU_SAVES_2P)
                ConnectScreen::MainMenu_Start(2);
            else if (g_config.compatibility_mode == Config_t::COMPATMODE_VANILLA ||
                     s_episode_speedrun_mode == 3)
                ConnectScreen::LegacyMenu_Start();
            else
                ConnectScreen::MainMenu_Start(1);
            MenuMode = MENU_CONNECT_EPISODE;
        }
    }
    wrap(4);
}

void pageCopyErase(int x, int y, bool doPressed, bool backPressed)
{
    // Page 12 splits into base 10 and step 2. Step 1 picks the source slot, step 2 the target and
    // step 3 the slot to erase.
    const int base = (MenuMode / 10) * 10;
    const int step = MenuMode - base;
    if (SharedCursor.Move)
        s_handleMouseMove(2, x, y, 300);

    if (MenuCursorCanMove || MenuMouseClick)
    {
        const int slot = MenuCursor + 1;
        if (backPressed)
        {
            playSound(Sfx::Accept);
            // From the target choice Back returns to the source choice. From the other two steps
            // it returns to the save page, on the row that led here.
            if (step == 2)
                MenuMode = base + 1;
            else
            {
                MenuMode = base;
                MenuCursor = step == 1 ? c_rowCopy : c_rowErase;
            }
        }
        else if ((doPressed || MenuMouseClick) && slot >= 1 && slot <= 3)
        {
            if (step == 1)
            {
                if (SaveSlotInfo[slot].Progress < 0)
                    playSound(Sfx::Refused);
                else
                {
                    menuCopySaveSrc = slot;
                    playSound(Sfx::Accept);
                    MenuMode = base + 2;
                }
            }
            else if (step == 2)
            {
                if (slot == menuCopySaveSrc)
                    playSound(Sfx::Refused);
                else
                {
                    playSound(Sfx::Transform);
                    if (!CopySave(selWorld, menuCopySaveSrc, slot))
                        pLogWarning("Main menu: slot %d was not copied (%s)", menuCopySaveSrc,
                                    lastSaveSlotError().c_str());
                    // The slots are read again whether or not the copy worked, so the page shows
                    // what is really on disk.
                    FindSaves();
                    MenuCursor = c_rowCopy;
                    MenuMode = base;
                }
            }
            else
            {
                if (!DeleteSave(selWorld, slot))
                    pLogWarning("Main menu: slot %d was not erased (%s)", slot, lastSaveSlotError().c_str());
                FindSaves();
                MenuCursor = c_rowErase;
                MenuMode = base;
                playSound(Sfx::Erased);
            }
        }
        if (backPressed || doPressed || MenuMouseClick)
            MenuCursorCanMove = false;
    }
    // Leaving for the save page puts the cursor on row 3 or 4, which wrap(2) would reset to 0; so
    // it runs only while this page stays.
    if (MenuMode != base)
        wrap(2);
}

void pagePicker(int x, int y, bool doPressed, bool backPressed)
{
    if (SharedCursor.Move)
        s_handleMouseMove(5, x, y, x);

    if (MenuCursorCanMove || MenuMouseClick)
    {
        if (doPressed || MenuMouseClick || backPressed)
        {
            if (backPressed)
                playSound(Sfx::Cursor);
            else
            {
                // Rows 0 to 2 are play styles without speed run and rows 3 to 5 are speed-run
                // modes 1 to 3. Row 4 gives mode 2 with play style 1.
                const int r = MenuCursor;
                if (r <= 2)
                {
                    s_episode_playstyle = static_cast<uint8_t>(r);
                    s_episode_speedrun_mode = 0;
                }
                else
                {
                    s_episode_speedrun_mode = static_cast<uint8_t>(r - 2);
                    s_episode_playstyle = static_cast<uint8_t>(r - 3);
                }
                playSound(Sfx::Accept);
            }
            MenuMode -= 4;
            // Back to the slot the picker was opened for; selSave is dropped after this, as the
            // player has not started that slot yet.
            MenuCursor = selSave - 1;
            selSave = 0;
            MenuCursorCanMove = false;
            return;
        }
    }
    wrap(5);
}

bool pageConnect()
{
    const int r = ConnectScreen::Logic();
    // -1 means the players backed out and 1 that they are ready; with another value the screen
    // stays open.
    if (r == -1)
    {
        Controls::ClearInputMethods();
        if (MenuMode == MENU_CONNECT_BATTLE)
        {
            MenuMode = MENU_BATTLE;
            MenuCursor = selWorld - 1;
        }
        else
        {
            UnloadCustomPlayerPreviews();
            // One- and two-player episodes share one connect page, so the number of players chosen
            // on the main page finds the save page to return to.
            MenuMode = menuPlayersNum == 1 ? MENU_SAVES_1P : MENU_SAVES_2P;
            MenuCursor = selSave - 1;
        }
        MenuCursorCanMove = false;
        return false;
    }
    if (r != 1)
        return false;

    MenuCursor = 0;
    if (MenuMode == MENU_CONNECT_BATTLE)
    {
        StartBattleMode();
        return true;
    }
    // The choices of the save page become settings before StartEpisode runs. They are set at the
    // episode_save level, and a speed-run mode from the command line is kept.
    g_config.playstyle.set_direct(s_episode_playstyle, ConfigSetLevel::episode_save);
    if (!speedRunFromCmdLine())
        g_config.speedrun_mode.set_direct(s_episode_speedrun_mode, ConfigSetLevel::episode_save);
    StartEpisode();
    return true;
}
} // namespace

void initMainMenu()
{
    // The counters are zeroed on the first call only. Doing it again could make a scan still
    // running look finished, since mainMenuUpdate goes by loading.
    if (!s_scanCountersSet)
    {
        s_scanCountersSet = true;
        loading = 0;
        loadingProgrss = 0;
        loadingProgrssMax = 0;
    }
    // Assigning new objects brings back the built-in texts in place, so the addresses of the text
    // fields stay the same.
    g_mainMenu = MainMenu_t();
    g_menuWords = MenuWords_t();
    g_episodeListTexts = EpisodeListTexts_t();
}

void GetMenuPos(int* x, int* y)
{
    // A screen of 800 by 600 gives 300 and 350. At a width of 480 the sum gives 0 and the left
    // margin of 24 takes over; a height of 480 gives 260 and anything below 400 a fixed 100.
    const int W = XRender::TargetW, H = XRender::TargetH;
    int mx = W / 2 - 100;
    if (W <= 599)
        mx = std::max(W / 2 - 240, 24);
    int my = H - 250;
    if (H <= 399)
        my = 100;
    else if (H <= 499)
        my = H - 220;
    // Either pointer may be null when the caller wants only one of the coordinates.
    if (x)
        *x = mx;
    if (y)
        *y = my;
}

uint8_t mainMenuPlaystyle()
{
    return s_episode_playstyle;
}

bool mainMenuUpdate()
{
    int x = 0, y = 0;
    GetMenuPos(&x, &y);
    const MenuControls_t c = Controls::GetMenuControls(0);
    const bool backGesture = SharedCursor.Secondary && MenuMouseRelease;
    const bool backPressed = c.Back || backGesture;
    // Back wins when both are pressed, so one step never confirms and goes back at once.
    const bool doPressed = c.Do && !backPressed;

    // the asset-pack chooser opens when Select is held for a second
    if (c.Select && canEnterAssetPackScreen() && MenuCursorCanMove)
    {
        // Without the service one pack is assumed, and the hold is refused because there is
        // nothing to choose from.
        const int packs = g_mainMenuServices.assetPackCount ? g_mainMenuServices.assetPackCount() : 1;
        if (packs <= 1)
        {
            playSound(Sfx::Refused);
            MenuCursorCanMove = false;
        }
        else if (++s_startAssetPackTimer >= c_assetPackHold)
        {
            playSound(Sfx::Accept);
            FadeOutMusic(500);
            ScreenAssetPack::g_LoopActive = true;
            GameMenu = false;
            return true;
        }
    }
    else if (canEnterAssetPackScreen())
        s_startAssetPackTimer = s_startAssetPackTimer > 0 ? s_startAssetPackTimer - 2 : 0;
    else
        s_startAssetPackTimer = 0;
    // The timer falls by 2 per step once Select is let go, so a value of 1 becomes -1 above and is
    // brought back to 0 here.
    if (s_startAssetPackTimer < 0)
        s_startAssetPackTimer = 0;

    const bool any = c.Up || c.Down || c.Left || c.Right || c.Do || c.Back || c.Delete || c.Select;
    // The latch comes back only when no menu control and no back click is active, so a held key
    // acts once, apart from the repeat in list paging.
    if (!any && !backGesture)
        MenuCursorCanMove = true;

    const int page = MenuMode;
    if (!g_pollingInput && page != MENU_OPTIONS && page != MENU_PRESS_START && page != MENU_CONNECT_EPISODE &&
        page != MENU_CONNECT_BATTLE && page != MENU_CONTROLS && MenuCursorCanMove && (c.Up || c.Down))
    {
        // May step one past either end; the wrap in the page's own function brings the cursor back
        // in the same step.
        MenuCursor += c.Up ? -1 : 1;
        MenuCursorCanMove = false;
        // Pages 10 to 29 belong to a chosen episode. On rows below the three slots the call
        // changes nothing.
        if (page >= 10 && page <= 29)
            s_change_save_item();
        playSound(Sfx::Cursor);
    }

    if (MenuMode == MENU_PRESS_START && XRender::TargetH >= c_pressStartMinH)
        MenuMode = MENU_MAIN;

    // a finished scan's lists become the menu's before anything reads them
    takeFinishedScan();
    // While the scan is at work, nothing below may read the lists: a press gets the refusal sound
    // and the cursor waits at row 0.
    if (loading.load(std::memory_order_acquire) != 0)
    {
        if ((doPressed && MenuCursorCanMove) || MenuMouseClick)
            playSound(Sfx::Refused);
        MenuCursor = 0;
        return false;
    }

    switch (MenuMode)
    {
    case MENU_PRESS_START:
        if (MenuMouseRelease && SharedCursor.Primary)
            MenuMouseClick = true;
        if (backPressed && MenuCursorCanMove)
        {
            MenuMode = MENU_MAIN;
            MenuCursor = rowOf(ItemExit);
            playSound(Sfx::Cursor);
            MenuCursorCanMove = false;
        }
        else if ((doPressed && MenuCursorCanMove) || MenuMouseClick)
        {
            MenuMode = MENU_MAIN;
            MenuCursor = 0;
            playSound(Sfx::Accept);
            MenuCursorCanMove = false;
        }
        return false;
    case MENU_MAIN:
        pageMain(c, x, y, doPressed, backPressed);
        // pageMain returns nothing; from the main page the menu ends here only once GameIsActive
        // is false.
        return !GameIsActive;
    case MENU_1PLAYER:
    case MENU_2PLAYER:
    case MENU_BATTLE:
    case MENU_EDITOR:
        return pageList(c, x, y, doPressed, backPressed);
    case MENU_OPTIONS:
    case MENU_CONTROLS:
        // Logic runs for both pages, and MenuMode is looked at after the call. The main page
        // returns only if the screen is finished while on the options page itself.
        if (OptionsScreen::Logic() && MenuMode == MENU_OPTIONS)
        {
            MenuMode = MENU_MAIN;
            MenuCursor = rowOf(ItemOptions);
            MenuCursorCanMove = false;
            playSound(Sfx::Cursor);
        }
        return false;
    case MENU_SAVES_1P:
    case MENU_SAVES_2P:
        pageSaves(c, x, y, doPressed, backPressed);
        return false;
    // Copy source, copy target and erase, first for the one-player saves and then for the
    // two-player ones.
    case 11:
    case 12:
    case 13:
    case 21:
    case 22:
    case 23:
        pageCopyErase(x, y, doPressed, backPressed);
        return false;
    case MENU_PICKER_1P:
    case MENU_PICKER_2P:
        pagePicker(x, y, doPressed, backPressed);
        return false;
    case MENU_CONNECT_EPISODE:
    case MENU_CONNECT_BATTLE:
        return pageConnect();
    default:
        return false;
    }
}

namespace MainMenuState
{
int playersNum()
{
    return menuPlayersNum;
}
bool battleMode()
{
    return menuBattleMode;
}
int copySaveSrc()
{
    return menuCopySaveSrc;
}
uint8_t speedRunMode()
{
    return s_episode_speedrun_mode;
}
bool editorTargetVeltrane()
{
    return s_editor_target_veltrane;
}
int startAssetPackTimer()
{
    return s_startAssetPackTimer;
}
bool canEnterAssetPackScreen()
{
    // The leading :: reaches the function at the top of the file; without it this one would call
    // itself. The same holds for showSeparate2P and battleShown below.
    return ::canEnterAssetPackScreen();
}
int scrollDelay()
{
    return ScrollDelay;
}
int minShow()
{
    return s_minShow;
}
int maxShow()
{
    return s_maxShow;
}
bool showSeparate2P()
{
    return ::showSeparate2P();
}
bool battleShown()
{
    return ::battleShown();
}
void setShown(int first, int last)
{
    // Both count from 1, so the first visible row of an unscrolled list is entry 1.
    s_minShow = first;
    s_maxShow = last;
}
void reset()
{
    // Puts this file's page state back to its starting values. s_scanCountersSet is left alone, so
    // a later initMainMenu still does not touch the scan's counters, and the shared MenuMode and
    // MenuCursor are not changed either.
    menuPlayersNum = 1;
    menuBattleMode = false;
    menuCopySaveSrc = 0;
    listMenuLastCursor = 0;
    listMenuLastScroll = 0;
    ScrollDelay = 0;
    s_episode_playstyle = 0;
    s_episode_speedrun_mode = 0;
    s_editor_target_veltrane = true;
    s_startAssetPackTimer = 0;
    s_minShow = 1;
    s_maxShow = 1;
}
} // namespace MainMenuState
