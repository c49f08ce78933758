// What the editor draws over the level at 800 by 600, against the recording
// renderer: the flash phases, markers, warp ends, event bounds, the veil,
// start points, the pointer pictures, the section notice and bad types.
#include "editor_draw_fixture.h"

#include "layers/events.h"
#include "player/player.h"

namespace
{
// the camera of the fixture: level y = screen y + 8
constexpr double c_camY = -8;

// Width an NPC is drawn with: its picture width if one is set, otherwise, when that is 0, its body
// width.
int npcDrawWidth(int type)
{
    return NPCWidthGFX(type) != 0 ? NPCWidthGFX(type) : NPCWidth(type);
}
} // namespace

// Base for the drawing tests. A test sets up globals, calls draw() with a frame number that fixes
// the flash phase, and then looks through the recorded draws by picture, tint or rectangle colour.
// SetUp hides the veil and picks the Select mode, so a test sees only what it adds.
class EditorView : public EditorDrawTest
{
protected:
    void SetUp() override
    {
        EditorDrawTest::SetUp();
        CommonFrame = 0;
        editor_section_toast = 0;
        // the section fills the view: no veil
        level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
        curSection = 0;
        EC.Mode = CursorMode::Select;
        // Gives the pictures used below a known size, so the recorded draws can be told apart and
        // measured without loading any graphics.
        for (int t : {1, 2, 10, 91})
            fake(GFXNPCBMP[t], 32, 64);
        fake(GFXBlockBMP[2], 32, 128);
    }

    void draw(int frameNo)
    {
        CommonFrame = frameNo;
        // Drops the records of the previous frame, so counts and positions belong to this one
        // call.
        render.draws.clear();
        DrawEditorLevel(1);
    }

    // The red event marker and the white text marker use the same picture, so only the tint
    // separates them.
    std::vector<RecordedDraw_t> chats(QzColor tint) const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : drawsOf(GFX.Chat))
            if (d.color == tint)
                out.push_back(d);
        return out;
    }
};

TEST_F(EditorView, MarkersAndPreviewFlashInTheirPhases)
{
    const int b = addBlock(320, 320);
    Block[b].Special = 5; // coins: shown as NPC 10
    holdBlock(2);
    // Keeps the held block well away from the placed one at (320, 320).
    EC.HeldBlock.Location.X = 96;
    EC.HeldBlock.Location.Y = 96;
    const struct
    {
        int frame;
        bool markers, preview;
    } cases[] = {
        {0, true, false},  {9, true, false},  {10, true, true},  {30, true, true},
        {31, false, true}, {45, false, true}, {46, true, false},
    };
    // Markers show in frames 0 to 30 and again from 46, the preview from 10 to 45. The cases sit
    // on both sides of each change, and from 10 to 30 both are visible.
    for (const auto& c : cases)
    {
        draw(c.frame);
        EXPECT_EQ(!drawsOf(GFXNPCBMP[10]).empty(), c.markers) << c.frame;
        EXPECT_EQ(!drawsOf(GFXBlockBMP[2]).empty(), c.preview) << c.frame;
    }
}

TEST_F(EditorView, BlockContentsAndEventMarkers)
{
    const struct
    {
        int contents;
        int shownNPC;
    } contents[] = {{1, 10}, {1000, 10}, {1001, 1}, {1091, 91}};
    // Contents from 1 to 1000 are coins, shown as NPC 10. Above that the NPC type is the value
    // less 1000, so 1001 shows type 1 and 1091 shows type 91.
    for (const auto& c : contents)
    {
        // Removes the block of the previous round; otherwise its contents would be drawn too.
        numBlock = 0;
        const int b = addBlock(320, 320);
        Block[b].Special = c.contents;
        draw(0);
        const auto npc = drawsOf(GFXNPCBMP[c.shownNPC]);
        ASSERT_EQ(npc.size(), 1u) << c.contents;
        // centred on the block
        EXPECT_EQ(npc[0].x, 320 + 16 - npcDrawWidth(c.shownNPC) / 2 + NPCFrameOffsetX(c.shownNPC))
            << c.contents;
    }

    // a hidden block with a hit event: the red marker above it, no contents
    numBlock = 0;
    const int b = addBlock(320, 320);
    Block[b].Special = 1;
    Block[b].Hidden = true;
    // Event 0 is a real event, so the marker has to appear for it; a test for nonzero would miss
    // it.
    Block[b].HitEvent = 0;
    draw(0);
    EXPECT_TRUE(drawsOf(GFXNPCBMP[10]).empty());
    const auto red = chats(QzColor(255, 0, 0, 178));
    ASSERT_EQ(red.size(), 1u);
    // The marker is 14 wide and centred on the block: x is 329, and y on the screen is 300.
    EXPECT_EQ(red[0].x, 320 + 16 - 14 / 2);
    EXPECT_EQ(red[0].y, 320 + c_camY - 12 - 8);
}

