#include "main/game_loop/episode_start.h"

#include "FileUtils/safe_path.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "config/config_files.h"
#include "control/controls.h"
#include "core/events.h"
#include "core/render.h"
#include "editor/interprocess/integrator.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_flow/episode_select.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "main/game_loop/level_run.h"
#include "main/game_loop/save_slots.h"
#include "main/game_loop/test_run.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "main/game_loop/game_loop.h"
#include "globals/rand.h"
#include "globals/globals.h"
#include "graphics/level_draw/enter_screen.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/speed_run/speed_run.h"
#include "player/player.h"
#include "graphics/scene_logic/render_res.h"
#include "graphics/screens/screens.h"
#include "sound/sound.h"
#include "main/world_file/world_load.h"
#include "main/world_file/world_paths.h"
#include "main/game_loop/level_pass.h"
#include "main/game_loop/world_loop.h"

int g_charSelect[8][4] = {};
static const char* const c_textBattleNoLevels = "Can't start battle because of no levels available";
std::string g_textBattleNoLevels = c_textBattleNoLevels;

void initEpisodeStartTexts()
{
    g_textBattleNoLevels = c_textBattleNoLevels;
}

namespace
{

void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

void clearScreenNow()
{
    if (g_render)
    {
        XRender::setTargetTexture();
        XRender::clearBuffer();
        XRender::repaint();
    }
}

void s_InitPlayersFromCharSelect()
{
    numPlayers = 0;
    InitScreens();
    for (int s = 0; s < 8; s++)
    {
        for (int slot = 0; slot < 4; slot++)
        {
            const int c = g_charSelect[s][slot];
            if (c == 0 || numPlayers >= maxPlayers)
                continue;
            numPlayers++;
            Screens_AssignPlayer(numPlayers, Screens[s]);
            Player_t& p = Player[numPlayers];
            p.State = 1;
            p.Mount = 0;
            p.Character = c;
            p.HeldBonus = 0;
            p.MayFly = false;
            p.Flying = false;
            p.SwipeTimer = 0;
            p.MountCanPound = false;
            p.MountHasWings = false;
            p.MountBreathesFire = false;
            p.Hearts = 0;
        }
    }

    // one input method per local player
    while (!Controls::g_InputMethods.empty() &&
           static_cast<int>(Controls::g_InputMethods.size()) > l_screen->playerCount)
        Controls::DeleteInputMethodSlot(static_cast<int>(Controls::g_InputMethods.size()) - 1);
}

// A level name of the episode (from its world, a warp or a save slot) joined
// onto its folder as names from levels are: empty when it leads outside.
std::string episodeLevelPath(const std::string& folder, const std::string& file)
{
    return Files::joinSafe(folder, file);
}

bool openEpisodeLevel(const std::string& path)
{
    if (!OpenLevel(path))
        return false;
    levelPassExpect();
    return true;
}

void resetSavedChars()
{
    for (int c = 1; c <= 5; c++)
    {
        SavedChar_t& s = SavedChar[c];
        s = SavedChar_t();
        s.State = 1;
        s.Character = static_cast<uint8_t>(c);
    }
}
} // namespace

