/*
 * Runs the world map one frame at a time, along with its timed waits. WorldLoop draws the map and
 * reads the controls, applies the result of the level just left, then either moves the marker
 * along the step under way or handles a standing frame, where steering, level entry, jumps and
 * automatic walking are decided. The parts share state through globals: WorldPlayer[1] holds the
 * marker and its step, while curWorldLevel and LevelBeatCode carry a level's outcome back to the
 * map. Steering is acted on only between steps, never in the middle of one.
 */
#include "main/game_loop/world_loop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "FileUtils/dirlist_ci.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "control/controls.h"
#include "editor/interprocess/integrator.h"
#include "core/events.h"
#include "gameplay/host.h"
#include "gameplay/modal.h"
#include "globals/controls_t.h"
#include "globals/folder_lists.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "graphics/level_draw/enter_screen.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/world_map_draw.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_pass.h"
#include "main/game_loop/pause_loop.h"
#include "player/player_join.h"
#include "main/game_loop/save_slots.h"
#include "main/game_loop/test_run.h"
#include "main/level_file/level_load.h"
#include "main/speed_run/speed_run.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "main/world_file/world_paths.h"
#include "sound/sound.h"

namespace
{
// The margin handed to the tree queries. A query result is not taken as an overlap: the callers
// test each one again with CheckCollision.
constexpr double c_margin = 16.0;
// frames a revealed step is seen
constexpr int c_revealFrames = 24;
// a jump may land this far beyond the map's objects, no farther
constexpr double c_jumpReach = 2048.0;

void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

void yieldFrame()
{
    // The waiting loops give up a millisecond per turn instead of spinning, except when the frame
    // rate is unlimited.
    if (!g_config.unlimited_framerate)
        frameClock().delayMs(1);
}

// The music boxes under the marker start their music; true when one did.
bool s_worldUpdateMusic()
{
    const Location_t box = WorldPlayer[1].Location;
    bool started = false;
    for (WorldMusicRef_t r : treeWorldMusicQuery(box, SORTMODE_NONE, c_margin))
    {
        const WorldMusic_t& m = WorldMusic[r];
        if (!CheckCollision(box, static_cast<Location_t>(m.Location)))
            continue;
        // A box whose music is already current is passed over, so standing on it does not restart
        // the track every frame.
        if (g_isWorldMusicNotSame(m))
        {
            g_playWorldMusic(m);
            started = true;
        }
    }
    return started;
}

void clearPlayerMotion()
{
    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        p.Bumped = false;
        p.PushSpeedX = 0;
        p.MayFly = false;
        p.Flying = false;
        p.Effect = 0;
        p.Effect2 = 0;
        p.FlightTimer = 0;
        p.SwipeTimer = 0;
        p.Statue = false;
    }
}

// The marker's frame pair of a direction: up 6-7, right 2-3, down 0-1, left 4-5.
int framePairStart(int dir)
{
    switch (dir)
    {
    case WORLD_DIR_UP:
        return 6;
    case WORLD_DIR_RIGHT:
        return 2;
    case WORLD_DIR_LEFT:
        return 4;
    default:
        return 0;
    }
}

void walkStep(WorldPlayer_t& w, bool fastMove)
{
    w.FrameTimer++;
    if (w.FrameTimer > 7)
    {
        w.FrameTimer = 0;
        w.Frame++;
    }
    // Keeps the picture inside the pair of the direction. Walking right has the pair 2-3: a Frame
    // of 0 becomes 3, and a Frame that has counted up to 4 goes back to 2.
    const int first = framePairStart(w.StepDir);
    if (w.Frame < first)
        w.Frame = first + 1;
    else if (w.Frame > first + 1)
        w.Frame = first;

    // Both speeds divide 32, so a step ends exactly one tile further on, after 16 frames at 2 or 8
    // frames at 4. A speed of 3 would stop at 33 and leave the marker off the grid.
    const int speed = (fastMove || WalkAnywhere) ? 4 : 2;
    switch (w.StepDir)
    {
    case WORLD_DIR_UP:
        w.Location.Y -= speed;
        break;
    case WORLD_DIR_LEFT:
        w.Location.X -= speed;
        break;
    case WORLD_DIR_DOWN:
        w.Location.Y += speed;
        break;
    case WORLD_DIR_RIGHT:
        w.Location.X += speed;
        break;
    default:
        break;
    }
    w.StepProgress += speed;
    if (w.StepProgress > 31)
    {
        // The direction is saved before StepDir is cleared, because PlayerPath needs it to avoid
        // turning back. StepDone tells the next standing frame that a step has just ended.
        w.LastStepDir = w.StepDir;
        w.StepDir = 0;
        w.StepProgress = 0;
        w.StepDone = 1;
    }
}

