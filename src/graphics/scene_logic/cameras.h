/*
 * Camera rules: they turn player positions into a viewport's X and Y (the
 * negated level point at its top-left corner), with the fading offsets that
 * hide camera jumps and the panning of screens smaller than the canonical one.
 */
#pragma once

struct Screen_t;
struct vScreen_t;

void GetvScreenAuto(vScreen_t& vs);
void GetvScreen(vScreen_t& vs);
// `menuLimits`: in the main menu the view scrolls only slowly (off for a reset)
void GetvScreenAverage(vScreen_t& vs, bool menuLimits = true);
void GetvScreenAverage2(vScreen_t& vs);
void GetvScreenAverage3(vScreen_t& vs);
void GetvScreenCredits(vScreen_t& vs);
// The section-clamped single-player camera of a view of size (w, h).
void GetPlayerScreen(double w, double h, int p, double& x, double& y);

void SharedScreenAvoidJump_Pre(Screen_t& screen);
void SharedScreenAvoidJump_Post(Screen_t& screen, int delay);
void SharedScreenResetTemp(Screen_t& screen);

void ProcessSmallScreenCam(vScreen_t& vs);
// The small-screen camera's indicator in the viewport's bottom-right corner.
void DrawSmallScreenCam(vScreen_t& vs);
void ResetCameraPanning();

// Section bounds as the camera rules read them.
struct SectionBounds_t
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
SectionBounds_t sectionBounds(int section);
