#include "main/episode_list/episode_list.h"

#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <utility>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "config/config_files.h"
#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "globals/globals.h"
#include "lvl_filedata.h"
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
EpisodeListHooks_t g_episodeListHooks;

namespace
{
// the menu pages whose lists mark their recent entry
constexpr int c_pageEpisodes1p = 1;
constexpr int c_pageEpisodes2p = 2;
constexpr int c_pageEditor = 9;

struct ScanRoot_t
{
    std::string path;
    bool editable = false;
};

// What a scan needs of the program, taken on the menu's thread before it starts.
struct ScanRequest_t
{
    bool worlds = true;
    std::vector<ScanRoot_t> roots;
    int page = 0;
    // the recent entry's key of the page ("" none)
    std::string recent;
    bool battleShown = true;
    uint32_t featureLevel = 0;
    EpisodeListTexts_t texts;
    EpisodeListHooks_t hooks;
};

// The lists a scan builds; the menu's become these when it takes them over.
struct ScanResult_t
{
    bool worlds = true;
    std::vector<SelectWorld_t> world;
    std::vector<SelectWorld_t> editable;
    std::vector<SelectWorld_t> battle;
    int recentRow = -1;
};

// Written by the scan thread before it clears `loading`; read by the menu only after.
ScanResult_t s_finished;
bool s_finishedReady = false;

SDL_Thread* s_thread = nullptr;

// joins a scan still running when the program ends without the menu's exit
struct ScanThreadGuard_t
{
    ~ScanThreadGuard_t() { joinListScan(); }
} s_threadGuard;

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

std::string recentKeyOf(int page)
{
    switch (page)
    {
    case c_pageEpisodes1p:
        return g_recentWorld1p;
    case c_pageEpisodes2p:
        return g_recentWorld2p;
    case c_pageEditor:
        return g_recentWorldEditor;
    default:
        return std::string();
    }
}

// The parts of a request every scan shares.
ScanRequest_t makeRequest(bool worlds, int page)
{
    ScanRequest_t r;
    r.worlds = worlds;
    r.page = page;
    r.recent = recentKeyOf(page);
    r.battleShown = !g_gameInfo.disableBattleMode;
    r.featureLevel = std::min(g_gameInfo.featureLevelSupported, c_engineFeatureLevel);
    r.texts = g_episodeListTexts;
    r.hooks = g_episodeListHooks;

    const bool user = AppPathManager::userDirIsAvailable();
    if (AppPathManager::hasAssetsRoot())
        r.roots.push_back({AppPathManager::assetsRoot() + (worlds ? "worlds/" : "battle/"), !user});
    if (user)
        r.roots.push_back(
            {worlds ? AppPathManager::userWorldsRootDir() : AppPathManager::userBattleRootDir(), true});
    return r;
}

// Why a file cannot be opened for reading, in the words of the loaders'
// messages.
std::string openingProblem(const std::string& path)
{
    if (PlatformFs::isFolder(path))
        return "It is a folder, not a world file";
    const std::string problem = Files::readProblem(path);
    return problem.empty() ? std::string("File does not exist") : "The file cannot be read: " + problem;
}

// On failure `reason` says why the header could not be read.
bool readWorldEntry(const std::string& folder, const std::string& file, uint32_t featureLevel,
                    const EpisodeListHooks_t& hooks, SelectWorld_t& e, std::string& reason)
{
    const std::string path = folder + file;
    // a pipe or a device named like a world file would block the reader
    if (!PlatformFs::isRegularFile(path))
    {
        const std::string problem = Files::readProblem(path);
        if (!problem.empty())
            pLogWarning("The world map %s is not listed: %s", path.c_str(), problem.c_str());
        reason = openingProblem(path);
        return false;
    }

    WorldData data;
    SDL_RWops* stream = Files::open_file(path.c_str(), "r");
    // the opening says why a file it cannot read is left out
    if (!stream)
    {
        reason = openingProblem(path);
        return false;
    }
    const bool empty = SDL_RWsize(stream) == 0;
    Qel_FileFormats_misc::RWopsTextInput in(stream, path);
    if (empty || !FileFormats::OpenWorldFileHeaderT(in, data) || !data.meta.read_valid)
    {
        reason = empty ? std::string("The file is empty") : data.meta.error_message;
        pLogWarning("The world map %s is not listed: %s", path.c_str(),
                    empty ? "the file is empty" : data.meta.error_message.c_str());
        return false;
    }

    e = SelectWorld_t();
    e.WorldName = data.episode_title.empty() ? file : data.episode_title;
    e.WorldPath = folder;
    e.WorldFile = file;

    const uint32_t format = data.meta.last_format;
    const std::string& engine = data.meta.config_pack_id;
    if (format == 2)
        e.incompatible = true;
    else if (format == 0 && (engine == "Ruvo2" || data.meta.engine_feature_level > featureLevel))
        e.incompatible = true;
    else
        e.native = engine == "Veltrane" || engine == "RuvoT";

    data.charactersToR64();
    e.blockChar[0] = data.blocked_character1;
    e.blockChar[1] = data.blocked_character2;
    e.blockChar[2] = data.blocked_character3;
    e.blockChar[3] = data.blocked_character4;
    e.blockChar[4] = data.blocked_character5;

    if (hooks.translateTitle)
        hooks.translateTitle(folder, file, e.WorldName);
    return true;
}

void addWorld(ScanResult_t& r, const std::string& folder, const std::string& file, bool editable,
              const ScanRequest_t& q)
{
    SelectWorld_t e;
    std::string reason;
    if (!readWorldEntry(folder, file, q.featureLevel, q.hooks, e, reason))
        return;
    e.editable = editable;
    r.world.push_back(e);
    if (editable)
        r.editable.push_back(e);
}

// The placeholder row, the order, the editor's special rows and the recent entry.
void finishWorlds(ScanResult_t& r, const ScanRequest_t& q)
{
    if (r.world.size() <= 1)
    {
        r.world.resize(1);
        r.world.push_back(placeholder(q.texts.noEpisodes));
    }

    sortByName(r.world);
    sortByName(r.editable);

    if (q.battleShown)
    {
        SelectWorld_t battles;
        battles.WorldName = q.texts.editorBattles;
        r.editable.push_back(battles);
    }
    SelectWorld_t newWorld;
    newWorld.WorldName = q.texts.editorNewWorld;
    r.editable.push_back(newWorld);

    r.recentRow = -1;
    const bool marks = q.page == c_pageEpisodes1p || q.page == c_pageEpisodes2p || q.page == c_pageEditor;
    std::vector<SelectWorld_t>& list = q.page == c_pageEditor ? r.editable : r.world;
    for (size_t i = 1; i < list.size(); i++)
    {
        SelectWorld_t& e = list[i];
        e.highlight = false;
        if (!marks)
            continue;
        const bool battleRow =
            q.page == c_pageEditor && e.WorldPath.empty() && e.WorldName == q.texts.editorBattles;
        const std::string key = battleRow ? std::string("battle") : e.WorldPath + e.WorldFile;
        if (!q.recent.empty() && key == q.recent)
        {
            e.highlight = true;
            r.recentRow = static_cast<int>(i) - 1;
        }
    }
}

void publish(ScanResult_t&& r)
{
    s_finished = std::move(r);
    s_finishedReady = true;
    loading.store(0, std::memory_order_release);
}

void runFindWorlds(const ScanRequest_t& q)
{
    ScanResult_t r;
    r.worlds = true;
    r.world.assign(1, SelectWorld_t());
    r.editable.assign(1, SelectWorld_t());

    // every root's episode folders, in the order the listings give them
    std::vector<std::vector<std::string>> folders(q.roots.size());
    for (size_t i = 0; i < q.roots.size(); i++)
        DirMan(q.roots[i].path).getListOfFolders(folders[i]);

    if (loading.load(std::memory_order_relaxed))
    {
        int total = 0;
        for (const auto& f : folders)
            total += static_cast<int>(f.size());
        loadingProgrss.store(0);
        loadingProgrssMax.store(total);
    }

    std::vector<std::string> files;
    for (size_t i = 0; i < q.roots.size(); i++)
    {
        for (const std::string& sub : folders[i])
        {
            const std::string folder = q.roots[i].path + sub + "/";
            DirMan(folder).getListOfFiles(files, {".wld", ".wldx"});
            for (const std::string& file : files)
                addWorld(r, folder, file, q.roots[i].editable, q);
            loadingProgrss.fetch_add(1);
        }
    }

    finishWorlds(r, q);
    publish(std::move(r));
}

void runFindLevels(const ScanRequest_t& q)
{
    ScanResult_t r;
    r.worlds = false;
    r.battle.assign(1, SelectWorld_t());
    SelectWorld_t random;
    random.WorldName = q.texts.battleRandom;
    r.battle.push_back(random);

    std::vector<std::vector<std::string>> files(q.roots.size());
    for (size_t i = 0; i < q.roots.size(); i++)
        DirMan(q.roots[i].path).getListOfFiles(files[i], {".lvl", ".lvlx"});

    if (loading.load(std::memory_order_relaxed))
    {
        int total = 0;
        for (const auto& f : files)
            total += static_cast<int>(f.size());
        loadingProgrss.store(0);
        loadingProgrssMax.store(total);
    }

    for (size_t i = 0; i < q.roots.size(); i++)
    {
        for (const std::string& file : files[i])
        {
            const std::string path = q.roots[i].path + file;
            LevelData head;
            // a pipe or a device named like a level would block the reader
            bool ok = PlatformFs::isRegularFile(path);
            SDL_RWops* stream = ok ? Files::open_file(path.c_str(), "r") : nullptr;
            // the opening says why a file it cannot read is left out
            if (stream)
            {
                const bool empty = SDL_RWsize(stream) == 0;
                Qel_FileFormats_misc::RWopsTextInput in(stream, path);
                ok = !empty && FileFormats::OpenLevelFileHeaderT(in, head) && head.meta.read_valid;
                if (!ok)
                    pLogWarning("The level %s is not listed: %s", path.c_str(),
                                empty ? "the file is empty" : head.meta.error_message.c_str());
            }
            else
                ok = false;
            if (ok)
            {
                SelectWorld_t e;
                e.WorldName = head.title.empty() ? file : head.title;
                e.WorldPath = q.roots[i].path;
                e.WorldFile = file;
                e.editable = q.roots[i].editable;
                r.battle.push_back(e);
            }
            loadingProgrss.fetch_add(1);
        }
    }

    if (r.battle.size() <= 2)
    {
        r.battle.resize(1);
        r.battle.push_back(placeholder(q.texts.noBattleLevels));
    }
    publish(std::move(r));
}

int scanThread(void* data)
{
    ScanRequest_t* q = static_cast<ScanRequest_t*>(data);
    if (q->worlds)
        runFindWorlds(*q);
    else
        runFindLevels(*q);
    delete q;
    return 0;
}

void startScan(ScanRequest_t q)
{
    joinListScan();
    s_finishedReady = false;
    loading.store(1);
    const char* name = q.worlds ? "FindWorlds" : "FindLevels";
    ScanRequest_t* owned = new ScanRequest_t(std::move(q));
    s_thread = SDL_CreateThread(scanThread, name, owned);
    if (!s_thread)
    {
        pLogWarning("Can't start the thread %s (%s); scanning on the menu's thread", name, SDL_GetError());
        scanThread(owned);
    }
}

void adopt(ScanResult_t& r)
{
    if (r.worlds)
    {
        SelectWorld = std::move(r.world);
        SelectWorldEditable = std::move(r.editable);
        NumSelectWorld = static_cast<int>(SelectWorld.size()) - 1;
        NumSelectWorldEditable = static_cast<int>(SelectWorldEditable.size()) - 1;
        menuRecentEpisode = r.recentRow;
        if (menuRecentEpisode >= 0)
        {
            worldCurs = menuRecentEpisode - 3;
            MenuCursor = menuRecentEpisode;
        }
        else
            MenuCursor = 0;
    }
    else
    {
        SelectBattle = std::move(r.battle);
        NumSelectBattle = static_cast<int>(SelectBattle.size()) - 1;
    }
    r = ScanResult_t();
}
} // namespace

