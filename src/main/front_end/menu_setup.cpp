/*
 * Takes the program from whatever ran before into the main menu or the outro. The menu entry goes
 * through stages: settings and battle state, menu input, play state and script layer, input
 * methods and screens, and last the intro level with its demo players. A restart repeats these
 * without the menu input and screen stages. The outro has a shorter path of its own: level, cast
 * from the game info, credits. All of this works on the program's globals, and a level has to be
 * opened before its players are placed, since their places come from the section's bounds.
 */
#include "main/front_end/menu_setup.h"

#include <algorithm>
#include <vector>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "config/config_files.h"
#include "control/controls.h"
#include "core/msgbox.h"
#include "core/render.h"
#include "editor/interprocess/integrator.h"
#include "fontman/font_manager.h"
#include "globals/block.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/hud/credits.h"
#include "graphics/scene_logic/npc_draw_queue.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/scene_logic/render_res.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"
#include "main/frame_timer/frame_timer.h"
#include "main/front_end/front_end_services.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/options_screen.h"
#include "main/game_flow/episode_select.h"
#include "main/game_info/game_info.h"
#include "main/game_loop/episode_start.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_pass.h"
#include "main/level_file/level_load.h"
#include "main/level_save_info/level_save_info.h"
#include "main/speed_run/speed_run.h"
#include "main/status_screens/quick_reconnect.h"
#include "main/trees/trees.h"
#include "main/world_file/world_load.h"
#include "mechanics/events.h"
#include "player/player.h"
#include "script/vesk/vesk_hooks.h"
#include "sound/sound.h"

extern std::string g_recentWorldOutro;

