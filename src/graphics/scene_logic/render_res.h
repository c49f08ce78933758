/*
 * The render resolution: the size of the render target from the settings,
 * the window and the mode, the drawn screen's size with it, the window's
 * size, full screen and the system cursor.
 */
#pragma once

void UpdateInternalRes();
void UpdateWindowRes();
// leave full screen
void SetOrigRes();
// enter full screen (the arguments are not used)
void ChangeRes(int w, int h, int depth, int rate);
void SyncSysCursorDisplay();
// the full-screen toggle of the hotkey and the editor
void ChangeScreen();

// The settings hooks: a changed render-size setting ends the classic camera,
// resizes the window when asked and recomputes the sizes; changed screen
// modes re-run every screen's layout and bring the local players together.
void onRenderSizeSettingChanged(bool resizeWindow);
void onScreenModeSettingChanged(int twoScreenMode, int fourScreenMode);
