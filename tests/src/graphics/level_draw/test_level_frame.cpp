// The plane of every kind of object in a level frame, sizable-block tiling,
// the view tests, the split bars, the shake and the frame driver.
#include "level_draw_fixture.h"

#include "config/config.h"
#include "main/frame_timer/frame_timer.h"
#include "globals/npc_types.h"
#include "globals/type_tables.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/scene_logic/view_objects.h"
#include "main/frame_timer/frame_stats.h"

#include <map>

class LevelFrameTest : public LevelDrawTest
{
protected:
    void SetUp() override
    {
        LevelDrawTest::SetUp();
        for (int t : {1, 2, 3})
            picture(GFXBlockBMP[t], 96, 96);
        for (int t : {10, 11, 12})
        {
            picture(GFXBackgroundBMP[t], 32, 32);
            GFXBackgroundWidth[t] = 32;
        }
        for (int t : {1, 54})
            picture(GFXEffectBMP[t], 32, 32);
        for (int t : {1, 10, 51, 60, 61, 263})
            picture(GFXNPCBMP[t], 32, 32);
        picture(GFX.Chat, 16, 16);
        picture(GFXTuxelBMP[1], 1000, 1000);
        BlockKills[2] = true;
        BlockIsSizable[3] = true;
    }
    void TearDown() override
    {
        BlockKills[2] = false;
        BlockIsSizable[3] = false;
        NPCTraits[60] = NPCTraits_t();
        NPCTraits[61] = NPCTraits_t();
        LevelDrawTest::TearDown();
    }

    int addEffect(double x, double y, int type)
    {
        Effect_t& e = Effect[++numEffects];
        e = Effect_t();
        e.Type = type;
        e.Location = testBox(x, y, 32, 32);
        return numEffects;
    }

    void addPlayer(double x, double y)
    {
        const int A = numPlayers == 1 && Player[1].Character == 0 ? 1 : ++numPlayers;
        Player[A] = Player_t();
        Player[A].Character = 1;
        Player[A].State = 1;
        Player[A].Direction = 1;
        Player[A].Location = testBox(x, y, 24, 54);
    }

    std::vector<int> planesOf(const StdPicture& p) const
    {
        std::vector<int> out;
        for (const RecordedDraw_t& d : drawsOf(p))
            out.push_back(d.plane);
        return out;
    }
};

TEST_F(LevelFrameTest, EveryKindOfObjectIsDrawnOnItsPlane)
{
    addBlock(0, 400, 0, 3);   // sizable
    addBlock(100, 400, 0, 1); // ordinary
    addBlock(200, 400, 0, 2); // harmful
    addBGO(10, 10, 0, 10);
    addBGO(50, 10, 0, 11);
    addBGO(90, 10, 0, 12);
    MidBackground = 2;
    LastBackground = 2;
    addEffect(300, 300, 54);
    addEffect(340, 300, 1);

    addNPC(10, 200, 0, 1);  // walker
    addNPC(50, 200, 0, 51); // behind blocks
    addNPC(90, 200, 0, 10); // coin
    NPCTraits[10].setTypeFlag(NPCTraits_t::FLAG_COIN, true);
    addNPC(130, 200, 0, 60); // foreground
    NPCTraits[60].DrawInFront = true;
    addNPC(170, 200, 0, 263); // ice block: the frozen-NPC drawing
    const int talker = addNPC(210, 200, 0, 61);
    NPC[talker].Flags.PlayerNearTalk = true;
    std::vector<int> frozenCalls;
    static std::vector<int>* s_frozen = nullptr;
    s_frozen = &frozenCalls;
    g_levelDrawHooks.drawFrozenNPC = [](int, int npc) { s_frozen->push_back(npc); };

    addPlayer(400, 100);
    addPlayer(500, 100);
    Player[2].Effect = 3; // in a pipe

    queueNPCs();
    drawScreen();

    EXPECT_EQ(planesOf(GFXBlockBMP[3]), std::vector<int>{32});
    EXPECT_EQ(planesOf(GFXBlockBMP[1]), std::vector<int>{64});
    EXPECT_EQ(planesOf(GFXBlockBMP[2]), std::vector<int>{120});
    EXPECT_EQ(planesOf(GFXBackgroundBMP[10]), std::vector<int>{24});
    EXPECT_EQ(planesOf(GFXBackgroundBMP[11]), std::vector<int>{40});
    EXPECT_EQ(planesOf(GFXBackgroundBMP[12]), std::vector<int>{104});
    EXPECT_EQ(planesOf(GFXEffectBMP[54]), std::vector<int>{72});
    EXPECT_EQ(planesOf(GFXEffectBMP[1]), std::vector<int>{136});
    EXPECT_EQ(planesOf(GFXNPCBMP[1]), std::vector<int>{88});
    EXPECT_EQ(planesOf(GFXNPCBMP[51]), std::vector<int>{48});
    EXPECT_EQ(planesOf(GFXNPCBMP[10]), std::vector<int>{80});
    EXPECT_EQ(planesOf(GFXNPCBMP[60]), std::vector<int>{112});
    EXPECT_EQ(planesOf(GFXNPCBMP[61]), std::vector<int>{88});
    EXPECT_EQ(planesOf(GFX.Chat), std::vector<int>{88});
    EXPECT_EQ(frozenCalls, std::vector<int>{5});
    // player 2 in the pipe lies behind the blocks, player 1 with the NPCs
    EXPECT_EQ(planesOf(GFXTuxelBMP[1]), (std::vector<int>{56, 96}));

    // the screen starts with a black fill and the section without background
    ASSERT_GE(render.draws.size(), 2u);
    EXPECT_EQ(render.draws[0].kind, RecordedDraw_t::Rect);
    EXPECT_EQ(render.draws[0].w, 800);
    EXPECT_EQ(render.draws[1].plane, 16);
}

