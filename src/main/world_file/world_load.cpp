/*
 * Builds the global world state from a file or a ready WorldData and empties it again. OpenWorld
 * and OpenWorldData both run beginWorld, which clears the former world and loads the custom
 * resources, and then unpackWorld. That takes the header first, then the elements kind by kind
 * into arrays counted from 1, keeps the carried fields, and ends with OpenWorld_Post. Paths,
 * entrances and music boxes are filed in the world tables as they are read, tiles and scenery only
 * in OpenWorld_Post once their sizes are known. The start entrances are opened last, because that
 * walk queries the tables.
 */
#include "main/world_file/world_load.h"
#include "main/world_file/world_carry.h"

#include <SDL2/SDL_rwops.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "Logger/logger.h"
#include "config/config_files.h"
#include "ff_callbacks.h"
#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "gameplay/host.h"
#include "globals/folder_lists.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "globals/string_bank.h"
#include "main/game_info/game_info.h"
#include "globals/game_strings.h"
#include "main/level_file/coordinate_range.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/trees/tree_world.h"
#include "main/world_file/world_paths.h"

bool WorldTargetsEngine = true;
std::string g_recentWorldOutro;

namespace
{
constexpr uint32_t c_maxTileTypes = 400;
constexpr uint32_t c_maxSceneTypes = 100;
constexpr uint32_t c_maxPathTypes = 100;
constexpr uint32_t c_maxLevelTypes = 100;

// Both ends are refused: with 400 tile types, ids 0 and 401 each become 1 with a warning, while
// 400 passes.
int32_t checkedType(uint32_t id, uint32_t maxTypes, const char* what)
{
    if (id < 1 || id > maxTypes)
    {
        pLogWarning("%s-%u ID is out of range (max types %u), reset to %s-1", what, id, maxTypes, what);
        return 1;
    }
    return static_cast<int32_t>(id);
}

void resetLevelEntrance(WorldLevel_t& l)
{
    l = WorldLevel_t();
}

// The first refused element ends its kind; the rest of that kind is dropped.
template <class Elem, class Fn> void unpackAll(WorldLoad& load, const std::vector<Elem>& elems, Fn fn)
{
    for (const Elem& e : elems)
    {
        if (!fn(load, e))
            break;
    }
}

// Up to version 20 the entrance type marks the start, from 21 on the flag does. Only format 1 sets
// the version from the file; other formats keep the default of 64 and so use the flag.
bool isStartEntrance(const WorldLoad& load, const WorldLevel_t& l)
{
    return load.version > 20 ? l.IsGameStart : l.Type == 1;
}

// The raw text is stored before parsing, so it survives even when the JSON is broken. A wrong
// value throws and ends the reading there, but what was taken before it stays: a number as the
// third hub leaves the first two in SubHubLevels, with intro and outro unread.
void readCustomParams(const std::string& text)
{
    WldxCustomParams = text;
    try
    {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (j.contains("sub_hubs_list"))
        {
            for (const auto& e : j.at("sub_hubs_list"))
            {
                // a hub is a level of the episode: names that leave its folder are refused
                const std::string name = e.get<std::string>();
                if (Files::checkSafeRelativeName(name, FileNamePath))
                    SubHubLevels.push_back(name);
            }
        }
        if (j.contains("custom_intro"))
        {
            const std::string intro = j.at("custom_intro").value("intro_path", std::string());
            if (!intro.empty())
                g_recentWorldIntro = Files::joinSafe(FileNamePath, intro);
        }
        if (j.contains("custom_outro"))
        {
            const nlohmann::json& o = j.at("custom_outro");
            if (o.contains("outro_path"))
                g_recentWorldOutro = Files::joinSafe(FileNamePath, o.at("outro_path").get<std::string>());
        }
    }
    catch (const std::exception& e)
    {
        pLogWarning("Failed to load World %s JSON data: %s", FileNameFull.c_str(), e.what());
    }
}

// The world emptied and named after its file, with the file's folder's custom
// resources.
void beginWorld(const std::string& path)
{
    // The clearing must come first, since it unloads custom resources and would otherwise throw
    // away those loaded below. The folder names are set before the loading calls, and g_dirEpisode
    // before it is asked to resolve the letter case of the world's own folder.
    ClearWorld(false);

    FileNamePath = Files::dirname(path) + "/";
    g_dirEpisode.setCurDir(FileNamePath);
    FileName = g_dirEpisode.resolveDirCase(Files::basenameNoSuffix(path));
    g_dirCustom.setCurDir(FileNamePath + FileName, FileNamePath);
    FileNameFull = Files::basename(path);
    FullFileName = path;
    FileNameFullWorld = FileNameFull;
    FileNameWorld = FileName;
    FileNamePathWorld = FileNamePath;

    LevelServices_t& services = levelServices();
    services.loadCustomFonts();
    LoadCustomConfig(FileNamePath, FileName);
    services.findCustomPlayers();
    services.loadWorldCustomGFX();

    numTiles = numScenes = numWorldPaths = numWorldLevels = numWorldMusic = numWorldAreas = 0;
}

bool unpackWorld(WorldData& data)
{
    WorldLoad load;
    if (!OpenWorld_Unpack(load, data))
        return false;
    // Must follow beginWorld, whose ClearWorld empties the carry. A world refused by the header
    // never gets here, so its carry stays empty.
    keepWorldCarry(data);

    // OpenWorld_Head has just set FileFormat from this record; ClearWorld had put FileFormatWorld
    // back to 0.
    FileFormatWorld = FileFormat;
    return OpenWorld_Post(load);
}
} // namespace

