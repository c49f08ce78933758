#pragma once
// The main menu's lists of episodes and battle levels. Entries come from the
// world and level files' headers alone; index 0 of every list is a default
// entry. The menu reads them only while no scan runs (`loading` is 0).

#include <atomic>
#include <string>
#include <vector>

#include "main/game_flow/episode_select.h"

// episodes for the editor, followed by the editor's special rows
extern std::vector<SelectWorld_t> SelectWorldEditable;
// entries in use (the list's size minus its default entry)
extern int NumSelectWorld;
extern int NumSelectWorldEditable;

// non-zero while a scan runs; the scan's work items found and done
extern std::atomic<int> loading;
extern std::atomic<int> loadingProgrssMax;
extern std::atomic<int> loadingProgrss;

// the 0-based row of the recently played entry of the current list, -1 none
extern int menuRecentEpisode;
// the list's first visible entry (1-based)
extern int worldCurs;

// The texts of the lists' placeholder and special rows.
struct EpisodeListTexts_t
{
    // "menu.game.gameNoEpisodesToPlay"
    std::string noEpisodes = "<No episodes to play>";
    // "menu.game.gameNoBattleLevels"
    std::string noBattleLevels = "<No battle levels>";
    // "menu.game.gameBattleRandom"
    std::string battleRandom = "Random Level";
    // "menu.editor.battles"
    std::string editorBattles = "<Battle Levels>";
    // "menu.editor.newWorld"
    std::string editorNewWorld = "<New World>";
};
extern EpisodeListTexts_t g_episodeListTexts;

// Reads the header of the world file folder + file and adds its entry (to
// the editor's list too when editable). A header that cannot be read adds
// nothing.
void s_LoadSingleWorld(const std::string& folder, const std::string& file, bool editable);

// Completes the episode lists: the placeholder row, the order by name, the
// editor's special rows, the recent entry; then `loading` becomes 0.
void s_FinishFindWorlds();

// The episode lists of one given world file (a world named at start).
void LoadSingleWorld(const std::string& path);