TEST_F(LevelFrameTest, SizableBlocksTileOnlyTheVisibleCells)
{
    struct Case
    {
        const char* what;
        double x, y, w, h;
        // x, y, source x, source y of every tile in order
        std::vector<std::array<int, 4>> tiles;
    };
    const Case cases[] = {
        {"one tile", 100, 100, 32, 32, {{100, 100, 0, 0}}},
        {"two by two: corners only",
         0,
         0,
         64,
         64,
         {{0, 0, 0, 0}, {32, 0, 64, 0}, {0, 32, 0, 64}, {32, 32, 64, 64}}},
        {"four wide", 0, 0, 128, 32, {{0, 0, 0, 0}, {32, 0, 32, 0}, {64, 0, 32, 0}, {96, 0, 64, 0}}},
        {"three wide, 40 px left of the view", -40, 0, 96, 32, {{-8, 0, 32, 0}, {24, 0, 64, 0}}},
        {"tall, cut at the top", 0, -70, 32, 128, {{0, -6, 0, 32}, {0, 26, 0, 64}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        treeLevelCleanAll();
        numBlock = 0;
        clearDrawBlocksCache();
        const int b = addBlock(c.x, c.y, 0, 3);
        Block[b].Location.Width = c.w;
        Block[b].Location.Height = c.h;
        syncLayersTrees_Block(b);
        drawScreen();
        std::vector<std::array<int, 4>> got;
        for (const RecordedDraw_t& d : drawsOf(GFXBlockBMP[3]))
        {
            EXPECT_EQ(d.w, 32);
            got.push_back({static_cast<int>(d.x), static_cast<int>(d.y), d.srcX, d.srcY});
        }
        EXPECT_EQ(got, c.tiles);
    }

    // a huge block costs only the tiles in view
    treeLevelCleanAll();
    numBlock = 0;
    clearDrawBlocksCache();
    const int huge = addBlock(-1000, -1000, 0, 3);
    Block[huge].Location.Width = 4000;
    Block[huge].Location.Height = 4000;
    syncLayersTrees_Block(huge);
    drawScreen();
    // columns from -8 up to 800, rows from -8 up to 600
    EXPECT_EQ(drawsOf(GFXBlockBMP[3]).size(), 26u * 19u);
}

TEST_F(LevelFrameTest, ObjectsAtTheViewEdgesAndInvisibleBlocks)
{
    const int atEdge = addBGO(800, 100, 0, 10);
    const int beyond = addBGO(801, 200, 0, 10);
    MidBackground = 3;
    (void)atEdge, (void)beyond;
    const int invis = addBlock(100, 100, 0, 1);
    Block[invis].Invis = true;

    drawScreen();
    const auto bgos = drawsOf(GFXBackgroundBMP[10]);
    ASSERT_EQ(bgos.size(), 1u);
    EXPECT_EQ(bgos[0].x, 800);
    EXPECT_TRUE(drawsOf(GFXBlockBMP[1]).empty()) << "invisible blocks are hidden during play";

    LevelEditor = true;
    CommonFrame = 30;
    drawScreen();
    EXPECT_EQ(drawsOf(GFXBlockBMP[1]).size(), 1u);
    CommonFrame = 31;
    drawScreen();
    EXPECT_TRUE(drawsOf(GFXBlockBMP[1]).empty()) << "hidden for 15 frames of every 46 in the editor";
    LevelEditor = false;
    CommonFrame = 0;
}

TEST_F(LevelFrameTest, MiddleRangeUsesTheLogicalWidth)
{
    GFXBackgroundWidth[11] = 64;
    BackgroundWidth[11] = 32;
    addBGO(10, 10, 0, 11);
    addBGO(100, 10, 0, 11);
    MidBackground = 2; // the first object in the first range, the second in the middle one
    LastBackground = 2;
    drawScreen();
    const auto d = drawsOf(GFXBackgroundBMP[11]);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].w, 64);
    EXPECT_EQ(d[1].w, 32);
    GFXBackgroundWidth[11] = 32;
}

