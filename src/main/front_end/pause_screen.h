#pragma once
// The pause menu (pause code 1): its items depend on how the game was paused
// (normal play, test play, the legacy pause button), each item's callback says
// whether the pause ends. Left and Right switch characters where that is
// allowed, and a hidden sequence of Left and Right presses unlocks the cheat
// code entry.

#include <string>
#include <vector>

namespace PauseScreen
{
struct MenuItem
{
    std::string name;
    bool (*callback)();
};

// The 14 presses (L or R, the first an L) that unlock "Enter Code".
extern const char* const c_cheatMenuSequence;

void Init(int plr, bool legacy);
// true: the pause menu closes
bool Logic(int plr);
void Render();

// state for tests
const std::vector<MenuItem>& items();
int cheatMenuBits();
void resetCheatMenuBits();
} // namespace PauseScreen