TEST_F(EditorView, NPCMarkersSitSideBySideWhenBothShow)
{
    const QzColor red(255, 0, 0, 178), white(255, 255, 255, 178);
    const struct
    {
        bool event, text;
        // Expected left edges of the markers. A lone marker is centred at 116 - 7 = 109; a pair
        // stands 4 to each side of the centre, at 98 and 120.
        std::vector<double> redX, whiteX;
    } cases[] = {
        // the NPC's centre is at 116, the marker 14 wide
        {true, false, {109}, {}},
        {false, true, {}, {109}},
        {true, true, {116 - 4 - 14}, {116 + 4}},
        {false, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        numNPCs = 0;
        const int n = addNPC(100, 200);
        NPC[n].Location.Width = 32;
        if (c.event)
            NPC[n].TalkEvent = 3;
        if (c.text)
            NPC[n].Text = 0;
        // placed objects show no markers in the preview's own phases
        draw(31);
        EXPECT_TRUE(drawsOf(GFX.Chat).empty());
        draw(0);
        std::vector<double> redX, whiteX;
        for (const RecordedDraw_t& d : chats(red))
            redX.push_back(d.x);
        for (const RecordedDraw_t& d : chats(white))
            whiteX.push_back(d.x);
        // Comparing whole lists checks the number of markers as well as their places.
        EXPECT_EQ(redX, c.redX) << c.event << c.text;
        EXPECT_EQ(whiteX, c.whiteX) << c.event << c.text;
    }
}

TEST_F(EditorView, WarpEndsShowTheirOutlineColours)
{
    numWarps = 1;
    Warp[1] = Warp_t();
    Warp[1].Direction = 3;
    Warp[1].Entrance = SpeedlessLocation_t{64, 128, 32, 32};
    Warp[1].Exit = SpeedlessLocation_t{320, 128, 32, 32};
    Warp[1].EntrancePlaced = true;
    draw(0);
    const QzColor half(178, 76, 0), whole(255, 0, 255);
    // The second argument chooses between outlines (false) and filled rectangles (true).
    const auto halfOutlines = rectsOf(half, false);
    ASSERT_EQ(halfOutlines.size(), 1u);
    EXPECT_EQ(halfOutlines[0].x, 64);
    EXPECT_EQ(halfOutlines[0].y, 128 + c_camY);
    EXPECT_EQ(halfOutlines[0].w, 32);

    // With both ends placed the outlines change colour, and the exit gets one as well, which makes
    // two.
    Warp[1].ExitPlaced = true;
    draw(0);
    EXPECT_TRUE(rectsOf(half, false).empty());
    EXPECT_EQ(rectsOf(whole, false).size(), 2u);

    // without a direction (not set up yet) or hidden: nothing
    for (bool hidden : {false, true})
    {
        // One cause at a time: the first round has no direction but is visible, the second has
        // direction 3 but is hidden.
        Warp[1].Direction = hidden ? 3 : 0;
        Warp[1].Hidden = hidden;
        draw(0);
        EXPECT_TRUE(rectsOf(whole, false).empty());
    }
}

TEST_F(EditorView, EventBoundsAreFramedInTheEventsColour)
{
    numEvents = 4;
    // An X of -1 or -2 means that the event stores no bounds for the section, so events 0, 1 and 2
    // must draw no frame.
    for (int e = 0; e < 4; ++e)
        Events[e].Section[0].Position.X = -1;
    Events[1].Section[0].Position.X = -2;
    // event 3: colour (192, 192, 64)
    Events[3].Section[0].Position = SpeedlessLocation_t{100, 200, 500, 700};
    draw(0);
    const auto inner = rectsOf(QzColor(192, 192, 64), true);
    ASSERT_EQ(inner.size(), 4u) << "the inner border's four sides";
    const auto outer = rectsOf(QzColor(0, 0, 0), true);
    ASSERT_EQ(outer.size(), 4u);
    // The first side is the left one, 300 high from top 200 to bottom 500. The second is the right
    // one, 2 wide, so it starts at 698 and ends on the edge at 700.
    EXPECT_EQ(outer[0].x, 100);
    EXPECT_EQ(outer[0].y, 200 + c_camY);
    EXPECT_EQ(outer[0].h, 500 - 200);
    EXPECT_EQ(outer[1].x, 700 - 2);
    for (int e : {0, 1, 2})
    {
        // The three low bits of the event number choose red, green and blue: 64 for a clear bit,
        // 192 for a set one. Event 3 is binary 011, which gives (192, 192, 64).
        const QzColor c(static_cast<uint8_t>(64 + 128 * (e & 1)),
                        static_cast<uint8_t>(64 + 128 * ((e >> 1) & 1)),
                        static_cast<uint8_t>(64 + 128 * ((e >> 2) & 1)));
        EXPECT_TRUE(rectsOf(c, true).empty()) << "event " << e << " stores no bounds";
    }
    numEvents = 0;
}

TEST_F(EditorView, VeilCoversWhatLiesOutsideTheSection)
{
    const QzColor veil(63, 63, 63, 192);
    draw(0);
    EXPECT_TRUE(rectsOf(veil, true).empty()) << "a section larger than the view";

    // bounds (left 100, top 108, bottom 508, right 600) are (100, 100, 500, 600) on the screen
    level[0] = SpeedlessLocation_t{100, 108, 508, 600};
    draw(0);
    const auto r = rectsOf(veil, true);
    ASSERT_EQ(r.size(), 4u);
    // The left and right strips take the full height, and the top and bottom ones only the 500
    // between them. The veil is translucent, so overlapping strips would darken the corners twice.
    const double expected[4][4] = {
        {0, 0, 100, 600}, {600, 0, 200, 600}, {100, 0, 500, 100}, {100, 500, 500, 100}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(r[i].x, expected[i][0]) << i;
        EXPECT_EQ(r[i].y, expected[i][1]) << i;
        EXPECT_EQ(r[i].w, expected[i][2]) << i;
        EXPECT_EQ(r[i].h, expected[i][3]) << i;
    }
}

TEST_F(EditorView, StartPointsShowTheTestPlayersStandingStill)
{
    for (int t = 1; t <= 2; ++t)
    {
        testPlayer[t] = Player_t();
        // Character 0 and state 9 are not used as they stand: the checks below expect the player's
        // own number as character, and state 2.
        testPlayer[t].Character = 0;
        testPlayer[t].State = 9;
    }
    PlayerStart[1] = PlayerStart_t();
    PlayerStart[1].X = 64;
    PlayerStart[1].Y = 200;
    PlayerStart[1].Width = 24;
    // The height belongs to the character and state that get drawn, so that the feet can meet the
    // bottom of the start.
    PlayerStart[1].Height = Physics.HitboxHeight[1][2];
    PlayerStart[2] = PlayerStart[1];
    PlayerStart[2].X = 160;
    PlayerStart[2].Height = Physics.HitboxHeight[2][2];
    // A value that drawing has to replace, so the check below shows that the player record was
    // really filled in.
    Player[1].Character = Player[2].Character = 5;
    draw(0);
    for (int t = 1; t <= 2; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_EQ(Player[t].Character, t);
        EXPECT_EQ(Player[t].State, 2);
        EXPECT_EQ(Player[t].Direction, 1);
        EXPECT_EQ(Player[t].Location.X, PlayerStart[t].X);
        // feet on the start's bottom
        EXPECT_DOUBLE_EQ(Player[t].Location.Y + Player[t].Location.Height,
                         PlayerStart[t].Y + PlayerStart[t].Height);
    }

    // a start without width is not drawn
    PlayerStart[2].Width = 0;
    // Set again as a mark: if it is still 5 after the draw, the start without width was skipped
    // before its player was touched.
    Player[2].Character = 5;
    draw(0);
    EXPECT_EQ(Player[2].Character, 5);
}

TEST_F(EditorView, PointerPictureByMode)
{
    EC.X = 300;
    EC.Y = 200;

    EC.Mode = CursorMode::Eraser;
    EC.SubMode = 0;
    draw(0);
    ASSERT_EQ(drawsOf(GFX.ECursor[3]).size(), 1u);
    // The eraser picture lies 2 to the left of the pointer at 300.
    EXPECT_EQ(drawsOf(GFX.ECursor[3])[0].x, 298);

    fake(GFXNPCBMP[179], 32, 64);
    EC.SubMode = EraseAllKinds;
    draw(25);
    const auto all = drawsOf(GFXNPCBMP[179]);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].x, 292);
    // Row 32 is the lower half of the picture, which is 64 high.
    EXPECT_EQ(all[0].srcY, 32);

    // a grabbed edge: sideways, up and down, both
    EC.Mode = CursorMode::Select;
    const struct
    {
        int32_t flags;
        int srcY;
    } edges[] = {{EdgeFlag::Left, 288},
                 {EdgeFlag::Right, 288},
                 {EdgeFlag::Top, 320},
                 {EdgeFlag::Bottom, 320},
                 {EdgeFlag::Top | EdgeFlag::Left, 384}};
    for (const auto& e : edges)
    {
        // The mode stays Select throughout, so the grabbed edge alone decides which icon replaces
        // the plain pointer.
        EC.InteractFlags = e.flags;
        draw(0);
        const auto icons = drawsOf(GFX.EditorIcons);
        ASSERT_EQ(icons.size(), 1u) << e.flags;
        // Opposite edges share an icon, while a corner has one of its own. The icon is centred on
        // the pointer, hence the 16 to the left.
        EXPECT_EQ(icons[0].srcY, e.srcY) << e.flags;
        EXPECT_EQ(icons[0].x, 300 - 16);
    }
    // With a flag still set, the edge icon would be drawn in place of the plain pointer tested
    // next.
    EC.InteractFlags = 0;

    // the plain pointer, green while magic placement is on
    for (bool magic : {false, true})
    {
        MagicBlock::enabled = magic;
        draw(0);
        const auto p = drawsOf(GFX.ECursor[2]);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].x, 300);
        EXPECT_EQ(p[0].color, magic ? QzColor(178, 255, 178) : QzColor(255, 255, 255));
    }
    MagicBlock::enabled = false;
}