namespace
{
constexpr double c_tallIntroHeight = 2160;
constexpr int c_maxState = 7;

const char* const c_noIntroText =
    "Can't find any intro level file to start the main menu.\nThe game will be closed.\n\nPlease make sure "
    "the intro.lvlx or intro.lvl file is exist\nin the game assets directory, or make sure the \"introset\" "
    "directory\ncontains any valid level files.";

// The size test comes first: for a name shorter than the tail, s.size() - n would wrap to a huge
// position and compare would throw.
bool endsWith(const std::string& s, const char* tail)
{
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Used by the menu's and the outro's entry, so that a cheat of the last game does not act on the
// demo players or the outro's cast.
void cheatsOff()
{
    ShadowMode = false;
    GodMode = false;
    GrabAll = false;
    MarshalK = false;
    FlameThrower = false;
    FreezeNPCs = false;
    WalkAnywhere = false;
    MultiHop = false;
    SuperSpeed = false;
    FlyForever = false;
    g_VanillaCam = false;
}

// Players count from 1, so slot 0 is left alone. A fresh Player_t also drops the mount and the
// held bonus of the last game.
void resetPlayers()
{
    for (int A = 1; A <= maxPlayers; A++)
        Player[A] = Player_t();
}

// The clamped numbers are written back to the player before they index the hitbox tables:
// character 9 becomes 5, state 0 becomes 1. X and Y are not touched, so a position that depends on
// the height has to be set after this call.
void sizeByTables(Player_t& p)
{
    p.Character = std::clamp(p.Character, 1, 5);
    p.State = std::clamp(p.State, 1, c_maxState);
    p.Location.Height = Physics.HitboxHeight[p.Character][p.State];
    p.Location.Width = Physics.HitboxWidth[p.Character][p.State];
}

// The intro level: the last episode's intro, else the pack's "introset/" or root intro.
std::string chooseIntro()
{
    std::string path;
    // The remembered intro may be a folder to pick from or a single level file.
    if (!g_recentWorldIntro.empty())
    {
        std::string intro = g_recentWorldIntro;
        if (DirMan::exists(intro))
        {
            // choiceFromIntroset joins folder and file name as they are, so the slash has to be
            // there. back() needs a non-empty string, which the test above ensures.
            if (intro.back() != '/')
                intro += '/';
            choiceFromIntroset(path, intro, std::string());
        }
        else if (Files::fileExists(intro))
            path = intro;
        // Nothing usable was found there, so the path is forgotten and the next entry goes
        // straight to the pack's intro.
        if (path.empty())
            g_recentWorldIntro.clear();
    }

    if (path.empty())
    {
        const std::string root = AppPathManager::assetsRoot();
        std::string rootIntro = root + "intro.lvlx";
        if (!Files::fileExists(rootIntro))
            rootIntro = root + "intro.lvl";
        if (Files::fileExists(rootIntro))
            pLogDebug("Found root intro level file: %s", rootIntro.c_str());
        else
            rootIntro.clear();
        // The root level is only the fallback: a level found in introset/ wins over it. With
        // neither, path stays empty and startIntro reports it.
        choiceFromIntroset(path, root + "introset/", rootIntro);
    }
    return path;
}

// The top strip of a tall intro is empty: the section grows up to 2160 units.
void growTallIntro()
{
    // In a section's bounds Width and Height hold the right and bottom edges, not sizes; the
    // strip's width is therefore a difference.
    SpeedlessLocation_t& s = level[0];
    Location_t strip;
    strip.X = s.X;
    strip.Y = s.Y;
    strip.Width = s.Width - s.X;
    strip.Height = 8;
    // One block or background object in the top 8 units means the upper edge is in use, and the
    // section keeps its bounds.
    for (BlockRef_t ref : treeBlockQuery(strip, SORTMODE_NONE))
    {
        if (CheckCollision(strip, ref.get().Location))
            return;
    }
    for (BackgroundRef_t ref : treeBackgroundQuery(strip, SORTMODE_NONE))
    {
        if (CheckCollision(strip, ref.get().Location))
            return;
    }
    // Y grows downwards, so a taller section has a smaller Y. With the bottom at 0 and the top at
    // -1440, the top moves to -2160; a section already taller than that is left alone.
    if (s.Y > s.Height - c_tallIntroHeight)
        s.Y = s.Height - c_tallIntroHeight;
}

void placeDemoPlayers()
{
    const SpeedlessLocation_t& s0 = level[0];
    for (int i = 1; i <= numPlayers; i++)
    {
        Player_t& p = Player[i];
        p.State = iRand(6) + 2;
        p.Character = g_gameInfo.introCharacterNext();
        p.HeldBonus = 0;
        p.Section = 0;
        // The size has to be known here, as both the start height and the block query below use
        // the whole box.
        sizeByTables(p);
        // The random part is multiplied by i as well: for dRand between 0 and 1, player 2 lands
        // 256 to 384 units from the left edge.
        p.Location.X = s0.X + i * (128 + 64 * dRand());
        p.Location.Y = s0.Height - p.Location.Height - 65;
        bool touched = true;
        // A player inside a block is lifted just above it and the query is repeated, because the
        // new place may touch another block further up. Each lift makes Y smaller, and the loop
        // ends with the first pass that hits nothing.
        while (touched)
        {
            touched = false;
            for (BlockRef_t ref : treeBlockQuery(p.Location, SORTMODE_NONE))
            {
                const Block_t& b = ref.get();
                if (CheckCollision(p.Location, b.Location))
                {
                    p.Location.Y = b.Location.Y - p.Location.Height - 0.1;
                    touched = true;
                }
            }
        }
        p.Dead = true;
    }
}
} // namespace

bool choiceFromIntroset(std::string& result, const std::string& folder, const std::string& fallback)
{
    if (DirMan::exists(folder))
    {
        std::vector<std::string> files;
        DirMan(folder).getListOfFiles(files);
        std::vector<std::string> levels;
        for (const std::string& f : files)
        {
            // The match is case-sensitive, and the second tail has no dot, so a name like "mylvlx"
            // counts too.
            if (endsWith(f, ".lvl") || endsWith(f, "lvlx"))
                levels.push_back(f);
        }
        if (!levels.empty())
        {
            // Sorting makes the pick depend on the random number alone and not on the order in
            // which the directory lists its files.
            std::sort(levels.begin(), levels.end());
            for (std::string& f : levels)
            {
                f = folder + f;
                pLogDebug("Found introset intro level: %s", f.c_str());
            }
            // iRand2 has to give 0 to size - 1 here; the list holds at least one level at this
            // point.
            result = levels[static_cast<size_t>(iRand2(static_cast<int>(levels.size())))];
            return true;
        }
    }
    // Reached for a missing folder and for one without levels. The fallback's existence is not
    // tested here; chooseIntro passes an empty string when its file is missing.
    if (!fallback.empty())
    {
        result = fallback;
        return true;
    }
    return false;
}

namespace
{
// 1-3: settings, what the last episode left, the battle state
void resetSettingsAndBattle()
{
    // Written on the episode_save layer, so that it replaces the playstyle the last episode left
    // there.
    g_config.playstyle.set_direct(Config_t::PLAYSTYLE_MODERN, ConfigSetLevel::episode_save);
    // A speedrun mode from the command line lasts through the menu; one from another source goes
    // back to 0 with its level kept.
    if (g_config.speedrun_mode.level != ConfigSetLevel::cmdline)
        g_config.speedrun_mode.set_direct(0, g_config.speedrun_mode.level);
    // the presence shows no episode, level or edited file on the menu
    Integrator::clearEpisodeName();
    Integrator::clearLevelName();
    Integrator::clearEditorFile();
    FontManager::clearAllCustomFonts();

    BattleOutro = 0;
    BattleIntro = 0;
    AllCharBlock = 0;
    Cheater = false;
    GoToLevelNoGameThing = false;
    for (int A = 1; A <= maxPlayers; A++)
    {
        OwedMount[A] = 0;
        OwedMountType[A] = 0;
    }
}

// 4: menu input
void resetMenuInput()
{
    MenuMouseRelease = false;
    MenuMouseClick = false;
    MenuCursorCanMove = false;
    BattleMode = false;
    // In menu mode 4 the characters already picked are kept.
    if (MenuMode != 4)
    {
        PlayerCharacter = 0;
        PlayerCharacter2 = 0;
    }
}

// 5-8: checkpoints, the world, the script layer, the cheat switches
void resetPlayState()
{
    pLogDebug("Clear check-points at Game Menu start");
    Checkpoint.clear();
    CheckpointsList.clear();
    g_curLevelMedals.reset_checkpoint();
    WorldPlayer[1].Frame = 0;
    if (g_mainMenuServices.cheatsClearBuffer)
        g_mainMenuServices.cheatsClearBuffer();
    LevelBeatCode = 0;
    curWorldLevel = 0;
    // Pairs with veskLoad in startIntro, which runs once the intro level is open.
    veskReset();
    ResetSoundFX();
    ClearWorld(false);
    ReturnWarp = 0;
    ReturnWarpSaved = 0;
    // a warp to another level that a test play or a quit left unused is no
    // entrance of the next game: it would skip the map or the start point
    GoToLevel.clear();
    StartWarp = 0;

    cheatsOff();
    BeatTheGame = false;
    g_ForceBitmaskMerge = false;
    g_ClonedPlayerMode = false;
    g_CheatLogicScreen = false;
    // At 0 the options screen edits ordinary settings again instead of cheat values.
    g_CheatEditYourFriends = 0;
}

// 9-10: input methods and screens
void resetScreens()
{
    if (g_render)
        g_render->unloadGifTextures();
    Controls::RemoveNullInputMethods();
    QuickReconnectScreen::Deactivate();
    UpdateInternalRes();
    // The current screen is copied into slot 0 before the pointer moves there, so its contents are
    // not lost by the switch.
    if (l_screen != &Screens[0])
    {
        Screens[0] = *l_screen;
        l_screen = &Screens[0];
    }
    for (int i = 1; i <= 7; i++)
    {
        for (int& c : g_charSelect[i])
            c = 0;
    }
    InitScreens();
    for (int i = 1; i <= 4; i++)
        Screens_AssignPlayer(i, *l_screen);
    SetupScreens(true);
}

// 11-21: the intro level opened, its demo players placed, its start events run
bool startIntro()
{
    BattleIntro = 0;
    BattleOutro = 0;
    resetPlayers();

    const std::string intro = chooseIntro();
    if (intro.empty())
    {
        XMsgBox::errorMsgBox("Fatal error", c_noIntroText);
        pLogCritical("%s", c_noIntroText);
        return false;
    }
    pLogInfo("Main menu over the intro level %s", intro.c_str());
    if (!OpenLevel(intro))
        pLogWarning("Main menu: the intro level %s could not be opened", intro.c_str());

    // the camera and a tall intro's section
    l_screen->vScreen(1).X = -level[0].X;
    l_screen->canonical_screen().vScreen(1).X = -level[0].X;
    growTallIntro();

    // fade, music and the demo players
    numPlayers = g_gameInfo.introNoActivity ? 1 : std::clamp(g_gameInfo.introMaxPlayersCount, 1, maxPlayers);
    if (g_config.enable_inter_level_fade_effect)
        g_levelScreenFader.setupFader(3, 65, 0, 0, false, -1, -1, -1);
    else
        clearScreenFaders();
    setMusicStartDelay();
    StartMusic(0, 0);
    // Has to run before placeDemoPlayers, or it could overwrite the positions chosen there.
    SetupPlayers();
    placeDemoPlayers();

    // the frame's start and the level's start events
    GraphicsLazyPreLoad();
    // Placed after the loading, so that the time it took is not charged to the first frames.
    frameTimerReset();
    speedRun_resetTotal();
    veskLoad();
    delayedMusicStart();
    levelStartEvents();
    return true;
}
} // namespace

// The order matters: startIntro sets the camera through l_screen, which resetScreens may point at
// another slot.
bool mainMenuEntry()
{
    resetSettingsAndBattle();
    resetMenuInput();
    resetPlayState();
    resetScreens();
    return startIntro();
}

bool restartMenuIntro()
{
    pLogInfo("Main menu: the intro level ended; it starts again");
    // These are what a level end leaves behind; still set, they would end the reopened intro too.
    EndLevel = false;
    LevelMacro = 0;
    LevelMacroCounter = 0;
    LevelMacroWhich = 0;
    GoToLevel.clear();
    QuitToWorldMap = false;
    // resetMenuInput and resetScreens are left out, as they would take the cursor flags and picked
    // characters from someone using the menu.
    resetSettingsAndBattle();
    resetPlayState();
    return startIntro();
}

void outroEntry()
{
    cheatsOff();
    GoToLevelNoGameThing = false;
    UpdateInternalRes();

    resetPlayers();
    GameMenu = false;
    StopMusic();

    std::string outro;
    // The episode's own outro comes first, then outro.lvlx, then outro.lvl. The last is not tested
    // for existence; if it is missing, OpenLevel fails and that is logged.
    if (!g_recentWorldOutro.empty() && Files::fileExists(g_recentWorldOutro))
        outro = g_recentWorldOutro;
    else
    {
        outro = AppPathManager::assetsRoot() + "outro.lvlx";
        if (!Files::fileExists(outro))
            outro = AppPathManager::assetsRoot() + "outro.lvl";
    }
    if (!OpenLevel(outro))
        pLogWarning("Outro: the level %s could not be opened; the credits run anyway", outro.c_str());

    numPlayers = g_gameInfo.outroNoActivity ? 1 : std::clamp(g_gameInfo.outroMaxPlayersCount, 1, maxPlayers);
    SetupScreens(true);
    if (g_sceneHooks.requestClearBuffer)
        g_sceneHooks.requestClearBuffer();

    static const int defaultStates[] = {4, 7, 5, 3};
    for (int i = 1; i <= numPlayers; i++)
    {
        Player_t& p = Player[i];
        const size_t k = static_cast<size_t>(i - 1);
        // The game info's list wins. Past its end the first four players take 4, 7, 5 and 3, later
        // ones 6: with a list of two states, player 3 gets 5.
        p.State =
            k < g_gameInfo.outroStates.size() ? g_gameInfo.outroStates[k] : (i <= 4 ? defaultStates[k] : 6);
        p.Character = g_gameInfo.outroCharacterNext();
        int mount = 0;
        // A listed 0 counts as an entry and leaves that player without a mount; the defaults for
        // players 4 and 2 apply only past the list's end.
        if (k < g_gameInfo.outroMounts.size())
            mount = g_gameInfo.outroMounts[k];
        else if (i == 4)
            mount = 1;
        else if (i == 2)
            mount = 3;
        // only a boot or the creature: other numbers need a state the outro does not set up
        if (mount == 1)
        {
            p.Mount = 1;
            p.MountType = iRand(3) + 1;
        }
        else if (mount == 3)
        {
            p.Mount = 3;
            p.MountType = iRand(8) + 1;
        }
        p.HeldBonus = 0;
        p.Section = 0;
        // Comes after State and Character are set, since both choose the hitbox.
        sizeByTables(p);
    }
    SetupPlayers();

    CreditChop = static_cast<float>(XRender::TargetH / 2);
    EndCredits = 0;
    GameOutroDoQuit = false;
    if (g_frontEndServices.setupCredits)
        g_frontEndServices.setupCredits();
    GraphicsLazyPreLoad();
    frameTimerReset();

    // Starting directions count only for a cast that does not walk. A 0 or a missing entry keeps
    // the direction the player already has.
    if (g_gameInfo.outroWalkDirection == 0)
    {
        for (int i = 1; i <= numPlayers; i++)
        {
            const size_t k = static_cast<size_t>(i - 1);
            if (k >= g_gameInfo.outroInitialDirections.size())
                continue;
            const int d = g_gameInfo.outroInitialDirections[k];
            if (d < 0)
                Player[i].Direction = -1;
            else if (d > 0)
                Player[i].Direction = 1;
        }
    }
    if (g_gameInfo.outroNoActivity)
    {
        CheckSection(1);
        for (int i = 1; i <= numPlayers; i++)
            Player[i].Dead = true;
    }
    veskLoad();
    clearScreenFaders();
}
