#pragma once
// The level mode's frame: one call runs one level frame (end of level, camera
// transition, battle intro or a normal frame), and the screen faders of the
// level that the frame advances.

#include <string>

// The end of a level and the level sequencing that follows it. The episode
// sequencing installs its own; the default ends the level mode the way a
// command-line test run ends: the level flag is left and the menu asked for.
class LevelFlow_t
{
public:
    virtual ~LevelFlow_t() = default;
    // the level-exit walk of the frame (runs while LevelMacro > 0)
    virtual void updateMacro() {}
    virtual void nextLevel();
    virtual void speedRunLeave() {}
    virtual void speedRunTick() {}
    // the script layer's frame and the editor's, when they exist
    virtual void scriptFrame() {}
    virtual void editorFrame() {}
};

void setLevelFlow(LevelFlow_t* flow);
LevelFlow_t& levelFlow();

void GameLoop();

void clearScreenFaders();
void updateScreenFaders();
