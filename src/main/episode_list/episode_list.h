#pragma once
// The main menu's lists of episodes and battle levels. Entries come from the
// world and level files' headers alone; index 0 of every list is a default
// entry. The scans run on a thread of their own and fill lists of their own;
// the menu takes them over (takeFinishedScan) once `loading` is 0, and reads
// the lists only then.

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

// What the lists ask of the translations. A null hook leaves the titles as
// the files give them.
struct EpisodeListHooks_t
{
    // replaces the title of the world file folder + file by the episode's own
    // translation of it; called on the scan's thread (a scan takes the hook
    // when it starts)
    void (*translateTitle)(const std::string& folder, const std::string& file, std::string& title) = nullptr;
};
extern EpisodeListHooks_t g_episodeListHooks;

// Reads the header of the world file folder + file and adds its entry (to
// the editor's list too when editable). A header that cannot be read, and
// anything but a regular file, adds nothing: false, and `reason` (when given)
// says why.
bool s_LoadSingleWorld(const std::string& folder, const std::string& file, bool editable,
                       std::string* reason = nullptr);

// Completes the episode lists: the placeholder row, the order by name, the
// editor's special rows, the recent entry of the menu's page; then `loading`
// becomes 0.
void s_FinishFindWorlds();

// The episode lists of one given world file (a world named at start). A
// world whose header cannot be read leaves the reason in MessageText.
void LoadSingleWorld(const std::string& path);

// The scans' bodies: every episode of the pack's "worlds/" and the user's
// episode folder, and every battle level of the pack's "battle/" and the
// user's battle folder. Each fills the lists of the scan and clears `loading`
// as its last step; takeFinishedScan hands them to the menu.
void FindWorlds();
void FindLevels();

// Start a scan on its thread "FindWorlds" or "FindLevels" (the one before is
// joined first). `page` is the menu page whose recent entry is marked.
void startFindWorlds(int page);
void startFindLevels();

// The lists of a finished scan become the menu's (with the recent row, the
// scroll and the cursor); false while a scan runs or when none waits.
bool takeFinishedScan();

// Waits for the scan thread to end (before the program ends).
void joinListScan();
