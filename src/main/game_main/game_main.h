#pragma once
// The game between platform start and shut-down, and the mode loop.

#include <string>

// MenuMode, the main menu's page, lives with the menu cursor
#include "main/game_flow/episode_select.h"

struct CmdLineSetup_t;

enum class GameMode
{
    AssetPack,
    Editor,
    Outro,
    Menu,
    World,
    Level,
};

// The asset-pack chooser runs (the front end sets and clears it).
namespace ScreenAssetPack
{
extern bool g_LoopActive;
}

// The mode the flags ask for, by their priority.
GameMode chooseMode();

// Exit code: 0 normally, 1 when the assets or the intro level are missing.
int GameMain(const CmdLineSetup_t& setup);
void EditorLoop();
// Waits while the window has no input focus (unless background work is on).
void CheckActive();
void GracefulQuit(bool wait);
void KillIt();