// A frame that is only counted (a replay without the drawing) finds what the
// drawn frame draws: the record compares these counts.
TEST_F(LevelFrameTest, ACountedFrameCountsWhatTheDrawnFrameDraws)
{
    addBlock(0, 400, 0, 3);   // sizable
    addBlock(100, 400, 0, 1); // ordinary
    addBlock(200, 400, 0, 2); // harmful
    addBlock(-40, 400, 0, 1); // off the view
    Block[addBlock(300, 400, 0, 1)].Invis = true;
    Block[addBlock(340, 400, 0, 1)].Hidden = true;
    Block[addBlock(40, 300, 0, 3)].Invis = true; // sizable, invisible
    addBGO(10, 10, 0, 10);
    addBGO(50, 10, 0, 11);
    Background[addBGO(90, 10, 0, 12)].Hidden = true;
    addBGO(900, 10, 0, 12); // off the view
    MidBackground = 2;
    LastBackground = 2;

    struct Case
    {
        const char* name;
        bool editor;
        int commonFrame;
        // the second player's view beside the first one's
        bool twoViews;
        int blocks;
        int bgos;
    };
    const Case cases[] = {
        {"play", false, 0, false, 3, 2},
        {"editor, invisible blocks shown", true, 30, false, 5, 2},
        {"editor, invisible blocks flashed off", true, 31, false, 4, 2},
        {"two views", false, 0, true, 6, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelEditor = c.editor;
        CommonFrame = c.commonFrame;
        if (c.twoViews)
        {
            numPlayers = 2;
            Player[2] = Player[1];
            Screens[0].playerCount = 2;
            Screens[0].players[1] = 2;
            Screens[0].Type = 4;
            SetupScreens(false);
            camera(0, 0, 400, 600);
            vScreen[2] = vScreen[1];
        }

        struct Counts_t
        {
            int blocks, bgos, checkedBlocks, checkedBGOs;
            bool operator==(const Counts_t& o) const
            {
                return blocks == o.blocks && bgos == o.bgos && checkedBlocks == o.checkedBlocks &&
                       checkedBGOs == o.checkedBGOs;
            }
        };
        auto counts = []
        {
            return Counts_t{g_stats.renderedBlocks, g_stats.renderedBGOs, g_stats.checkedBlocks,
                            g_stats.checkedBGOs};
        };

        clearDrawBlocksCache();
        clearDrawBGOsCache();
        g_stats.reset();
        drawScreen();
        const Counts_t drawn = counts();
        size_t blockDraws = 0;
        for (int t : {1, 2, 3})
            blockDraws += drawsOf(GFXBlockBMP[t]).size();

        clearDrawBlocksCache();
        clearDrawBGOsCache();
        g_stats.reset();
        countLevelViewObjects([](int t) { return static_cast<int>(GFXBackgroundWidth[t]); });
        const Counts_t counted = counts();

        EXPECT_TRUE(drawn == counted) << "drawn " << drawn.blocks << "/" << drawn.bgos << ", counted "
                                      << counted.blocks << "/" << counted.bgos;
        EXPECT_EQ(counted.blocks, c.blocks);
        EXPECT_EQ(counted.bgos, c.bgos);
        EXPECT_GE(blockDraws, static_cast<size_t>(c.blocks)) << "a sizable block draws a tile per cell";
    }
    LevelEditor = false;
    CommonFrame = 0;
}

// A bubble facing neither way takes a facing for its content when it is shown,
// whether the frame is drawn or only counted (it keeps it outside the editor).
TEST_F(LevelFrameTest, ABubbleTakesItsContentsFacingInDrawnAndCountedFrames)
{
    picture(GFXNPCBMP[NpcType::Bubble], 32, 32);
    NPCTraits[NpcType::Bubble].GfxWidth = 32;
    const int bubble = addNPC(100, 200, 0, NpcType::Bubble);
    NPC[bubble].Special = 1; // a walker inside
    NPC[bubble].Direction = 0;

    struct Case
    {
        const char* name;
        bool editor;
        bool drawn;
        bool keepsAFacing;
    };
    const Case cases[] = {
        {"drawn", false, true, true},
        {"counted", false, false, true},
        {"drawn in the editor", true, true, false},
        {"counted in the editor", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelEditor = c.editor;
        NPC[bubble].Direction = 0;
        queueNPCs();
        if (c.drawn)
            drawScreen();
        else
            countLevelViewObjects(nullptr);
        EXPECT_EQ(NPC[bubble].Direction != 0, c.keepsAFacing);
    }
    LevelEditor = false;
    NPCTraits[NpcType::Bubble] = NPCTraits_t();
}

// A bubble shows its content in the frame that type shows facing the bubble's
// way (a key: row 0 facing left, row 1 facing right).
TEST_F(LevelFrameTest, ABubblesContentShowsItsFacingFrame)
{
    picture(GFXNPCBMP[NpcType::Bubble], 32, 32);
    picture(GFXNPCBMP[NpcType::Key], 32, 64);
    NPCTraits[NpcType::Bubble].GfxWidth = 32;
    const int bubble = addNPC(100, 200, 0, NpcType::Bubble);
    NPC[bubble].Special = NpcType::Key;
    const int keyHeight = NPCTraits[NpcType::Key].GfxWidth != 0 ? NPCTraits[NpcType::Key].GfxHeight
                                                                : NPCTraits[NpcType::Key].Height;

    for (int facing : {-1, 1})
    {
        SCOPED_TRACE(facing);
        NPC[bubble].Direction = facing;
        queueNPCs();
        drawScreen();
        const std::vector<RecordedDraw_t> content = drawsOf(GFXNPCBMP[NpcType::Key]);
        ASSERT_EQ(content.size(), 1u);
        EXPECT_EQ(content[0].srcY, facing == 1 ? keyHeight : 0);
    }
    NPCTraits[NpcType::Bubble] = NPCTraits_t();
}

// Showing a mount creature advances its animation counters (one of them is in
// a record's NPC dump): a counted frame advances them as a drawn one does.
TEST_F(LevelFrameTest, AMountCreaturesAnimationRunsInDrawnAndCountedFrames)
{
    const int running = addNPC(100, 200, 0, NpcType::Mount1);
    const int standing = addNPC(200, 200, 0, NpcType::Mount1);

    struct Counters_t
    {
        double runFrame, runSpecial2, standFrame;
    };
    auto frames = [&](bool drawn, bool frozen)
    {
        NPC[running].Special = 1;
        NPC[running].FrameCount = 0;
        NPC[running].Special2 = 10;
        NPC[standing].Special = 0;
        NPC[standing].FrameCount = 69;
        FreezeNPCs = frozen;
        queueNPCs();
        for (int f = 0; f < 2; f++)
        {
            if (drawn)
                drawScreen();
            else
                countLevelViewObjects(nullptr);
        }
        FreezeNPCs = false;
        return Counters_t{static_cast<double>(NPC[running].FrameCount),
                          static_cast<double>(NPC[running].Special2),
                          static_cast<double>(NPC[standing].FrameCount)};
    };

    for (bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen ? "frozen" : "moving");
        const Counters_t drawn = frames(true, frozen);
        const Counters_t counted = frames(false, frozen);
        EXPECT_EQ(counted.runFrame, drawn.runFrame);
        EXPECT_EQ(counted.runSpecial2, drawn.runSpecial2);
        EXPECT_EQ(counted.standFrame, drawn.standFrame);
        // two shown frames: the running one's counters by two, the standing
        // one's wrapped at 70 and counted on; frozen nothing moves
        EXPECT_EQ(counted.runFrame, frozen ? 0 : 2);
        EXPECT_EQ(counted.runSpecial2, frozen ? 10 : 12);
        EXPECT_EQ(counted.standFrame, frozen ? 69 : 1);
    }
}

// A shown fairy shows frame 1 (its frame rule leaves the frame alone), and so
// does character 5 in a pipe: a counted frame sets it as a drawn one does.
TEST_F(LevelFrameTest, AShownPlayersFrameIsSetInDrawnAndCountedFrames)
{
    addPlayer(400, 100);
    struct Case
    {
        const char* name;
        int character, effect;
        bool fairy;
        double x;
        int frame; // after the frame
    };
    const Case cases[] = {
        {"fairy", 1, 0, true, 400, 1},
        {"character 5 in a pipe", 5, 3, false, 400, 1},
        {"on foot: its own frame", 1, 0, false, 400, 7},
        {"fairy out of the view", 1, 0, true, 2000, 7},
    };
    for (const Case& c : cases)
    {
        for (bool drawn : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (drawn ? ", drawn" : ", counted"));
            Player_t& p = Player[1];
            p.Character = c.character;
            p.Effect = c.effect;
            p.Fairy = c.fairy;
            p.Location.X = c.x;
            p.Frame = 7;
            if (drawn)
                drawScreen();
            else
                countLevelViewObjects(nullptr);
            EXPECT_EQ(p.Frame, c.frame);
        }
    }
    Player[1].Fairy = false;
}

