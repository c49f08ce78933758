/*
 * Replaces the pack's pictures with those of an episode or a level and puts the old ones back
 * later. LoadCustomGFX sets up the folders and sends every picture through loadCGFX, which looks
 * for a file, swaps it in and pushes a backup onto the level or the world list. Unloading walks a
 * list from its end and moves the old pictures back. Character previews share the level list as a
 * marked range at its end, so they must be taken out before more pictures are added. Border cuts
 * have a backup list of their own.
 */
#include "graphics/scene_gfx/custom_gfx.h"

#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"

#include "DirManager/dirman.h"
#include "FileUtils/dirlist_ci.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "core/render.h"
#include "globals/folder_lists.h"
#include "globals/globals.h"
#include "globals/type_tables.h"
#include "main/language/language.h"

#include <algorithm>
#include <vector>

namespace
{

// What is needed to undo one replacement: pointers to the live variables and the values they had.
// The pointers must stay valid until the restore. Those to width and height are null for pictures
// whose size isn't kept separately.
struct GFXBackup_t
{
    int* remote_width = nullptr;
    int* remote_height = nullptr;
    bool* remote_isCustom = nullptr;
    StdPicture* remote_texture = nullptr;
    int width = 0;
    int height = 0;
    bool isCustom = false;
    // Owns the replaced picture, which is moved in here rather than copied and moved back by
    // restore.
    StdPicture_Sub texture_backup;
};

// The cuts of a border before a description or the fitting changed them. They are separate from
// the picture, as either can change without the other.
struct FrameBorderInfoBackup_t
{
    FrameBorderInfo* target = nullptr;
    FrameBorderInfo saved;
};

std::vector<GFXBackup_t> g_defaultLevelGfxBackup;
// Kept apart from the level list so that the world map's pictures can be put back on their own.
std::vector<GFXBackup_t> g_defaultWorldGfxBackup;
std::vector<FrameBorderInfoBackup_t> g_defaultBorderInfoBackup;
// The preview's backups are the entries from begin up to, but not including, end in
// g_defaultLevelGfxBackup. Both are zero when there is no preview.
size_t s_previewPlayersBegin = 0;
size_t s_previewPlayersEnd = 0;

// Searched for masks only, when no custom folder has one for a GIF.
DirListCI s_dirFallback;
// Relative to the level's and the episode's folder, with a trailing slash, or empty when there is
// no matching folder.
std::string s_langSubDir, s_langSubDirEp;
bool s_useLangDir = false, s_useLangDirEp = false;
// The level's own folder takes part (not in preview mode, nor without a level name).
bool s_useCustomDir = false;

std::string getGfxDir()
{
    return AppPath + "graphics/";
}

void dropTexture(StdPicture& p)
{
    if (g_render && p.hasTexture())
        XRender::unloadTexture(p);
}

// Writes the sizes and the flag back, then the picture. The custom picture's texture has to be
// unloaded before the move overwrites the data that refers to it.
void restore(GFXBackup_t& b)
{
    if (b.remote_width)
        *b.remote_width = b.width;
    if (b.remote_height)
        *b.remote_height = b.height;
    if (b.remote_isCustom)
        *b.remote_isCustom = b.isCustom;
    if (!b.remote_texture)
    {
        pLogCritical("Assertion failed: a custom picture backup without its target");
        return;
    }
    dropTexture(*b.remote_texture);
    static_cast<StdPicture_Sub&>(*b.remote_texture) = std::move(b.texture_backup);
}

// Goes from the newest to the oldest. If a picture was replaced twice, the second backup holds the
// first custom picture, and only the reverse order ends with the one from before both.
void restoreList(std::vector<GFXBackup_t>& list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        restore(*it);
    list.clear();
}

// Language codes come from settings; only plain codes may name a sub-folder.
bool plainCode(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) {
                                         return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                (c >= '0' && c <= '9') || c == '_';
                                     });
}

// Picks one language folder: with the codes "en" and "US" it tries i18n/en-US, then i18n/en. When
// the dialect's folder exists, the plain language's isn't searched, even for files the first one
// lacks. The given folder must end in a separator.
std::string langDirIn(const std::string& folder)
{
    if (folder.empty() || !plainCode(XLanguage::CurrentLanguage))
        return std::string();
    if (plainCode(XLanguage::CurrentLangDialect))
    {
        const std::string d = "i18n/" + XLanguage::CurrentLanguage + "-" + XLanguage::CurrentLangDialect;
        if (DirMan::exists(folder + d))
            return d + "/";
    }
    const std::string l = "i18n/" + XLanguage::CurrentLanguage;
    if (DirMan::exists(folder + l))
        return l + "/";
    return std::string();
}

