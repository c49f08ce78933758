#pragma once
// What the external editor's queued commands do to the editor: the held item
// taken from a level text, the layer, the star count, a message box, a cheat.

#include <string>

// Acts on the front command of the external editor's queue, if any (one per
// editing step).
void UpdateInterprocess();

// The place-item command: the first element of the kind the text names (its
// first line "BLOCK_PLACE", "BGO_PLACE" or "NPC_PLACE") becomes the held item.
void editorPlaceItem(const std::string& text);
