/*
 * What the input subsystem calls in the game above it (game flow, the front
 * end's screens, drawing, sound). The game installs these at start-up; a
 * null hook does the least that keeps input working, as each line says.
 */
#pragma once

#include "globals/controls_t.h"

#include <cstdint>
#include <string>

namespace Controls
{
struct Hooks_t
{
    // the code of the running modal screen (4 text entry); null: 0
    int (*gamePaused)() = nullptr;
    // the controls menu waits for a key to bind; null: false
    bool (*pollingInput)() = nullptr;
    // the asset-pack chooser runs; null: false
    bool (*assetPackChooserActive)() = nullptr;
    // a replay plays; null: false
    bool (*replayPlaying)() = nullptr;
    // the replayed record gives the device slots of its run, which are in
    // place once the frame's controls were synced; null: false
    bool (*replayGivesDevices)() = nullptr;
    // the editor's panel is shown in place of the level; null: false
    bool (*editorPanelShown)() = nullptr;
    // the pause menu may change a player's character; null: false
    bool (*swapCharAllowed)() = nullptr;

    // the text-entry screen; null: the key or text is dropped
    void (*textEntryCommit)() = nullptr;
    void (*textEntryBackspace)() = nullptr;
    void (*textEntryCursorLeft)() = nullptr;
    void (*textEntryCursorRight)() = nullptr;
    void (*textEntryInsert)(const char* text) = nullptr;
    // runs the text-entry screen and gives the text entered; null: no entry
    std::string (*textEntryRun)(const std::string& prompt, const std::string& text) = nullptr;

    // the cheat buffer: one typed character, or a whole entered code; null: dropped
    void (*cheatCode)(char c) = nullptr;
    void (*cheatsSetBuffer)(const std::string& code) = nullptr;

    // runs a modal screen (PauseGame); null: nothing opens
    void (*pauseGame)(int code, int player) = nullptr;
    // clears the menu latches after a modal screen a hotkey opened; null: nothing
    void (*clearMenuLatches)() = nullptr;

    // hotkey effects; null: the hotkey does nothing
    void (*changeScreen)() = nullptr;
    void (*takeScreenshot)() = nullptr;
    void (*toggleGifRecorder)() = nullptr;
    void (*nextStatsPage)() = nullptr;
    void (*toggleHUD)() = nullptr;
    void (*updateInternalRes)() = nullptr;
    // a menu sound by number; null: silent
    void (*playSoundMenu)(int sound) = nullptr;

    // recording and replay of the frame's controls; null: nothing recorded
    void (*recordSync)() = nullptr;
    // the speed-run controls display of a local slot; null: not shown
    void (*speedRunSyncControlKeys)(int slot, const Controls_t& c) = nullptr;
};

extern Hooks_t g_hooks;
} // namespace Controls
