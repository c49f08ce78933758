/*
 * Fills the picture tables from the numbered files under the graphics folder and empties them
 * again. LoadGFX handles the characters first and then walks a table of kinds, each row saying
 * where the files are and which arrays receive them. One directory lister is shared by all steps
 * and is pointed at each folder before searching it. The loading screen is kept informed along the
 * way. Once loaded, the pictures can be measured through loadedPictureSizes, and UnloadGFX
 * restores custom replacements before clearing the defaults.
 */
#include "graphics/scene_gfx/load_gfx.h"

#include "graphics/scene_gfx/custom_config.h"
#include "graphics/scene_gfx/custom_gfx.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/loading_screen.h"

#include "FileUtils/dirlist_ci.h"
#include "Logger/logger.h"
#include "core/render.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"

#include <cstdio>
#include <string>

namespace
{

std::string getGfxDir()
{
    // Joined without a separator, so AppPath has to end with one.
    return AppPath + "graphics/";
}

void s_find_image(std::string& out, DirListCI& lister, const std::string& name)
{
    // Searches the folder last given to setCurDir; callers take an empty result as a missing file.
    out = lister.resolveFileCaseExistsAbs(name + ".png");
}

// One numbered kind of pictures, as the loader walks it.
struct Kind
{
    const char* logLine;
    const char* caption;
    const char* itemCaption;
    const char* folder;
    const char* stem;
    int first, last;
    // Accessors instead of array pointers, because arrays with different bounds are different
    // types. width and height are either both set or both null.
    StdPicture& (*picture)(int);
    int* (*width)(int);
    int* (*height)(int);
    // UpdateLoad after every index that is a multiple of this (0: only at the end).
    int updateEvery;
    // Section backgrounds zero their sizes at the gap.
    bool zeroAtGap;
};

// The rows are loaded in this order. A row with a null logLine continues the section above it, as
// the second mount row does. zeroAtGap may be set only where the size accessors exist, since the
// loader calls them without a test.
const Kind s_kinds[] = {
    {"Loading block textures", "Blocks", "Block %d", "block/", "block-%d", 1, 700,
     [](int i) -> StdPicture& { return GFXBlockBMP[i]; }, nullptr, nullptr, 20, false},
    {"Loading BG2 textures", "Backgrounds", "Background %d", "background2/", "background2-%d", 1, 100,
     [](int i) -> StdPicture& { return GFXBackground2BMP[i]; }, [](int i) { return &GFXBackground2Width[i]; },
     [](int i) { return &GFXBackground2Height[i]; }, 10, true},
    {"Loading NPC textures", "NPC", "NPC %d", "npc/", "npc-%d", 1, 300,
     [](int i) -> StdPicture& { return GFXNPCBMP[i]; }, nullptr, nullptr, 20, false},
    {"Loading effect textures", "Effects", "Effect %d", "effect/", "effect-%d", 1, 200,
     [](int i) -> StdPicture& { return GFXEffectBMP[i]; }, nullptr, nullptr, 20, false},
    {"Loading mount textures", "Mounts", "Mount B %d", "skelb/", "skelbb-%d", 1, 10,
     [](int i) -> StdPicture& { return GFXSkelbBBMP[i]; }, nullptr, nullptr, 0, false},
    {nullptr, nullptr, "Mount T %d", "skelb/", "skelbt-%d", 1, 10,
     [](int i) -> StdPicture& { return GFXSkelbTBMP[i]; }, nullptr, nullptr, 0, false},
    {"Loading background textures", "BGO", "BGO %d", "background/", "background-%d", 1, 200,
     [](int i) -> StdPicture& { return GFXBackgroundBMP[i]; }, [](int i) { return &GFXBackgroundWidth[i]; },
     [](int i) { return &GFXBackgroundHeight[i]; }, 20, false},
    {"Loading tile textures", "Terrain", "Terrain %d", "tile/", "tile-%d", 1, 400,
     [](int i) -> StdPicture& { return GFXTileBMP[i]; }, [](int i) { return &GFXTileWidth[i]; },
     [](int i) { return &GFXTileHeight[i]; }, 20, false},
    {"Loading level textures", "Level entries", "Level %d", "level/", "level-%d", 0, 100,
     [](int i) -> StdPicture& { return GFXLevelBMP[i]; }, [](int i) { return &GFXLevelWidth[i]; },
     [](int i) { return &GFXLevelHeight[i]; }, 20, false},
    {"Loading scene textures", "Scenery", "Scenery %d", "scene/", "scene-%d", 1, 100,
     [](int i) -> StdPicture& { return GFXSceneBMP[i]; }, [](int i) { return &GFXSceneWidth[i]; },
     [](int i) { return &GFXSceneHeight[i]; }, 20, false},
    {"Loading world player textures", "World characters", "World character %d", "player/", "player-%d", 1, 5,
     [](int i) -> StdPicture& { return GFXPlayerBMP[i]; }, [](int i) { return &GFXPlayerWidth[i]; },
     [](int i) { return &GFXPlayerHeight[i]; }, 0, false},
    {"Loading path textures", "Path cells", "Path cell %d", "path/", "path-%d", 1, 100,
     [](int i) -> StdPicture& { return GFXPathBMP[i]; }, [](int i) { return &GFXPathWidth[i]; },
     [](int i) { return &GFXPathHeight[i]; }, 20, false},
};

std::string format(const char* pattern, int i)
{
    char buf[128];
    // The pattern must hold exactly one %d. Longer text is cut to 127 characters and still
    // terminated.
    std::snprintf(buf, sizeof(buf), pattern, i);
    return buf;
}

void loadKind(const Kind& k, DirListCI& lister)
{
    if (k.logLine)
    {
        pLogDebug("%s", k.logLine);
        LoaderUpdateDebugString(k.caption, false);
    }
    lister.setCurDir(getGfxDir() + k.folder);
    std::string path;
    for (int i = k.first; i <= k.last; i++)
    {
        LoaderUpdateDebugString(format(k.itemCaption, i), false);
        s_find_image(path, lister, format(k.stem, i));
        // The first missing number ends the kind: without "block-51.png" the files from 52 on are
        // not looked for, so numbering must have no gaps.
        if (path.empty())
        {
            if (k.zeroAtGap)
            {
                *k.width(i) = 0;
                *k.height(i) = 0;
            }
            break;
        }
        StdPicture& pic = k.picture(i);
        AbstractRender_t::lazyLoadPicture(pic, path, 1);
        if (k.width)
        {
            *k.width(i) = pic.w;
            *k.height(i) = pic.h;
        }
        // With all 700 blocks present and a step of 20 this runs 35 times, and the call after the
        // loop makes it 36. That last call also covers kinds that end early or have a step of 0.
        if (k.updateEvery > 0 && i % k.updateEvery == 0)
            UpdateLoad();
    }
    UpdateLoad();
}

void loadCharacters(DirListCI& lister)
{
    pLogDebug("Loading character textures");
    LoaderUpdateDebugString("Characters", false);
    std::string path;
    for (int c = 0; c < 5; c++)
    {
        LoaderUpdateDebugString(format("Character %d", c), false);
        const std::string stem = GFXPlayerNames[c];
        // The folder and the file stem are the same name, so state 2 of the first character is
        // "tuxel/tuxel-2.png".
        lister.setCurDir(getGfxDir() + stem);
        for (int s = 1; s <= 10; s++)
        {
            s_find_image(path, lister, stem + "-" + std::to_string(s));
            // A missing state skips only that state.
            if (path.empty())
                continue;
            // The character index counts from 0 but the state from 1, matching the bounds of the
            // tables.
            StdPicture& pic = (*GFXCharacterBMP[c])[s];
            AbstractRender_t::lazyLoadPicture(pic, path, 1);
            (*GFXCharacterWidth[c])[s] = pic.w;
            (*GFXCharacterHeight[c])[s] = pic.h;
        }
        UpdateLoad();
    }
}

// Lets the per-type set-up measure the registered pictures.
class GfxPictureSizes : public TypePictureSizes
{
public:
    // Kind here is the one inherited from TypePictureSizes, not the struct above. On false, w and
    // h are left untouched, so the caller's values stand.
    bool pictureSize(Kind kind, int type, int& w, int& h) override
    {
        StdPicture* p = nullptr;
        switch (kind)
        {
        case EffectPicture:
            // The range is tested before indexing, and each case uses the bounds of its own table.
            // Type 0 is accepted for NPCs alone.
            p = (type >= 1 && type <= 200) ? &GFXEffectBMP[type] : nullptr;
            break;
        case NPCPicture:
            p = (type >= 0 && type <= 300) ? &GFXNPCBMP[type] : nullptr;
            break;
        case BackgroundPicture:
            p = (type >= 1 && type <= 200) ? &GFXBackgroundBMP[type] : nullptr;
            break;
        case TilePicture:
            p = (type >= 1 && type <= 400) ? &GFXTileBMP[type] : nullptr;
            break;
        case ScenePicture:
            p = (type >= 1 && type <= 100) ? &GFXSceneBMP[type] : nullptr;
            break;
        }
        // Covers an unknown kind, a type out of range and a picture that was never loaded.
        if (!p || !p->inited)
            return false;
        w = p->w;
        h = p->h;
        return true;
    }
    // The defaults are kept by functions outside this class; these two only forward to them.
    void saveNPCDefaults() override { SaveNPCDefaults(); }
    void savePlayerDefaults() override { SavePlayerDefaults(); }
};

// Holds no data of its own and reads the tables at each call, so one shared object is enough.
GfxPictureSizes s_pictureSizes;

// Both ends are included and must lie within the array's bounds. A template because each table's
// bounds are part of its type.
template <class Arr> void resetAll(Arr& arr, long first, long last)
{
    for (long i = first; i <= last; i++)
        arr[i].reset();
}

} // namespace