bool activePathAt(const Location_t& probe, int sort)
{
    for (WorldPathRef_t r : treeWorldPathQuery(probe, sort, c_margin))
    {
        const WorldPath_t& p = WorldPath[r];
        if (p.Active && CheckCollision(probe, static_cast<Location_t>(p.Location)))
            return true;
    }
    return false;
}

bool activeLevelAt(const Location_t& probe, int sort)
{
    for (WorldLevelRef_t r : treeWorldLevelQuery(probe, sort, c_margin))
    {
        const WorldLevel_t& l = WorldLevel[r];
        if (l.Active && CheckCollision(probe, static_cast<Location_t>(l.Location)))
            return true;
    }
    return false;
}

// The result of the level just left: the exits it was left by open their paths.
void applyLevelResult(WorldPlayer_t& w)
{
    // Without a valid entrance there are no exits to look up, so the result is dropped.
    if (curWorldLevel < 1 || curWorldLevel > maxWorldLevels)
    {
        LevelBeatCode = 0;
        return;
    }
    const WorldLevel_t& level = WorldLevel[curWorldLevel];
    if (LevelBeatCode > 0)
    {
        s_worldUpdateMusic();
        worldResetSection();
        for (int d = WORLD_DIR_UP; d <= WORLD_DIR_RIGHT; d++)
        {
            // ExitPaths counts from 0 and directions from 1. A LevelBeatCode of 2 opens the
            // directions whose exit is 2, and those marked -1, which open on any positive code.
            const int exit = level.ExitPaths[d - 1];
            if (exit == LevelBeatCode || exit == -1)
            {
                w.LevelID = curWorldLevel;
                LevelPath(level, d, false);
            }
        }
        SaveGame();
        // Cleared once the result is applied and saved; left set, it would be applied and saved
        // again on the next frame.
        LevelBeatCode = 0;
    }
    else if (LevelBeatCode == -1)
    {
        s_worldUpdateMusic();
        worldResetSection();
        const Location_t box = w.Location;
        for (WorldLevelRef_t r : treeWorldLevelQuery(box, SORTMODE_NONE, c_margin))
        {
            if (CheckCollision(box, static_cast<Location_t>(WorldLevel[r].Location)))
            {
                // This result takes LevelID from the first entrance the marker overlaps, not from
                // curWorldLevel, and then opens all directions whatever their exit codes.
                w.LevelID = static_cast<int>(r);
                break;
            }
        }
        LevelPath(level, WORLD_DIR_ALL, false);
        SaveGame();
        LevelBeatCode = 0;
    }
}

void pauseChecks()
{
    if (SharedControls.Pause)
        PauseGame(PAUSE_MENU, 0);
    const int players = g_config.multiplayer_pause_controls ? numPlayers : 1;
    for (int A = 1; A <= players && A <= numPlayers; A++)
    {
        if (Player[A].Controls.Start && Player[A].StartReleased)
            PauseGame(PAUSE_MENU, 0);
    }
}

void altJumpAsJump()
{
    Player_t& p = Player[1];
    if (p.Controls.AltJump)
    {
        // One press counts as Jump for a single frame. The flag stays down until the button is let
        // go, so holding it does not enter again.
        if (p.AltJumpReleased)
        {
            p.Controls.Jump = true;
            p.AltJumpReleased = false;
        }
    }
    else
        p.AltJumpReleased = true;
}

