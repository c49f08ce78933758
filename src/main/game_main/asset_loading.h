#pragma once
// Loading an asset pack on the "Loader" thread while the main thread keeps
// the loading screen going.

#include <string>

// gfxLoaderThreadingMode: the loading steps run on the loader thread and must not draw
#include "graphics/scene_gfx/loading_screen.h"

struct CmdLineSetup_t;

// Some pack's assets are loaded.
extern bool g_AssetsLoaded;

// Loads everything of the current asset pack; returns when all is loaded.
void MainLoadAll();

// The loading screen's caption: the one text both threads touch, under a lock.
void setLoaderCaption(const std::string& text);
std::string loaderCaption();

// The text of the missing-assets report for this start.
std::string missingAssetsText(const CmdLineSetup_t& setup);
// Shows the report (the modal message screen) with the game switched to a bare screen.
void reportMissingAssets(const CmdLineSetup_t& setup);

// Tests only: whether the loading may start a thread (false: it runs directly).
void setLoaderThreadsAllowed(bool allowed);
