#pragma once
// Sections of the level editor: switching the shown section (its camera is
// remembered per section), the default bounds and cameras of a loaded level,
// the copy of the cameras kept over a test play, and the editor keys of a frame.

#include <cstdint>

#include "globals/globals.h"

extern RangeArrI<int32_t, 0, maxSections, 0> last_vScreenX;
extern RangeArrI<int32_t, 0, maxSections, 0> last_vScreenY;
extern RangeArrI<int32_t, 0, maxSections, 0> last_vScreenX_b;
extern RangeArrI<int32_t, 0, maxSections, 0> last_vScreenY_b;
extern int32_t curSection_b;

void SetSection(int section);
// Whether the section's bounds are still those it had before anyone set them
// (none, or the default ones the editor gives it).
bool sectionBoundsUnset(int section);
// Default bounds for sections never set, default starts in an empty section
// 0, and every section's first camera; the editor opens on start 1's section.
void ResetSectionScrolls();
void EditorBackup();
void EditorRestore();
// The editor keys of one frame: pointer, select and eraser modes, test play
// (started through the program's hook), the panel toggle and the scroll buffers.
void GetEditorControls();
