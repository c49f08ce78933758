#pragma once
// The OpenGL renderer's place. This build has none: starting it fails, and
// the form falls back to the SDL renderer as after any failed OpenGL start.

#include "core/null_platform.h"

class RenderGL : public NullRender_t
{
public:
    unsigned int SDL_InitFlags() override;
    bool isWorking() override { return false; }
    bool initRender(SDL_Window* window) override;
};
