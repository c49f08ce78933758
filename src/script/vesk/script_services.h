#pragma once
// What the script layer asks of subsystems it does not link: the front end's
// typed-cheat buffer, the episode's script translations, the fail counter's
// drawing and the audio subsystem's sound files. The program installs them
// at start-up; until then there is no buffer (it reads empty), no
// translation, no counter on the HUD and no sound file plays.

#include <string>

struct ScriptServices_t
{
    std::string (*cheatsGet)() = nullptr;
    void (*cheatsSetBuffer)(const std::string& text) = nullptr;
    bool (*cheatsContains)(const std::string& word) = nullptr;
    void (*cheatsClearBuffer)() = nullptr;
    // Loads the episode's translations of the script lines of one file.
    void (*loadVeskScript)(const std::string& fileName) = nullptr;
    // Replaces the text by its translation (by the text or the line number).
    bool (*trScriptLine)(std::string& text, int lineNumber) = nullptr;
    // Draws the fail counter on a camera's HUD.
    void (*drawFailCounter)(int camera) = nullptr;
    // Sound files, by a path inside the level's own folder.
    void (*playExtSound)(const std::string& path, int loops, int volume, bool pausable,
                         int section) = nullptr;
    void (*stopExtSound)(const std::string& path) = nullptr;
    void (*preloadExtSound)(const std::string& path) = nullptr;
};

extern ScriptServices_t g_scriptServices;
