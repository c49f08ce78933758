/*
 * Keeps a borrowed window pointer for the boxes: init() sets it, close() forgets it without
 * destroying the window, and while it is null boxes have no parent.
 */
#pragma once
// Message boxes through SDL, parented to the game window.

#include "core/msgbox.h"

struct SDL_Window;

class MsgBoxSDL : public AbstractMsgBox_t
{
    SDL_Window* m_window = nullptr;

public:
    MsgBoxSDL() = default;
    ~MsgBoxSDL() override = default;

    void init(SDL_Window* ptr) { m_window = ptr; }
    void close() override { m_window = nullptr; }
    int simpleMsgBox(unsigned flags, const std::string& title, const std::string& message) override;
    int errorMsgBox(const std::string& title, const std::string& message) override;
};