TEST_F(LevelFrameTest, PlayerOneIsDrawnOverPlayerTwo)
{
    addPlayer(300, 100);
    addPlayer(300, 100);
    Player[2].State = 1;
    drawScreen();
    const auto d = drawsOf(GFXTuxelBMP[1]);
    ASSERT_EQ(d.size(), 2u);
    // same plane: the later call lies on top; player 2 is drawn first
    EXPECT_EQ(d[0].plane, 96);
    EXPECT_EQ(d[1].plane, 96);
    size_t first = 0, second = 0;
    for (size_t i = 0; i < render.draws.size(); i++)
        if (render.draws[i].picture == &GFXTuxelBMP[1])
            (first ? second : first) = i + 1;
    EXPECT_LT(first, second);

    Player[1].ImmuneBlink = true;
    drawScreen();
    EXPECT_EQ(drawsOf(GFXTuxelBMP[1]).size(), 1u) << "a flashing player is not drawn";
}

TEST_F(LevelFrameTest, SplitBarsFollowTheScreenTypeAndDynamicSplit)
{
    Screens[0].playerCount = 2;
    Screens[0].players[1] = 2;
    Screens[0].vScreenIdx[1] = 2;
    numPlayers = 2;
    vScreen[2] = vScreen[1];
    vScreen[2].Visible = true;
    struct Case
    {
        int type, split;
        int horizontal, vertical;
    };
    const Case cases[] = {{1, 0, 1, 0}, {4, 0, 0, 1}, {5, 6, 1, 0}, {5, 3, 1, 0}, {5, 1, 0, 1}, {5, 5, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * 10 + c.split);
        Screens[0].Type = c.type;
        Screens[0].dynamicSplit = c.split;
        drawScreen();
        int h = 0, v = 0;
        for (const RecordedDraw_t& d : render.draws)
        {
            if (d.plane != 168 || d.kind != RecordedDraw_t::Rect)
                continue;
            if (d.w == 800 && d.h == 4 && d.y == 298)
                h++;
            else if (d.w == 4 && d.h == 600 && d.x == 398)
                v++;
        }
        EXPECT_EQ(h, c.horizontal);
        EXPECT_EQ(v, c.vertical);
    }
}

