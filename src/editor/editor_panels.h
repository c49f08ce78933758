#pragma once
// The object panels of the editor: warps, NPCs, event settings and the
// events sub-screen, sections, world-map levels and world settings. Each is
// run in both passes; data changes only on clicks in the logic pass.

#include "editor/editor_screen.h"

void UpdateWarpScreen(EditorScreen::CallMode mode);
void UpdateEventSettingsScreen(EditorScreen::CallMode mode);
void UpdateEventsSubScreen(EditorScreen::CallMode mode);
void UpdateSectionsScreen(EditorScreen::CallMode mode);
void UpdateLevelScreen(EditorScreen::CallMode mode);
void UpdateWorldSettingsScreen(EditorScreen::CallMode mode);
void UpdateNPCScreen(EditorScreen::CallMode mode);
