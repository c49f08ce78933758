#pragma once
// The level mode's frame: one call runs one level frame (end of level, camera
// transition, battle intro or a normal frame), and the screen faders of the
// level that the frame advances.

#include <string>

// The level sequencing around the frame. The default runs the exit walk,
// NextLevel, the speed-run timer, the script layer and the slot save; the
// editor's step (magic hand) is the program's to fill and does nothing here.
class LevelFlow_t
{
public:
    virtual ~LevelFlow_t() = default;
    // the level-exit walk of the frame (runs while LevelMacro > 0)
    virtual void updateMacro();
    virtual void nextLevel();
    virtual void speedRunLeave();
    virtual void speedRunTick();
    // the script layer's frame and its reset, and the editor's frame
    virtual void scriptFrame();
    virtual void scriptReset();
    virtual void editorFrame() {}
    // writes the selected save slot (SaveGame)
    virtual void saveGame();
};

void setLevelFlow(LevelFlow_t* flow);
LevelFlow_t& levelFlow();

void GameLoop();

// The frame's controls; a lost or missing device turns the reconnect overlay
// on, which then binds the first device pressed. The level frame (and the
// world map's) may open the connection screen first; the modal loop may not.
void updateControlsAndReconnect(bool mayOpenConnectScreen);

void clearScreenFaders();
void updateScreenFaders();
