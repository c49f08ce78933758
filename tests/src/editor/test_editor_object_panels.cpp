// The object panels (warps, NPCs, event settings and the events sub-screen,
// sections, world-map levels, world settings) driven by clicks at panel
// coordinates through the editor frame.
#include "editor_draw_fixture.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "editor/editor_custom.h"
#include "editor/editor_hooks.h"
#include "editor/editor_panels.h"
#include "editor/editor_pickers.h"
#include "globals/string_bank.h"
#include "layers/events.h"
#include "layers/layers.h"

using CallMode = EditorScreen::CallMode;

namespace
{
std::deque<std::string> s_answers;

std::string scriptedEntry(const std::string&, const std::string&)
{
    if (s_answers.empty())
        return std::string();
    std::string a = s_answers.front();
    s_answers.pop_front();
    return a;
}
} // namespace

class ObjectPanels : public EditorDrawTest
{
protected:
    void SetUp() override
    {
        EditorDrawTest::SetUp();
        s_answers.clear();
        g_editorHooks.askText = scriptedEntry;
        FileFormat = 0;
        editorScreen.active = true;
        frame(0, 300, false);
    }
    void TearDown() override
    {
        g_editorHooks.askText = nullptr;
        FileFormat = 0;
        EditorDrawTest::TearDown();
    }

    // The cursor in `mode` with the panel on `screen`.
    void show(int32_t mode, uint32_t screen = 0)
    {
        EC.Mode = mode;
        editorScreen.last_mode = static_cast<uint32_t>(mode);
        editorScreen.screen = screen;
    }

    void clickPanel(int px, int py)
    {
        const double x = 80 + px + 8, y = py + 8;
        frame(x, y, false);
        frame(x, y, true, false);
        frame(x, y, false, false);
    }

    std::vector<std::pair<int, int>> shown(void (*screen)(CallMode))
    {
        return buttonsOf([screen](CallMode m) { screen(m); }, CallMode::Render);
    }
    static bool has(const std::vector<std::pair<int, int>>& b, int x, int y)
    {
        return std::find(b.begin(), b.end(), std::make_pair(x, y)) != b.end();
    }
    // The pointer is still where the last click was: no click is pending
    // while the passes are compared, and the latch is as a pass leaves it.
    static void samePasses(void (*screen)(CallMode))
    {
        const bool latch = MenuMouseRelease;
        MenuMouseRelease = false;
        expectPassesMatch([screen](CallMode m) { screen(m); });
        MenuMouseRelease = latch;
    }
};

// ---- Warps ----

TEST_F(ObjectPanels, WarpValuesOutsideTheirRangesAreNormalised)
{
    show(CursorMode::Warps);
    Warp_t& w = EC.HeldWarp;
    const struct
    {
        int format;
        int32_t style, transit;
        int32_t wantStyle, wantTransit;
    } cases[] = {{0, 7, 6, 1, 0}, {0, -1, -1, 1, 0}, {0, 3, 5, 3, 5}, {1, 9, 6, 1, 6}};
    for (const auto& c : cases)
    {
        FileFormat = c.format;
        w.Effect = c.style;
        w.TransitionEffect = c.transit;
        editorScreen.warp_tab = 0;
        UpdateWarpScreen(CallMode::Render);
        EXPECT_EQ(w.Effect, c.wantStyle) << c.style;
        EXPECT_EQ(w.TransitionEffect, c.wantTransit) << c.transit << " format " << c.format;
    }
}

TEST_F(ObjectPanels, WarpLegacyFormatHidesWhatItCannotStore)
{
    show(CursorMode::Warps);
    EC.HeldWarp = Warp_t();
    EC.HeldWarp.cannonExit = true;
    // the buttons only the extended format shows, by page
    const struct
    {
        int page;
        int x, y;
    } modernOnly[] = {{0, 404, 124}, {0, 564, 324}, {0, 344, 184}, {0, 264, 224},
                      {0, 224, 344}, {1, 304, 224}, {1, 224, 304}};
    for (const auto& c : modernOnly)
    {
        editorScreen.warp_tab = c.page;
        FileFormat = 0;
        EXPECT_TRUE(has(shown(UpdateWarpScreen), c.x, c.y)) << c.x << "," << c.y;
        FileFormat = 1;
        const auto legacy = shown(UpdateWarpScreen);
        EXPECT_FALSE(has(legacy, c.x, c.y)) << c.x << "," << c.y;
        EXPECT_TRUE(has(legacy, 564, 404)) << "the layer row stays";
        EXPECT_TRUE(has(legacy, 404, 264)) << "the page tabs stay";
    }
}

