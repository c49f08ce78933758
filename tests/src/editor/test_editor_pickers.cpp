// Magic placement on small levels, the block and NPC type rules, and the
// pickers driven through the panel: tabs, grids, both passes alike.
#include "editor_draw_fixture.h"

#include <string>

#include "editor/editor_custom.h"
#include "editor/editor_panels.h"
#include "editor/editor_pickers.h"
#include "fontman/font_manager.h"
#include "fontman/utf8.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "main/game_flow/episode_select.h"

using CallMode = EditorScreen::CallMode;

namespace
{
void loadIni(const std::string& text)
{
    EditorCustom::LoadFrom(text.data(), text.size());
}

// A family of small test types: 30 lone, 31 expects a right neighbour, 32 a
// left one, 33 both sides, 34 the corner of a section's bottom left, 40 two
// columns wide.
const char* const c_testFamily = "[blkfam-t]\nblk30-adj=\nblk31-adj=6\nblk32-adj=4\nblk33-adj=46\n"
                                 "blk34-adj=12347\nblk40-adj=\nblk40-w=2\n";
} // namespace

class MagicPlacement : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        loadIni(c_testFamily);
        MagicBlock::enabled = true;
        MagicBlock::count_level_edges = true;
    }
    void TearDown() override
    {
        MagicBlock::enabled = false;
        EditorCustom::LoadFrom("", 0);
        EditorTest::TearDown();
    }
};

TEST_F(MagicPlacement, PiecesTakeTheVariantOfTheirNeighbours)
{
    // a lone block takes the variant that expects nothing
    const int a = addBlock(320, 320, 0, 33);
    MagicBlock::MagicBlock(a);
    EXPECT_EQ(Block[a].Type, 30);

    // a second one to its right: the pair joins
    const int b = addBlock(352, 320, 0, 30);
    MagicBlock::MagicBlock(b);
    EXPECT_EQ(Block[a].Type, 31);
    EXPECT_EQ(Block[b].Type, 32);

    // removing the right one makes the left one lone again
    const Location_t gone = Block[b].Location;
    Block[b].Hidden = true;
    MagicBlock::MagicBlock(32, gone);
    EXPECT_EQ(Block[a].Type, 30);

    // nothing while the switch is off
    MagicBlock::enabled = false;
    Block[a].Type = 33;
    MagicBlock::MagicBlock(a);
    EXPECT_EQ(Block[a].Type, 33);
}

TEST_F(MagicPlacement, SectionEdgesCountAsNeighbours)
{
    level[0] = SpeedlessLocation_t{0, 0, 600, 800};
    const int a = addBlock(0, 568, 0, 30);
    MagicBlock::MagicBlock(a);
    EXPECT_EQ(Block[a].Type, 34) << "left, bottom and their corners are taken";

    MagicBlock::count_level_edges = false;
    Block[a].Type = 33;
    MagicBlock::MagicBlock(a);
    EXPECT_EQ(Block[a].Type, 30);
}

TEST_F(MagicPlacement, SizeCodesAndSizablePlatforms)
{
    // a block two columns wide matches only the wide variant
    const int wide = addBlock(320, 320, 0, 30);
    Block[wide].Location.Width = 64;
    syncLayersTrees_Block(wide);
    MagicBlock::MagicBlock(wide);
    EXPECT_EQ(Block[wide].Type, 40);

    // a sizable platform to the right is no neighbour
    const int a = addBlock(1000, 320, 0, 31);
    addSizable(1032, 320, 64, 64);
    MagicBlock::MagicBlock(a);
    EXPECT_EQ(Block[a].Type, 30);
}

TEST_F(MagicPlacement, UsersSlipperinessIsKept)
{
    loadIni("[blkfam-ice]\nblk189-adj=\nblk190-adj=6\nblk1-adj=4\n");
    const struct
    {
        int from;
        bool slippery;
        int neighbour;
        int to;
        bool after;
    } cases[] = {
        // between two slippery types a flag the user cleared stays clear
        {189, false, 1000, 190, false},
        {189, true, 1000, 190, true},
        // from a slippery type to a plain one the default follows the type
        {190, true, 0, 189, true},
    };
    for (const auto& c : cases)
    {
        numBlock = 0;
        treeLevelCleanAll();
        const int a = addBlock(320, 320, 0, c.from);
        Block[a].Slippery = c.slippery;
        if (c.neighbour)
            addBlock(352, 320, 0, 1);
        MagicBlock::MagicBlock(a);
        EXPECT_EQ(Block[a].Type, c.to) << c.from;
        EXPECT_EQ(Block[a].Slippery, c.after) << c.from;
    }

    numBlock = 0;
    treeLevelCleanAll();
    const int lone = addBlock(320, 320, 0, 190);
    const int right = addBlock(352, 320, 0, 190);
    Block[right].Slippery = true;
    MagicBlock::MagicBlock(right);
    EXPECT_EQ(Block[right].Type, 1);
    EXPECT_FALSE(Block[right].Slippery) << "type 1 is not slippery";
    (void)lone;
}

