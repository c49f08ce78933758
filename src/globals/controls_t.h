#pragma once
// The ten player buttons of one frame, in the order the legacy button block
// uses, and the frame records of input that belongs to no player.

struct Controls_t
{
    bool Up = false;
    bool Down = false;
    bool Left = false;
    bool Right = false;
    bool Jump = false;
    bool AltJump = false;
    bool Run = false;
    bool AltRun = false;
    bool Drop = false;
    bool Start = false;
};

// ORs all ten buttons.
inline Controls_t& operator|=(Controls_t& a, const Controls_t& b)
{
    a.Up |= b.Up;
    a.Down |= b.Down;
    a.Left |= b.Left;
    a.Right |= b.Right;
    a.Jump |= b.Jump;
    a.AltJump |= b.AltJump;
    a.Run |= b.Run;
    a.AltRun |= b.AltRun;
    a.Drop |= b.Drop;
    a.Start |= b.Start;
    return a;
}

// Requests of the current frame that belong to no player; cleared every frame.
struct SharedControls_t
{
    bool Pause = false;
    bool LegacyPause = false;
    bool QuitCredits = false;
    bool MenuUp = false;
    bool MenuDown = false;
    bool MenuLeft = false;
    bool MenuRight = false;
    bool MenuDo = false;
    bool MenuBack = false;
};

// The pointer cursor of menus and the editor, in render-target pixels; a
// negative position means that there is no cursor.
struct CursorControls_t
{
    bool Move = false;
    double X = -4000.0;
    double Y = -4000.0;
    bool Primary = false;
    bool Secondary = false;
    bool Tertiary = false;
    bool ScrollUp = false;
    bool ScrollDown = false;
};

// The editor's requests of the current frame (scroll amounts in pixels).
struct EditorControls_t
{
    double ScrollUp = 0.0;
    double ScrollDown = 0.0;
    double ScrollLeft = 0.0;
    double ScrollRight = 0.0;
    bool FastScroll = false;
    bool ModeSelect = false;
    bool ModeErase = false;
    bool NextSection = false;
    bool PrevSection = false;
    bool SwitchScreens = false;
    bool TestPlay = false;
};

// The merged menu buttons of one or all local players.
struct MenuControls_t
{
    bool Up = false;
    bool Down = false;
    bool Left = false;
    bool Right = false;
    bool Do = false;
    bool Back = false;
    bool Delete = false;
    bool Select = false;
};

// What a device slot of the input layer holds, as a gameplay record keeps it.
enum class DeviceSlot : unsigned char
{
    empty,
    device,
    // a device whose profile swaps jump and alt-jump in the menus
    deviceAltMenu,
};

extern SharedControls_t SharedControls;
extern CursorControls_t SharedCursor;
extern EditorControls_t EditorControls;