TEST_F(ObjectPanels, WarpStylesDestinationsAndBounds)
{
    show(CursorMode::Warps);
    Warp_t& w = EC.HeldWarp;
    w = Warp_t();
    // the door sets both directions up
    w.Direction = 3;
    w.ExitDirection = 4;
    clickPanel(264, 184);
    EXPECT_EQ(w.Effect, 2);
    EXPECT_EQ(w.Direction, 1);
    EXPECT_EQ(w.ExitDirection, 1);

    // cannon speed: turning it off resets 10; the buttons stop at 1 and 32
    clickPanel(224, 344);
    ASSERT_TRUE(w.cannonExit);
    w.cannonExitSpeed = 1;
    EXPECT_FALSE(has(shown(UpdateWarpScreen), 184, 384));
    w.cannonExitSpeed = 32;
    EXPECT_FALSE(has(shown(UpdateWarpScreen), 224, 384));
    clickPanel(224, 344);
    EXPECT_FALSE(w.cannonExit);
    EXPECT_EQ(w.cannonExitSpeed, 10.0f);

    // "to map" and a level target exclude each other
    editorScreen.warp_tab = 2;
    frame(0, 300, false);
    clickPanel(244, 224);
    ASSERT_NE(w.TargetLevel, STRINGINDEX_NONE);
    EXPECT_EQ(GetS(w.TargetLevel), "...");
    clickPanel(124, 184);
    EXPECT_TRUE(w.ToWorldMap);
    EXPECT_EQ(w.TargetLevel, STRINGINDEX_NONE);
    clickPanel(364, 224);
    EXPECT_TRUE(w.IsLevelEntrance);
    EXPECT_FALSE(w.ToWorldMap);
    UpdateWarpScreen(CallMode::Render);
    EXPECT_EQ(EC.SubMode, 2) << "an arrival point places its exit";

    // map moves from an unset position
    w.IsLevelEntrance = false;
    w.ToWorldMap = true;
    const struct
    {
        int x;
        int32_t wantX, wantY;
    } moves[] = {{44, 0, 32}, {4, 0, -32}, {124, 32, 0}, {84, -32, 0}};
    for (const auto& m : moves)
    {
        w.WorldMapX = w.WorldMapY = -1;
        clickPanel(m.x, 364);
        EXPECT_EQ(w.WorldMapX, m.wantX) << m.x;
        EXPECT_EQ(w.WorldMapY, m.wantY) << m.x;
    }

    // the target warp stops at 0 and 2000
    w.ToWorldMap = false;
    SetS(w.TargetLevel, "next.lvlx");
    w.TargetWarp = 0;
    EXPECT_FALSE(has(shown(UpdateWarpScreen), 4, 344));
    w.TargetWarp = 2000;
    EXPECT_FALSE(has(shown(UpdateWarpScreen), 284, 344));
    clickPanel(4, 344);
    EXPECT_EQ(w.TargetWarp, 1999);
    FreeS(w.TargetLevel);

    for (int tab : {0, 1, 2})
    {
        editorScreen.warp_tab = tab;
        samePasses(UpdateWarpScreen);
    }
}

// ---- NPCs ----

