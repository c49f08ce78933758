#pragma once
// What the front end's screens call in subsystems that come with other parts
// of the game (the credits, the controls menu). A null entry does the least,
// as each line says.

struct FrontEndServices_t
{
    // starts the credits of the outro; null: nothing
    void (*setupCredits)() = nullptr;
    // the controls menu inside the options screen: one frame (-1 when it is
    // left) and its drawing; null: it is left at once
    int (*controlsMenuLogic)() = nullptr;
    void (*controlsMenuRender)() = nullptr;
};

extern FrontEndServices_t g_frontEndServices;
