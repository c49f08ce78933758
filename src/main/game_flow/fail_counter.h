#pragma once
// The fail counter: how often each level of an episode was failed, per save
// slot, kept in "fails-{slot}.rip" beside the save. A death is counted when it
// is final; the level start and the level clearing open and close the counter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DeathRecord
{
    // the level's file name with its suffix
    std::string levelName;
    int32_t count = 0;
};

class DeathCounter
{
public:
    // What the HUD shows, measured again only when a number or the title changed.
    struct CachedPrint
    {
        int32_t cachedLevel = -1;
        int32_t cachedTotal = -1;
        // pixel width of countText
        int32_t countWidth = 0;
        int32_t font = 3;
        std::string countText;
        int32_t titleWidth = 0;
        // the identity of the title text last measured
        const char* titleData = nullptr;
        size_t titleSize = 0;

        void syncCache(int32_t level, int32_t total);
        void syncCache(const std::string& title);
    };

    CachedPrint print;
    bool fileOk = false;
    bool enabled = false;
    int32_t totalFails = 0;
    int32_t levelFails = 0;
    // in file order; new levels are appended
    std::vector<DeathRecord> records;
    // the counter file; empty while the counter is not set up
    std::string path;

    // Chooses the slot's file (moving an older name to it) and reads it.
    void init();
    // Reads the file at `path`, creating an empty counter file when missing.
    bool TryLoadStats();
    // Writes the whole counter file (never half: the old file stays until the
    // new one is complete).
    bool TrySave();
    void AddDeath(const std::string& levelName, int n);
    // One fail of the current level (FileNameFull); `save` writes and recounts.
    void MarkDeath(bool save);
    void Recount();
    void ClearRecords();
    void quit();
    // The level's and the total fails under the title, in viewport `camera`.
    // Drawn by the HUD, which defines it (graphics/hud/fail_counter_hud.cpp).
    void Draw(int camera);

    // The file's bytes for these records, and the records of a file's bytes
    // (false when the file is of an older kind or too short for a version;
    // `name` is the file's, for the log).
    static std::string encode(const std::vector<DeathRecord>& records);
    static bool decode(const std::string& bytes, std::vector<DeathRecord>& records, const std::string& name);
};

extern DeathCounter gDeathCounter;
// a script switched the counter's display on
extern bool gEnableDemoCounterByVC;

// The counter's part of a level start (normal play with fail tracking: the
// counter is set up and recounted) and of a level clearing (it is closed).
void failCounterLevelStart();
void failCounterLevelReset();