// Depends on s_useCustomDir and on the current folders of both listers, so it has to run after
// they are set.
void cgfx_initLangDir()
{
    s_langSubDir.clear();
    s_langSubDirEp.clear();
    s_useLangDir = s_useLangDirEp = false;
    if (XLanguage::CurrentLanguage.empty())
        return;
    if (s_useCustomDir)
        s_langSubDir = langDirIn(g_dirCustom.getCurDir());
    s_langSubDirEp = langDirIn(g_dirEpisode.getCurDir());
    s_useLangDir = !s_langSubDir.empty();
    s_useLangDirEp = !s_langSubDirEp.empty();
}

// A lister without a folder finds nothing, which lets callers try places that may not be set.
std::string inFolder(DirListCI& lister, const std::string& name)
{
    if (lister.getCurDir().empty())
        return std::string();
    return lister.resolveFileCaseExistsAbs(name);
}

// The places of a custom file in their order, each tried with the given name.
std::string findCustom(const std::string& name)
{
    // An assignment inside each condition keeps the path that was found, so the first place that
    // has the file ends the search.
    std::string p;
    if (s_useCustomDir && s_useLangDir && !(p = inFolder(g_dirCustom, s_langSubDir + name)).empty())
        return p;
    if (s_useCustomDir && !(p = inFolder(g_dirCustom, name)).empty())
        return p;
    if (s_useLangDirEp && !(p = inFolder(g_dirEpisode, s_langSubDirEp + name)).empty())
        return p;
    return inFolder(g_dirEpisode, name);
}

// The length check keeps size() - 4 from wrapping around. Case is ignored because the path carries
// the file's name as it is on disk, which may be "NPC-1.GIF".
bool endsWithGif(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".gif";
}

// Looks for a custom picture and, if one loads, swaps it in and records how to undo that. When
// nothing is found or loading fails, the picture, sizes and flag stay as they are and no backup is
// added.
void loadCGFX(const std::string& defaultPath, const std::string& stem, int* width, int* height,
              bool& customFlag, StdPicture& picture, bool world, bool skipMask)
{
    GFXBackup_t backup;
    backup.remote_width = width;
    backup.remote_height = height;
    backup.remote_isCustom = &customFlag;
    backup.remote_texture = &picture;
    // Taken before anything changes, as the sizes and the flag are overwritten further down.
    backup.width = width ? *width : 0;
    backup.height = height ? *height : 0;
    backup.isCustom = customFlag;

    // Each place is tried for PNG and then GIF before the next one, so a level's GIF wins over an
    // episode's PNG. The order of places is the one in findCustom.
    std::string found;
    if (s_useCustomDir && s_useLangDir)
    {
        found = inFolder(g_dirCustom, s_langSubDir + stem + ".png");
        if (found.empty())
            found = inFolder(g_dirCustom, s_langSubDir + stem + ".gif");
    }
    if (found.empty() && s_useCustomDir)
    {
        found = inFolder(g_dirCustom, stem + ".png");
        if (found.empty())
            found = inFolder(g_dirCustom, stem + ".gif");
    }
    if (found.empty() && s_useLangDirEp)
    {
        found = inFolder(g_dirEpisode, s_langSubDirEp + stem + ".png");
        if (found.empty())
            found = inFolder(g_dirEpisode, s_langSubDirEp + stem + ".gif");
    }
    if (found.empty())
    {
        found = inFolder(g_dirEpisode, stem + ".png");
        if (found.empty())
            found = inFolder(g_dirEpisode, stem + ".gif");
    }
    if (found.empty())
        return;

    StdPicture_Sub fresh;
    if (!endsWithGif(found) || skipMask)
        AbstractRender_t::lazyLoadPicture(fresh, found, 1);
    else
    {
        // The mask is looked up separately and may come from another folder than the picture, for
        // example a level's GIF with the episode's mask.
        std::string mask = findCustom(stem + "m.gif");
        if (mask.empty())
            mask = inFolder(s_dirFallback, stem + "m.gif");
        AbstractRender_t::lazyLoadPicture(fresh, found, 1, mask, defaultPath);
    }
    // Loading goes into a separate object, so a broken file leaves the current picture untouched.
    if (!fresh.inited)
        return;

    // The old texture is unloaded before its picture is set aside, so it doesn't stay loaded while
    // the custom one is in use.
    dropTexture(picture);
    pLogDebug("Loaded custom GFX: %s", found.c_str());
    customFlag = true;
    // Must come before the next move, which would otherwise overwrite the old picture with nothing
    // left to restore.
    backup.texture_backup = std::move(static_cast<StdPicture_Sub&>(picture));
    static_cast<StdPicture_Sub&>(picture) = std::move(fresh);
    if (width)
        *width = picture.w;
    if (height)
        *height = picture.h;
    (world ? g_defaultWorldGfxBackup : g_defaultLevelGfxBackup).push_back(std::move(backup));
}

