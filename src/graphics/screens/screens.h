/*
 * Screens and viewports: a screen is one rectangle of the render target with
 * the local players it follows and a layout type; every screen owns four
 * viewports (cameras). Screens 0..7 are drawn; screens 8..15 are their
 * canonical mirrors, which keep the size the game logic decides by.
 */
#pragma once

#include "globals/range_arr.h"

#include <cstdint>

struct vScreen_t;

struct Screen_t
{
    uint8_t canonicalScreenIdx = 0;
    uint8_t visibleScreenIdx = 0;
    uint8_t vScreenIdx[4] = {0, 0, 0, 0};
    uint8_t players[4] = {0, 0, 0, 0};
    int32_t playerCount = 0;
    bool Visible = true;
    int32_t W = 800;
    int32_t H = 600;
    int32_t Type = 0;
    int32_t dynamicSplit = 0;
    int32_t twoScreenMode = 0;
    int32_t fourScreenMode = 2;

    // viewport number j = 1..4
    vScreen_t& vScreen(int j) const;

    Screen_t& canonical_screen();
    const Screen_t& canonical_screen() const;
    Screen_t& visible_screen();
    void set_canonical_screen(uint8_t idx);

    // active viewports are numbers active_begin()+1 .. active_end()
    int active_begin() const;
    int active_end() const;

    // the screen's top-left corner in the render target (the screen is centred)
    int TargetX() const;
    int TargetY() const;
};

// Screen layout types.
enum ScreenTypes
{
    ScreenTypes_Single = 0,
    ScreenTypes_TopBottom = 1,
    ScreenTypes_Average = 2,
    ScreenTypes_SharedScreen = 3,
    ScreenTypes_LeftRight = 4,
    ScreenTypes_Dynamic = 5,
    ScreenTypes_SingleCoop = 6,
    ScreenTypes_Credits = 7,
    ScreenTypes_Fullscreen = 8,
    ScreenTypes_Quad = 9,
};

struct vScreen_t
{
    double X = 0.0;
    double Y = 0.0;
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    double ScreenTop = 0.0;
    double ScreenLeft = 0.0;
    int16_t panX = 0;
    int16_t panY = 0;
    int16_t lookLock = 0;
    uint8_t lookKeys = 0;
    double smoothX = 0.0;
    double smoothY = 0.0;
    int32_t smoothDelay = 0;
    bool Visible = false;
    uint8_t screen = 0;
    uint8_t player = 0;

    // whole-pixel camera offsets for drawing (a half rounds down)
    int CameraAddX() const;
    int CameraAddY() const;
    // the viewport's top-left corner in the render target
    int TargetX() const;
    int TargetY() const;
};

// The start state of a smooth camera transition: the first eight viewport fields.
struct qScreen_t
{
    double X = 0.0;
    double Y = 0.0;
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    double ScreenTop = 0.0;
    double ScreenLeft = 0.0;
};

constexpr int c_screenCount = 16;
constexpr int c_vScreenCount = 64;
constexpr int c_maxScreenPlayerNumber = 32;

extern RangeArr<Screen_t, 0, c_screenCount - 1> Screens;
extern RangeArr<vScreen_t, 0, c_vScreenCount> vScreen;
extern RangeArr<qScreen_t, 0, c_vScreenCount> qScreenLoc;
extern Screen_t* l_screen;
extern bool g_VanillaCam;

// Wires viewports to their screens and canonical screens and empties the player lists.
void InitScreens();
void Screens_AssignPlayer(int p, Screen_t& screen);
// Removes player p and renumbers every player above it.
void Screens_DropPlayer(int p);
void UpdateScreenPlayers();

int ScreenIdxByPlayer(int p);
Screen_t& ScreenByPlayer(int p);
Screen_t& ScreenByPlayer_canonical(int p);
int vScreenIdxByPlayer(int p);
int vScreenIdxByPlayer_canonical(int p);

// Back to the start state of the program (tests).
void resetScreensForTesting();