void StartEpisode()
{
    resetSavedChars();
    s_InitPlayersFromCharSelect();

    numStars = 0;
    LevelSelect = true;
    Coins = 0;
    Score = 0;
    g_100s = 3;
    Lives = 3.0f;
    GameMenu = false;

    UpdateInternalRes();
    clearScreenNow();
    StopMusic();
    pumpEvents();
    if (!g_config.unlimited_framerate)
        frameClock().delayMs(500);

    ClearGame(false);
    levelServices().clearLevelFonts();

    const SelectWorld_t* ep = currentEpisode();
    const std::string path = ep ? ep->WorldPath + ep->WorldFile : std::string();
    const std::string introBefore = g_recentWorldIntro;

    std::string& recent = (numPlayers >= 2 && static_cast<int>(g_config.compatibility_mode) == 2)
                              ? g_recentWorld2p
                              : g_recentWorld1p;
    bool recentChanged = false;
    if (recent != path)
    {
        recent = path;
        recentChanged = true;
    }

    if (path.empty() || !OpenWorld(path))
    {
        if (path.empty())
            MessageText = "No episode is selected";
        if (recentChanged)
            SaveConfig();
        ClearLevel();
        LevelSelect = false;
        ReportLoadFailure(path, false);
        LevelSelect = true;
        ErrorQuit = true;
        // a world tested from the command line that does not open fails the
        // run, as a level does
        if (commandLineTestRun())
            setTestRunLoadFailed();
        return;
    }

    if (recentChanged || g_recentWorldIntro != introBefore)
        SaveConfig();

    if (selSave >= 1 && selSave <= 3 && slotHoldsGame(selSave))
    {
        if (!NoMap)
            StartLevel.clear();
        LoadGame();
        speedRun_loadStats();
        // a hub level resumed from the slot was entered from the entrance
        // the marker stands on: winning it opens that entrance's paths, as
        // when it is entered from the map
        if (!NoMap && !FileRecentSubHubLevel.empty())
            curWorldLevel = worldLevelUnderMarker(WorldPlayer[1]);
    }

    Integrator::setEpisodeName(WorldName);

    if (WorldUnlock)
    {
        for (int i = 1; i <= numWorldPaths; i++)
        {
            WorldPath[i].Active = true;
            const Location_t p = static_cast<Location_t>(WorldPath[i].Location);
            const double l = p.X + 4, t = p.Y + 4, r = l + p.Width - 8, b = t + p.Height - 8;
            for (int s = 1; s <= numScenes; s++)
            {
                const Location_t sc = Scene[s].FullLocation();
                if (sc.X <= r && sc.X + sc.Width >= l && sc.Y <= b && sc.Y + sc.Height >= t)
                    Scene[s].Active = false;
            }
        }
        for (int i = 1; i <= numWorldLevels; i++)
            WorldLevel[i].Active = true;
    }

    SetupPlayers();

    if (!StartLevel.empty() || !FileRecentSubHubLevel.empty())
    {
        PlaySound(Sfx::LevelEnter);
        LevelSelect = false;
        SoundPause[Sfx::Cursor] = 200;
        ResetSoundFX();
        ClearLevel();

        const std::string file = FileRecentSubHubLevel.empty() ? StartLevel : FileRecentSubHubLevel;
        const std::string levelPath = episodeLevelPath(ep->WorldPath, file);
        if (!levelPath.empty() && openEpisodeLevel(levelPath))
            GameThing(1000, 3);
        else
        {
            ReportLoadFailure(levelPath.empty() ? file : levelPath, false);
            LevelSelect = true;
            if (NoMap)
            {
                ErrorQuit = true;
                // a hub episode has nothing to play without its start level:
                // tested from the command line, the run fails as a level does
                if (commandLineTestRun())
                    setTestRunLoadFailed();
            }
        }
    }
}

