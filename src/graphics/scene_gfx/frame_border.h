#pragma once
// Frame borders: a picture cut into a three-by-three grid whose outer rows and
// columns split again into a part drawn outside a rectangle and a part drawn
// along its edge, with the cut sizes from a small INI file.

#include "core/picture.h"
#include "globals/location.h"
#include "globals/qz_color.h"

class IniProcessing;

struct FrameBorderInfo
{
    int32_t te = 0; // top external
    int32_t ti = 0; // top internal
    int32_t le = 0;
    int32_t li = 0;
    int32_t be = 0;
    int32_t bi = 0;
    int32_t re = 0;
    int32_t ri = 0;
};

struct FrameBorder
{
    FrameBorderInfo info;
    StdPicture tex;
};

// Reads group "border-info". Sizes are kept non-negative; clampFrameInfo fits them to a picture.
void loadFrameInfo(IniProcessing& ini, FrameBorderInfo& info);
// Shrinks sizes that together exceed the picture, so that no cut reaches outside it.
void clampFrameInfo(FrameBorderInfo& info, int width, int height);
// The widths of the four columns and the heights of the four rows added up
// (the sizes a file gives may together exceed any int).
int64_t frameBorderWidth(const FrameBorderInfo& info);
int64_t frameBorderHeight(const FrameBorderInfo& info);
// The picture is loaded and large enough for its sizes.
bool frameBorderValid(const FrameBorder& border);

// Fills (x, y, w, h) with copies of the source rectangle; -1 for srcW or srcH
// is the picture's size, -1 for offX or offY is x or y.
void DrawTextureTiled(int x, int y, int w, int h, StdPicture& tx, int srcX = 0, int srcY = 0, int srcW = -1,
                      int srcH = -1, int offX = -1, int offY = -1, QzColor color = QzColor());
// Tiles the part of frame outside inner and draws the border around inner.
void RenderFrameBorder(const Location_t& frame, const Location_t& inner, StdPicture& tile,
                       FrameBorder* border);
// Draws the internal parts and the middle of the border inside box.
void RenderFrameFill(const Location_t& box, FrameBorder& border, QzColor color);
void DrawSimpleFrame(int x, int y, int w, int h, QzColor outer, QzColor inner, QzColor fill);
void DrawSimpleFrameOpaque(int x, int y, int w, int h, QzColor c1, QzColor c2, QzColor c3);

// Copies drawn by DrawTextureTiled in one call at most; a tiny tile over a
// large area stops there instead of flooding the renderer.
constexpr int c_tiledDrawBudget = 16384;
