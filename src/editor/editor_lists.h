#pragma once
// The panel's list screens: layers and events with their choosers and
// deletion questions, the editor settings (test-play set-up) and the generic
// select list of names.

#include "editor/editor_screen.h"

void UpdateLayersScreen(EditorScreen::CallMode mode);
void UpdateEventsScreen(EditorScreen::CallMode mode);
void UpdateEditorSettingsScreen(EditorScreen::CallMode mode);
void UpdateSelectListScreen(EditorScreen::CallMode mode);