// The first held direction, and whether the marker may step that way.
bool steer(WorldPlayer_t& w, const Location_t& probe)
{
    const Controls_t& c = Player[1].Controls;
    // With several directions held, the order here decides: up and left together give up.
    const int d = c.Up      ? WORLD_DIR_UP
                  : c.Left  ? WORLD_DIR_LEFT
                  : c.Down  ? WORLD_DIR_DOWN
                  : c.Right ? WORLD_DIR_RIGHT
                            : 0;
    if (d == 0)
        return false;

    Location_t moved = probe;
    if (d == WORLD_DIR_UP)
        moved.Y -= 32;
    else if (d == WORLD_DIR_LEFT)
        moved.X -= 32;
    else if (d == WORLD_DIR_DOWN)
        moved.Y += 32;
    else
        moved.X += 32;

    if (activePathAt(moved, SORTMODE_ID) || activeLevelAt(moved, SORTMODE_ID) || WalkAnywhere)
    {
        w.StepDir = d;
        return true;
    }
    // A refused step also clears StepDone, which keeps the automatic walk from taking over in this
    // frame. The result is still true because a direction was held; the caller tells the two cases
    // apart by StepDir, which is still 0 here.
    w.StepDone = 0;
    PlaySound(Sfx::Refused);
    SoundPause[Sfx::Refused] = 2;
    return true;
}

void focusedFade(int step, int from, int to, double x, double y)
{
    g_worldScreenFader.setupFader(step, from, to, ScreenFader::S_RECT, true, static_cast<int>(x),
                                  static_cast<int>(y), 1);
}

double markerCenterX()
{
    const Location_t& l = WorldPlayer[1].Location;
    return l.X + l.Width / 2;
}

// Enters the level of the entrance; true when it was entered (or failed to open).
bool enterLevel(int index)
{
    WorldLevel_t& l = WorldLevel[index];
    // A copy, so that the added suffix does not end up in the map's own record.
    std::string name = l.FileName;
    addMissingLvlSuffix(name);
    const std::string path = g_dirEpisode.resolveFileCaseExistsAbs(name);
    if (path.empty())
    {
        pLogWarning("Level file name \"%s\" at %d x %d (id=%d) was not found (directory %s)", name.c_str(),
                    l.Location.X, l.Location.Y, index, g_dirEpisode.getCurDir().c_str());
        // Nothing has been changed yet, so enterOrJump can go on to the next entrance under the
        // marker.
        return false;
    }

    if (SwapCharAllowed())
    {
        pLogDebug("Save drop/add characters configuration at WorldLoop()");
        modalScreens().saveChars();
    }
    StartWarp = l.StartWarp;
    StopMusic();
    PlaySound(Sfx::LevelEnter);
    if (g_config.enable_inter_level_fade_effect)
    {
        focusedFade(2, 0, 65, markerCenterX(), getWorldPlayerCenterY());
        worldWaitForFade(-1);
    }
    SoundPause[Sfx::Cursor] = 200;
    // Remembered for the return to the map, where applyLevelResult looks up the exits of this
    // entrance.
    curWorldLevel = index;
    LevelSelect = false;
    delayedMusicReset();
    ClearLevel();
    // the level pass plays what the load left, a failed load too: its start
    // checks stop a level that cannot start before any frame of it runs
    const bool opened = OpenLevel(path);
    levelPassExpect();
    if (!opened)
    {
        delayedMusicStart();
        ReportLoadFailure(name, false);
        ErrorQuit = true;
    }
    GameThing(1000, 3);
    return true;
}