TEST_F(MagicPlacement, TiesAreDecidedByTheCountedStream)
{
    EditorCustom::ItemFamily f;
    f.misc = false;
    f.types.emplace_back(50, "6");
    f.types.emplace_back(51, "4");
    f.types.emplace_back(52, "4");
    // expects nothing: 50 and 51 and 52 all miss one side
    EditorCustom::ItemType_t probe(60, "");
    std::set<int> chosen;
    for (int seed = 1; seed <= 40; ++seed)
    {
        seedRandom(seed);
        const long before = random_ncalls();
        chosen.insert(static_cast<int>(MagicBlock::s_match_type(f, probe).type));
        EXPECT_EQ(random_ncalls() - before, 2) << "one counted draw per tie";
    }
    EXPECT_GE(chosen.size(), 2u);

    // the object's own type wins a tie without a draw
    EditorCustom::ItemType_t own(51, "");
    seedRandom(3);
    const long before = random_ncalls();
    EXPECT_EQ(MagicBlock::s_match_type(f, own).type, 51u);
    EXPECT_EQ(random_ncalls(), before);
}

TEST(MagicScore, SidesWeighMoreThanCorners)
{
    using EditorCustom::ItemType_t;
    const struct
    {
        const char* variant;
        const char* probe;
        int score;
    } cases[] = {
        {"", "", 0},      {"8", "", 9}, {"", "8", 9 + 4},    {"", "4", 8 + 4},
        {"", "7", 2 + 1}, {"7", "", 2}, {"2468", "2468", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MagicBlock::s_score_match(ItemType_t(1, c.variant), ItemType_t(1, c.probe)), c.score)
            << c.variant << " / " << c.probe;
    // another size or group is no candidate; a slope costs
    EXPECT_EQ(MagicBlock::s_score_match(ItemType_t(1, "", 0, 2), ItemType_t(1, "")), -1);
    EXPECT_EQ(MagicBlock::s_score_match(ItemType_t(1, "", 0, 1, 1, 3), ItemType_t(1, "")), -1);
    EXPECT_EQ(MagicBlock::s_score_match(ItemType_t(1, "", 1), ItemType_t(1, "")), 3 + 1);
}

// ---- Type rules ----

class TypeRules : public EditorTest
{
};

TEST_F(TypeRules, SetEditorBlockType)
{
    const struct
    {
        int from, to;
        int special, wantSpecial;
        bool slippery, wantSlippery;
        double wantWidth;
    } cases[] = {
        {1, c_sizableType, 0, 0, false, false, 64},
        {c_sizableType, 1, 0, 0, false, false, 0},
        {1, 5, 0, 1, false, false, 0},
        {1, 5, 1005, 1005, false, false, 0},
        {1, 4, 1050, 1050, false, false, 0},
        {1, 175, 1050, 1050, false, false, 0},
        {1, 2, 1050, 0, false, false, 0},
        {189, 1, 0, 0, true, false, 0},
        {189, 1, 0, 0, false, false, 0},
        {1, 190, 0, 0, false, true, 0},
        {1, 190, 0, 0, true, true, 0},
    };
    for (const auto& c : cases)
    {
        EC.HeldBlock = Block_t();
        EC.HeldBlock.Type = c.from;
        EC.HeldBlock.Special = c.special;
        EC.HeldBlock.Slippery = c.slippery;
        SetEditorBlockType(c.to);
        EXPECT_EQ(EC.HeldBlock.Type, c.to);
        EXPECT_EQ(EC.HeldBlock.Special, c.wantSpecial) << c.from << "->" << c.to;
        EXPECT_EQ(EC.HeldBlock.Slippery, c.wantSlippery) << c.from << "->" << c.to;
        EXPECT_EQ(EC.HeldBlock.Location.Width, c.wantWidth) << c.from << "->" << c.to;
    }
}

TEST_F(TypeRules, SetEditorNPCTypeAndBubbles)
{
    // a container takes the type as its contents
    holdNPC(91);
    EC.HeldNPC.Special = 5;
    SetEditorNPCType(10);
    EXPECT_EQ(EC.HeldNPC.Type, 91);
    EXPECT_EQ(EC.HeldNPC.Special, 10);

    // variants: the new table's first value in the extended format
    const struct
    {
        int format, from, to;
        int variant, want;
    } variants[] = {
        {0, 1, 60, 0, 2}, {1, 1, 60, 0, 0},   {0, 60, 62, 1, 1},
        {0, 60, 1, 1, 0}, {0, 196, 97, 3, 3}, {0, 1, 22, 5, 0},
    };
    for (const auto& v : variants)
    {
        FileFormat = v.format;
        holdNPC(v.from);
        EC.HeldNPC.Variant = static_cast<uint8_t>(v.variant);
        SetEditorNPCType(v.to);
        EXPECT_EQ(EC.HeldNPC.Variant, v.want) << v.from << "->" << v.to << " format " << v.format;
    }
    FileFormat = 0;

    // facing set for the types that need one; the legacy flag kept only where it means something
    holdNPC(1);
    EC.HeldNPC.Direction = 0;
    EC.HeldNPC.Flags.IsBoss = true;
    SetEditorNPCType(57);
    EXPECT_EQ(EC.HeldNPC.Direction, -1);
    EXPECT_FALSE(EC.HeldNPC.Flags.IsBoss);
    holdNPC(1);
    EC.HeldNPC.Flags.IsBoss = true;
    SetEditorNPCType(86);
    EXPECT_TRUE(EC.HeldNPC.Flags.IsBoss);

    // a bubble holding something too large becomes that thing
    int big = 0;
    for (int t = 1; t <= maxNPCTypes && !big; ++t)
    {
        const int w = std::max(NPCWidth(t), NPCWidthGFX(t)), h = std::max(NPCHeight(t), NPCHeightGFX(t));
        if (w > 54 && h > 54 && t != 134)
            big = t;
    }
    ASSERT_NE(big, 0);
    holdNPC(283);
    EC.HeldNPC.Special = 1;
    EXPECT_TRUE(AllowBubble());
    SetEditorNPCType(big);
    EXPECT_EQ(EC.HeldNPC.Type, big);
    EXPECT_EQ(EC.HeldNPC.Special, 0);

    holdNPC(283);
    EC.HeldNPC.Special = 134;
    EXPECT_TRUE(AllowBubble());
    EC.HeldNPC.Special = big;
    EXPECT_FALSE(AllowBubble());
    EC.HeldNPC.Special = 9999;
    EXPECT_FALSE(AllowBubble()) << "a type past the tables is never allowed";
}

TEST_F(TypeRules, StartEventBoundsFollowTheAutoscroll)
{
    level[0] = SpeedlessLocation_t{-1000, -2000, 0, 5000};
    const struct
    {
        float autoX, autoY;
        SpeedlessLocation_t want;
    } cases[] = {
        {0, 0, {-1000, -2000, 0, 5000}}, {-1, 0, {4200, -2000, 0, 5000}},     {1, 0, {-1000, -2000, 0, -200}},
        {0, -1, {-1000, -600, 0, 5000}}, {0, 1, {-1000, -2000, -1400, 5000}},
    };
    for (const auto& c : cases)
    {
        Events[0].AutoX = c.autoX;
        Events[0].AutoY = c.autoY;
        Events[0].AutoSection = 3;
        UpdateStartLevelEventBounds();
        const SpeedlessLocation_t& b = Events[0].Section[0].Position;
        EXPECT_EQ(Events[0].AutoSection, 0);
        EXPECT_EQ(b.X, c.want.X);
        EXPECT_EQ(b.Y, c.want.Y);
        EXPECT_EQ(b.Height, c.want.Height);
        EXPECT_EQ(b.Width, c.want.Width);
    }
    Events[0] = Events_t();
}

// ---- The pickers in the panel ----

class Pickers : public EditorDrawTest
{
protected:
    void SetUp() override
    {
        EditorDrawTest::SetUp();
        loadIni("[blkfam-a]\nname=Ground\ncategory=0\nmembers=1,2,3\n[blkfam-b]\nname=Other\ncategory="
                "1\nmembers=4\n"
                "[bgofam-a]\nmembers=5,6\n[tilefam-a]\nmembers=7,8\n");
        for (int t = 1; t <= 8; ++t)
        {
            fake(GFXBlockBMP[t], 32, 32);
            fake(GFXBackgroundBMP[t], 32, 32);
            fake(GFXTileBMP[t], 32, 32);
        }
        editorScreen.active = true;
        EC.Mode = CursorMode::Blocks;
        editorScreen.last_mode = CursorMode::Blocks;
        frame(0, 300, false);
    }
    void TearDown() override
    {
        EditorCustom::LoadFrom("", 0);
        EditorDrawTest::TearDown();
    }

    void clickPanel(int px, int py)
    {
        const double x = 80 + px + 8, y = py + 8;
        frame(x, y, false);
        frame(x, y, true, false);
        frame(x, y, false, false);
    }
};

TEST_F(Pickers, TabsChoosePagesAndGridsChooseItems)
{
    ASSERT_EQ(EditorCustom::block_pages.size(), 2u);
    editorScreen.block_page = 0;
    clickPanel(4, 44 + 40);
    EXPECT_EQ(editorScreen.block_page, 2);
    clickPanel(4, 44);
    EXPECT_EQ(editorScreen.block_page, 1);

    // the first family's grid starts at its page position
    const EditorCustom::ItemFamily& f = *EditorCustom::ordered_block_families[0];
    clickPanel(f.column * 40 + 40 + 4 + 40, f.row * 20 + 60 + 4);
    EXPECT_EQ(EC.HeldBlock.Type, f.layout.cells[1]);

    // picking a block focuses its page; a page past the list shows only tabs
    EC.HeldBlock.Type = 4;
    editorScreen.FocusBlock();
    EXPECT_EQ(editorScreen.block_page, 2);
    editorScreen.block_page = 9;
    expectPassesMatch([](CallMode m) { UpdateBlockScreen(m); });
}

TEST_F(Pickers, EveryPickerLaysOutTheSameButtonsInBothPasses)
{
    editorScreen.block_page = 1;
    editorScreen.bgo_page = 1;
    editorScreen.tile_page = 1;
    for (int type : {1, c_sizableType, 90, 4})
    {
        EC.HeldBlock.Type = type;
        EC.HeldBlock.Location.Width = EC.HeldBlock.Location.Height = 96;
        expectPassesMatch([](CallMode m) { UpdateBlockScreen(m); });
    }
    for (int format : {0, 1})
    {
        FileFormat = format;
        expectPassesMatch([](CallMode m) { UpdateBGOScreen(m); });
    }
    FileFormat = 0;
    for (auto screen :
         {UpdateTileScreen, UpdateSceneScreen, UpdatePathScreen, UpdateAreaScreen, UpdateWaterScreen})
        expectPassesMatch([screen](CallMode m) { screen(m); });
}

TEST_F(Pickers, SizeButtonsAndTypesPastTheRanges)
{
    // a sizable block of 96 shows the minus buttons; at 64 they are gone
    EC.HeldBlock.Type = c_sizableType;
    EC.HeldBlock.Location.Width = 96;
    EC.HeldBlock.Location.Height = 64;
    const auto buttons = buttonsOf([](CallMode m) { UpdateBlockScreen(m); }, CallMode::Render);
    auto has = [&](int x, int y)
    { return std::find(buttons.begin(), buttons.end(), std::make_pair(x, y)) != buttons.end(); };
    EXPECT_TRUE(has(564, 104));
    EXPECT_FALSE(has(564, 144));

    // a water box of width 0 shows 1 and becomes 32 pixels
    EC.HeldWater.Location.Width = 0;
    UpdateWaterScreen(CallMode::Logic);
    EXPECT_EQ(EC.HeldWater.Location.Width, 32);

    // the types the palettes never offer leave an empty cell
    for (int t : {700, 0, -1})
        EXPECT_FALSE(UpdateBlock(CallMode::Render, 4, 4, t));
    EXPECT_FALSE(UpdateBGO(CallMode::Render, 4, 4, 200));
    EXPECT_FALSE(UpdateTile(CallMode::Render, 4, 4, 400));
    EXPECT_FALSE(UpdateScene(CallMode::Render, 4, 4, 100));
    EXPECT_FALSE(UpdatePath(CallMode::Render, 4, 4, 100));
    EXPECT_FALSE(UpdateLevel(CallMode::Render, 4, 4, 100));
    EXPECT_FALSE(UpdateNPC(CallMode::Render, 4, 4, 301));
    render.draws.clear();
    UpdateNPC(CallMode::Render, 4, 4, 300);
    EXPECT_FALSE(render.draws.empty()) << "NPC 300 is shown";

    // block type 90 can break only in the extended format
    EC.HeldBlock.Type = 90;
    EC.HeldBlock.ExtraFlag = true;
    FileFormat = 1;
    UpdateBlockScreen(CallMode::Logic);
    EXPECT_FALSE(EC.HeldBlock.ExtraFlag);
    FileFormat = 0;
}

TEST_F(Pickers, TheNPCPaletteShowsItsPageAgainAfterTheContentsPicker)
{
    loadIni("[npcfam-a]\nmembers=5\n[blkfam-a]\nmembers=1,2\n");
    fake(GFXNPCBMP[5], 32, 32);
    fake(GFXNPCBMP[NpcType::Coin], 32, 32);
    holdNPC(5);
    editorScreen.FocusNPC();
    ASSERT_EQ(editorScreen.npc_page, 1);

    // a block with coins in it: its contents picker opens on the coins page
    holdBlock(2);
    EC.HeldBlock.Special = 3;
    editorScreen.last_mode = CursorMode::Blocks;
    clickPanel(604, 284);
    ASSERT_EQ(editorScreen.screen, 20u);
    ASSERT_EQ(editorScreen.npc_page, -1);
    clickPanel(604, 44);
    ASSERT_EQ(editorScreen.screen, 0u);

    // back in NPC mode the held NPC's page and its palette show
    holdNPC(5);
    editorScreen.last_mode = CursorMode::NPCs;
    frame(0, 300, false);
    EXPECT_EQ(editorScreen.npc_page, 1);
    const auto buttons =
        buttonsOf([](EditorScreen::CallMode m) { UpdateNPCScreen(m); }, EditorScreen::CallMode::Render);
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), std::make_pair(44, 64)), buttons.end())
        << "the palette's first NPC";
}