TEST_F(ObjectPanels, NPCContainersKeepAndRestoreTheirContents)
{
    holdNPC(1);
    show(CursorMode::NPCs);
    NPC_t& n = EC.HeldNPC;
    clickPanel(604, 64);
    EXPECT_EQ(n.Type, 91);
    EXPECT_EQ(n.Special, 1);
    // another container keeps the contents
    clickPanel(604, 104);
    EXPECT_EQ(n.Type, 96);
    EXPECT_EQ(n.Special, 1);
    // the same one again empties it
    clickPanel(604, 104);
    EXPECT_EQ(n.Type, 1);
    EXPECT_EQ(n.Special, 0);
    samePasses(UpdateNPCScreen);

    // the bubble is offered only for what fits in it
    EXPECT_TRUE(has(shown(UpdateNPCScreen), 604, 184));
    const NPCTraits_t saved = NPCTraits[1];
    NPCTraits[1].Width = NPCTraits[1].GfxWidth = 128;
    EXPECT_FALSE(has(shown(UpdateNPCScreen), 604, 184));
    NPCTraits[1] = saved;
}

TEST_F(ObjectPanels, NPCFacingGeneratorAndCounters)
{
    holdNPC(1);
    show(CursorMode::NPCs);
    NPC_t& n = EC.HeldNPC;
    // types that cannot face nowhere have no middle button
    for (int type : {1, 57, 60})
    {
        n.Type = type;
        EXPECT_EQ(has(shown(UpdateNPCScreen), 504, 64), type == 1) << type;
    }

    // switching the generator on fills unset values, keeps set ones
    const struct
    {
        uint8_t dir, effect;
        int32_t period;
        uint8_t wantDir, wantEffect;
        int32_t wantPeriod;
    } gens[] = {{0, 0, 0, 1, 1, 1}, {3, 2, 25, 3, 2, 25}};
    for (const auto& g : gens)
    {
        n = NPC_t();
        n.Type = 1;
        n.GeneratorDirection = g.dir;
        n.GeneratorEffect = g.effect;
        n.GeneratorPeriod = g.period;
        clickPanel(524, 184);
        ASSERT_EQ(editorScreen.npc_page, -2);
        clickPanel(284, 104);
        EXPECT_TRUE(n.Generator);
        EXPECT_EQ(n.GeneratorDirection, g.wantDir);
        EXPECT_EQ(n.GeneratorEffect, g.wantEffect);
        EXPECT_EQ(n.GeneratorPeriod, g.wantPeriod);
        samePasses(UpdateNPCScreen);
        clickPanel(324, 104);
        EXPECT_FALSE(n.Generator);
    }
    editorScreen.npc_page = 0;

    // the radius of type 260 has no bound above; section indexes stop at 20
    n = NPC_t();
    n.Type = 260;
    n.Special = 0;
    EXPECT_FALSE(has(shown(UpdateNPCScreen), 484, 244));
    clickPanel(524, 244);
    EXPECT_EQ(n.Special, 1);
    n.Type = 288;
    n.Special2 = 20;
    EXPECT_FALSE(has(shown(UpdateNPCScreen), 524, 244));
    clickPanel(484, 244);
    EXPECT_EQ(n.Special2, 19);
}

TEST_F(ObjectPanels, NPCVariantArrowsAndAbsentValues)
{
    holdNPC(60);
    show(CursorMode::NPCs);
    NPC_t& n = EC.HeldNPC;
    // a platform's values are 2, 0, 1; an absent 5 goes to the first by either arrow
    for (int x : {444, 604})
    {
        n.Variant = 5;
        clickPanel(x, 244);
        EXPECT_EQ(n.Variant, 2) << x;
    }
    EXPECT_FALSE(has(shown(UpdateNPCScreen), 444, 244)) << "the first has no previous";
    clickPanel(604, 244);
    EXPECT_EQ(n.Variant, 0);
    clickPanel(604, 244);
    EXPECT_EQ(n.Variant, 1);
    EXPECT_FALSE(has(shown(UpdateNPCScreen), 604, 244)) << "the last has no next";

    // the legacy format shows no variants, the facing and events remain
    FileFormat = 1;
    const auto legacy = shown(UpdateNPCScreen);
    EXPECT_FALSE(has(legacy, 444, 244));
    EXPECT_TRUE(has(legacy, 464, 64));
    EXPECT_TRUE(has(legacy, 604, 284));

    // every variant table has neutral names for its values
    for (int type : {22, 37, 86, 60, 62, 64, 66, 104, 179})
    {
        const NPCVariantValues_t* d = find_Variant_Data(type);
        ASSERT_NE(d, nullptr) << type;
        for (int i = 0; i < d->count; ++i)
            EXPECT_NE(std::string(d->names[i]).find_first_of("0123456789"), 0u) << type;
    }
}

