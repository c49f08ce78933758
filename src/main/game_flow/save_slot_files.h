#pragma once
// The files of an episode's save slots: reading a slot, the main menu's slot
// summaries, and copying and erasing slots. A slot is "save{N}.savx" with its
// side files (play time, fails, deaths, demos) in the episode's save folder,
// or an older "save{N}.sav" in the episode folder that a "save{N}.nosave"
// marker in the save folder masks.

#include <cstdint>
#include <string>

#include "RangeArr/range_arr.h"
#include "globals/misc_records.h"
#include "main/game_flow/episode_select.h"

struct GamesaveData;
struct saveCharState;

// The main menu's summary of one slot.
struct SaveSlotInfo_t
{
    // total play time in frames (0 when unknown or not trusted)
    int64_t Time = 0;
    bool FailsEnabled = false;
    int32_t Fails = 0;
    int32_t Score = 0;
    // 1 modern, 2 classic, 3 vanilla, -n speed-run mode n; 0 nothing stored
    int32_t Mode = 0;
    // characters 1..5
    SavedChar_t SavedChar[6] = {};
    // percentage of the episode done; -1: the slot is empty
    int32_t Progress = -1;
    int32_t Stars = 0;
    int32_t Lives = 3;
    int32_t Hundreds = 0;
    int32_t Coins = 0;
};

extern RangeArr<SaveSlotInfo_t, 1, 3> SaveSlotInfo;

// The file names of a slot, "{0}" standing for the slot number.
constexpr const char* c_slotSaveFile = "save{0}.savx";
constexpr const char* c_slotMarkerFile = "save{0}.nosave";
constexpr const char* c_slotTimersFile = "timers{0}.ini";
constexpr const char* c_slotFailsFile = "fails-{0}.rip";
constexpr const char* c_slotDeathsFile = "deaths-{0}.rip";
constexpr const char* c_slotDemosFile = "demos-{0}.dmo";
// what the marker says, byte for byte
extern const char* const c_noSaveMarkerText;

// A slot file of the episode (below its save folder).
std::string slotFilePath(const SelectWorld_t& episode, int slot, const char* pattern);
// The older save of a slot, inside the episode folder itself.
std::string legacySlotPath(const SelectWorld_t& episode, int slot);

enum class SlotRead
{
    empty,
    read,
    // a file is there and could not be read (the record holds the error)
    broken
};

// Reads a slot: its ".savx", else the older save unless the marker masks it.
// A ".savx" that cannot be read falls back to the older save the same way.
// `path` is the ".savx" path.
SlotRead readSaveSlot(const SelectWorld_t& episode, int slot, GamesaveData& data, std::string& path);

// The default saved state of character c.
SavedChar_t defaultSavedChar(int c);
// One saved character of a save record, its values checked.
void s_LoadCharacter(SavedChar_t& out, const saveCharState& in);

// Fills SaveSlotInfo[1..3] for the episode SelectWorld[selWorld], after the
// stale temporaries of its save folder are collected.
void FindSaves();

// A save killed while it wrote leaves its temporary file beside the slot's
// files ("<file>.<process>-<n>.tmp"), and a slot that is never saved again
// would keep it for good: the temporaries of the save writers' files in the
// episode's save folder that no writer holds any more are removed (other
// names stay). Run when the slots are read and before each save.
void collectStaleSaveTemporaries(const SelectWorld_t& episode);
// The same for one save folder.
void collectStaleSaveFolderTemporaries(const std::string& folder);
// The summary of one slot (FindSaves' step for each slot).
SaveSlotInfo_t readSlotSummary(const SelectWorld_t& episode, int slot);

// Copies slot `from` of episode SelectWorld[world] over slot `to`. The target's
// files are replaced only when every file copied; a side file the source lacks
// is removed from the target. False after a logged failure (see
// lastSaveSlotError), with the target as it was.
bool CopySave(int world, int from, int to);
// Copies one slot file whose name is `pattern` with the slot number.
bool copySaveFile(const SelectWorld_t& world, const char* pattern, int from, int to);
// Erases a slot's files (all or none) and masks an older save of the slot.
bool DeleteSave(int world, int slot);

// What the last failed copy or erase could not do ("" after a success).
const std::string& lastSaveSlotError();
