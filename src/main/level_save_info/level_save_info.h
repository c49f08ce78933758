#pragma once
// Per-level save information of the episode: stars and medals a level holds,
// the medals collected, the best single-life set and the exits taken. Filled
// lazily from the level files, carried by the game save.

#include <cstdint>
#include <string>
#include <vector>

struct LevelHead;
struct LevelNPC;
struct LevelData;
struct GamesaveData;

struct LevelSaveInfo_t
{
    uint8_t max_stars = 0;
    // 0..8; 255 while the level file has not been read successfully
    uint8_t max_medals = 255;
    // bit i: medal i + 1
    uint8_t medals_got = 0;
    uint8_t medals_best = 0;
    // bit c - 1: won with exit code c
    uint16_t exits_got = 0;

    bool filled() const { return max_medals != 255; }
};

struct LevelSaveEntry_t
{
    // the level's file name with suffix, compared exactly
    std::string name;
    LevelSaveInfo_t info;
};

// A position in the table is a 16-bit index; 0xFFFF means none.
constexpr size_t maxLevelSaveEntries = 65535;
constexpr uint16_t LEVEL_SAVE_INFO_NONE = 0xFFFF;

// Grows at its end (addLevelSaveEntry) and is emptied with clearLevelSaveEntries;
// names are not changed in place, so that they are found in constant time.
extern std::vector<LevelSaveEntry_t> LevelSaveEntries;

// Position of the first entry named `name` exactly, or -1.
int findLevelSaveEntry(const std::string& name);
// Appends an entry and gives its position, or -1 when the table is full.
int addLevelSaveEntry(const std::string& name, const LevelSaveInfo_t& info);
void clearLevelSaveEntries();

// Fills one entry while a level file is read.
struct SaveInfoInit
{
    LevelSaveInfo_t* info = nullptr;
    // bit n - 1: medal number n counted
    uint8_t seen = 0;

    void begin(LevelSaveInfo_t* target);
    void on_error();
    void check_head(const LevelHead& head);
    void check_npc(const LevelNPC& npc);
};

// Star and medal counts of a level file, from its header and NPCs only
// (unfilled when the file cannot be read). The scratch record is not used.
LevelSaveInfo_t InitLevelSaveInfo(const std::string& path, LevelData& scratch);

// Stars collected in the level of this file name (its base name, any case).
uint8_t starsCollectedIn(const std::string& fileName);

// Points `index` at the entry named `target` when there is one. With
// `mayFill`, an entry that is missing or not filled yet is filled from the
// level file inside the episode folder (nothing when the file cannot be found
// or read, or the table is full).
void linkLevelSaveEntry(const std::string& target, uint16_t& index, bool mayFill, LevelData& scratch);

// The entry of the current level (FileNameFull), or nullptr.
LevelSaveInfo_t* CurSaveInfo();

void ImportLevelSaveInfo(const GamesaveData& save);
void ExportLevelSaveInfo(GamesaveData& save);

// Medals of the level being played, from life to life and checkpoint to checkpoint.
struct CurLevelMedals_t
{
    uint8_t max = 0;
    uint8_t prev = 0;
    uint8_t got = 0;
    uint8_t life = 0;
    uint8_t checkpoint = 0;

    void get(uint8_t i);
    bool gotten(uint8_t i) const;
    void on_any_death();
    void on_all_dead();
    void on_checkpoint();
    void reset_checkpoint();
    void resume_from_checkpoint();
    void reset_lvl();
    void prepare_lvl();
    void commit();
    // The current level's entry when it still has to be filled from its file
    // (created when missing and the table has room), else nullptr.
    LevelSaveInfo_t* should_initialize();
};

extern CurLevelMedals_t g_curLevelMedals;

// Records that the current level was won with exit `code` (1..16).
void CommitBeatCode(int code);

// Gives the unnumbered medals of the loaded level the free numbers 1..8, nearest first.
void OrderMedals();
