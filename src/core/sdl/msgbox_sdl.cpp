/*
 * Shows modal SDL boxes that block the caller until they are closed. Both methods return SDL's
 * status, 0 when the box was shown and negative on failure, not the button chosen.
 */
#include "core/sdl/msgbox_sdl.h"

#include <SDL2/SDL_messagebox.h>

int MsgBoxSDL::simpleMsgBox(unsigned flags, const std::string& title, const std::string& message)
{
    // only the box-kind bits mean anything to the platform
    const Uint32 kind = flags & 0x1F0u;
    return SDL_ShowSimpleMessageBox(kind, title.c_str(), message.c_str(), m_window);
}

int MsgBoxSDL::errorMsgBox(const std::string& title, const std::string& message)
{
    // One button answers both Return and Escape, so either key closes the box.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Ok"},
    };
    const SDL_MessageBoxColorScheme scheme = {{
        {200, 200, 200}, // background
        {0, 0, 0},       // text
        {255, 255, 255}, // button border
        {150, 150, 150}, // button background
        {255, 255, 255}, // selected button
    }};
    const SDL_MessageBoxData data = {
        SDL_MESSAGEBOX_ERROR,   m_window, title.c_str(), message.c_str(),
        SDL_arraysize(buttons), buttons,  &scheme,
    };
    // SDL writes the button's id here; with a single button it is not needed.
    int pressed = 0;
    return SDL_ShowMessageBox(&data, &pressed);
}
