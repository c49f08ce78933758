#pragma once
// Modal screens the gameplay core opens: the nested pause loop (message screen,
// pause menu, ...) and plain message boxes. Game flow installs its pause loop;
// the null back end returns at once, as if the screen was closed immediately.

#include <string>

class ModalBackend_t
{
public:
    virtual ~ModalBackend_t() = default;
    // Runs the modal screen of `code` (2 = the message screen showing
    // MessageText) and returns when it closes; player 0 lets anyone close it.
    // The result is 0, or for the player drop/add screen (3) the non-zero
    // value it closed with (1 done, -1 back).
    virtual int pauseGame(int code, int player) = 0;
    virtual void messageBox(const std::string& title, const std::string& text) = 0;
};

// Installs a back end (not owned); nullptr restores the null one.
void setModalBackend(ModalBackend_t* backend);

int PauseGame(int code, int player);
void gameplayMessageBox(const std::string& title, const std::string& text);
