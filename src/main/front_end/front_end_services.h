#pragma once
// What the front end's screens call in subsystems that come with other parts
// of the game (the credits). A null entry does the least, as each line says.

struct FrontEndServices_t
{
    // starts the credits of the outro; null: nothing
    void (*setupCredits)() = nullptr;
};

extern FrontEndServices_t g_frontEndServices;
