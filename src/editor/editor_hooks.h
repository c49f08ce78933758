#pragma once
// What the editor asks of the subsystems above it: the input devices and the
// world map's music. The program installs them; a null hook does nothing.

struct WorldMusic_t;

struct EditorHooks_t
{
    // lets the input types notice the device the user reaches for
    void (*pollInputMethod)() = nullptr;
    // the music box's music differs from what plays, and playing it
    bool (*worldMusicDiffers)(const WorldMusic_t& box) = nullptr;
    void (*playWorldMusic)(const WorldMusic_t& box) = nullptr;
};

extern EditorHooks_t g_editorHooks;