// A jump to another map position; true when the marker moved.
bool jumpTo(const WorldLevel_t& l)
{
    // A target of -1 keeps that coordinate: JumpToX -1 with JumpToY 640 moves the marker only
    // vertically.
    const double x = l.JumpToX != -1 ? l.JumpToX : WorldPlayer[1].Location.X;
    const double y = l.JumpToY != -1 ? l.JumpToY : WorldPlayer[1].Location.Y;
    // Checked before the music stops or the marker moves, so a refused jump leaves the map as it
    // was.
    if (!worldJumpTargetUsable(x, y))
    {
        pLogWarning("World map: a jump to %g x %g lies outside the map; it is ignored", x, y);
        return false;
    }

    StopMusic();
    PlaySound(Sfx::Pipe);
    if (g_config.enable_inter_level_fade_effect)
        focusedFade(3, 0, 65, markerCenterX(),
                    WorldPlayer[1].Location.Y + WorldPlayer[1].Location.Height / 2);
    // A positive count waits by frames, not by the fader: 65 gives 66 map frames, even when the
    // fade effect is off.
    worldWaitForFade(65);

    WorldPlayer_t& w = WorldPlayer[1];
    if (l.JumpToX != -1)
        w.Location.X = l.JumpToX;
    if (l.JumpToY != -1)
        w.Location.Y = l.JumpToY;
    worldResetSection();
    // The next frame treats the jump like a level left by exit 6, so an entrance reached below
    // opens its directions marked 6 or -1.
    LevelBeatCode = 6;

    const Location_t box = w.Location;
    for (WorldLevelRef_t r : treeWorldLevelQuery(box, SORTMODE_ID, c_margin))
    {
        WorldLevel_t& t = WorldLevel[r];
        if (!CheckCollision(box, static_cast<Location_t>(t.Location)))
            continue;
        t.Active = true;
        curWorldLevel = static_cast<int>(r);
    }

    if (g_config.enable_inter_level_fade_effect)
        focusedFade(3, 65, 0, markerCenterX(), w.Location.Y + w.Location.Height / 2);
    return true;
}

// Jump enters what lies under the marker; true when a map position jump happened.
bool enterOrJump(const Location_t& probe)
{
    bool jumped = false;
    // Collected before acting, because jumpTo moves the marker and runs a query of its own.
    std::vector<int> under;
    for (WorldLevelRef_t r : treeWorldLevelQuery(probe, SORTMODE_ID, c_margin))
    {
        if (CheckCollision(probe, static_cast<Location_t>(WorldLevel[r].Location)))
            under.push_back(static_cast<int>(r));
    }

    // Entering a level ends the loop, but a position jump does not. jumpTo stands first in its ||
    // expression so that an earlier jump cannot cause a later one to be skipped.
    for (int i : under)
    {
        const WorldLevel_t& l = WorldLevel[i];
        // A bare suffix counts as no name, which leaves the entrance free to act as a position
        // jump.
        const bool named = !l.FileName.empty() && l.FileName != ".lvl" && l.FileName != ".lvlx";
        if (named)
        {
            if (enterLevel(i))
                break;
        }
        else if (l.JumpToX != -1 || l.JumpToY != -1)
            jumped = jumpTo(l) || jumped;
    }
    return jumped;
}

void standingFrame(WorldPlayer_t& w, bool fastMove)
{
    const Location_t probe = worldProbe(w.Location, 0);
    // Refreshed before PlayerPath is called below, since that does not walk on from a level
    // entrance.
    w.LevelID = worldLevelUnderMarker(w);

    pauseChecks();
    if (g_config.multiplayer_pause_controls)
        altJumpAsJump();

    bool chosen = steer(w, probe) && w.StepDir > 0;
    bool jumped = false;
    const Controls_t& c = Player[1].Controls;
    const bool anyDirection = c.Up || c.Left || c.Down || c.Right;
    if (!anyDirection && c.Jump && Player[1].StartReleased)
        jumped = enterOrJump(probe);

    // The last step has just ended and no direction was taken. With fast move the path may supply
    // the next step; if it does not, or fast move is off, the marker comes to rest with a sound.
    if (w.StepDone == 1 && !chosen)
    {
        if (fastMove)
            PlayerPath(w);
        chosen = w.StepDir > 0;
        if (!chosen)
        {
            w.StepDone = 0;
            PlaySound(Sfx::Cursor);
        }
    }
    if (!chosen)
    {
        // At rest, the left and right pairs fall back to their first picture; the up and down
        // pairs stay as they are.
        if (w.Frame == 5)
            w.Frame = 4;
        else if (w.Frame == 3)
            w.Frame = 2;
    }

    // Cleared only after PlayerPath has used it.
    w.LastStepDir = 0;
    worldCheckSection(w);
    // jumpTo stopped the music. If no box starts a different one, as when the target lies in an
    // area with the same music, the current track has to be started again.
    if (!s_worldUpdateMusic() && jumped)
        StartMusic(curWorldMusic, 0);
    if (delayMusicIsSet())
        delayedMusicStart();
}

