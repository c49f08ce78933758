#pragma once
// The level mode's frame: one call runs one level frame (end of level, camera
// transition, battle intro or a normal frame), and the screen faders of the
// level that the frame advances.

#include <string>

// The level sequencing around the frame. The default runs the exit walk,
// NextLevel, the speed-run timer, the script layer and the slot save; the
// editor's steps (the magic hand's editing, its quit question, the editor
// behind a modal screen) are the program's to fill and do nothing here.
class LevelFlow_t
{
public:
    virtual ~LevelFlow_t() = default;
    // the level-exit walk of the frame (runs while LevelMacro > 0)
    virtual void updateMacro();
    virtual void nextLevel();
    virtual void speedRunLeave();
    virtual void speedRunTick();
    // the script layer's frame, its start with a level and its reset
    virtual void scriptFrame();
    virtual void scriptLoad();
    virtual void scriptReset();
    // the editor's frame
    virtual void editorFrame() {}
    // a quit asked of the program waits for the editor's question about
    // unsaved work (a test play started from the editor ends first)
    virtual bool editorQuitPending() { return false; }
    // a modal screen over the editor closed; `lastOpen`: no other one is
    // open behind it
    virtual void editorModalClosed(bool lastOpen) { (void)lastOpen; }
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
