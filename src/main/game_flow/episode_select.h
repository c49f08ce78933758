#pragma once
// The episode being played, its save slot and the modal screen that runs.
// The front end fills the episode lists; the flow reads them.

#include <string>
#include <vector>

struct SelectWorld_t
{
    // the display name: the title, or the file name when the title is empty
    std::string WorldName;
    // the episode folder, ending with "/"
    std::string WorldPath;
    // the world-map file inside it
    std::string WorldFile;
    // characters 1..5 (entries 0..4) blocked by the episode
    bool blockChar[5] = {false, false, false, false, false};
    // made for this engine: its corrections are on by default
    bool native = false;
    // found under a folder in which the editor may save
    bool editable = false;
    // the most recently played (or edited) entry of its list
    bool highlight = false;
    // a placeholder row that cannot be chosen
    bool disabled = false;
    // made for another branch of the engine family, or for a newer feature level
    bool incompatible = false;
};

// An entry for the episode folder `path` (ends with "/") and its world file.
SelectWorld_t makeEpisodeEntry(const std::string& path, const std::string& file, bool native = false);

// Entry 0 is unused; selWorld indexes the entries from 1.
extern std::vector<SelectWorld_t> SelectWorld;
extern std::vector<SelectWorld_t> SelectBattle;
// Entries of SelectBattle in use, the random-level entry 1 included (the
// battle scan fills both).
extern int NumSelectBattle;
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
// a click on a menu row this frame (cleared at the end of the title-screen frame)
extern bool MenuMouseClick;
// the mouse button and the scroll wheel were released since the last click
// (menus and the editor); every modal screen clears them when it closes
extern bool MouseRelease;
extern bool ScrollRelease;

// The episode entry selWorld points at, or nullptr when it points at none.
const SelectWorld_t* currentEpisode();