// The picture and the description are looked up independently: a folder may bring new cuts for the
// pack's picture or a new picture for the pack's cuts. The description isn't searched for in the
// language folders.
void loadCBorder(const std::string& defaultPath, const std::string& stem, bool& customFlag,
                 FrameBorder& border)
{
    loadCGFX(defaultPath, stem, nullptr, nullptr, customFlag, border.tex, false, true);
    std::string ini;
    if (s_useCustomDir)
        ini = inFolder(g_dirCustom, stem + ".ini");
    if (ini.empty())
        ini = inFolder(g_dirEpisode, stem + ".ini");
    const bool described = !ini.empty();
    if (described)
    {
        // Saved before loadFrameInfo writes into the same record.
        g_defaultBorderInfoBackup.push_back({&border.info, border.info});
        IniProcessing doc = Files::load_ini(ini);
        loadFrameInfo(doc, border.info);
    }
    // Measured before the fitting, so the warnings give the totals as described: cuts of 40 in all
    // on a picture 32 wide are reported as 40.
    const long long w = frameBorderWidth(border.info), h = frameBorderHeight(border.info);
    if (w > border.tex.w)
        pLogWarning(
            "Invalid border: total internal/external width is %lld but texture [%s] is only %dpx wide.", w,
            stem.c_str(), border.tex.w);
    if (h > border.tex.h)
        pLogWarning(
            "Invalid border: total internal/external height is %lld but texture [%s] is only %dpx tall.", h,
            stem.c_str(), border.tex.h);
    // Drawing uses the cuts as they fit into the picture. Cuts that the fitting
    // changes are put back on leaving like described ones: without that, a
    // smaller custom picture would leave the pack's border cut short.
    FrameBorderInfo fitted = border.info;
    clampFrameInfo(fitted, border.tex.w, border.tex.h);
    if (frameBorderWidth(fitted) == w && frameBorderHeight(fitted) == h)
        return;
    // A described border already has its backup, taken before the description was read.
    if (!described)
        g_defaultBorderInfoBackup.push_back({&border.info, border.info});
    border.info = fitted;
}

std::string numbered(const char* stem, int i)
{
    return std::string(stem) + "-" + std::to_string(i);
}

int effectFrames(int t)
{
    // A frame count read from anywhere is at least one.
    return std::max(1, EffectDefaults[t].FrameCount);
}

// Takes back the preview's replacements and works out the effect sizes anew. It does nothing when
// no preview is loaded or when the preview replaced no picture.
void s_UnloadPreviewPlayers()
{
    if (s_previewPlayersEnd == 0 || s_previewPlayersEnd == s_previewPlayersBegin)
    {
        s_previewPlayersBegin = s_previewPlayersEnd = 0;
        return;
    }
    // The resize below cuts the list at the start of the preview, so entries added behind it would
    // be lost without being restored.
    if (g_defaultLevelGfxBackup.size() != s_previewPlayersEnd)
        pLogCritical("Assertion failed: the character preview is not the end of the custom picture list");
    const size_t end = std::min(s_previewPlayersEnd, g_defaultLevelGfxBackup.size());
    for (size_t i = end; i > s_previewPlayersBegin; i--)
        restore(g_defaultLevelGfxBackup[i - 1]);
    g_defaultLevelGfxBackup.resize(std::min(s_previewPlayersBegin, g_defaultLevelGfxBackup.size()));
    s_previewPlayersBegin = s_previewPlayersEnd = 0;
    // An effect that is still custom after the restore gets one frame's height from its picture;
    // the others go back to the pack's sizes.
    for (int t = 1; t <= 199; t++)
    {
        if (GFXEffectCustom[t])
        {
            EffectWidth[t] = GFXEffectBMP[t].w;
            EffectHeight[t] = GFXEffectBMP[t].h / effectFrames(t);
        }
        else
        {
            EffectWidth[t] = EffectDefaults[t].Width;
            EffectHeight[t] = EffectDefaults[t].Height;
        }
    }
}

