#pragma once
// Asset packs: folders with everything the engine draws, plays and says,
// installed side by side. The list is searched once; a pack is chosen at
// start-up and may be switched while the program runs.

#include <memory>
#include <string>
#include <vector>

#include "core/picture.h"

struct AssetPack_t
{
    // the pictures the chooser shows
    struct Gfx
    {
        StdPicture logo;
        StdPicture icon;
        StdPicture background;
        // frames stacked in the background picture, and frame-loop frames per step
        int32_t bg_frames = 1;
        int32_t bg_delay = 125;
    };

    // "gameinfo.ini"'s id with '\' and '/' as '_'; empty for a legacy pack
    std::string id;
    std::string version;
    // the root folder, ending with "/"
    std::string path;
    std::unique_ptr<Gfx> gfx;
    bool show_id = false;
    // another pack has the same id and another version
    bool show_version = false;
    // the pack names a logo of its own
    bool logo_override = false;

    // id, or id + "/" + version
    std::string full_id() const;
};

// The packs found, in search order (searched on first use).
std::vector<AssetPack_t>& GetAssetPacks();
// Chooses and activates the start pack (`request`: a folder or an id, empty
// for the recent one); true when its UI graphics loaded (or were skipped).
bool InitUIAssetsFrom(const std::string& request, bool skipGraphics);
// Switches the running program to the pack; on failure the pack in use is
// restored and the failed one leaves the list.
bool ReloadAssetsFrom(AssetPack_t& pack);

// The index of the pack in use in the list, -1 when none matches.
int currentAssetPackIndex();

// What a pack change needs of the subsystems around (the program installs
// them; the null versions do nothing and load nothing).
struct AssetPackServices_t
{
    // the UI graphics from the current asset root; false when a required one is missing
    bool (*loadUIGraphics)() = nullptr;
    void (*unloadUIGraphics)() = nullptr;
    void (*reloadTranslations)() = nullptr;
    // before a switch: custom and UI graphics freed, sounds and music stopped and unloaded
    void (*unloadAll)() = nullptr;
    // the full asset load of the new pack
    void (*loadAll)() = nullptr;
    void (*initSound)() = nullptr;
};
extern AssetPackServices_t g_assetPackServices;

// Tests only: forgets the list and the search.
void resetAssetPacksForTesting();
