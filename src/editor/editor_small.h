#pragma once
// Small operations the editing step and the panels share: stepwise edge
// dragging, layer and event names by index, a tolerant position compare.

#include <cstdint>
#include <string>

#include "editor/editor.h"
#include "gameplay/sound.h"

// true when a - b lies strictly between -0.1 and 0.1
inline bool ffEqual(double a, double b)
{
    const double d = a - b;
    return d > -0.1 && d < 0.1;
}

// The name of layer or event `index`; 255 names nothing (the shared empty text).
const std::string& GetL(uint8_t index);
const std::string& GetE(uint8_t index);

// Tells the external editor to close its properties view; there is no
// channel to an external editor yet, so nothing is sent.
void s_CloseProps();

namespace editor_detail
{
// One edge follows the pointer when it is more than `step` beyond it:
// pos/size are the box's start and length on that axis, d the pointer's
// distance from the edge. Returns whether the edge moved.
template <class T> bool moveLowEdge(T& pos, T& size, double d, double minSize, double step)
{
    if (d > step && size > minSize)
    {
        pos += step;
        size -= step;
        return true;
    }
    if (d < -step)
    {
        pos -= step;
        size += step;
        return true;
    }
    return false;
}

template <class T> bool moveHighEdge(T& size, double d, double minSize, double step)
{
    if (d < -step && size > minSize)
    {
        size -= step;
        return true;
    }
    if (d > step)
    {
        size += step;
        return true;
    }
    return false;
}
} // namespace editor_detail

// Moves the grabbed edges (EditorCursor.InteractFlags) of `box` one step
// toward the pointer (the cursor's Location), never shrinking it to `minSize`
// or below. A moved left or top edge ends the call, so a box dragged by a
// corner changes one axis per call; a moved right edge lets the vertical
// edges follow in the same call. Sound 74 for every edge that moved.
template <class Box> void InteractResize(Box& box, double minSize, double step)
{
    using namespace editor_detail;
    const int32_t flags = EditorCursor.InteractFlags;
    const double px = EditorCursor.Location.X;
    const double py = EditorCursor.Location.Y;

    if ((flags & EdgeFlag::Left) && moveLowEdge(box.X, box.Width, px - box.X, minSize, step))
    {
        PlaySound(Sfx::Scrolled);
        return;
    }
    if ((flags & EdgeFlag::Right) && moveHighEdge(box.Width, px - (box.X + box.Width), minSize, step))
        PlaySound(Sfx::Scrolled);
    if ((flags & EdgeFlag::Top) && moveLowEdge(box.Y, box.Height, py - box.Y, minSize, step))
    {
        PlaySound(Sfx::Scrolled);
        return;
    }
    if ((flags & EdgeFlag::Bottom) && moveHighEdge(box.Height, py - (box.Y + box.Height), minSize, step))
        PlaySound(Sfx::Scrolled);
}