bool OpenWorld(std::string path)
{
    // The former world is gone from here on, even if the new file then turns out to be missing,
    // empty or unreadable.
    beginWorld(path);

    SDL_RWops* stream = Files::open_file(path.c_str(), "r");
    if (!stream)
    {
        // the opening said why a file that is there cannot be read
        const std::string problem = Files::readProblem(path);
        MessageText = problem.empty() ? "File does not exist" : "The file cannot be read: " + problem;
        if (problem.empty())
            pLogWarning("Error of world \"%s\" file loading: %s (line %ld).", path.c_str(),
                        MessageText.c_str(), -1L);
        return false;
    }
    // SDL_RWsize gives a negative number when the size cannot be told. Such a stream passes this
    // test and is left to the reader; only a known length of 0 stops here.
    if (SDL_RWsize(stream) == 0)
    {
        SDL_RWclose(stream);
        MessageText = "The file is empty";
        pLogWarning("Error of world \"%s\" file loading: %s (line %ld).", path.c_str(), MessageText.c_str(),
                    -1L);
        return false;
    }

    Qel_FileFormats_misc::RWopsTextInput input(stream, path);
    WorldData data;
    if (!FileFormats::OpenWorldFileT(input, data))
    {
        pLogWarning("Error of world \"%s\" file loading: %s (line %ld).", path.c_str(),
                    data.meta.error_message.c_str(), static_cast<long>(data.meta.error_line_number));
        MessageText = data.meta.error_message;
        return false;
    }
    return unpackWorld(data);
}

bool OpenWorldData(const std::string& path, WorldData& data)
{
    beginWorld(path);
    return unpackWorld(data);
}

bool OpenWorld_Unpack(WorldLoad& load, WorldData& data)
{
    // A callback_error thrown while the header is taken over refuses the whole world before one
    // element is unpacked. The element steps below cannot refuse it: a full array only shortens
    // its own kind.
    try
    {
        OpenWorld_Head(load, data);
    }
    catch (const Qel_FileFormats_misc::callback_error& e)
    {
        pLogWarning("Error of level \"%s\" file loading: %s.", FileNameFull.c_str(), e.what());
        MessageText = e.what();
        return false;
    }

    unpackAll(load, data.tiles, OpenWorld_Tile);
    unpackAll(load, data.scenery, OpenWorld_Scene);
    unpackAll(load, data.paths, OpenWorld_Path);
    unpackAll(load, data.levels, OpenWorld_Level);
    unpackAll(load, data.music_boxes, OpenWorld_Music);
    unpackAll(load, data.area_rects, OpenWorld_AreaRect);
    return true;
}