TEST_F(LevelFrameTest, ShakeRequestsCombine)
{
    ScreenShake_t& s = screenShake();
    s.setup(4, 4, 0, 10, 1.0);
    s.setup(2, 6, 1, 5, 0.5);
    EXPECT_EQ(s.forceX, 4);
    EXPECT_EQ(s.forceY, 6);
    EXPECT_EQ(s.duration, 10);
    EXPECT_EQ(s.forceDecay, 1.0) << "a running shake keeps its larger decay";
    EXPECT_EQ(s.type, 0) << "a random shake keeps its type";

    screenShake() = ScreenShake_t();
    s.setup(3, 0, 1, 0, 0.5);
    EXPECT_EQ(s.forceDecay, 0.5) << "an idle shake takes the request's decay";
    s.setup(3, 0, 0, 0, 1.0);
    EXPECT_EQ(s.type, 0) << "an alternating shake takes the new type";

    // alternating steps flip the sign and decay to the end
    screenShake() = ScreenShake_t();
    s.setup(2, 0, 1, 0, 1.0);
    std::vector<int> offsets;
    while (s.active)
    {
        s.update();
        offsets.push_back(s.offsetX);
    }
    EXPECT_EQ(offsets, (std::vector<int>{1, 0}));

    screenShake() = ScreenShake_t();
    GameMenu = true;
    s.setup(5, 5, 0, 0, 1.0);
    EXPECT_FALSE(s.active) << "ignored in the main menu";
    GameMenu = false;
}