TEST_F(ObjectPanels, ContentsPickerCoinsAndPagesBeyondTheList)
{
    holdBlock(2);
    show(CursorMode::Blocks, 20);
    EC.HeldBlock.Special = 0;
    editorScreen.npc_page = -1;
    clickPanel(64, 64);
    EXPECT_EQ(EC.HeldBlock.Special, 1);
    clickPanel(224, 64);
    EXPECT_EQ(EC.HeldBlock.Special, 2);
    EC.HeldBlock.Special = 99;
    EXPECT_FALSE(has(shown(UpdateNPCScreen), 224, 64));
    clickPanel(364, 64);
    EXPECT_EQ(EC.HeldBlock.Special, 0);
    samePasses(UpdateNPCScreen);

    // a page past the list shows nothing of a palette, generator or coins page
    editorScreen.npc_page = 40;
    EXPECT_FALSE(has(shown(UpdateNPCScreen), 64, 64));
    clickPanel(604, 44);
    EXPECT_EQ(editorScreen.screen, 0u);
}

// ---- Event settings ----

class EventPanels : public ObjectPanels
{
protected:
    void SetUp() override
    {
        ObjectPanels::SetUp();
        Events[3] = Events_t();
        InitializeEvent(Events[3]);
        Events[3].Name = "Quake";
        numEvents = 4;
        editorScreen.current_event = 3;
        show(CursorMode::Select, 5);
    }
};

TEST_F(EventPanels, LayerSummaryPlacesTheSmokeBoxBelowItsLines)
{
    // lines used: 1 to start, 3 for one layer, 4 for two, one more for a third
    // or the "more" line; the move layer takes 4
    const struct
    {
        size_t show, hide;
        bool move;
        int lines;
    } cases[] = {{1, 0, false, 4}, {2, 0, false, 5}, {3, 0, false, 6},
                 {5, 0, false, 6}, {1, 1, false, 7}, {0, 0, true, 5}};
    Events_t& e = Events[3];
    for (const auto& c : cases)
    {
        e.ShowLayer.assign(c.show, 0);
        e.HideLayer.assign(c.hide, 0);
        e.MoveLayer = c.move ? 0 : 255;
        EXPECT_TRUE(has(shown(UpdateEventSettingsScreen), 404, 20 * c.lines + 64))
            << c.show << c.hide << c.move;
    }
    // nothing to do with layers: no smoke box, and the smoke flag is cleared
    e.ShowLayer.clear();
    e.HideLayer.clear();
    e.MoveLayer = 255;
    e.NoSmoke = true;
    UpdateEventSettingsScreen(CallMode::Logic);
    EXPECT_FALSE(e.NoSmoke);
}

TEST_F(EventPanels, SectionChangesForAllAndOneSection)
{
    Events_t& e = Events[3];
    editorScreen.event_choice = 0;
    // all keep already: a click changes nothing; reset sets every section
    clickPanel(254, 364);
    for (int s = 0; s <= maxSections; ++s)
        ASSERT_EQ(e.Section[s].Music, -2) << s;
    clickPanel(154, 364);
    EXPECT_EQ(e.Section[200].Music, -1);
    // "set" opens the list
    clickPanel(354, 404);
    EXPECT_EQ(editorScreen.screen, 10u);

    // one section's bounds copy its box: later edits leave the event alone
    editorScreen.screen = 5;
    editorScreen.event_choice = 3;
    level[2] = SpeedlessLocation_t{100, 200, 900, 1700};
    clickPanel(354, 444);
    EXPECT_EQ(e.Section[2].Position.X, 100);
    EXPECT_EQ(e.Section[2].Position.Width, 1700);
    level[2].X = 0;
    EXPECT_EQ(e.Section[2].Position.X, 100);
    samePasses(UpdateEventSettingsScreen);

    // the section number stops at 201
    editorScreen.event_choice = 201;
    EXPECT_FALSE(has(shown(UpdateEventSettingsScreen), 324, 304));
}