// The contents picker's hint, in the pack's own font and in texts of other
// lengths (as a translation gives them): it is wrapped inside the panel's
// right column, every letter drawn whole within the panel.
TEST_F(Pickers, TheContentsPickersHintFitsThePanel)
{
    // the pack's fonts and the hint as they were, whatever the test's end
    struct Restore
    {
        std::string hint = g_editorStrings.block_pickContents;
        ~Restore()
        {
            g_editorStrings.block_pickContents = hint;
            FontManager::quit();
        }
    } restore;
    const std::string saved = restore.hint;
    FontManager::initFull(std::string(VELTRANE_PACK_DIR) + "/fonts");
    holdBlock(2);
    editorScreen.last_mode = CursorMode::Blocks;
    clickPanel(604, 284);
    ASSERT_EQ(editorScreen.screen, 20u);

    for (const std::string& text : {saved, std::string("Blockinhalt wählen"),
                                    std::string("Pick what the block gives out when it is hit from below")})
    {
        SCOPED_TRACE(text);
        g_editorStrings.block_pickContents = text;
        render.draws.clear();
        editorScreen.UpdateEditorScreen(CallMode::Render);
        // the panel, 640 wide: where its close button (at 604) is drawn
        double panelLeft = -1;
        for (const RecordedDraw_t& d : render.draws)
            if (d.picture == &GFX.EditorIcons && d.srcY == 256 && d.y == 44)
                panelLeft = d.x - 604;
        ASSERT_GE(panelLeft, 0) << "the picker's close button is not drawn";
        const double panelRight = panelLeft + 640;
        size_t letters = 0;
        for (const RecordedDraw_t& d : render.draws)
        {
            // the right column's letters, below the bar
            if (d.kind != RecordedDraw_t::Picture || d.y < 80 || d.y >= 480 || d.x < panelLeft + 400 ||
                d.picture == &GFX.EditorIcons || d.picture == &GFX.ECursor[2])
                continue;
            letters++;
            EXPECT_LE(d.x + d.w, panelRight) << "a letter at " << d.x << ", " << d.y << " is cut off";
        }
        size_t shown = 0;
        for (const char32_t c : FontManager::std_to_utf32(text))
            shown += c != U' ';
        EXPECT_EQ(letters, shown) << "not the whole hint is drawn";
    }
}

TEST_F(Pickers, FocusNPCFindsTheContentsPage)
{
    loadIni("[npcfam-a]\nmembers=5\n[blkfam-a]\nmembers=1\n");
    editorScreen.screen = 20;
    const struct
    {
        int contents;
        int page;
    } cases[] = {{1090, -1}, {1005, 1}, {1006, -1}, {5, -1}, {1301, -1}};
    for (const auto& c : cases)
    {
        EC.HeldBlock.Special = c.contents;
        editorScreen.FocusNPC();
        EXPECT_EQ(editorScreen.npc_page, c.page) << c.contents;
    }
    editorScreen.screen = 0;
    holdNPC(96);
    EC.HeldNPC.Special = 5;
    editorScreen.FocusNPC();
    EXPECT_EQ(editorScreen.npc_page, 1);
    EC.HeldNPC.Special = 400;
    editorScreen.FocusNPC();
    EXPECT_EQ(editorScreen.npc_page, 0);
}