// The extreme coordinates of the map's objects.
struct MapBounds_t
{
    // The limits start inverted, so the first object sets all four, and left greater than right
    // still means that nothing was added.
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    double bottom = std::numeric_limits<double>::lowest();

    void add(const Location_t& l)
    {
        left = std::min(left, l.X);
        top = std::min(top, l.Y);
        right = std::max(right, l.X + l.Width);
        bottom = std::max(bottom, l.Y + l.Height);
    }
};
} // namespace

bool g_isWorldMusicNotSame(const WorldMusic_t& box)
{
    if (curWorldMusic != box.Type)
        return true;
    // Custom music shares one type number, so two such boxes differ only by their file.
    return box.Type == CustomWorldMusicId() && GetS(box.MusicFile) != curWorldMusicFile;
}

void g_playWorldMusic(const WorldMusic_t& box)
{
    // File and type are both recorded, so g_isWorldMusicNotSame turns false for this box and it is
    // not started again next frame.
    curWorldMusicFile = GetS(box.MusicFile);
    // the music player records it too; the map's own state does not wait for it
    curWorldMusic = box.Type;
    StartMusic(box.Type, 0);
}

int worldLevelUnderMarker(const WorldPlayer_t& w)
{
    const Location_t probe = worldProbe(w.Location, 0);
    for (WorldLevelRef_t r : treeWorldLevelQuery(probe, SORTMODE_ID, c_margin))
    {
        if (CheckCollision(probe, static_cast<Location_t>(WorldLevel[r].Location)))
            return static_cast<int>(r);
    }
    return 0;
}

double getWorldPlayerCenterY()
{
    const WorldPlayer_t& w = WorldPlayer[1];
    const int h = worldPlayerFrameHeight(w.Type);
    // The frame's bottom sits 10 above the bottom of the marker's box, and half the height is
    // rounded down. With Y 100, Height 32 and a frame height of 45 this gives 132 - 10 - 22 = 100.
    return w.Location.Y + w.Location.Height - 10 - h / 2;
}

bool worldJumpTargetUsable(double x, double y)
{
    // Comes first because an empty map accepts every point that gets past this test.
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    MapBounds_t b;
    for (int i = 1; i <= numTiles; i++)
        b.add(static_cast<Location_t>(Tile[i].FullLocation()));
    for (int i = 1; i <= numScenes; i++)
        b.add(static_cast<Location_t>(Scene[i].FullLocation()));
    for (int i = 1; i <= numWorldPaths; i++)
        b.add(static_cast<Location_t>(WorldPath[i].Location));
    for (int i = 1; i <= numWorldLevels; i++)
        b.add(static_cast<Location_t>(WorldLevel[i].Location));
    if (b.left > b.right)
        return true;
    // With the rightmost object ending at 800, an x of 2848 is still taken and 2849 is not.
    return x >= b.left - c_jumpReach && x <= b.right + c_jumpReach && y >= b.top - c_jumpReach &&
           y <= b.bottom + c_jumpReach;
}

void worldResetSection()
{
    worldCheckSection(WorldPlayer[1]);
    // Cleared after the section check, so a value set there does not last, and the camera is then
    // placed directly.
    qScreen = false;
    GetvScreenWorld(vScreen[1]);
}

void PlayerPath(WorldPlayer_t& player)
{
    if (player.LevelID != 0)
        return;
    const Location_t probe = worldProbe(player.Location, 0);
    if (activeLevelAt(probe, SORTMODE_NONE))
    {
        player.StepDir = 0;
        return;
    }

    int ways = 0;
    // A direction is skipped when it shares the parity of the last step without being that step.
    // After 1, direction 3 is left out while 1, 2 and 4 are tried. LastStepDir must therefore
    // still hold the step just made.
    for (int d = WORLD_DIR_UP; d <= WORLD_DIR_RIGHT; d++)
    {
        // never back the way it came: the reverse has the other parity
        if (d != player.LastStepDir && (d % 2) == (player.LastStepDir % 2))
            continue;
        const Location_t moved = worldProbe(player.Location, d);
        if (activePathAt(moved, SORTMODE_NONE) || activeLevelAt(moved, SORTMODE_NONE))
        {
            player.StepDir = d;
            ways++;
        }
    }
    // Each open way overwrote StepDir, so with more than one the choice is withdrawn and left to
    // the player. With none, StepDir keeps the value it came in with.
    if (ways > 1)
        player.StepDir = 0;
}

