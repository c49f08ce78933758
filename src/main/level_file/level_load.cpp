/*
 * Reads a level file into the global arrays. OpenLevel completes the path, turns away folders,
 * missing and empty files, and passes the input to OpenLevelData, which clears the old level, sets
 * the global paths, loads custom assets and lets the element callbacks fill the arrays through one
 * LevelLoad. A name gets a provisional index when first met and a final one from a separate
 * counter; after a successful read OpenLevel_FixLayersEvents translates one into the other.
 * OpenLevel, not OpenLevelData, then runs OpenLevelDataPost.
 */
#include "main/level_file/level_load.h"

#include <cstring>

#include <SDL2/SDL_rwops.h>

#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Utils/strings.h"
#include "config/config_files.h"
#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "globals/folder_lists.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/level_file/level_services.h"

bool LevelTargetsEngine = true;
bool g_levelLoadKeepsClearedEvents = true;

namespace
{
// Positions run from 0 to 254, which keeps 255 free to mean "no name".
constexpr size_t c_maxNames = 255;

// Changes only A to Z, so names that differ in the case of other letters count as different names.
std::string lowerAscii(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

uint8_t findName(std::vector<std::string>& names, std::vector<uint8_t>& finals,
                 std::unordered_map<std::string, uint8_t>& lookup, const std::string& name)
{
    if (name.empty())
        return 255;

    // one lookup by the lower-cased name replaces the walk over every recorded name
    std::string key = lowerAscii(name);
    auto it = lookup.find(key);
    if (it != lookup.end())
        return it->second;

    if (names.size() >= c_maxNames)
        return 255;

    // The name list, the final indices and the lookup grow together, so p is valid in both lists.
    // The first spelling met is the one recorded, and 255 in finals means no final index has been
    // given yet.
    const uint8_t p = static_cast<uint8_t>(names.size());
    names.push_back(name);
    finals.push_back(255);
    lookup.emplace(std::move(key), p);
    return p;
}

// Assigns at most once per name: with next at 3, the first call for p returns 3 and moves next to
// 4, and later calls for p return 3 again. The last index given out is 254; once next is 255,
// further names get 255.
uint8_t finalizeName(std::vector<uint8_t>& finals, uint8_t& next, uint8_t p)
{
    if (p == 255 || p >= finals.size())
        return 255;
    if (finals[p] == 255)
    {
        if (next == 255)
            return 255;
        finals[p] = next++;
    }
    return finals[p];
}

// Only reads, so a name that was not finalized gives 255. findName caps the lists at 255 entries,
// so p = 255 falls outside them as well.
uint8_t finalOf(const std::vector<uint8_t>& finals, uint8_t p)
{
    return p < finals.size() ? finals[p] : 255;
}
} // namespace

// Records the default layer at provisional index 0, which the shortcut in FindLayer returns
// without a lookup. The key is written in lower case because findName searches by lowered names.
LevelLoad::LevelLoad()
{
    layerNames.push_back("Default");
    layerIndex.push_back(255);
    m_layerLookup.emplace("default", 0);
}

uint8_t LevelLoad::FindLayer(const std::string& name)
{
    // most objects name the default layer: the exact text is checked without a string call
    static constexpr char c_default[] = "Default";
    if (name.size() == sizeof(c_default) - 1 &&
        std::memcmp(name.data(), c_default, sizeof(c_default) - 1) == 0)
        return 0;
    return findName(layerNames, layerIndex, m_layerLookup, name);
}

uint8_t LevelLoad::FindEvent(const std::string& name)
{
    // most objects name no event: answered before the lookup's call
    if (name.empty())
        return 255;
    return findName(eventNames, eventIndex, m_eventLookup, name);
}

uint8_t LevelLoad::FinalizeLayer(uint8_t provisional)
{
    return finalizeName(layerIndex, nextLayer, provisional);
}

uint8_t LevelLoad::FinalizeEvent(uint8_t provisional)
{
    return finalizeName(eventIndex, nextEvent, provisional);
}

uint8_t LevelLoad::finalLayer(uint8_t provisional) const
{
    return finalOf(layerIndex, provisional);
}

uint8_t LevelLoad::finalEvent(uint8_t provisional) const
{
    return finalOf(eventIndex, provisional);
}

void LevelLoad::markEventsCleared()
{
    // The array has 256 entries, so no uint8_t index can fall outside it.
    for (bool& c : m_eventCleared)
        c = true;
}

bool LevelLoad::takeClearedEvent(uint8_t i)
{
    const bool cleared = m_eventCleared[i];
    m_eventCleared[i] = false;
    return cleared;
}

void addMissingLvlSuffix(std::string& path)
{
    if (path.empty())
        return;
    if (Files::hasSuffix(path, ".lvl") || Files::hasSuffix(path, ".lvlx") || Files::hasSuffix(path, "tst"))
        return;

    // An absolute path is checked directly, a relative one through the episode folder. If no
    // ".lvlx" is found, ".lvl" is appended without checking that such a file exists.
    bool extended;
    if (Files::isAbsolute(path))
        extended = Files::fileExists(path + ".lvlx");
    else
        extended = !g_dirEpisode.resolveFileCaseExists(path + ".lvlx").empty();
    path += extended ? ".lvlx" : ".lvl";
}

void validateLevelName(std::string& out, const std::string& name)
{
    out.clear();
    if (name.empty())
        return;

    // The episode folder's listing refuses names that lead outside it
    // (absolute, or with ".."), with a warning: such a warp has no target.
    if (Strings::endsWith(name, ".lvl") || Strings::endsWith(name, ".lvlx"))
    {
        out = g_dirEpisode.resolveFileCase(name);
        return;
    }

    // For "cave" the order is cave.lvlx, cave.lvl, then the bare name, so the ".lvlx" file wins
    // when both exist.
    out = g_dirEpisode.resolveFileCaseExists(name + ".lvlx");
    if (out.empty())
        out = g_dirEpisode.resolveFileCaseExists(name + ".lvl");
    if (out.empty())
        out = g_dirEpisode.resolveFileCase(name);
}

bool OpenLevel(std::string path)
{
    addMissingLvlSuffix(path);

    // a folder opens as an empty stream on some systems and would play as an empty level
    if (DirMan::exists(path))
    {
        pLogWarning("Level path [%s] is a folder, not a level file", path.c_str());
        MessageText = "It is a folder, not a level file";
        return false;
    }

    SDL_RWops* stream = Files::open_file(path.c_str(), "r");
    // SDL_RWsize is negative when the size is unknown, so only a stream known to hold zero bytes
    // counts as empty.
    const bool empty = stream && SDL_RWsize(stream) == 0;
    Qel_FileFormats_misc::RWopsTextInput input(stream, path);
    if (!stream)
    {
        // the opening said why a file that is there cannot be read
        const std::string problem = Files::readProblem(path);
        if (problem.empty())
        {
            pLogWarning("File [%s] missing!", path.c_str());
            MessageText = "File does not exist";
        }
        else
            MessageText = "The file cannot be read: " + problem;
        return false;
    }
    if (empty)
    {
        pLogWarning("Level file [%s] is empty", path.c_str());
        MessageText = "The file is empty";
        return false;
    }

    const bool ok = OpenLevelData(input, path);
    if (ok)
        OpenLevelDataPost();
    return ok;
}

bool OpenLevelData(Qel_FileFormats_misc::TextInput& input, const std::string& filePath)
{
    // A bare suffix names no file; it is refused here, while the current level is still untouched.
    if (filePath == ".lvl" || filePath == ".lvlx")
        return false;

    qScreen = false;
    qScreen_canonical = false;
    // From here on the previous level is gone, even if the read below fails.
    ClearLevel();
    BlockSound();
    FreezeNPCs = false;
    CoinMode = false;
    numBlock = 0;
    numBackground = 0;
    numLocked = 0;
    numNPCs = 0;
    numWarps = 0;
    numSections = 0;

    LevelLoad load;
    // the clearing above reset every event record; nothing writes one before the file's records
    if (g_levelLoadKeepsClearedEvents)
        load.markEventsCleared();
    // Registered ahead of the names in the file, so three distinct, non-empty names take the final
    // indices 0, 1 and 2 and match their places in Layer and Events.
    for (int i = 0; i < 3; i++)
    {
        load.FinalizeLayer(load.FindLayer(Layer[i].Name));
        load.FinalizeEvent(load.FindEvent(Events[i].Name));
    }

    const std::string path = filePath.empty() ? input.getFilePath() : filePath;
    FileNamePath = Files::dirname(path) + "/";
    // The folder must be set before resolveDirCase searches it. For "/ep/cave.lvlx" FileNamePath
    // is "/ep/", FileName is "cave", FileNameFull is "cave.lvlx" and the custom folder is
    // "/ep/cave".
    g_dirEpisode.setCurDir(FileNamePath);
    FileName = g_dirEpisode.resolveDirCase(Files::basenameNoSuffix(path));
    g_dirCustom.setCurDir(FileNamePath + FileName, FileNamePath);
    FileNameFull = Files::basename(path);
    FullFileName = path;

    LevelServices_t& services = levelServices();
    LoadCustomConfig(FileNamePath, FileName);
    services.findCustomPlayers();
    services.findCustomNPCs();
    services.loadCustomGFX();
    services.loadCustomSound();
    services.loadCustomFonts();

    load.saveInfo.begin(g_curLevelMedals.should_initialize());

    // The callbacks work on load through their user data, so it has to live until the read is
    // over.
    const LevelLoadCallbacks callbacks = OpenLevel_SetupCallbacks(load);
    const bool ok = FileFormats::OpenLevelFileT(input, callbacks);

    // After a failed read this step is skipped, so objects already stored may still hold
    // provisional indices.
    if (ok)
        OpenLevel_FixLayersEvents(load);
    else
    {
        pLogDebug("Failed to load [%s]", path.c_str());
        load.saveInfo.on_error();
    }

    return ok;
}
