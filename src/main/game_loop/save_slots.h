#pragma once
// The episode's save slots: starting a game afresh or from the selected slot.

#include <string>

// Resets the episode progress; with deleteSave also deletes the selected slot.
void ClearGame(bool deleteSave);
// Loads the selected slot (selSave) into the game state; a missing or broken
// slot leaves the state as ClearGame left it.
void LoadGame();
// Writes the game state into the selected slot; nothing with cheats on or no
// slot chosen. The slot file is replaced whole or not at all; true when it
// was written. In a replay it answers as the recorded run's save did, and
// writes nothing.
bool SaveGame();
// Why the last SaveGame wrote nothing when it tried (what failed, the
// system's reason and the file), for the player; empty after a save and when
// there was nothing to save (cheats, no slot, no episode).
const std::string& lastGameSaveError();
// The slot of the selected episode holds a readable saved game.
bool slotHoldsGame(int slot);
// The ".savx" file of a slot of the selected episode (empty with no episode).
std::string slotSavePath(int slot);