void LoadGFX()
{
    // Shared by all the steps; each one sets its folder before looking anything up.
    DirListCI lister;
    loadCharacters(lister);
    for (const Kind& k : s_kinds)
        loadKind(k, lister);
}

// The reference stays valid for the whole run, but sizes can be had only for pictures already
// loaded, so use it after LoadGFX.
TypePictureSizes& loadedPictureSizes()
{
    return s_pictureSizes;
}

void UnloadGFX(bool reload)
{
    // Without reload nothing is released at all, not even the custom pictures.
    if (!reload)
        return;
    // Custom pictures go first: restoring puts the saved defaults back into the tables, and doing
    // that after the resets would fill entries that were just cleared.
    UnloadCustomGFX();
    UnloadWorldCustomGFX();
    for (int c = 0; c < 5; c++)
        resetAll(*GFXCharacterBMP[c], 1, 10);
    resetAll(GFXBlockBMP, 1, 700);
    resetAll(GFXBackground2BMP, 1, 100);
    // Starts at 1 like the loader, which does not fill index 0.
    resetAll(GFXNPCBMP, 1, 300);
    resetAll(GFXEffectBMP, 1, 200);
    resetAll(GFXSkelbBBMP, 1, 10);
    resetAll(GFXSkelbTBMP, 1, 10);
    resetAll(GFXBackgroundBMP, 1, 200);
    resetAll(GFXTileBMP, 1, 400);
    // Starts at 0 because level pictures are loaded from 0.
    resetAll(GFXLevelBMP, 0, 100);
    resetAll(GFXSceneBMP, 1, 100);
    resetAll(GFXPlayerBMP, 1, 5);
    resetAll(GFXPathBMP, 1, 100);
}
