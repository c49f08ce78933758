/*
 * Holds the chosen episode, save slot, open modal screen and menu state as globals, with a lookup
 * for the current entry and a builder for new ones.
 */
#include "main/game_flow/episode_select.h"

std::vector<SelectWorld_t> SelectWorld;
std::vector<SelectWorld_t> SelectBattle;
int NumSelectBattle = 0;
int selWorld = 0;
int selSave = 0;
int GamePaused = PAUSE_NONE;
int MenuMode = -1;
int MenuCursor = 0;
int PlayerCharacter = 0;
int PlayerCharacter2 = 0;
bool MenuCursorCanMove = false;
bool MenuCursorCanMove_Back = false;
bool MenuMouseRelease = false;
bool MenuMouseClick = false;
bool MouseRelease = false;
bool ScrollRelease = false;

const SelectWorld_t* currentEpisode()
{
    // The range check precedes the cast, so a negative selWorld never becomes a huge index.
    if (selWorld < 1 || selWorld >= static_cast<int>(SelectWorld.size()))
        return nullptr;
    return &SelectWorld[static_cast<size_t>(selWorld)];
}

SelectWorld_t makeEpisodeEntry(const std::string& path, const std::string& file, bool native)
{
    SelectWorld_t e;
    e.WorldPath = path;
    e.WorldFile = file;
    e.native = native;
    return e;
}