bool s_LoadSingleWorld(const std::string& folder, const std::string& file, bool editable, std::string* reason)
{
    SelectWorld_t e;
    std::string why;
    if (!readWorldEntry(folder, file, std::min(g_gameInfo.featureLevelSupported, c_engineFeatureLevel),
                        g_episodeListHooks, e, why))
    {
        if (reason)
            *reason = why;
        return false;
    }
    e.editable = editable;
    SelectWorld.push_back(e);
    if (editable)
        SelectWorldEditable.push_back(e);
    return true;
}

void s_FinishFindWorlds()
{
    ScanResult_t r;
    r.worlds = true;
    r.world = std::move(SelectWorld);
    r.editable = std::move(SelectWorldEditable);
    if (r.world.empty())
        r.world.assign(1, SelectWorld_t());
    if (r.editable.empty())
        r.editable.assign(1, SelectWorld_t());
    ScanRequest_t q;
    q.page = MenuMode;
    q.recent = recentKeyOf(MenuMode);
    q.battleShown = !g_gameInfo.disableBattleMode;
    q.texts = g_episodeListTexts;
    finishWorlds(r, q);
    adopt(r);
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

    // the reason stays for the message that reports the failure
    std::string reason;
    if (!s_LoadSingleWorld(folder, file, true, &reason))
        MessageText = reason;
    s_FinishFindWorlds();
}

void FindWorlds()
{
    runFindWorlds(makeRequest(true, MenuMode));
}

void FindLevels()
{
    runFindLevels(makeRequest(false, MenuMode));
}

void startFindWorlds(int page)
{
    startScan(makeRequest(true, page));
}

void startFindLevels()
{
    startScan(makeRequest(false, MenuMode));
}

bool takeFinishedScan()
{
    if (loading.load(std::memory_order_acquire) != 0 || !s_finishedReady)
        return false;
    adopt(s_finished);
    s_finishedReady = false;
    return true;
}

void joinListScan()
{
    if (s_thread)
    {
        SDL_WaitThread(s_thread, nullptr);
        s_thread = nullptr;
    }
}
