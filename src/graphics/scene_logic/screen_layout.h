/*
 * Screen layouts: each screen picks its layout type from its players, the
 * settings and the mode, lays out its viewports, splits a dynamic screen
 * while its two players are apart, shrinks and centres viewports of small
 * sections, and glides cameras through a section change.
 */
#pragma once

struct Screen_t;

void SetScreenType(Screen_t& screen);
void SetupScreens(Screen_t& screen, bool reset = true);
void SetupScreens(bool reset = true);
void DynamicScreen(Screen_t& screen, bool mute = false);
void DynamicScreens();
void CenterScreens(Screen_t& screen);
void CenterScreens();
// One step of the camera transition of viewport `index`; true while it must go on.
bool Update_qScreen(int index, double cameraRate = 2, double resizeRate = 2);
