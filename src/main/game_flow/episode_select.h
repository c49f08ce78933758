#pragma once
// The episode being played, its save slot and the modal screen that runs.
// The front end fills the episode lists; the flow reads them.

#include <string>
#include <vector>

struct SelectWorld_t
{
    // the episode folder, ending with "/"
    std::string WorldPath;
    // the world-map file inside it
    std::string WorldFile;
    // the episode was made for this engine (its corrections on by default)
    bool bugfixes_on_by_default = false;
};

// Entry 0 is unused; selWorld indexes the entries from 1.
extern std::vector<SelectWorld_t> SelectWorld;
extern std::vector<SelectWorld_t> SelectBattle;
extern int selWorld;
// 0 none, 1..3 a save slot
extern int selSave;

// Codes of the modal screens that run inside the pause loop.
enum PauseCode
{
    PAUSE_NONE = 0,
    PAUSE_MENU = 1,
    PAUSE_MESSAGE = 2,
    PAUSE_DROPADD = 3,
    PAUSE_TEXTENTRY = 4,
    PAUSE_PROMPT = 5,
    PAUSE_OPTIONS = 6,
};

// The modal screen that runs (PAUSE_NONE when none).
extern int GamePaused;

// The main menu's page (-1 the title screen)
extern int MenuMode;
// The menu cursor of the main menu's page and the latches of menus and modal
// screens: confirm armed, back armed, the mouse button released.
extern int MenuCursor;
// the characters of players 1 and 2 the battle menu starts with
extern int PlayerCharacter;
extern int PlayerCharacter2;
extern bool MenuCursorCanMove;
extern bool MenuCursorCanMove_Back;
extern bool MenuMouseRelease;
// the mouse button and the scroll wheel were released since the last click
// (menus and the editor); every modal screen clears them when it closes
extern bool MouseRelease;
extern bool ScrollRelease;

// The episode entry selWorld points at, or nullptr when it points at none.
const SelectWorld_t* currentEpisode();