void PathWait()
{
    resetFrameTimer();
    int frames = 0;
    while (frames < c_revealFrames)
    {
        pumpEvents();
        if (canProceedFrame())
        {
            speedRun_tick();
            UpdateGraphics2(false);
            UpdateSound();
            g_worldScreenFader.update();
            if (delayMusicIsSet())
                delayedMusicStart();
            computeFrameTime1();
            pumpEvents();
            computeFrameTime2();
            frames++;
        }
        // a closed window does not wait for a long reveal
        if (!GameIsActive)
            break;
        yieldFrame();
    }
    resetFrameTimer();
}

void worldWaitForFade(int count)
{
    // The mode is fixed here, before count changes: 0 or less watches the fader, a positive value
    // only counts frames.
    const bool untilFaded = count <= 0;
    while (untilFaded ? !g_worldScreenFader.isComplete() : count >= 0)
    {
        if (!GameIsActive)
            return;
        pumpEvents();
        if (canProceedFrame())
        {
            computeFrameTime1();
            UpdateGraphics2(false);
            UpdateSound();
            pumpEvents();
            computeFrameTime2();
            g_worldScreenFader.update();
            // Stopping at -1 ends a counted wait and keeps the number from running ever lower
            // while a long fade is watched.
            count = std::max(count - 1, -1);
        }
        yieldFrame();
    }
    pumpEvents();
    GraphicsClearScreen();
}

void WorldLoop()
{
    const bool fastMove = g_config.world_map_fast_move;
    if (SingleCoop > 0)
        SingleCoop = 1;
    vScreen_t& v1 = vScreen[1];
    v1.smoothX = 0;
    v1.smoothY = 0;
    v1.smoothDelay = 0;
    if (g_ClonedPlayerMode)
    {
        g_ClonedPlayerMode = false;
        numPlayers = static_cast<int>(Controls::g_InputMethods.size());
    }
    // Also bounds the count just taken from the input methods: none connected still gives one
    // player, and six give four.
    numPlayers = std::clamp(numPlayers, 1, 4);
    for (int A = 1; A <= numPlayers; A++)
    {
        if (Player[A].Mount == 2)
            Player[A].Mount = 0;
    }

    speedRun_tick();
    Integrator::sync();
    UpdateGraphics2(false);
    updateControlsAndReconnect(true);
    UpdateSound();
    g_worldScreenFader.update();

    WorldPlayer_t& w = WorldPlayer[1];
    if (curWorldLevel > 0)
        applyLevelResult(w);
    else
        LevelBeatCode = 0;

    clearPlayerMotion();

    // A step under way takes the rest of the frame, so pausing, entering and the standing frame's
    // music check wait until it ends.
    if (w.StepDir > 0)
    {
        walkStep(w, fastMove);
        return;
    }
    if (w.StepDir < 0)
        return;
    standingFrame(w, fastMove);
}

void worldMapPrepare()
{
    ResetSoundFX();
    setMusicStartDelay();
    worldResetSection();
    if (curWorldMusic > 0)
        StartMusic(curWorldMusic, 0);

    resetFrameTimer();
    speedRun_resetCurrent();
    GoToLevelNoGameThing = false;
    FileRecentSubHubLevel.clear();

    UpdateGraphics2(true);
    resetFrameTimer();

    if (g_config.enable_inter_level_fade_effect)
        g_worldScreenFader.setupFader(4, 65, 0, ScreenFader::S_FADE, false, -1, -1, -1);
    else
        g_worldScreenFader.clearFader();
    worldResetSection();
}