// The notice is counted in draws: each one lowers the counter by one, and at 0 it stays there, as
// the third draw shows.
TEST_F(EditorView, SectionNoticeCountsDown)
{
    editor_section_toast = 2;
    draw(0);
    EXPECT_EQ(editor_section_toast, 1);
    draw(0);
    draw(0);
    EXPECT_EQ(editor_section_toast, 0);
}

TEST_F(EditorView, HeldRecordsOfBadTypesDrawNothing)
{
    // held records can come from outside; none of these may index a table
    EC.Mode = CursorMode::Blocks;
    EC.HeldBlock.Type = 9999;
    EC.HeldBlock.Special = 999999;
    // Frame 20 lies in the phase where preview and markers are both visible, so the held type and
    // its contents are both looked up.
    draw(20);
    EC.HeldBlock.Type = 0;
    EC.HeldBlock.Special = -5;
    draw(20);
    EC.Mode = CursorMode::Backgrounds;
    EC.HeldBackground.Type = 201;
    draw(20);
    EC.Mode = CursorMode::NPCs;
    EC.HeldNPC.Type = 301;
    draw(20);
    EC.HeldNPC.Type = 283;
    EC.HeldNPC.Special = 4000;
    draw(20);
    // Type 91 has a picture from SetUp, so here the bad value is the negative Special.
    EC.HeldNPC.Type = 91;
    EC.HeldNPC.Special = -1;
    draw(20);

    WorldEditor = true;
    for (int32_t mode : {CursorMode::Tiles, CursorMode::Scenes, CursorMode::Levels, CursorMode::Paths})
    {
        EC.Mode = mode;
        EC.HeldTile.Type = 401;
        EC.HeldScene.Type = -1;
        EC.HeldLevel.Type = 101;
        EC.HeldPath.Type = 0;
        // Set by hand because draw() paints the level, while these modes need DrawEditorWorld.
        CommonFrame = 20;
        DrawEditorWorld();
    }
    // The flag is global, and the level drawing below needs it off again.
    WorldEditor = false;

    // a block placed by a broken file with contents past every NPC type
    const int b = addBlock(64, 64);
    // Less 1000 this would be NPC type 29000. Frame 0 is in the marker phase, so the contents are
    // really looked up.
    Block[b].Special = 30000;
    draw(0);
    // There is no value to compare: the test passes by getting here without a crash.
    SUCCEED();
}
