/*
 * Searches the asset folders for packs, keeps the usable ones in one list and makes one of them
 * current. The search runs on the first GetAssetPacks() call, scans the candidate folders, then
 * drops duplicates and flags packs that differ only in version. InitUIAssetsFrom() and
 * ReloadAssetsFrom() both activate through s_try_load_gfx(), which sets AppPath and g_AssetPackID;
 * currentAssetPackIndex() finds the pack in use from those two globals. Both erase packs that fail
 * to load, so an index or reference into the list must not be kept across them. The other
 * subsystems are reached through the hooks in g_assetPackServices, which are tested for null
 * before use.
 */
#include "main/asset_packs/asset_packs.h"

#include <algorithm>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "config/config_files.h"
#include "core/render.h"
#include "globals/globals.h"
#include "main/language/language.h"

AssetPackServices_t g_assetPackServices;

namespace
{
const char* const c_defaultLogo = "graphics/ui/MenuGFX2.png";
const char* const c_defaultBackground = "graphics/background2/background2-2.png";
const char* const c_icon = "graphics/ui/icon/veltrane_128.png";

// Entries own their pictures through a unique_ptr, so they are moved, not copied. Erasing one
// shifts the later ones down, and an index or reference past it then means another pack.
std::vector<AssetPack_t> s_asset_packs;
// Kept apart from the list being empty, so that a search without results is not repeated.
bool s_found_asset_packs = false;

enum SearchKind : int
{
    SEARCH_LEGACY = 0,   // may itself be an old-style pack; its "assets/" holds packs
    SEARCH_ONE_PACK = 1, // given on the command line: one modern pack
    SEARCH_SUBFOLDERS = 2,
};

// Paths are built here by plain concatenation and rely on this slash. An empty path stays empty
// instead of becoming "/", the file system root.
std::string appendSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool hasUiFolder(const std::string& folder)
{
    return DirMan::exists(folder + "graphics/ui");
}

// Resets the picture and, when the file exists, registers it for drawing.
void s_load_image(StdPicture& picture, const std::string& path)
{
    // The reset comes first, so after a missing file the callers can tell from inited that a
    // fallback is needed or the pack is unusable.
    picture.reset();
    if (!path.empty() && Files::fileExists(path))
        AbstractRender_t::lazyLoadPicture(picture, path);
}

// A name of the pack's settings joined onto its folder; a refused name
// (absolute, with "..") takes the default.
std::string packFile(const std::string& root, const std::string& name, const char* fallback)
{
    // The closing "/" of root is cut off before the join, so root has to end with one. An empty
    // result means the name was refused; whether the file exists is left to s_load_image().
    std::string joined = Files::joinSafe(root.substr(0, root.size() - 1), name);
    if (joined.empty())
        joined = root + fallback;
    return joined;
}

// Returns a pack even when the folder has no settings or pictures; the callers judge it by
// gfx->logo.inited. gfx is allocated before anything else, so they can dereference it without a
// test.
AssetPack_t s_scan_asset_pack(const std::string& folder)
{
    AssetPack_t pack;
    pack.path = appendSlash(folder);
    pack.gfx.reset(new AssetPack_t::Gfx());

    std::string logo = c_defaultLogo;
    std::string background = c_defaultBackground;

    const std::string infoPath = pack.path + "gameinfo.ini";
    if (Files::fileExists(infoPath))
    {
        IniProcessing ini = Files::load_ini(infoPath);
        if (ini.beginGroup("game"))
        {
            ini.read("id", pack.id, std::string());
            ini.read("version", pack.version, std::string());
            ini.read("show-id", pack.show_id, false);
            ini.endGroup();
        }
        if (ini.beginGroup("android"))
        {
            ini.read("logo", logo, std::string(c_defaultLogo));
            ini.read("background", background, std::string(c_defaultBackground));
            ini.read("background-frames", pack.gfx->bg_frames, 1);
            ini.read("background-delay", pack.gfx->bg_delay, 125);
            ini.endGroup();
        }
    }

    pack.logo_override = logo != c_defaultLogo;
    // full_id() joins id and version with "/" and InitUIAssetsFrom() splits at the first one, so
    // the id must not contain any. Id "my/pack" with version "2" becomes "my_pack/2", which splits
    // back correctly.
    for (char& c : pack.id)
    {
        if (c == '\\' || c == '/')
            c = '_';
    }

    // the chooser divides by both
    pack.gfx->bg_delay /= 15;
    // The integer division can reach 0: the default delay of 125 gives 8, but 10 gives 0 and is
    // raised to 1. Zero and negative settings also end as 1.
    if (pack.gfx->bg_frames < 1)
        pack.gfx->bg_frames = 1;
    if (pack.gfx->bg_delay < 1)
        pack.gfx->bg_delay = 1;

    AssetPack_t::Gfx& g = *pack.gfx;
    s_load_image(g.icon, pack.path + c_icon);
    s_load_image(g.logo, packFile(pack.path, logo, c_defaultLogo));
    if (!g.logo.inited && pack.logo_override)
        s_load_image(g.logo, pack.path + c_defaultLogo);
    s_load_image(g.background, packFile(pack.path, background, c_defaultBackground));
    if (!g.background.inited && background != c_defaultBackground)
        s_load_image(g.background, pack.path + c_defaultBackground);

    return pack;
}

// Ids name the pack's settings and save folders: one that is not a plain
// name inside a folder makes the pack unusable.
bool usableId(const std::string& id)
{
    return !id.empty() && id != "." && id != ".." && Files::isSafeRelativeName(id);
}

// A pack without a logo is refused whatever its id. The move happens only in the last branch, so
// the warnings can still read the path.
void addModern(AssetPack_t&& pack, const char* kind)
{
    if (!pack.gfx->logo.inited)
        pLogWarning("  Could not load UI assets from %s asset pack [%s], ignoring", kind, pack.path.c_str());
    else if (!usableId(pack.id))
        pLogWarning("  Could not read ID of %s asset pack [%s], ignoring",
                    std::string(kind) == "user-specified" ? "modern" : kind, pack.path.c_str());
    else
        s_asset_packs.push_back(std::move(pack));
}

void searchSubfolders(const std::string& root)
{
    pLogDebug("- %s*", root.c_str());
    DirMan dir(root);
    if (!dir.exists())
        return;
    std::vector<std::string> names;
    dir.getListOfFolders(names);
    // Sorting makes the list order, and with it which duplicate survives, independent of the order
    // in which the folders are reported.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string folder = root + name + "/";
        if (hasUiFolder(folder))
            addModern(s_scan_asset_pack(folder), "possible");
    }
}