TEST_F(EventPanels, DelayFloorForcedControlsAndText)
{
    Events_t& e = Events[3];
    e.TriggerEvent = 0;
    e.TriggerDelay = 0.5;
    clickPanel(14, 264);
    EXPECT_EQ(e.TriggerDelay, 0.0);
    EXPECT_FALSE(has(shown(UpdateEventSettingsScreen), 14, 264));
    clickPanel(294, 264);
    EXPECT_EQ(e.TriggerDelay, 1.0);

    // the controls page: the boxes follow the buttons' table
    clickPanel(214, 124);
    ASSERT_EQ(editorScreen.screen, 11u);
    const struct
    {
        int x, row;
        bool Controls_t::*flag;
    } boxes[] = {{14, 0, &Controls_t::Up},      {334, 0, &Controls_t::Down}, {334, 2, &Controls_t::Run},
                 {14, 3, &Controls_t::AltJump}, {14, 4, &Controls_t::Start}, {334, 4, &Controls_t::Drop}};
    for (const auto& b : boxes)
    {
        clickPanel(b.x, 84 + 40 * b.row);
        EXPECT_TRUE(e.Controls.*b.flag) << b.x << " row " << b.row;
    }
    samePasses(UpdateEventSettingsScreen);
    clickPanel(604, 44);
    EXPECT_EQ(editorScreen.screen, 5u);

    // the event text goes into the string bank
    s_answers.push_back(std::string(10000, 'x') + "\n\xff");
    clickPanel(14, 164);
    EXPECT_EQ(GetS(e.Text).size(), 10002u);
}

TEST_F(EventPanels, SubScreenSlotsByCursorModeAndTheWrapPastEntry254)
{
    // the slots of each mode
    const struct
    {
        int32_t mode;
        int slots;
    } modes[] = {{CursorMode::NPCs, 4}, {CursorMode::Blocks, 3}, {CursorMode::Warps, 1}};
    for (const auto& m : modes)
    {
        show(m.mode, 19);
        const auto b = shown(UpdateEventsSubScreen);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(has(b, 404, 204 + 40 * i), i < m.slots) << m.mode << " slot " << i;
    }

    // an NPC's talk slot takes an event from the list
    holdNPC(1);
    show(CursorMode::NPCs, 19);
    clickPanel(404, 284);
    EXPECT_EQ(editorScreen.event_choice, 3);
    clickPanel(14, 84 + 40 * 4);
    EXPECT_EQ(EC.HeldNPC.TalkEvent, 3);
    clickPanel(14, 84);
    EXPECT_EQ(EC.HeldNPC.TalkEvent, EVENT_NONE) << "the first row is none";

    // with every event named the last page runs into none and the first events
    for (int i = 4; i <= maxEvents; ++i)
        Events[i].Name = "E" + std::to_string(i);
    numEvents = 255;
    editorScreen.event_list_page = 25;
    clickPanel(14, 84 + 40 * 6);
    EXPECT_EQ(EC.HeldNPC.TalkEvent, EVENT_NONE);
    clickPanel(14, 84 + 40 * 7);
    EXPECT_EQ(EC.HeldNPC.TalkEvent, 0);
    clickPanel(14, 84 + 40 * 5);
    EXPECT_EQ(EC.HeldNPC.TalkEvent, 254);
    samePasses(UpdateEventsSubScreen);

    // the next event of the edited event, from screen 8
    show(CursorMode::Select, 8);
    editorScreen.event_list_page = 0;
    clickPanel(14, 84 + 40 * 2);
    EXPECT_EQ(Events[3].TriggerEvent, 1);
    clickPanel(604, 44);
    EXPECT_EQ(editorScreen.screen, 5u);
}

// ---- Sections ----