// For pictures without size tables. The type number serves as index and as part of the file name,
// and a null skipMask means that masks are used for the whole set.
template <class Pics, class Flags>
void loadSet(const char* folder, const char* stem, int first, int last, Pics& pics, Flags& flags, bool world,
             bool (*skipMask)(int))
{
    for (int i = first; i <= last; i++)
    {
        const std::string s = numbered(stem, i);
        loadCGFX(getGfxDir() + folder + s + ".png", s, nullptr, nullptr, flags[i], pics[i], world,
                 skipMask && skipMask(i));
    }
}

template <class Pics, class Sizes, class Flags>
void loadSizedSet(const char* folder, const char* stem, int first, int last, Pics& pics, Sizes& w, Sizes& h,
                  Flags& flags, bool world, bool skipMask)
{
    for (int i = first; i <= last; i++)
    {
        const std::string s = numbered(stem, i);
        loadCGFX(getGfxDir() + folder + s + ".png", s, &w[i], &h[i], flags[i], pics[i], world, skipMask);
    }
}

// An effect's frames are stacked in one picture, and loadCGFX stores the full height. A picture 96
// high with 3 frames therefore has to be corrected to 32.
void loadEffect(int t)
{
    const std::string s = numbered("effect", t);
    loadCGFX(getGfxDir() + "effect/" + s + ".png", s, &EffectWidth[t], &EffectHeight[t], GFXEffectCustom[t],
             GFXEffectBMP[t], false, false);
    if (GFXEffectCustom[t])
        EffectHeight[t] = GFXEffectBMP[t].h / effectFrames(t);
}

} // namespace

// Accepts a name that is a single folder below the current one: "my level" passes, while "a/b",
// "..", a name with a colon and an empty name don't.
bool isPlainFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

