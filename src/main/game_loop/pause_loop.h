#pragma once
// The nested modal loop in which every modal screen runs (pause menu, message
// box, player drop/add, text entry, prompt, options): the world stands still
// but keeps being drawn, sounds and faders go on. Also the message box screen
// and the loops that wait for a level or editor fade to finish.

// The modal screens other subsystems own. The defaults stand for screens
// that do not exist yet: nothing to prepare, closed on their first frame.
class ModalScreens_t
{
public:
    virtual ~ModalScreens_t() = default;
    // prepares screen `code` (1 pause menu, 3 drop/add, 5 prompt, 6 options;
    // the caller of 4 prepared it); `legacyPause`: the legacy pause button
    virtual void init(int code, int plr, bool legacyPause) { (void)code, (void)plr, (void)legacyPause; }
    // one frame of screen `code`: 0 while it stays open, else the non-zero
    // value it closed with
    virtual int logic(int code, int plr)
    {
        (void)code, (void)plr;
        return 1;
    }
    // the prompt screen draws itself instead of the level
    virtual void renderPrompt() {}
    // the connection screen remembers the party (the characters players may
    // rejoin as); nothing without it
    virtual void saveChars() {}
};

// Installs the screens (not owned); nullptr restores the defaults.
void setModalScreens(ModalScreens_t* screens);
ModalScreens_t& modalScreens();

// Runs modal screen `code` until it closes and gives 0, or for the drop/add
// screen (3) the non-zero value its logic closed it with. `plr` is the player
// whose buttons control the screen, 0 for any.
int runPauseGame(int code, int plr);

// The gameplay core's modal back end of a running program: PauseGame runs the
// loop above, message boxes are the platform's.
class ModalBackend_t;
ModalBackend_t& pauseLoopModal();

void MessageScreen_Init();
// One frame of the message box; true when it closes.
bool MessageScreen_Logic(int plr);

// Draw-only frames until the level screen's fade completes.
void levelWaitForFade();
// The same for the editor, with the editor's drawing.
void editorWaitForFade();
