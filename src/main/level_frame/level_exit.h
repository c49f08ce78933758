#pragma once

struct LevelFrameSteps_t;
// The level's exit walks, the frames after a player reached an exit (while
// LevelMacro is set), below the drawing, the input devices and the audio.

// What an exit leaves to the program around its rules; a null step is left
// out.
struct LevelExitSteps_t
{
    // as an exit begins, the external editor learns the players' set-up
    void (*reportPlayers)() = nullptr;
    // the keyhole exit's own paced loop: each of its frames reads the
    // controls, then runs `levelKeyholeExitFrame`
    void (*keyholeExit)() = nullptr;
    // the final exit of an episode outside test play: the game is beaten and
    // its slot saved
    void (*beatTheGame)() = nullptr;
    // at the level's end: the speed-run statistics are saved
    void (*saveSpeedRunStats)() = nullptr;
    // at the end of the exits that leave a cleared screen
    void (*clearScreen)() = nullptr;
};

// One frame of the exit walk under way (LevelMacro 1 to 7): the players walk
// off or stand, the counter advances, the fade starts and the level ends at
// the exit kind's frames.
void LevelExitWalk(const LevelExitSteps_t& steps);

// One paced frame of the keyhole exit, after its controls: the graphics logic
// pass with the frame's drawing, its sounds and the blocks' animation, then
// `frameEnd` (may be null) and the exit's count. True when the level ended.
bool levelKeyholeExitFrame(const LevelFrameSteps_t& frame, void (*frameEnd)(), const LevelExitSteps_t& steps);