void s_find_asset_packs()
{
    pLogDebug("Searching for asset packs in...");

    for (const auto& entry : AppPathManager::assetsSearchPath())
    {
        const std::string folder = appendSlash(entry.first);
        if (entry.second == SEARCH_ONE_PACK)
        {
            pLogDebug("- %s%s", folder.c_str(), "");
            if (hasUiFolder(folder))
                addModern(s_scan_asset_pack(folder), "user-specified");
            continue;
        }

        if (entry.second == SEARCH_LEGACY)
        {
            pLogDebug("- %s%s", folder.c_str(), " (legacy)");
            if (hasUiFolder(folder))
            {
                AssetPack_t pack = s_scan_asset_pack(folder);
                // A legacy pack ends with an empty id, so its id is kept inside the version: "foo"
                // and "1.2" give version "foo-1.2" and full_id() "/foo-1.2". InitUIAssetsFrom()
                // splits that at the leading slash into the same empty id and version.
                if (!pack.id.empty())
                    pack.version = pack.version.empty() ? pack.id : pack.id + "-" + pack.version;
                pack.id.clear();
                if (pack.gfx->logo.inited)
                    s_asset_packs.push_back(std::move(pack));
                else
                    pLogWarning("  Could not load UI assets from %s asset pack [%s], ignoring",
                                "possible legacy", pack.path.c_str());
            }
            searchSubfolders(folder + "assets/");
        }
        else
            searchSubfolders(folder);
    }

    if (s_asset_packs.empty())
        pLogCritical("Could not find any asset packs.");
    else
    {
        pLogDebug("Found asset packs:");
        for (const AssetPack_t& p : s_asset_packs)
            pLogDebug("- %s (%s)", p.full_id().c_str(), p.path.c_str());
    }

    // the first found of an id and version wins; versions of one id are labelled
    for (size_t i = 0; i < s_asset_packs.size(); i++)
    {
        // j advances only when nothing was erased, because an erase puts the next pack at the same
        // index. For a/1, a/1, a/2 the second is erased, a/2 moves to index 1 and is compared
        // next, and both remaining packs get show_version.
        for (size_t j = i + 1; j < s_asset_packs.size();)
        {
            AssetPack_t& a = s_asset_packs[i];
            AssetPack_t& b = s_asset_packs[j];
            if (a.id == b.id && a.version == b.version)
            {
                s_asset_packs.erase(s_asset_packs.begin() + static_cast<std::ptrdiff_t>(j));
                continue;
            }
            if (a.id == b.id)
            {
                a.show_version = true;
                b.show_version = true;
            }
            j++;
        }
    }

    s_found_asset_packs = true;
}

// On failure the partly loaded graphics are freed, but AppPath and g_AssetPackID keep naming the
// failed pack, so the caller has to activate another one.
bool s_try_load_gfx(const AssetPack_t& pack, bool skip)
{
    pLogDebug("= Trying to load asset pack \"%s/%s\" from [%s]", pack.id.c_str(), pack.version.c_str(),
              pack.path.c_str());

    // The order matters: the root is read after the pack is set, and languages and translations
    // are looked up only once AppPath has changed.
    AppPathManager::setCurrentAssetPack(pack.id, pack.path);
    AppPath = AppPathManager::assetsRoot();
    g_AssetPackID = pack.full_id();

    XLanguage::findLanguages();
    if (g_assetPackServices.reloadTranslations)
        g_assetPackServices.reloadTranslations();

    if (skip)
        return true;

    if (!g_assetPackServices.loadUIGraphics || !g_assetPackServices.loadUIGraphics())
    {
        if (g_assetPackServices.unloadUIGraphics)
            g_assetPackServices.unloadUIGraphics();
        pLogWarning("Failed to load GFX from %s", AppPath.c_str());
        return false;
    }
    return true;
}