TEST_F(ObjectPanels, SectionsSwitchAndScroll)
{
    show(CursorMode::Select, 13);
    curSection = 0;
    clickPanel(444, 164);
    EXPECT_EQ(curSection, 1);
    EXPECT_FALSE(has(shown(UpdateSectionsScreen), 244, 424)) << "only the first section scrolls";
    clickPanel(164, 164);
    EXPECT_EQ(curSection, 0);

    // vertical wrap only in the extended format
    EXPECT_TRUE(has(shown(UpdateSectionsScreen), 334, 284));
    FileFormat = 1;
    EXPECT_FALSE(has(shown(UpdateSectionsScreen), 334, 284));
    FileFormat = 0;

    // the start event's bounds follow the scroll direction: 800 across, 600 down
    level[0] = SpeedlessLocation_t{0, -600, 0, 3000};
    const struct
    {
        int x;
        double left, top, bottom, right;
    } dirs[] = {
        {364, 0, -600, 0, 800}, {324, 2200, -600, 0, 3000}, {284, 0, -600, 0, 3000}, {244, 0, -600, 0, 3000}};
    Events_t& e = Events[0];
    for (const auto& d : dirs)
    {
        e.AutoX = e.AutoY = 0;
        clickPanel(d.x, 424);
        const SpeedlessLocation_t& b = e.Section[0].Position;
        EXPECT_EQ(b.X, d.left) << d.x;
        EXPECT_EQ(b.Width, d.right) << d.x;
    }
    level[0] = SpeedlessLocation_t{0, 0, 3000, 800};
    e.AutoX = e.AutoY = 0;
    clickPanel(284, 424);
    EXPECT_EQ(e.Section[0].Position.Height, 600) << "scrolling down shows one view";
    e.AutoX = e.AutoY = 0;
    clickPanel(244, 424);
    EXPECT_EQ(e.Section[0].Position.Y, 2400) << "scrolling up starts at the bottom";
    samePasses(UpdateSectionsScreen);
    level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
}

// ---- World ----

TEST_F(ObjectPanels, WorldLevelAndWorldSettings)
{
    WorldEditor = true;
    show(CursorMode::Levels);
    WorldLevel_t& l = EC.HeldLevel;
    l = WorldLevel_t();
    clickPanel(404, 84);
    EXPECT_TRUE(l.PathBackground);
    clickPanel(404, 124);
    EXPECT_TRUE(l.BigPathBackground);
    EXPECT_FALSE(l.PathBackground);
    clickPanel(404, 124);
    EXPECT_FALSE(l.BigPathBackground);
    EXPECT_FALSE(l.PathBackground);

    // an exit code outside the names is shown, not looked up
    l.FileName = "a.lvlx";
    l.ExitPaths[0] = 1000;
    samePasses(UpdateLevelScreen);
    clickPanel(214, 444);
    EXPECT_EQ(editorScreen.screen, 22u);
    EXPECT_EQ(editorScreen.page, 4);

    show(CursorMode::Select, 23);
    for (int c = 1; c <= 5; ++c)
        blockCharacter[c] = c != 3;
    clickPanel(244 + 40 * 2, 284);
    EXPECT_FALSE(blockCharacter[1]) << "the last character blocked lets character 1 play";
    EXPECT_TRUE(blockCharacter[3]);

    // credits: the count follows the last line written
    for (int i = 1; i <= 100; ++i)
        WorldCredits[i].clear();
    numWorldCredits = 0;
    editorScreen.event_choice = 2;
    s_answers.push_back("Thanks");
    clickPanel(54, 344);
    EXPECT_EQ(WorldCredits[3], "Thanks");
    EXPECT_EQ(numWorldCredits, 3);
    s_answers.push_back("");
    clickPanel(54, 344);
    EXPECT_EQ(numWorldCredits, 3) << "every line empty leaves the count";
    samePasses(UpdateWorldSettingsScreen);
    WorldEditor = false;
}

// ---- Values at their limits ----

