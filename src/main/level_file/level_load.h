#pragma once
// Turning one level file into the level state of the global arrays: the
// element callbacks store each element, the layer and event names they use
// are resolved afterwards, and the loaded level is prepared for play.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lvl_callbacks.h"
#include "main/level_save_info/level_save_info.h"

namespace Qel_FileFormats_misc
{
class TextInput;
}

// What one load carries from the first element to the last; the element
// callbacks get it as their user data. Provisional indices are positions in
// the name lists; final indices are those of Layer and Events.
struct LevelLoad
{
    std::vector<std::string> layerNames;
    std::vector<std::string> eventNames;
    std::vector<uint8_t> layerIndex;
    std::vector<uint8_t> eventIndex;
    SaveInfoInit saveInfo;
    uint8_t nextLayer = 0;
    uint8_t nextEvent = 0;

    LevelLoad();

    // Provisional index of a name (letter case ignored), recorded when new;
    // 255 for an empty name or when 255 names are recorded already.
    uint8_t FindLayer(const std::string& name);
    uint8_t FindEvent(const std::string& name);
    // Final index of a provisional one, the next free one when it has none yet.
    uint8_t FinalizeLayer(uint8_t provisional);
    uint8_t FinalizeEvent(uint8_t provisional);

    // The final index of a provisional one (255 stays 255, unknown gives 255).
    uint8_t finalLayer(uint8_t provisional) const;
    uint8_t finalEvent(uint8_t provisional) const;

    // Every event record is as the level clearing left it (defaults, names aside).
    void markEventsCleared();
    // Whether event record i still is, forgetting it: a record the file fills
    // twice is made fresh again the second time.
    bool takeClearedEvent(uint8_t i);

private:
    bool m_eventCleared[256] = {};
    // lower-cased name -> provisional index
    std::unordered_map<std::string, uint8_t> m_layerLookup;
    std::unordered_map<std::string, uint8_t> m_eventLookup;
};

// The loaded level names this engine (or its predecessor) in its header.
extern bool LevelTargetsEngine;

// False: a load files its objects through the general re-filing calls (each
// object taken out of every layer first) instead of filing each once. Both end
// in the same lists and tables; the tests compare them.
extern bool g_levelLoadFilesOnce;

// False: every event record of the file is reset to the defaults before it is
// filled, even when the level clearing has just done so. The tests compare both.
extern bool g_levelLoadKeepsClearedEvents;

bool OpenLevel(std::string path);
bool OpenLevelData(Qel_FileFormats_misc::TextInput& input, const std::string& filePath);
void OpenLevelDataPost();
void OpenLevel_FixLayersEvents(const LevelLoad& load);
LevelLoadCallbacks OpenLevel_SetupCallbacks(LevelLoad& load);
// The NPC types whose Special the file sets to the value it holds, unchecked.
bool takesSpecialFromFile(int type);

// The level file a warp or a world-map entrance names, inside the episode folder.
void validateLevelName(std::string& out, const std::string& name);
// Appends ".lvlx" when that file exists, else ".lvl", to a path without a level suffix.
void addMissingLvlSuffix(std::string& path);

// Formats the message with the two levels into MessageText and refuses the file.
[[noreturn]] void priv_FeatureLevelError(const std::string& format, int needed, int current);

// The whole level state back to an empty level.
void ClearLevel();
// Stars already collected in each warp's target level and that level's save-info entry.
void FindStars();