bool episodeWorldEntry()
{
    if (ErrorQuit)
    {
        ErrorQuit = false;
        GameMenu = true;
        MenuMode = -1;
        MenuCursor = 0;
        return false;
    }

    gameMainServices().cheatsClearBuffer();
    for (int i = 1; i <= numPlayers; i++)
    {
        Player_t& p = Player[i];
        if ((p.Mount == 0 || p.Mount == 2) && OwedMount[i] > 0)
        {
            p.Mount = OwedMount[i];
            p.MountType = OwedMountType[i] > 0 ? OwedMountType[i] : 1;
        }
        OwedMount[i] = 0;
        OwedMountType[i] = 0;
    }

    if (!NoMap)
    {
        FileNameFull = FileNameFullWorld;
        FileName = FileNameWorld;
        FileNamePath = FileNamePathWorld;
        FileFormat = FileFormatWorld;
        FullFileName = FileNamePath + FileNameFull;
    }

    LevelServices_t& services = levelServices();
    LoadCustomConfig(FileNamePath, FileName);
    services.findCustomPlayers();
    services.loadCustomGFX();
    services.loadCustomSound();
    SetupPlayers();
    services.loadCustomFonts();
    if (!NoMap)
        FindWldStars();

    const bool direct =
        (!StartLevel.empty() && NoMap) || !GoToLevel.empty() || !FileRecentSubHubLevel.empty();
    if (!direct)
    {
        worldMapPrepare();
        return true;
    }

    if (NoMap)
        SaveGame();
    Player[1].ClimbTimer = 0;
    Player[2].ClimbTimer = 0;
    SoundPause[Sfx::Cursor] = 2000;
    LevelSelect = false;
    clearScreenNow();
    levelFlow().scriptReset();
    ResetSoundFX();
    ClearLevel();

    const SelectWorld_t* ep = currentEpisode();
    const std::string folder = ep ? ep->WorldPath : FileNamePathWorld;
    const bool fromWarp = !GoToLevel.empty();
    std::string file;
    if (fromWarp)
    {
        file = GoToLevel;
        GoToLevel.clear();
    }
    else if (!FileRecentSubHubLevel.empty())
        file = FileRecentSubHubLevel;
    else
        file = StartLevel;

    const std::string path = episodeLevelPath(folder, file);
    if (path.empty() || !openEpisodeLevel(path))
    {
        ReportLoadFailure(path.empty() ? file : path, false);
        if (!fromWarp)
        {
            GoToLevelNoGameThing = true;
            LevelSelect = true;
            ErrorQuit = true;
        }
        else
        {
            // the level pass still runs over what the load left: its start
            // checks say why it cannot start, and the failed start costs no
            // life (the players would fall out of an empty level instead)
            levelPassExpect();
        }
    }

    if (!GoToLevelNoGameThing)
        GameThing(1000, 3);
    else
        clearScreenNow();
    return false;
}

void StartBattleMode()
{
    resetSavedChars();
    s_InitPlayersFromCharSelect();
    for (int A = 1; A <= numPlayers; A++)
    {
        Player[A].State = 2;
        Player[A].Hearts = 2;
    }

    numStars = 0;
    Coins = 0;
    Score = 0;
    g_100s = 0;
    Lives = 99.0f;
    for (int A = 1; A <= maxPlayers; A++)
        BattleLives[A] = 3;

    LevelSelect = false;
    GameMenu = false;
    BattleMode = true;
    clearScreenNow();
    StopMusic();
    pumpEvents();
    if (!g_config.unlimited_framerate)
        frameClock().delayMs(500);
    levelFlow().scriptReset();
    ResetSoundFX();
    ClearLevel();

    if (NumSelectBattle <= 1)
    {
        g_MessageType = 2;
        MessageText = g_textBattleNoLevels;
        PauseGame(2, 0);
        ErrorQuit = true;
    }
    else if (selWorld == 1)
        selWorld = iRand(NumSelectBattle - 1) + 2;

    // an entry outside the list opens nothing (and is reported) instead of reading past it
    const bool known = selWorld >= 0 && static_cast<size_t>(selWorld) < SelectBattle.size();
    const std::string file = known ? SelectBattle[static_cast<size_t>(selWorld)].WorldFile : std::string();
    const std::string path =
        known ? SelectBattle[static_cast<size_t>(selWorld)].WorldPath + file : std::string();
    if (path.empty() || !openEpisodeLevel(path))
    {
        if (path.empty())
            MessageText = "File does not exist";
        ReportLoadFailure(file, false);
        ErrorQuit = true;
    }

    SetupPlayers();
    BattleIntro = 150;
    BattleWinner = 0;
    BattleOutro = 0;
}
