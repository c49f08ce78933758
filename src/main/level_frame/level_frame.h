#pragma once
// The rules of one level frame, in their order, below the drawing, the input
// devices and the audio. The level loop adds the frame's controls, drawing
// and sounds around them; a replay check or a benchmark runs them alone.

// What a level frame leaves to the program around its rules; a null step is
// left out.
struct LevelFrameSteps_t
{
    // the editor's update while the magic hand is on
    void (*editorFrame)() = nullptr;
    // the speed-run timer's tick
    void (*speedRunTick)() = nullptr;
    // whether this frame is drawn, asked before the graphics logic pass (a
    // frame that is not drawn refills no draw queue); null: drawn
    bool (*drawsThisFrame)() = nullptr;
    // the frame's drawing, right after the graphics logic pass
    void (*draw)() = nullptr;
    // the frame's sound timers: after the drawing, before the events
    void (*sound)() = nullptr;
};

enum class LevelFrameKind
{
    // a camera transition: the effects and the graphics only
    CameraTransition,
    // the battle intro: the graphics, the animation frames and its countdown
    BattleIntro,
    // every rule of the level ran
    Normal,
    // the keyhole exit started in the NPC pass: the rest of the frame waits
    // for the next one
    Stopped,
};

// The graphics logic pass (screens, cameras, the NPC screen rules), and the
// drawing right after it when the frame is drawn; nothing once the game ended.
void levelGraphicsPass(const LevelFrameSteps_t& steps);

// After the frame's controls and exit walk: the battle outro's count (its
// fade, then the level's end).
void levelBattleOutro();

// After a normal frame with no exit under way and a player alive: the pause
// menu when Start (or the shared pause) is pressed, or with a freeze cheat on
// the NPCs' freeze toggled; `freezeSounds` (may be null) holds or releases the
// level's sounds with it.
void levelPauseRequest(void (*freezeSounds)(bool frozen));

// A level error quits the level (exit code -1); true when it did.
bool levelErrorQuit();

// One frame of a level that is not ending (EndLevel is not set): in a normal
// frame the editor's update, the triggered events cleared, the layers, NPCs,
// blocks, effects and players, the speed-run tick, the graphics logic pass
// with the NPC screen rules (while a player lives or in battle), and the
// events. The screen faders and the pause request are the caller's.
LevelFrameKind LevelFrameRules(const LevelFrameSteps_t& steps);

// The steps of a level frame run without the drawing (a replay check): every
// frame counts what its views would show, as a drawn frame does, for the
// frame statistics a gameplay record holds; no pictures are loaded.
const LevelFrameSteps_t& headlessLevelFrameSteps();

// The players of a level run, 1 to 4, taken from the test-run players.
void levelRunPlayers(int players);

// The rules' start of a loaded level: no exit under way, the local screen
// shows exactly the run's players, the players stand at their start points,
// the canonical NPC set is made and the screens are set up.
void levelRunStart();

// The level run goes on: the level is not left and a player lives.
bool levelRunContinues();

// The level exit code of a level maker's test that restarts.
constexpr int c_restartTest = -2;

// No player lives: the death rules take a life and reload the level or leave
// it, in an episode and in a level maker's test alike (whose end then offers
// the restart in its menu).
void levelEveryonesDead();