void removePack(size_t index)
{
    s_asset_packs.erase(s_asset_packs.begin() + static_cast<std::ptrdiff_t>(index));
}
} // namespace

std::string AssetPack_t::full_id() const
{
    if (version.empty())
        return id;
    return id + "/" + version;
}

std::vector<AssetPack_t>& GetAssetPacks()
{
    if (!s_found_asset_packs)
        s_find_asset_packs();
    return s_asset_packs;
}

// The answer changes as soon as another pack is tried, even if its graphics then fail to load. It
// starts no search, so it is -1 while the list is still unfilled.
int currentAssetPackIndex()
{
    for (size_t i = 0; i < s_asset_packs.size(); i++)
    {
        if (s_asset_packs[i].path == AppPath && s_asset_packs[i].full_id() == g_AssetPackID)
            return static_cast<int>(i);
    }
    return -1;
}

bool InitUIAssetsFrom(const std::string& request, bool skipGraphics)
{
    GetAssetPacks();

    std::string folder;
    std::string wanted;
    if (!request.empty())
    {
        pLogDebug("Trying to load CLI-specified asset pack [%s]", request.c_str());
        folder = appendSlash(request);
        wanted = request;
    }
    else
    {
        wanted = g_recentAssetPack;
        pLogDebug("Trying to load most recent asset pack [ID: %s]", wanted.c_str());
    }

    // Without a slash find() gives npos, so substr() takes the whole text as the id and the
    // version stays empty.
    const size_t slash = wanted.find('/');
    const std::string id = wanted.substr(0, slash);
    const std::string version = slash == std::string::npos ? std::string() : wanted.substr(slash + 1);

    // each pass tries its candidates in list order; a candidate that fails
    // leaves the list
    auto pass = [&](auto matches) -> bool
    {
        for (size_t i = 0; i < s_asset_packs.size();)
        {
            if (!matches(s_asset_packs[i]))
            {
                i++;
                continue;
            }
            if (s_try_load_gfx(s_asset_packs[i], skipGraphics))
                return true;
            removePack(i);
        }
        return false;
    };

    // The passes go from exact to loose. The request "foo/1.2" is not widened to other versions,
    // while "foo" accepts any version of that id; the last pass, which takes any pack, runs only
    // without a request. Packs that failed in one pass are gone from the next, so none is tried
    // twice.
    if (!request.empty() && pass([&](const AssetPack_t& p) { return p.path == folder; }))
        return true;
    if (pass([&](const AssetPack_t& p) { return p.id == id && p.version == version; }))
        return true;
    if ((request.empty() || slash == std::string::npos) &&
        pass([&](const AssetPack_t& p) { return p.id == id; }))
        return true;
    if (request.empty() && pass([](const AssetPack_t&) { return true; }))
        return true;

    if (skipGraphics)
        return true;
    return g_assetPackServices.loadUIGraphics && g_assetPackServices.loadUIGraphics();
}

// A failure erases the target from the list, so the caller must not use its reference after false.
// The index of the pack in use is taken first, because trying the target overwrites the globals it
// is found by.
bool ReloadAssetsFrom(AssetPack_t& target)
{
    // by index: the list may change below
    const int previous = currentAssetPackIndex();
    int targetIndex = -1;
    for (size_t i = 0; i < s_asset_packs.size(); i++)
    {
        if (&s_asset_packs[i] == &target)
            targetIndex = static_cast<int>(i);
    }

    if (g_assetPackServices.unloadAll)
        g_assetPackServices.unloadAll();

    if (s_try_load_gfx(target, false))
    {
        pLogDebug("Successfully loaded UI assets; now loading all other assets from [%s]", AppPath.c_str());
        if (g_assetPackServices.loadAll)
            g_assetPackServices.loadAll();
        return true;
    }

    pLogWarning("Failed to load UI assets");
    const std::string failedPath = target.path;
    if (previous >= 0 && previous != targetIndex && s_try_load_gfx(s_asset_packs[size_t(previous)], false))
    {
        if (g_assetPackServices.initSound)
            g_assetPackServices.initSound();
    }
    else
        pLogCritical("Could not reload graphics from previous path.");

    // Erased only after the way back was tried, since an earlier erase could shift the pack that
    // previous points to.
    if (targetIndex >= 0)
    {
        pLogInfo("Removed %s from asset pack list because it is missing UI assets", failedPath.c_str());
        removePack(size_t(targetIndex));
    }
    return false;
}

void resetAssetPacksForTesting()
{
    s_asset_packs.clear();
    s_found_asset_packs = false;
}