void OpenWorld_Head(WorldLoad& load, WorldData& data)
{
    FileFormat = static_cast<int>(data.meta.last_format);
    if (FileFormat == 1)
        load.version = static_cast<int32_t>(data.meta.last_format_version);

    WorldTargetsEngine = data.meta.config_pack_id == "Veltrane" || data.meta.config_pack_id == "RuvoT";

    const uint32_t feature = data.meta.engine_feature_level;
    // Values above the int range are capped for the message, so 4294967295 is shown as 2147483647
    // and not as a negative number.
    const auto toInt = [](uint32_t v) { return v > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(v); };
    // The engine's own level is tested first, and the assets are looked at only if that suffices.
    // A world of level 5 on an engine of level 6 with assets of level 4 therefore gets the assets
    // message.
    if (feature > c_engineFeatureLevel)
        priv_FeatureLevelError(g_gameStrings.errorTooOldEngine, toInt(feature), toInt(c_engineFeatureLevel));
    else if (g_gameInfo.featureLevelSupported < feature)
        priv_FeatureLevelError(g_gameStrings.errorTooOldGameAssets, toInt(feature),
                               toInt(g_gameInfo.featureLevelSupported));

    WorldName = data.episode_title;

    // characters the connection screen unlocked stay free while playing
    const bool forced = g_forceCharacter && !LevelEditor && !WorldEditor;
    // blockCharacter counts from 1 and the file's list from 0. A list shorter than five leaves the
    // remaining flags as they are, which is false after ClearWorld.
    for (int i = 1; i <= 5; i++)
    {
        if (forced)
            blockCharacter[i] = false;
        else if (static_cast<size_t>(i) <= data.blocked_characters.size())
            blockCharacter[i] = data.blocked_characters[static_cast<size_t>(i - 1)];
    }

    StartLevel = data.intro_level_file;
    addMissingLvlSuffix(StartLevel);
    if (!StartLevel.empty())
        StartLevel = g_dirEpisode.resolveFileCase(StartLevel);

    NoMap = data.no_map;
    RestartLevel = data.restart_level;
    WorldStarsShowPolicy = data.stars_show_policy;
    MaxWorldStars = static_cast<int>(std::min<uint32_t>(data.stars, 0x7FFFFFFF));

    // Reset here so that a world without custom parameters inherits none. ClearWorld does not
    // touch g_recentWorldIntro, so this is the place where the previous episode's intro is
    // dropped.
    WldxCustomParams.clear();
    SubHubLevels.clear();
    g_recentWorldIntro.clear();
    g_recentWorldOutro.clear();
    if (!data.custom_params.empty())
        readCustomParams(data.custom_params);

    numWorldCredits = 0;
    for (int i = 1; i <= 100; i++)
        WorldCredits[i].clear();
    if (!data.credits.empty())
    {
        // Splits the text at line breaks into entries 1 to 100 and drops the rest. "A\nB" gives
        // two entries; "A\n" also gives two, the second one empty, because start then equals the
        // length, which substr still accepts. Empty credits give no entry at all.
        size_t start = 0;
        while (numWorldCredits < 100)
        {
            const size_t end = data.credits.find('\n', start);
            numWorldCredits++;
            WorldCredits[numWorldCredits] =
                data.credits.substr(start, end == std::string::npos ? end : end - start);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
}

// A map position within the world range.
int32_t mapCoordinate(double value, const char* kind, int index, const char* field)
{
    // The clamp has to come before the cast, because converting a double beyond the int32_t range
    // is undefined in C++.
    return static_cast<int32_t>(clampCoordinate(value, kind, index, field));
}

bool OpenWorld_Tile(WorldLoad& /*load*/, const WorldTerrainTile& t)
{
    if (numTiles >= maxTiles)
        return false;
    // The count is raised first, so slot 0 stays unused and numTiles is the index of the last
    // tile. The tile is not filed yet: OpenWorld_Post does that after CalcWorldTileSize.
    Tile_t& tile = Tile[++numTiles];
    tile.X = mapCoordinate(t.x, "Tile", numTiles, "X");
    tile.Y = mapCoordinate(t.y, "Tile", numTiles, "Y");
    tile.Type = checkedType(t.id, c_maxTileTypes, "TILE");
    return true;
}

bool OpenWorld_Scene(WorldLoad& /*load*/, const WorldScenery& s)
{
    if (numScenes >= maxScenes)
        return false;
    Scene_t& scene = Scene[++numScenes];
    scene.X = mapCoordinate(s.x, "Scene", numScenes, "X");
    scene.Y = mapCoordinate(s.y, "Scene", numScenes, "Y");
    scene.Type = checkedType(s.id, c_maxSceneTypes, "SCENE");
    scene.Active = true;
    return true;
}

bool OpenWorld_Path(WorldLoad& /*load*/, const WorldPathTile& p)
{
    if (numWorldPaths >= maxWorldPaths)
        return false;
    numWorldPaths++;
    WorldPath_t& path = WorldPath[numWorldPaths];
    path.Location = TinyLocation_t{mapCoordinate(p.x, "Path", numWorldPaths, "X"),
                                   mapCoordinate(p.y, "Path", numWorldPaths, "Y"), 32, 32};
    // Paths start closed; LevelPath and PathPath open them, beginning with the start entrances in
    // OpenWorld_Post.
    path.Active = false;
    path.Type = static_cast<int32_t>(std::min<uint32_t>(p.id, 0x7FFFFFFF));
    // The table finds objects by position, so the location must be set before this call.
    treeWorldPathAdd(WorldPathRef_t(numWorldPaths));
    path.Type = checkedType(p.id, c_maxPathTypes, "PATH");
    return true;
}

bool OpenWorld_Level(WorldLoad& /*load*/, const WorldLevelTile& l)
{
    if (numWorldLevels >= maxWorldLevels)
        return false;
    numWorldLevels++;
    WorldLevel_t& lvl = WorldLevel[numWorldLevels];
    resetLevelEntrance(lvl);
    lvl.Location = TinyLocation_t{mapCoordinate(l.x, "Level", numWorldLevels, "X"),
                                  mapCoordinate(l.y, "Level", numWorldLevels, "Y"), 32, 32};
    lvl.Type = static_cast<int32_t>(std::min<uint32_t>(l.id, 0x7FFFFFFF));
    validateLevelName(lvl.FileName, l.level_file);
    lvl.LevelName = l.title;
    lvl.ExitPaths[0] = l.top_exit;
    lvl.ExitPaths[1] = l.left_exit;
    lvl.ExitPaths[2] = l.bottom_exit;
    lvl.ExitPaths[3] = l.right_exit;
    lvl.StartWarp = static_cast<int32_t>(std::min<uint32_t>(l.enter_warp, 0x7FFFFFFF));
    // Active changes when a path reveals the entrance or when it is a start entrance, while
    // ActiveAtStart keeps what the file said.
    lvl.Active = l.always_visible;
    lvl.ActiveAtStart = l.always_visible;
    lvl.PathBackground = l.path_background;
    lvl.IsGameStart = l.game_start;
    lvl.BigPathBackground = l.big_path_background;
    lvl.JumpToX = mapCoordinate(l.goto_x, "Level", numWorldLevels, "jump X");
    lvl.JumpToY = mapCoordinate(l.goto_y, "Level", numWorldLevels, "jump Y");
    lvl.StarDisplay = static_cast<uint8_t>(l.stars_show_policy);
    treeWorldLevelAdd(WorldLevelRef_t(numWorldLevels));
    // Only the upper end is tested, unlike in checkedType: an entrance of type 0 is let through
    // and stays 0, while 101 becomes 1.
    if (l.id > c_maxLevelTypes)
    {
        pLogWarning("LEVEL-%u ID is out of range (max types %u), reset to LEVEL-1", l.id, c_maxLevelTypes);
        lvl.Type = 1;
    }
    return true;
}

bool OpenWorld_Music(WorldLoad& /*load*/, const WorldMusicBox& m)
{
    if (numWorldMusic >= maxWorldMusic)
        return false;
    numWorldMusic++;
    WorldMusic_t& box = WorldMusic[numWorldMusic];
    box.Type = static_cast<int32_t>(std::min<uint32_t>(m.id, 0x7FFFFFFF));
    // Stays none when the file names no music or when the name resolves to nothing, so the box
    // then has only its type.
    box.MusicFile = STRINGINDEX_NONE;
    if (!m.music_file.empty())
    {
        const std::string file = g_dirEpisode.resolveFileCase(m.music_file);
        if (!file.empty())
            SetS(box.MusicFile, file);
    }
    const int32_t x = mapCoordinate(m.x, "Music box", numWorldMusic, "X");
    const int32_t y = mapCoordinate(m.y, "Music box", numWorldMusic, "Y");
    // In play the box is one unit smaller on each side: a music box at 64, 32 covers 65 to 95 by
    // 33 to 63 and stays off the edges of its 32-unit cell. The editor keeps the full cell.
    if (WorldEditor)
        box.Location = TinyLocation_t{x, y, 32, 32};
    else
        box.Location = TinyLocation_t{x + 1, y + 1, 30, 30};
    treeWorldMusicAdd(WorldMusicRef_t(numWorldMusic));
    return true;
}

bool OpenWorld_AreaRect(WorldLoad& /*load*/, const WorldAreaRect& a)
{
    // A rectangle without this flag is skipped with true, since false would make unpackAll drop
    // the area rectangles after it as well.
    if (!(a.flags & WorldAreaRect::SETUP_WORLD_AREA))
        return true;
    if (numWorldAreas >= maxWorldAreas)
        return false;
    WorldArea_t& area = WorldArea[++numWorldAreas];
    area.X = mapCoordinate(a.x, "Area", numWorldAreas, "X");
    area.Y = mapCoordinate(a.y, "Area", numWorldAreas, "Y");
    area.Width = static_cast<int32_t>(clampSize(a.w, "Area", numWorldAreas, "Width"));
    area.Height = static_cast<int32_t>(clampSize(a.h, "Area", numWorldAreas, "Height"));
    return true;
}

bool OpenWorld_Post(const WorldLoad& load)
{
    LevelServices_t& services = levelServices();
    if (!LevelEditor)
        services.loadWorldTranslation(FileNameFullWorld);

    services.loadCustomSound();
    // The sizes must be worked out before the loops below file tiles and scenery, as the tables
    // place an object by the area it covers.
    CalcWorldTileSize();
    CalcWorldSceneSize();
    for (int i = 1; i <= numTiles; i++)
        treeWorldTileAdd(TileRef_t(i));
    for (int i = 1; i <= numScenes; i++)
        treeWorldSceneAdd(SceneRef_t(i));

    if (LevelEditor)
    {
        // Old files mark the start by type alone. The editor turns that into the flag, so that the
        // start is still known once the version has been forgotten.
        if (load.version <= 20)
        {
            for (int i = 1; i <= numWorldLevels; i++)
            {
                if (WorldLevel[i].Type == 1)
                    WorldLevel[i].IsGameStart = true;
            }
        }
    }
    else
    {
        // The player is put on the first start entrance by index only. The loop after this one
        // opens every start entrance and the paths leading from it, with skipWait true, so nothing
        // is shown, sounded or waited for during loading.
        for (int i = 1; i <= numWorldLevels; i++)
        {
            if (isStartEntrance(load, WorldLevel[i]))
            {
                WorldPlayer[1].Location = static_cast<Location_t>(WorldLevel[i].Location);
                WorldPlayer[1].Type = 1;
                break;
            }
        }
        for (int i = 1; i <= numWorldLevels; i++)
        {
            if (!isStartEntrance(load, WorldLevel[i]))
                continue;
            WorldLevel[i].Active = true;
            LevelPath(WorldLevel[i], WORLD_DIR_ALL, true);
        }
    }

    SaveWorldStrings();
    if (LevelEditor)
        services.editorWorldLoaded();
    resetFrameTimer();
    return true;
}

void ClearWorld(bool keepResources)
{
    clearWorldCarry();
    for (int i = 1; i <= 5; i++)
        blockCharacter[i] = false;
    // The tables go before the records they refer to are reset. The loops below run up to the old
    // counts, so those may be zeroed only afterwards.
    treeWorldCleanAll();

    for (int i = 1; i <= numTiles; i++)
        Tile[i] = Tile_t();
    for (int i = 1; i <= numWorldPaths; i++)
        WorldPath[i] = WorldPath_t();
    for (int i = 1; i <= numScenes; i++)
        Scene[i] = Scene_t();
    for (int i = 1; i <= numWorldLevels; i++)
        resetLevelEntrance(WorldLevel[i]);
    for (int i = 1; i <= numWorldMusic; i++)
        WorldMusic[i] = WorldMusic_t();
    WorldPlayer[1] = WorldPlayer_t();

    if (!keepResources)
    {
        // Comes after the music boxes were reset, because their MusicFile values are indexes into
        // this bank.
        ClearStringsBank();
        LevelServices_t& services = levelServices();
        services.unloadCustomGFX();
        services.unloadWorldCustomGFX();
        services.unloadCustomSound();
        services.loadPlayerDefaults();
        ResetWorldTileSize();
        ResetWorldSceneSize();
    }

    // Area records are not reset one by one: with the count at 0 none is read, and
    // OpenWorld_AreaRect fills all four fields of a slot it takes.
    numTiles = numScenes = numWorldPaths = numWorldLevels = numWorldMusic = numWorldAreas = 0;
    MaxWorldStars = 0;
    RestartLevel = false;
    // Anything other than 3 makes starsShown answer no for entrances that leave the choice to the
    // world.
    WorldStarsShowPolicy = -1;
    NoMap = false;
    IsEpisodeIntro = false;
    WldxCustomParams.clear();
    SubHubLevels.clear();
    StartLevel.clear();
    BeatTheGame = false;
    numWorldCredits = 0;
    g_recentWorldOutro.clear();
    FileFormatWorld = 0;
    WorldTargetsEngine = true;
    for (int i = 1; i <= 100; i++)
        WorldCredits[i].clear();
}
