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

struct Block_t;
struct Background_t;
struct NPC_t;
struct LevelBlock;
struct LevelBGO;
struct LevelNPC;

// A picked-up object as the level file's element the external editor takes
// as its current item.
LevelBlock takenBlockElement(const Block_t& b);
LevelBGO takenBackgroundElement(const Background_t& b);
LevelNPC takenNPCElement(const NPC_t& n);

// With the channel on, the picked-up object goes to the external editor.
void reportTakenBlock(const Block_t& b);
void reportTakenBackground(const Background_t& b);
void reportTakenNPC(const NPC_t& n);