// Adds custom pictures over the current ones without restoring earlier replacements, apart from a
// preview, which is always taken out first. With a preview folder it loads a small set from there
// and returns early.
void LoadCustomGFX(bool world, const char* previewFolder)
{
    s_dirFallback.setCurDir(getGfxDir() + "fallback");
    s_UnloadPreviewPlayers();

    if (previewFolder)
    {
        // Noted before the first picture is loaded, so the range covers everything the preview
        // replaces.
        s_previewPlayersBegin = g_defaultLevelGfxBackup.size();
        g_dirEpisode.setCurDir(previewFolder);
        g_dirCustom.setCurDir(std::string());
        s_useCustomDir = false;
    }
    else
    {
        g_dirEpisode.setCurDir(FileNamePath);
        // Files may have changed since the folder was listed last.
        g_dirEpisode.rescan();
        // A level's own folder sits beside its file; a name that could reach
        // elsewhere gives the level no own folder.
        s_useCustomDir = isPlainFolderName(FileName);
        g_dirCustom.setCurDir(s_useCustomDir ? FileNamePath + FileName : std::string(), FileNamePath);
        g_dirCustom.rescan();
        cgfx_initLangDir();

        std::vector<GFX_t::Entry> ui = GFX.entries();
        // The index ties an entry to its flag in GFX.isCustom(i), so both have to follow the same
        // order.
        for (size_t i = 0; i < ui.size(); i++)
        {
            const std::string def = AppPath + "graphics/ui/" + ui[i].stem + ".png";
            if (ui[i].border)
                loadCBorder(def, ui[i].stem, GFX.isCustom(i), *ui[i].border);
            else
                loadCGFX(def, ui[i].stem, nullptr, nullptr, GFX.isCustom(i), *ui[i].picture, false, true);
        }
    }

    // From here to the world check, pictures go to the level list even when world is true, so
    // UnloadCustomGFX is what puts them back.
    loadSet("skelb/", "skelbb", 1, 10, GFXSkelbBBMP, GFXSkelbBCustom, false, nullptr);
    loadSet("skelb/", "skelbt", 1, 10, GFXSkelbTBMP, GFXSkelbTCustom, false, nullptr);
    for (int c = 0; c < 5; c++)
    {
        const std::string name = GFXPlayerNames[c];
        for (int s = 1; s <= 7; s++)
        {
            const std::string stem = name + "-" + std::to_string(s);
            loadCGFX(getGfxDir() + name + "/" + stem + ".png", stem, &(*GFXCharacterWidth[c])[s],
                     &(*GFXCharacterHeight[c])[s], (*GFXCharacterCustom[c])[s], (*GFXCharacterBMP[c])[s],
                     false, false);
        }
    }
    // A preview needs no more than the characters, the two skelb sets loaded above and these few
    // effects. The end of the range is fixed once they are loaded.
    if (previewFolder)
    {
        for (int t : {3, 5, 129, 130, 134})
            loadEffect(t);
        s_previewPlayersEnd = g_defaultLevelGfxBackup.size();
        return;
    }
    for (int t = 1; t <= 200; t++)
        loadEffect(t);

    loadSet("block/", "block", 1, 700, GFXBlockBMP, GFXBlockCustom, false,
            [](int t) { return BlockHasNoMask[t]; });
    loadSizedSet("background2/", "background2", 1, 100, GFXBackground2BMP, GFXBackground2Width,
                 GFXBackground2Height, GFXBackground2Custom, false, true);
    loadSet("npc/", "npc", 1, 300, GFXNPCBMP, GFXNPCCustom, false, nullptr);
    // Not done with loadSizedSet because the use of a mask differs from type to type here, while
    // that function takes one setting for the whole set.
    for (int t = 1; t <= 200; t++)
    {
        const std::string s = numbered("background", t);
        loadCGFX(getGfxDir() + "background/" + s + ".png", s, &GFXBackgroundWidth[t], &GFXBackgroundHeight[t],
                 GFXBackgroundCustom[t], GFXBackgroundBMP[t], false, BackgroundHasNoMask[t]);
    }

    // The sets below go to the world list and are put back by UnloadWorldCustomGFX.
    if (!world)
        return;
    loadSizedSet("tile/", "tile", 1, 400, GFXTileBMP, GFXTileWidth, GFXTileHeight, GFXTileCustom, true,
                 false);
    loadSizedSet("level/", "level", 0, 100, GFXLevelBMP, GFXLevelWidth, GFXLevelHeight, GFXLevelCustom, true,
                 false);
    loadSizedSet("scene/", "scene", 1, 100, GFXSceneBMP, GFXSceneWidth, GFXSceneHeight, GFXSceneCustom, true,
                 false);
    loadSizedSet("player/", "player", 1, 5, GFXPlayerBMP, GFXPlayerWidth, GFXPlayerHeight, GFXPlayerCustom,
                 true, false);
    loadSizedSet("path/", "path", 1, 100, GFXPathBMP, GFXPathWidth, GFXPathHeight, GFXPathCustom, true,
                 false);
}

// Puts back borders and level pictures, including those of a preview; the world list is left
// alone. The effect sizes are reset first, and the backups of replaced effects then write their
// own saved sizes over that.
void UnloadCustomGFX()
{
    XRender::g_BitmaskTexturePresent = false;
    for (int t = 1; t <= 199; t++)
    {
        EffectWidth[t] = EffectDefaults[t].Width;
        EffectHeight[t] = EffectDefaults[t].Height;
    }
    for (auto it = g_defaultBorderInfoBackup.rbegin(); it != g_defaultBorderInfoBackup.rend(); ++it)
        *it->target = it->saved;
    g_defaultBorderInfoBackup.clear();
    restoreList(g_defaultLevelGfxBackup);
    // The range pointed into the list that was just emptied. Left as it was, the next preview
    // unload would take it for a loaded preview.
    s_previewPlayersBegin = s_previewPlayersEnd = 0;
}

void UnloadWorldCustomGFX()
{
    restoreList(g_defaultWorldGfxBackup);
}

// Can be called without a preview, in which case nothing changes.
void UnloadPlayerPreviewGFX()
{
    s_UnloadPreviewPlayers();
}

// Counts replacements, not pictures: one replaced twice counts twice. The preview's are included.
size_t customGfxLevelBackups()
{
    return g_defaultLevelGfxBackup.size();
}

size_t customGfxWorldBackups()
{
    return g_defaultWorldGfxBackup.size();
}

size_t customGfxBorderBackups()
{
    return g_defaultBorderInfoBackup.size();
}
