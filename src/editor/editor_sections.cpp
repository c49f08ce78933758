/*
 * Keeps one camera position per level section, so switching sections returns to where each was
 * last viewed, and turns the frame's cursor and control input into editor actions.
 * ResetSectionScrolls fills every slot from the section bounds and player starts and picks the
 * opening section; SetSection then swaps the live camera in and out of the slots. EditorBackup and
 * EditorRestore work as a pair around a second set of slots. Camera values are negated world
 * coordinates: a view whose left edge is at -200000 has X = 200000.
 */
#include "editor/editor_sections.h"

#include <cmath>
#include <cstdint>

#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_private.h"
#include "editor/editor_screen.h"
#include "editor/editor_small.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "main/game_flow/episode_select.h"

using namespace editor_detail;

// The current section's slot can lag behind the live camera until storeCamera runs.
RangeArrI<int32_t, 0, maxSections, 0> last_vScreenX;
RangeArrI<int32_t, 0, maxSections, 0> last_vScreenY;
RangeArrI<int32_t, 0, maxSections, 0> last_vScreenX_b;
RangeArrI<int32_t, 0, maxSections, 0> last_vScreenY_b;
int32_t curSection_b = 0;

namespace
{
// the music number that plays a section's own music file
constexpr int c_customMusic = 24;
// frames the section number stays on screen after a switch
constexpr int c_sectionToastFrames = 66;

bool validSection(int s)
{
    return s >= 0 && s <= maxSections;
}

void storeCamera(int section)
{
    last_vScreenX[section] = toInt32(editorCamera().X);
    last_vScreenY[section] = toInt32(editorCamera().Y);
}

void showStoredCamera(int section)
{
    editorCamera().X = last_vScreenX[section];
    editorCamera().Y = last_vScreenY[section];
}

// One section's first camera (all in whole pixels).
struct SectionView_t
{
    int64_t left, top, right, bottom;
    int64_t W, H;
    int64_t X = 0, Y = 0;

    bool holds(const PlayerStart_t& s) const
    {
        return s.X >= left && s.X + s.Width <= right && s.Y >= top && s.Y + s.Height <= bottom;
    }