TEST_F(LevelFrameTest, ShakeOffsetsViewportsOnlyWithTheSetting)
{
    addBlock(100, 100, 0, 1);
    ScreenShake_t& s = screenShake();
    s.active = true;
    s.offsetX = 5;
    s.offsetY = -3;
    drawScreen();
    auto d = drawsOf(GFXBlockBMP[1]);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x, 105);
    EXPECT_EQ(d[0].y, 97);

    g_config.show_screen_shake = false;
    drawScreen();
    d = drawsOf(GFXBlockBMP[1]);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x, 100);
}

namespace
{
int s_drawnFrames = 0;
bool s_screenshot = false;

// every reading is 100 ms later than the one before
class SteppingClock : public FrameClock_t
{
public:
    uint64_t ms = 0;
    uint64_t ticksMs() override { return ms += 100; }
    void delayMs(uint32_t) override {}
    uint64_t microTicks() override { return ms * 1000; }
};
} // namespace

TEST_F(LevelFrameTest, FrameSkipSkipsTheDrawingButNotTheLogic)
{
    SteppingClock clock;
    setFrameClock(&clock);
    frameTimerResetForTesting();
    s_drawnFrames = 0;
    s_screenshot = false;
    g_levelDrawHooks.veskRenderStart = [] { s_drawnFrames++; };
    g_levelDrawHooks.screenshotRequested = [] { return s_screenshot; };
    g_config.frame_skip = true;

    // a slow drawing leaves a debt
    UpdateGraphicsDraw(true);
    ASSERT_TRUE(frameSkipNeeded());
    EXPECT_EQ(s_drawnFrames, 1);
    const int repaints = render.repaints;

    UpdateGraphics(false);
    EXPECT_EQ(s_drawnFrames, 1) << "skipped while in debt";
    EXPECT_EQ(render.repaints, repaints);

    s_screenshot = true;
    UpdateGraphics(false);
    EXPECT_EQ(s_drawnFrames, 2) << "a pending screenshot forces drawing";
    EXPECT_EQ(render.repaints, repaints + 1);

    UpdateGraphicsDraw(true);
    EXPECT_EQ(s_drawnFrames, 3);
    EXPECT_EQ(render.repaints, repaints + 1) << "drawn but not presented";

    GameIsActive = false;
    UpdateGraphics(false);
    GraphicsClearScreen();
    EXPECT_EQ(s_drawnFrames, 3);
    EXPECT_EQ(render.repaints, repaints + 1);
    GameIsActive = true;
    frameTimerResetForTesting();
    setFrameClock(nullptr);
}

