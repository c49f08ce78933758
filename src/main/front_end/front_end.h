#pragma once
// The front end's modal screens in the running program: what they answer to
// the modal loop's pause codes, the scene drawing's modal layer and the
// keyboard's text hooks. The composition root installs them.

#include <string>

class ModalScreens_t;

// The screens behind the modal loop (pause menu, player setup, text entry,
// prompt, options).
ModalScreens_t& frontEndScreens();
// The scene drawing's layer of the modal screen of a pause code.
void drawFrontEndModalScreen(int pauseCode);
// Runs the text-entry screen and gives the text entered.
std::string runTextEntry(const std::string& prompt, const std::string& text);
// The menu latches after a modal screen a hotkey opened.
void clearMenuLatches();
// A write the player asked for (settings, control profiles) failed: the
// message box says so, with the system's reason for `errorNumber` and the
// file filling the text's {0}.
void showWriteFailure(const std::string& text, int errorNumber, const std::string& path);
