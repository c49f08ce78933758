#pragma once
// The loading screen shown while all assets load: the logo, the loading
// picture, a spinning coin, a caption and a one-time fade-in.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// Loading runs on the loader thread, so only the main thread's wait loop draws.
extern std::atomic<bool> gfxLoaderThreadingMode;
// Level-test mode: a status text replaces the logo.
extern std::atomic<bool> gfxLoaderTestMode;
// The coin's frame 0..3 and the tick (milliseconds) at which it next advances.
extern int LoadCoins;
extern uint64_t LoadCoinsT;

void LoaderInit();
void LoaderFinish();
// Sets the caption ("Load: " and the text); force asks for a redraw.
void LoaderUpdateDebugString(const std::string& text, bool force = false);
// Draws only when loading runs on the main thread.
void UpdateLoad();
// Decides whether a frame is due and draws it.
void UpdateLoadREAL();

// What the screen needs from parts built elsewhere; each defaults to a
// harmless stand-in until its owner installs the real one.
struct LoaderHooks
{
    // Prints text with a legacy font number at (x, y) in the colour (r, g, b, a).
    std::function<void(const std::string&, int font, int x, int y, float r, float g, float b, float a)> print;
    // The external-editor channel: enabled, and its status text.
    std::function<bool()> editorChannelEnabled;
    std::function<std::string()> editorChannelState;
    // The asset-pack chooser: its loop runs with loaded assets, and its background.
    std::function<bool()> chooserActive;
    std::function<void()> drawChooserBackground;
    // Pumps window events after a frame.
    std::function<void()> pumpEvents;
    // Milliseconds since start.
    std::function<uint64_t()> ticks;
};
void setLoaderHooks(const LoaderHooks& hooks);
const LoaderHooks& loaderHooks();

// For tests: the caption currently set and the fade-in's opacity.
std::string loaderCaptionForTesting();
int loaderFadeForTesting();
void loaderResetForTesting();