TEST_F(LevelFrameTest, ClearBufferIsConsumedByTheNextDrawnFrame)
{
    ClearBuffer = true;
    UpdateGraphicsDraw(true);
    EXPECT_FALSE(ClearBuffer);
}

TEST_F(LevelFrameTest, OverlaysDrawTheFaderHudAndDroppedItemsOnTheirPlanes)
{
    picture(GFX.Container[0], 56, 56);
    picture(GFX.Container[1], 64, 56);
    addPlayer(300, 100);
    const int dropped = addNPC(200, 200, 0, 1);
    NPC[dropped].Effect = 2;
    NPC[dropped].Effect2 = 1;
    queueNPCs();
    g_levelVScreenFader[1].setupFader(65, 0, 65, 0);

    drawScreen();
    EXPECT_EQ(planesOf(GFX.Container[0]), std::vector<int>{160});
    EXPECT_EQ(planesOf(GFXNPCBMP[1]), std::vector<int>{161});
    int faderRects = 0;
    for (const RecordedDraw_t& d : render.draws)
        faderRects += d.plane == 159 && d.kind == RecordedDraw_t::Rect;
    EXPECT_EQ(faderRects, 1);

    // a two-player dynamic screen merged into one viewport draws no viewport fader
    Screens[0].Type = 5;
    Screens[0].playerCount = 2;
    Screens[0].players[1] = 2;
    vScreen[2].Visible = false;
    drawScreen();
    faderRects = 0;
    for (const RecordedDraw_t& d : render.draws)
        faderRects += d.plane == 159;
    EXPECT_EQ(faderRects, 0);
    Screens[0].Type = 0;
    Screens[0].playerCount = 1;

    // the editor shows no HUD
    LevelEditor = true;
    drawScreen();
    EXPECT_TRUE(drawsOf(GFX.Container[0]).empty());
    LevelEditor = false;
    g_levelVScreenFader[1] = ScreenFader();
}

TEST_F(LevelFrameTest, FrozenNPCsAndOffViewMarkers)
{
    // the ice block alone, in four parts; with a type inside, that one first
    const int ice = addNPC(100, 100, 0, 263);
    render.draws.clear();
    DrawFrozenNPC(1, ice);
    EXPECT_EQ(drawsOf(GFXNPCBMP[263]).size(), 4u);
    EXPECT_TRUE(drawsOf(GFXNPCBMP[1]).empty());
    NPC[ice].Special = 1;
    render.draws.clear();
    DrawFrozenNPC(1, ice);
    const auto inner = drawsOf(GFXNPCBMP[1]);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].x, 102);
    EXPECT_EQ(inner[0].w, 28);
    const auto parts = drawsOf(GFXNPCBMP[263]);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[3].srcX, 122);
    EXPECT_EQ(parts[3].srcY, 122);

    // a marker 100 pixels left of the view: 0.55 of its size, alpha 76, against the left edge
    const int away = addNPC(-132, 300, 0, 1);
    NPC[away].Active = true;
    render.draws.clear();
    DrawWarningNPC(1, away);
    const auto m = drawsOf(GFXNPCBMP[1]);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].x, 0);
    EXPECT_NEAR(m[0].w, 32 * 0.55, 1e-9);
    EXPECT_EQ(m[0].color.a, 76);
    const auto sign = drawsOf(GFX.Chat);
    ASSERT_EQ(sign.size(), 1u);
    EXPECT_NEAR(sign[0].x, (32 * 0.55 - 16) * 0.25, 1e-9);

    // 250 pixels or more away: nothing
    NPC[away].Location.X = -32 - 250;
    render.draws.clear();
    DrawWarningNPC(1, away);
    EXPECT_TRUE(render.draws.empty());
}
