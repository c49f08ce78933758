#pragma once
// The primary actions of the editing step and the array operations they share.

#include "globals/location.h"

// Select mode: picks up the object under the pointer or drags its edges.
void editorSelectAction();
// Eraser mode: removes the object under the pointer.
void editorErase();
// Every placing mode: places a copy of the held object at the cursor box.
void editorPlace();

namespace editor_detail
{
// Removes background object `i` (the last one moves into its slot, the door
// signs after them stay behind the objects) and re-files what moved.
void removeBackground(int i);
// Appends a background object slot (the door signs move up one); 0 when full.
int addBackgroundSlot();
void removeWater(int i);
void removeWorldArea(int i);
void removeWorldMusic(int i);
void removeWorldPath(int i);
void removeWorldLevel(int i);
void removeTile(int i);
// Scenery keeps its drawing order: the following ones move down a slot.
void removeScene(int i);
// The centre puff of an erased object.
void erasePuff(const Location_t& box);
} // namespace editor_detail
