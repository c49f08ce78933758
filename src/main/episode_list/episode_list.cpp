#include "main/episode_list/episode_list.h"

#include <SDL2/SDL_rwops.h>

#include <algorithm>

#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "config/config_files.h"
#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "main/game_info/game_info.h"
#include "wld_filedata.h"

std::vector<SelectWorld_t> SelectWorldEditable;
int NumSelectWorld = 0;
int NumSelectWorldEditable = 0;
std::atomic<int> loading{0};
std::atomic<int> loadingProgrssMax{0};
std::atomic<int> loadingProgrss{0};
int menuRecentEpisode = -1;
int worldCurs = 0;
EpisodeListTexts_t g_episodeListTexts;

namespace
{
// the menu pages whose lists mark their recent entry
constexpr int c_pageEpisodes1p = 1;
constexpr int c_pageEpisodes2p = 2;
constexpr int c_pageEditor = 9;

SelectWorld_t placeholder(const std::string& name)
{
    SelectWorld_t e;
    e.WorldName = name;
    e.disabled = true;
    return e;
}

void sortByName(std::vector<SelectWorld_t>& list)
{
    if (list.size() > 2)
        std::sort(list.begin() + 1, list.end(),
                  [](const SelectWorld_t& a, const SelectWorld_t& b) { return a.WorldName < b.WorldName; });
}

// The recent entry of the current page's list.
void markRecent()
{
    menuRecentEpisode = -1;
    std::vector<SelectWorld_t>& list = MenuMode == c_pageEditor ? SelectWorldEditable : SelectWorld;
    const std::string* recent = MenuMode == c_pageEpisodes1p   ? &g_recentWorld1p
                                : MenuMode == c_pageEpisodes2p ? &g_recentWorld2p
                                : MenuMode == c_pageEditor     ? &g_recentWorldEditor
                                                               : nullptr;
    for (size_t i = 1; i < list.size(); i++)
    {
        SelectWorld_t& e = list[i];
        if (!recent)
        {
            e.highlight = false;
            continue;
        }
        const std::string key = (MenuMode == c_pageEditor &&
                                 e.WorldName == g_episodeListTexts.editorBattles && e.WorldPath.empty())
                                    ? std::string("battle")
                                    : e.WorldPath + e.WorldFile;
        if (!recent->empty() && key == *recent)
        {
            e.highlight = true;
            menuRecentEpisode = static_cast<int>(i) - 1;
        }
    }
}
} // namespace

void s_LoadSingleWorld(const std::string& folder, const std::string& file, bool editable)
{
    const std::string path = folder + file;
    // a pipe or a device named like a world file would block the reader
    if (!PlatformFs::isRegularFile(path))
        return;

    WorldData data;
    Qel_FileFormats_misc::RWopsTextInput in(Files::open_file(path.c_str(), "r"), path);
    if (!FileFormats::OpenWorldFileHeaderT(in, data) || !data.meta.read_valid)
        return;

    SelectWorld_t e;
    e.WorldName = data.episode_title.empty() ? file : data.episode_title;
    e.WorldPath = folder;
    e.WorldFile = file;

    const uint32_t format = data.meta.last_format;
    const std::string& engine = data.meta.config_pack_id;
    const uint32_t supported = std::min(g_gameInfo.featureLevelSupported, c_engineFeatureLevel);
    if (format == 2)
        e.incompatible = true;
    else if (format == 0 && (engine == "Ruvo2" || data.meta.engine_feature_level > supported))
        e.incompatible = true;
    else
        e.native = engine == "Veltrane" || engine == "RuvoT";

    data.charactersToR64();
    e.blockChar[0] = data.blocked_character1;
    e.blockChar[1] = data.blocked_character2;
    e.blockChar[2] = data.blocked_character3;
    e.blockChar[3] = data.blocked_character4;
    e.blockChar[4] = data.blocked_character5;
    e.editable = editable;

    SelectWorld.push_back(e);
    if (editable)
        SelectWorldEditable.push_back(e);
}

void s_FinishFindWorlds()
{
    if (SelectWorld.size() <= 1)
    {
        SelectWorld.resize(1);
        SelectWorld.push_back(placeholder(g_episodeListTexts.noEpisodes));
    }

    sortByName(SelectWorld);
    sortByName(SelectWorldEditable);
    NumSelectWorld = static_cast<int>(SelectWorld.size()) - 1;

    if (!g_gameInfo.disableBattleMode)
    {
        SelectWorld_t battles;
        battles.WorldName = g_episodeListTexts.editorBattles;
        SelectWorldEditable.push_back(battles);
    }
    SelectWorld_t newWorld;
    newWorld.WorldName = g_episodeListTexts.editorNewWorld;
    SelectWorldEditable.push_back(newWorld);
    NumSelectWorldEditable = static_cast<int>(SelectWorldEditable.size()) - 1;

    markRecent();
    if (menuRecentEpisode >= 0)
    {
        worldCurs = menuRecentEpisode - 3;
        MenuCursor = menuRecentEpisode;
    }
    else
        MenuCursor = 0;

    loading.store(0, std::memory_order_release);
}

void LoadSingleWorld(const std::string& path)
{
    NumSelectWorld = 0;
    SelectWorld.assign(1, SelectWorld_t());
    SelectWorldEditable.assign(1, SelectWorld_t());

    const std::string file = Files::basename(path);
    const size_t sep = path.find_last_of("/\\");
    std::string folder = sep == std::string::npos ? std::string("./") : path.substr(0, sep + 1);
    folder = PlatformFs::fullPath(folder);
    if (folder.empty() || folder.back() != '/')
        folder += '/';

    s_LoadSingleWorld(folder, file, true);
    s_FinishFindWorlds();
}
