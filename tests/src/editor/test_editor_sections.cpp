// Sections in the editor: the default bounds and first cameras of a loaded
// level, switching with its music rule, the camera copy over a test play,
// and dragging the edges of sections, boxes and areas.
#include "editor_fixture.h"

#include <string>

#include "editor/editor_small.h"
#include "layers/events.h"

namespace
{

// Checks how the editor picks section bounds and cameras, and how pointer drags resize sections
// and boxes. The tests write the shared globals (level, PlayerStart, vScreen, EC), call one editor
// function or run frames, then read back the globals and the recorded sounds. Bounds must be set
// before ResetSectionScrolls, which derives starts, current section and cameras from them. In a
// section, Width and Height hold the right and bottom edges; in a box they are sizes. The live
// camera is vScreen[1], and last_vScreenX and last_vScreenY keep one camera per section.
TEST_F(EditorTest, SectionsNeverSetGetStackedDefaultBoundsAndStarts)
{
    for (int s = 0; s <= maxSections; ++s)
        level[s] = SpeedlessLocation_t();
    ResetSectionScrolls();

    for (int i : {0, 1, 7, 200})
    {
        SCOPED_TRACE(i);
        // Unset sections are 800 by 600 and stand 20000 apart on a diagonal. Section 7 has its
        // left and bottom edges at -60000, its right edge at -59200 and its top at -60600.
        const double bottom = i * 20000.0 - 200000.0;
        EXPECT_DOUBLE_EQ(level[i].Height, bottom);
        EXPECT_DOUBLE_EQ(level[i].Y, bottom - 600);
        EXPECT_DOUBLE_EQ(level[i].X, bottom);
        EXPECT_DOUBLE_EQ(level[i].Width, bottom + 800);
    }
    EXPECT_DOUBLE_EQ(PlayerStart[1].X, level[0].X + 128);
    EXPECT_DOUBLE_EQ(PlayerStart[2].X, level[0].X + 64);
    EXPECT_DOUBLE_EQ(PlayerStart[1].Y + PlayerStart[1].Height, level[0].Height - 32);
    EXPECT_DOUBLE_EQ(PlayerStart[1].Width, Physics.HitboxWidth[1][2]);
    EXPECT_EQ(curSection, 0) << "start 1 stands in section 0";
}

TEST_F(EditorTest, TheEditorOpensOnTheSectionOfStartOneCentredOnIt)
{
    // Sections are 4000 wide and start 10000 apart, so the start at x 31500 can only lie in
    // section 3, which spans 30000 to 34000.
    for (int s = 0; s <= maxSections; ++s)
        level[s] = SpeedlessLocation_t{s * 10000.0, 0, 2000, s * 10000.0 + 4000};
    PlayerStart[1] = PlayerStart_t{30000 + 1500, 1000, 54, 24, 1};
    ResetSectionScrolls();

    EXPECT_EQ(curSection, 3);
    // centred: -(1500 + 12 - 400) from the section's left, then on the grid
    int x = -(30000 + 1500 + 12 - 400);
    int y = -(1000 + 27 - 300);
    // The remainder takes the sign of x, so this rounds toward zero: -31112 % 32 is -8, and x
    // becomes -31104.
    x -= x % 32;
    // Vertically the grid is shifted by 8, so y + 8 has to be a multiple of 32. Here y goes from
    // -727 to -712, because -712 + 8 is -704, or -22 times 32.
    if ((y + 8) % 32 != 0)
        y = (y + 8) - ((y + 8) % 32) - 8;
    EXPECT_EQ(last_vScreenX[3], x);
    EXPECT_EQ(last_vScreenY[3], y);
    EXPECT_DOUBLE_EQ(vScreen[1].X, x);
    EXPECT_DOUBLE_EQ(vScreen[1].Y, y);

    // a section without a start shows its bottom-left corner
    EXPECT_EQ(last_vScreenX[4], -40000);
    // The same shifted grid in one expression: -1400 + 8 leaves a remainder of -16, so the camera
    // ends at -1384.
    EXPECT_EQ(last_vScreenY[4], -(2000 - 600) - ((-(2000 - 600) + 8) % 32));
}

TEST_F(EditorTest, ASmallSectionIsCentredOnTheScreen)
{
    for (int s = 0; s <= maxSections; ++s)
        level[s] = SpeedlessLocation_t{0, 0, 20000, 20000};
    level[5] = SpeedlessLocation_t{0, 0, 400, 320};
    ResetSectionScrolls();
    // 320 wide: 240 to the right; 400 high: between 100 and 500
    EXPECT_EQ(last_vScreenX[5], 224) << "240, on the grid";
    // Half the screen height less half the section height gives 100. On the shifted grid that
    // becomes 88, since 88 + 8 is 96.
    int y = 300 - 0 - 200;
    if ((y + 8) % 32 != 0)
        y = (y + 8) - ((y + 8) % 32) - 8;
    EXPECT_EQ(last_vScreenY[5], y);
}

struct MusicCase
{
    std::string name;
    int music0, music1;
    std::string file0, file1;
    // Whether moving from section 0 to section 1 has to start the music of section 1.
    bool starts;
};

TEST_F(EditorTest, SwitchingSectionsRestartsMusicOnlyWhenItDiffers)
{
    const std::vector<MusicCase> cases = {
        {"another number", 3, 5, "", "", true},
        {"the same number", 5, 5, "", "", false},
        {"custom music with the same file", 24, 24, "a.ogg", "a.ogg", false},
        {"custom music with another file", 24, 24, "a.ogg", "b.ogg", true},
        {"custom music without a file on one side", 24, 24, "", "b.ogg", true},
    };
    for (const MusicCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set directly, not through SetSection, so the switch below is a real change in every
        // round and nothing is recorded for getting back to section 0.
        curSection = 0;
        bgMusic[0] = c.music0;
        bgMusic[1] = c.music1;
        CustomMusic[0] = c.file0;
        CustomMusic[1] = c.file1;
        // Makes section 0's music the one that counts as playing before the switch.
        curMusic = c.music0;
        rec.sound.calls.clear();
        SetSection(1);
        int starts = 0;
        // Only a start with value 1, the section being entered, counts. The comparison yields 0 or
        // 1, so a second start would show up as 2.
        for (const SoundCall_t& call : rec.sound.calls)
            starts += call.kind == SoundCall_t::StartMusic && call.value == 1;
        EXPECT_EQ(starts, c.starts ? 1 : 0);
        EXPECT_EQ(soundCount(26), 1);
    }
    CustomMusic[0].clear();
    CustomMusic[1].clear();
    bgMusic[0] = bgMusic[1] = 0;
}

// SetSection stores the live camera under the section being left and loads that of the section
// being entered. Asking for the current section changes nothing, and a number outside 0 to
// maxSections leaves curSection as it is.
TEST_F(EditorTest, EachSectionKeepsItsCamera)
{
    vScreen[1].X = -320;
    vScreen[1].Y = -40;
    last_vScreenX[2] = -9000;
    last_vScreenY[2] = -8;
    SetSection(2);
    EXPECT_DOUBLE_EQ(vScreen[1].X, -9000);
    SetSection(0);
    EXPECT_DOUBLE_EQ(vScreen[1].X, -320);
    EXPECT_DOUBLE_EQ(vScreen[1].Y, -40);

    rec.sound.calls.clear();
    editor_section_toast = 0;
    SetSection(0);
    EXPECT_EQ(soundCount(26), 0) << "the current section: no sound";
    EXPECT_EQ(editor_section_toast, 0);
    EXPECT_DOUBLE_EQ(vScreen[1].X, -320);

    SetSection(-1);
    SetSection(maxSections + 1);
    EXPECT_EQ(curSection, 0) << "a section outside the level is refused";
}

TEST_F(EditorTest, TheBackupBringsBackTheSectionAndItsCameras)
{
    curSection = 4;
    vScreen[1].X = -640;
    vScreen[1].Y = -72;
    last_vScreenX[1] = -111;
    EditorBackup();
    // The stored camera, the section and the live x get other values here, so their checks pass
    // only if EditorRestore writes them back.
    last_vScreenX[1] = 0;
    curSection = 0;
    vScreen[1].X = 0;
    EditorRestore();
    EXPECT_EQ(curSection, 4);
    EXPECT_DOUBLE_EQ(vScreen[1].X, -640);
    EXPECT_DOUBLE_EQ(vScreen[1].Y, -72);
    EXPECT_EQ(last_vScreenX[1], -111);
}

struct ResizeCase
{
    std::string name;
    int32_t flags;
    double px, py;
    // Expected box in the order left, top, height, width.
    SpeedlessLocation_t expect;
    // Number of times sound 74 plays, one for each edge that moved.
    int sounds;
};

// The arguments 64 and 32 are the minimum size and the step. An edge moves one step per call, and
// only when the pointer is more than a step away: 33 outside takes the left edge from 320 to 288
// and the width from 64 to 96, while exactly 32 does nothing.
TEST_F(EditorTest, InteractResizeMovesOneStepTowardThePointer)
{
    // a 64 by 64 box at (320, 320)
    const std::vector<ResizeCase> cases = {
        {"left edge 33 inside: minimum reached", EdgeFlag::Left, 320 + 33, 340, {320, 320, 64, 64}, 0},
        {"left edge 33 outside: grows", EdgeFlag::Left, 320 - 33, 340, {288, 320, 64, 96}, 1},
        {"left edge 32 outside: not yet", EdgeFlag::Left, 320 - 32, 340, {320, 320, 64, 64}, 0},
        {"right edge grows", EdgeFlag::Right, 384 + 40, 340, {320, 320, 64, 96}, 1},
        {"left and top: the left edge ends the call",
         EdgeFlag::Left | EdgeFlag::Top,
         280,
         280,
         {288, 320, 64, 96},
         1},
        {"right and bottom both move", EdgeFlag::Right | EdgeFlag::Bottom, 430, 430, {320, 320, 96, 96}, 2},
        {"bottom edge grows", EdgeFlag::Bottom, 340, 384 + 33, {320, 320, 96, 64}, 1},
    };
    for (const ResizeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpeedlessLocation_t box{320, 320, 64, 64};
        EC.InteractFlags = c.flags;
        EC.Location.X = c.px;
        EC.Location.Y = c.py;
        rec.sound.calls.clear();
        InteractResize(box, 64, 32);
        EXPECT_DOUBLE_EQ(box.X, c.expect.X);
        EXPECT_DOUBLE_EQ(box.Y, c.expect.Y);
        EXPECT_DOUBLE_EQ(box.Height, c.expect.Height);
        EXPECT_DOUBLE_EQ(box.Width, c.expect.Width);
        EXPECT_EQ(soundCount(74), c.sounds);
    }
}

TEST_F(EditorTest, SectionEdgesFollowThePointerOnTheGridAndKeepTheMinimum)
{
    // Edges, not sizes: left 0, top 0, bottom 1200, right 1600. With a minimum width of 800, the
    // left edge can't pass 800 although the pointer is at 1000.
    SpeedlessLocation_t b{0, 0, 1200, 1600};
    EC.InteractFlags = EdgeFlag::Left;
    EC.Location.X = 1000;
    InteractResizeSection(b);
    EXPECT_DOUBLE_EQ(b.X, 800) << "stops 800 left of the right edge";
    EXPECT_EQ(soundCount(74), 1);
    InteractResizeSection(b);
    EXPECT_EQ(soundCount(74), 1) << "no sound when nothing moved";

    EC.InteractFlags = EdgeFlag::Right | EdgeFlag::Bottom;
    // Each edge goes to the nearest multiple of 32: 2015 becomes 2016 (63 times 32) and 1517
    // becomes 1504 (47 times 32).
    EC.Location.X = 2000 + 15;
    EC.Location.Y = 1500 + 17;
    InteractResizeSection(b);
    EXPECT_DOUBLE_EQ(b.Width, 2016) << "rounded to the grid";
    EXPECT_DOUBLE_EQ(b.Height, 1504);
}

TEST_F(EditorTest, DraggingASectionCornerMovesBothEdgesWhileTheButtonIsHeld)
{
    level[0] = SpeedlessLocation_t{0, 0, 1200, 1600};
    EC.Mode = CursorMode::Select;
    // the top-left corner at level (3, 4) lies under the tool bar
    frame(3, 4 - 8, false);
    EXPECT_EQ(EC.InteractMode, 0) << "over the tool bar nothing is grabbed";

    vScreen[1].X = 64;
    vScreen[1].Y = 56;
    // level (3, 4) is now screen (67, 60)
    frame(67, 60, false);
    ASSERT_EQ(EC.InteractMode, InteractKind::SectionEdge);
    EXPECT_EQ(EC.InteractFlags, EdgeFlag::Left | EdgeFlag::Top);
    // The first frame with the button down takes hold of the corner found by the hovering frame
    // before it.
    frame(67, 60, true);
    // Screen x -37 less the camera's 64 is level x -101, which rounds to -96 on the grid of 32.
    frame(67 - 64 - 40, 60, true);
    EXPECT_DOUBLE_EQ(level[0].X, -96) << "the grab holds while the pointer leaves the edge";
}

TEST_F(EditorTest, DraggingASizableBlockEdgeGrowsItStepByStep)
{
    const int b = addSizable(320, 320, 128, 128);
    EC.Mode = CursorMode::Select;
    // its right edge at level x 448
    frame(446, 380 - 8, false);
    ASSERT_EQ(EC.InteractFlags, EdgeFlag::Right);
    frame(446, 372, true);
    // The last x is 558, 110 past the old edge at 448. That is enough for three steps of 32, to
    // 544, but not for a fourth.
    for (int x = 446; x <= 560; x += 8)
        frame(x, 372, true);
    EXPECT_DOUBLE_EQ(Block[b].Location.Width, 128 + 96);
    EXPECT_EQ(numBlock, 1) << "a drag resizes, it does not pick up";
}

} // namespace