    void centreOn(const PlayerStart_t& s)
    {
        // -X is the world coordinate of the view's left edge and W - X that of its right edge, so
        // the tests below pull the view back inside the section. With left -200000, W 800 and a
        // start centred at -199900, X comes out as 200300, showing -200300, and is corrected to
        // 200000.
        X = static_cast<int64_t>(-(s.X + s.Width / 2 - static_cast<double>(W / 2)));
        Y = static_cast<int64_t>(-(s.Y + s.Height / 2 - static_cast<double>(H / 2)));
        if (left > -X)
            X = -left;
        else if (right < W - X)
            X = -(right - W);
        if (top > -Y)
            Y = -top;
        else if (bottom < H - Y)
            Y = -(bottom - H);
    }
};

int32_t clampInt32(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A section whose bounds were never set: stacked far apart, 800 by 600.
SpeedlessLocation_t defaultBounds(int i)
{
    // Width and Height hold the right and bottom edges, not sizes. Section 0 gets X -200000, right
    // -199200, top -200600 and bottom -200000; each later section lies 20000 further along both
    // axes.
    SpeedlessLocation_t b;
    b.Height = i * 20000.0 - 200000.0;
    b.Y = b.Height - 600;
    b.X = b.Height;
    b.Width = b.X + 800;
    return b;
}

void giveDefaultBounds(int i)
{
    SpeedlessLocation_t& b = level[i];
    b = defaultBounds(i);
    if (i != 0)
        return;
    // Filling section 0 also moves both player starts into it, with their feet 32 pixels above its
    // bottom edge.
    for (int p = 1; p <= 2; ++p)
    {
        PlayerStart_t& s = PlayerStart[p];
        s.Width = Physics.HitboxWidth[p][2];
        s.Height = Physics.HitboxHeight[p][2];
        s.X = b.X + (p == 1 ? 128 : 64);
        s.Y = b.Height - 32 - s.Height;
    }
}
} // namespace

bool sectionBoundsUnset(int section)
{
    if (!validSection(section))
        return true;
    const SpeedlessLocation_t& b = level[section];
    const SpeedlessLocation_t d = defaultBounds(section);
    // Bounds already filled in by giveDefaultBounds no longer have equal top and bottom, so they
    // are recognised by matching the defaults exactly.
    return b.Height == b.Y || (b.X == d.X && b.Y == d.Y && b.Width == d.Width && b.Height == d.Height);
}

void SetSection(int section)
{
    if (!validSection(section) || !validSection(curSection))
        return;

    // Must run before curSection changes: two sections can share the custom music number yet name
    // different files, and the old section's file is needed for that comparison.
    if (bgMusic[section] != curMusic)
        StartMusic(section, 0);
    else if (bgMusic[section] == c_customMusic && CustomMusic[section] != CustomMusic[curSection])
        StartMusic(section, 0);

    if (section != curSection)
    {
        PlaySound(Sfx::Cursor);
        editor_section_toast = c_sectionToastFrames;
    }

    // The outgoing camera is saved under the old index before the new one is loaded; swapping
    // these steps would write it into the wrong slot.
    storeCamera(curSection);
    curSection = section;
    showStoredCamera(curSection);
}

void ResetSectionScrolls()
{
    int start = -1;
    for (int i = 0; i <= maxSections; ++i)
    {
        if (level[i].Height == level[i].Y)
            giveDefaultBounds(i);

        const SpeedlessLocation_t& b = level[i];
        SectionView_t v;
        v.left = static_cast<int64_t>(b.X);
        v.top = static_cast<int64_t>(b.Y);
        v.right = static_cast<int64_t>(b.Width);
        v.bottom = static_cast<int64_t>(b.Height);
        v.W = Screens[0].W;
        v.H = Screens[0].H;
        v.Y = -(v.bottom - v.H);
        v.X = -v.left;

        if (v.holds(PlayerStart[1]))
        {
            v.centreOn(PlayerStart[1]);
            // The loop runs on, so if several sections contain player 1's start the last one
            // becomes current. Player 2's start only affects that section's camera.
            start = i;
        }
        else if (v.holds(PlayerStart[2]))
            v.centreOn(PlayerStart[2]);

        if (v.right - v.left < v.W)
            v.X += v.W / 2 - (v.right - v.left) / 2;
        // Y is recomputed from scratch here, centring a section shorter than the view whatever was
        // chosen above.
        if (v.bottom - v.top < v.H)
            v.Y = v.H / 2 - v.top - (v.bottom - v.top) / 2;

        // Snaps to the 32-pixel grid, with Y offset by 8. The remainder keeps its sign, so values
        // move toward zero: Y 200660 gives 200668, remainder 28, and ends at 200632.
        if ((v.Y + 8) % 32 != 0)
            v.Y = (v.Y + 8) - ((v.Y + 8) % 32) - 8;
        if (v.X % 32 != 0)
            v.X = v.X - (v.X % 32);

        last_vScreenX[i] = clampInt32(v.X);
        last_vScreenY[i] = clampInt32(v.Y);
    }

    curSection = start >= 0 ? start : 0;
    showStoredCamera(curSection);
}

void EditorBackup()
{
    curSection_b = curSection;
    // Saves the live camera first so that the snapshot includes the current view; an out-of-range
    // section has no slot to write.
    if (validSection(curSection))
        storeCamera(curSection);
    for (int i = 0; i <= maxSections; ++i)
    {
        last_vScreenX_b[i] = last_vScreenX[i];
        last_vScreenY_b[i] = last_vScreenY[i];
    }
}

void EditorRestore()
{
    curSection = validSection(curSection_b) ? curSection_b : 0;
    for (int i = 0; i <= maxSections; ++i)
    {
        last_vScreenX[i] = last_vScreenX_b[i];
        last_vScreenY[i] = last_vScreenY_b[i];
    }
    // Has to come before SetSection, which begins by storing the live camera in this section's
    // slot and would otherwise overwrite the restored position. As the section is unchanged, that
    // call plays no switch sound and restarts music only if its number differs from the one
    // playing.
    showStoredCamera(curSection);
    SetSection(curSection);
    editorCamera().X = last_vScreenX_b[curSection];
    editorCamera().Y = last_vScreenY_b[curSection];
}

namespace
{
void switchMode(int32_t mode)
{
    // Tests the mode being left, so it must precede the assignment.
    if (EditorCursor.Mode != CursorMode::Select && EditorCursor.Mode != CursorMode::Eraser)
        s_CloseProps();
    EditorCursor.Mode = mode;
    SetCursor();
}

void fillScrollBuffers()
{
    const EditorControls_t& e = EditorControls;
    // Scrolling accumulates while any direction is non-zero and is dropped once all four are zero;
    // equal opposite inputs leave the buffers as they were.
    if (e.ScrollUp == 0 && e.ScrollDown == 0 && e.ScrollLeft == 0 && e.ScrollRight == 0)
    {
        scroll_buffer_x = 0;
        scroll_buffer_y = 0;
        return;
    }
    scroll_buffer_x = toInt32(toInt32(scroll_buffer_x + e.ScrollRight) - e.ScrollLeft);
    scroll_buffer_y = toInt32(toInt32(e.ScrollDown + scroll_buffer_y) - e.ScrollUp);
}
} // namespace

void GetEditorControls()
{
    if (GamePaused != 0)
    {
        if (HasCursor)
            HideCursor();
        return;
    }

    if (SharedCursor.Move)
        MouseMove(static_cast<float>(SharedCursor.X), static_cast<float>(SharedCursor.Y), false);

    // With MagicHand set, the mode controls are ignored but the secondary and tertiary buttons
    // still switch. Erase is checked second, so it wins when both are requested.
    if (SharedCursor.Secondary || (EditorControls.ModeSelect && !MagicHand))
        switchMode(CursorMode::Select);
    if (SharedCursor.Tertiary || (EditorControls.ModeErase && !MagicHand))
        switchMode(CursorMode::Eraser);

    // Test play, the panel switch and scrolling are all skipped under MagicHand, leaving the
    // scroll buffers untouched.
    if (MagicHand)
        return;

    // the panel's magic-hand choice goes with the test
    if (EditorControls.TestPlay && MouseRelease && !WorldEditor && g_editorHooks.startTestPlay)
        startTestPlay(editorScreen.test_option);

    if (EditorControls.SwitchScreens && MouseRelease)
    {
        editorScreen.active = !editorScreen.active;
        // Consumes the release, so a control still held does not toggle the panel again until
        // MouseRelease is set anew.
        MouseRelease = false;
        HasCursor = false;
        MenuMouseRelease = false;
        PlaySound(Sfx::Pause);
    }

    fillScrollBuffers();
}