TEST_F(ObjectPanels, ValuesAtTheirLimitsStayInRange)
{
    // map positions at the ends of their range move without wrapping
    show(CursorMode::Warps);
    Warp_t& w = EC.HeldWarp;
    w = Warp_t();
    w.ToWorldMap = true;
    editorScreen.warp_tab = 2;
    const struct
    {
        int x;
        int32_t start, want;
        bool vertical;
    } edges[] = {{124, INT32_MAX, INT32_MAX, false},
                 {84, INT32_MIN, INT32_MIN, false},
                 {44, INT32_MAX, INT32_MAX, true}};
    for (const auto& e : edges)
    {
        (e.vertical ? w.WorldMapY : w.WorldMapX) = e.start;
        clickPanel(e.x, 364);
        EXPECT_EQ(e.vertical ? w.WorldMapY : w.WorldMapX, e.want) << e.x;
    }
    w.Stars = INT32_MAX;
    editorScreen.warp_tab = 1;
    EXPECT_FALSE(has(shown(UpdateWarpScreen), 304, 184)) << "no star past the counter's end";
    // the star word follows the language's rule for the count shown
    static int s_counted = -1;
    g_editorHooks.formatNumber = [](int number, const std::string& singular, const std::string&,
                                    const std::string&) -> const std::string&
    {
        s_counted = number;
        return singular;
    };
    w.Stars = 21;
    UpdateWarpScreen(CallMode::Render);
    EXPECT_EQ(s_counted, 21);
    g_editorHooks.formatNumber = nullptr;

    // delays and speeds of any size are shown without overflow
    Events[0].TriggerEvent = 0;
    for (double delay : {1e300, -1e300, std::nan(""), 2147483647.0})
    {
        Events[0].TriggerDelay = delay;
        Events[0].SpeedX = Events[0].SpeedY = delay > 0 ? 3e38f : -3e38f;
        Events[0].MoveLayer = 0;
        editorScreen.current_event = 0;
        for (uint32_t screen : {5u, 8u})
        {
            show(CursorMode::Select, screen);
            samePasses(UpdateEventSettingsScreen);
            samePasses(UpdateEventsSubScreen);
        }
        show(CursorMode::Select, 5);
        // the move layer's speed buttons from a huge speed
        clickPanel(604, 20 * (1 + 1) + 84);
        EXPECT_TRUE(std::isfinite(Events[0].SpeedX)) << delay;
    }
    Events[0] = Events_t();
    InitializeEvent(Events[0]);

    // a world-map level's jump position of any size
    WorldEditor = true;
    show(CursorMode::Levels);
    EC.HeldLevel = WorldLevel_t();
    EC.HeldLevel.JumpToX = 1e300;
    EC.HeldLevel.JumpToY = std::nan("");
    samePasses(UpdateLevelScreen);
    clickPanel(524, 364);
    EXPECT_TRUE(std::isfinite(EC.HeldLevel.JumpToX));
    WorldEditor = false;
}

TEST_F(ObjectPanels, BrowseButtonsOpenTheFileBrowserOnTheirField)
{
    const struct
    {
        int32_t mode;
        uint32_t screen;
        bool world;
        int x, y;
        EditorScreen::BrowserCallback_t callback;
        size_t numExts;
    } cases[] = {
        {CursorMode::Warps, 0, false, 364, 304, EditorScreen::CALLBACK_NONE, 2},
        {CursorMode::Select, 13, false, 334, 244, EditorScreen::CALLBACK_MUSIC, 46},
        {CursorMode::Levels, 0, true, 14, 304, EditorScreen::CALLBACK_NONE, 2},
        {CursorMode::Select, 23, true, 14, 104, EditorScreen::CALLBACK_NONE, 2},
    };
    EC.HeldWarp = Warp_t();
    SetS(EC.HeldWarp.TargetLevel, "next.lvlx");
    editorScreen.warp_tab = 2;
    bgMusic[0] = 24;
    curSection = 0;
    for (const auto& c : cases)
    {
        WorldEditor = c.world;
        show(c.mode, c.screen);
        clickPanel(c.x, c.y);
        EXPECT_EQ(editorScreen.screen, 2u) << c.x << "," << c.y;
        EXPECT_EQ(editorScreen.browser_mode, EditorScreen::BROWSER_MODE_OPEN);
        EXPECT_EQ(editorScreen.browser_callback, c.callback);
        EXPECT_EQ(editorScreen.browser_exts.size(), c.numExts);
        EXPECT_NE(editorScreen.browser_result, nullptr);
        editorScreen.FileBrowserCleanup();
    }
    WorldEditor = false;
    bgMusic[0] = 0;
    FreeS(EC.HeldWarp.TargetLevel);
}
