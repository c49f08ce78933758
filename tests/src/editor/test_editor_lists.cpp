// The layers and events screens, the editor settings and the select lists,
// driven by clicks at panel coordinates through the editor frame, with the
// text-entry screen scripted.
#include "editor_draw_fixture.h"

#include <algorithm>
#include <deque>
#include <string>

#include "editor/editor_custom.h"
#include "editor/editor_hooks.h"
#include "editor/editor_lists.h"
#include "fontman/font_manager.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "mechanics/layer_registry.h"

using CallMode = EditorScreen::CallMode;

namespace
{
// The scripted text-entry screen: answers in order, and what it was asked.
std::deque<std::string> s_answers;
std::vector<std::pair<std::string, std::string>> s_asked;

std::string scriptedEntry(const std::string& prompt, const std::string& initial)
{
    s_asked.emplace_back(prompt, initial);
    if (s_answers.empty())
        return std::string();
    std::string a = s_answers.front();
    s_answers.pop_front();
    return a;
}

int s_testPlays = 0;
bool s_testPlayHand = false;
bool countTestPlay(bool magicHand)
{
    ++s_testPlays;
    s_testPlayHand = magicHand;
    return true;
}

int rowY(int i)
{
    return 84 + 40 * i;
}
} // namespace

class PanelScreens : public EditorDrawTest
{
protected:
    void SetUp() override
    {
        EditorDrawTest::SetUp();
        s_answers.clear();
        s_asked.clear();
        s_testPlays = 0;
        g_editorHooks.askText = scriptedEntry;
        g_editorHooks.startTestPlay = countTestPlay;
        numLayers = 0;
        for (int L = 0; L <= maxLayers; ++L)
            Layer[L] = Layer_t();
        addLayer("Default");
        addLayer("Destroyed Blocks");
        addLayer("Spawned NPCs");
        numEvents = 3;
        editorScreen.active = true;
        EC.Mode = CursorMode::Select;
        editorScreen.last_mode = CursorMode::Select;
        frame(0, 300, false);
    }
    void TearDown() override
    {
        g_editorHooks.askText = nullptr;
        g_editorHooks.startTestPlay = nullptr;
        EditorCustom::LoadFrom("", 0);
        EditorDrawTest::TearDown();
    }

    void open(uint32_t screen, int page = 0)
    {
        editorScreen.screen = screen;
        editorScreen.page = page;
    }

    // A click released over the panel point (px, py).
    void clickPanel(int px, int py)
    {
        const double x = 80 + px + 8, y = py + 8;
        frame(x, y, false);
        frame(x, y, true, false);
        frame(x, y, false, false);
    }

    // Both passes lay out the same buttons; the pointer is left where the
    // last click was, so no click of it is pending.
    static void samePasses(const std::function<void(CallMode)>& run)
    {
        const bool latch = MenuMouseRelease;
        MenuMouseRelease = false;
        expectPassesMatch(run);
        MenuMouseRelease = latch;
    }

    void answer(const std::string& text) { s_answers.push_back(text); }

    // the buttons the render pass of the panel lays out
    std::vector<std::pair<int, int>> shown(void (*screen)(CallMode))
    {
        return buttonsOf([screen](CallMode m) { screen(m); }, CallMode::Render);
    }
    static bool has(const std::vector<std::pair<int, int>>& buttons, int x, int y)
    {
        return std::find(buttons.begin(), buttons.end(), std::make_pair(x, y)) != buttons.end();
    }

    int playCount(int sound) const
    {
        int n = 0;
        for (const SoundCall_t& c : rec.sound.calls)
            n += c.kind == SoundCall_t::Play && c.value == sound;
        return n;
    }
};

// ---- Layers ----

TEST_F(PanelScreens, LayersAreCreatedRenamedAndReordered)
{
    open(16);
    // the slot after the last layer asks for a name with an empty text
    answer("Bricks");
    clickPanel(404, rowY(3));
    ASSERT_EQ(numLayers, 4);
    EXPECT_EQ(Layer[3].Name, "Bricks");
    ASSERT_EQ(s_asked.size(), 1u);
    EXPECT_EQ(s_asked[0].second, "");

    // an empty answer or the name of another layer (in any case) creates nothing
    for (const char* refused : {"", "DEFAULT", "bricks"})
    {
        answer(refused);
        clickPanel(404, rowY(4));
        EXPECT_EQ(numLayers, 4) << refused;
        EXPECT_TRUE(Layer[4].Name.empty()) << refused;
    }
    answer("Coins");
    clickPanel(404, rowY(4));
    ASSERT_EQ(numLayers, 5);

    // renaming starts from the current name; an empty answer keeps it
    answer("Walls");
    clickPanel(404, rowY(3));
    EXPECT_EQ(s_asked.back().second, "Bricks");
    EXPECT_EQ(Layer[3].Name, "Walls");
    answer("");
    clickPanel(404, rowY(3));
    EXPECT_EQ(Layer[3].Name, "Walls");

    // the first own layer has no up button, the last no down button; the
    // fixed layers have only the pick and visibility buttons
    const auto b = shown(UpdateLayersScreen);
    EXPECT_FALSE(has(b, 484, rowY(3)));
    EXPECT_TRUE(has(b, 524, rowY(3)));
    EXPECT_TRUE(has(b, 484, rowY(4)));
    EXPECT_FALSE(has(b, 524, rowY(4)));
    EXPECT_TRUE(has(b, 444, rowY(2)));
    EXPECT_FALSE(has(b, 404, rowY(2)));

    // moving a layer keeps its objects with it
    const int blk = addBlock(64, 64, 4);
    clickPanel(484, rowY(4));
    EXPECT_EQ(Layer[3].Name, "Coins");
    EXPECT_EQ(Layer[4].Name, "Walls");
    EXPECT_EQ(Block[blk].Layer, 3);

    // picking a row makes it the layer of new items; row 0 is the default (255)
    clickPanel(14, rowY(4));
    EXPECT_EQ(EC.Layer, 4);
    clickPanel(14, rowY(0));
    EXPECT_EQ(EC.Layer, LAYER_NONE);

    // visibility
    clickPanel(444, rowY(3));
    EXPECT_TRUE(Layer[3].Hidden);
    clickPanel(444, rowY(3));
    EXPECT_FALSE(Layer[3].Hidden);
    samePasses([](CallMode m) { UpdateLayersScreen(m); });
}

TEST_F(PanelScreens, DeletingALayerKeepsOrRemovesItsContents)
{
    const struct
    {
        int option;
        bool layerGone;
        bool blockKept;
    } cases[] = {{104, true, true}, {144, true, false}, {184, false, true}};
    for (const auto& c : cases)
    {
        const int L = addLayer("Doomed");
        const int blk = addBlock(64, 64, static_cast<uint8_t>(L));
        const int blocks = numBlock;
        open(16);
        clickPanel(564, rowY(L));
        ASSERT_EQ(editorScreen.screen, 17u) << c.option;
        EXPECT_EQ(editorScreen.page, L);
        samePasses([](CallMode m) { UpdateLayersScreen(m); });

        clickPanel(24, c.option);
        EXPECT_EQ(editorScreen.screen, 16u) << c.option;
        EXPECT_EQ(editorScreen.page, 0);
        EXPECT_EQ(FindLayer("Doomed") == LAYER_NONE, c.layerGone) << c.option;
        EXPECT_EQ(numBlock, c.blockKept ? blocks : blocks - 1) << c.option;
        if (c.blockKept && c.layerGone)
        {
            EXPECT_EQ(Block[blk].Layer, 0);
        }
        if (!c.layerGone)
            DeleteLayer(static_cast<uint8_t>(L), true);
    }
}

TEST_F(PanelScreens, EventLayerChooserStatesAreExclusive)
{
    addLayer("Gate");   // 3
    addLayer("Bridge"); // 4
    Events[3].Name = "Open";
    numEvents = 4;
    Events[3].HideLayer = {4};
    editorScreen.current_event = 3;
    open(7);
    // screen 7 starts with the "none" row, so layer L is on row L + 1
    const int y = rowY(3 + 1);
    Events_t& e = Events[3];

    clickPanel(444, y);
    EXPECT_EQ(e.ShowLayer, std::vector<uint8_t>({3}));
    clickPanel(484, y);
    EXPECT_TRUE(e.ShowLayer.empty());
    EXPECT_EQ(e.HideLayer, std::vector<uint8_t>({4, 3})) << "appended at the end";
    clickPanel(484, y);
    EXPECT_EQ(e.HideLayer, std::vector<uint8_t>({4, 3})) << "a state already set changes nothing";
    clickPanel(524, y);
    EXPECT_EQ(e.HideLayer, std::vector<uint8_t>({4}));
    EXPECT_EQ(e.ToggleLayer, std::vector<uint8_t>({3}));
    clickPanel(404, y);
    EXPECT_TRUE(e.ToggleLayer.empty());
    EXPECT_EQ(e.HideLayer, std::vector<uint8_t>({4}));

    // the default layer is listed too, with every state
    clickPanel(444, rowY(1));
    EXPECT_EQ(e.ShowLayer, std::vector<uint8_t>({0}));

    // the move layer: a layer row, then the "none" row
    clickPanel(14, y);
    EXPECT_EQ(e.MoveLayer, 3);
    clickPanel(14, rowY(0));
    EXPECT_EQ(e.MoveLayer, LAYER_NONE);
    samePasses([](CallMode m) { UpdateLayersScreen(m); });

    // close returns to the event's settings
    clickPanel(604, 44);
    EXPECT_EQ(editorScreen.screen, 5u);
}

TEST_F(PanelScreens, ItemLayerChooserEditsTheAttachedLayerOfAnNPC)
{
    addLayer("Ride");
    holdNPC(1);
    editorScreen.last_mode = CursorMode::NPCs;
    EC.HeldNPC.AttLayer = 3;
    open(18);
    clickPanel(404, 264);
    EXPECT_EQ(editorScreen.page, 1);
    samePasses([](CallMode m) { UpdateLayersScreen(m); });
    clickPanel(14, rowY(0));
    EXPECT_EQ(EC.HeldNPC.AttLayer, LAYER_NONE);
    clickPanel(14, rowY(3));
    EXPECT_EQ(EC.HeldNPC.AttLayer, 3);
    clickPanel(404, 204);
    clickPanel(14, rowY(3));
    EXPECT_EQ(EC.Layer, 3);

    // outside the NPC mode only the item's own layer is chosen
    holdBlock(1);
    editorScreen.last_mode = CursorMode::Blocks;
    open(18, 1);
    frame(0, 300, false);
    EXPECT_EQ(editorScreen.page, 0);
    clickPanel(604, 44);
    EXPECT_EQ(editorScreen.screen, 0u);
}

TEST_F(PanelScreens, ListsStopAtEntry254)
{
    for (int i = 3; i <= maxEvents; ++i)
    {
        Events[i].Name = "E" + std::to_string(i);
        Layer[i].Name = "L" + std::to_string(i);
    }
    numEvents = numLayers = 255;
    for (uint32_t screen : {4u, 16u})
    {
        open(screen);
        editorScreen.events_page = editorScreen.layers_page = 25;
        auto run = screen == 4 ? UpdateEventsScreen : UpdateLayersScreen;
        const auto b = shown(run);
        const int rename = 404;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(has(b, rename, rowY(i)), i <= 4) << screen << " row " << i;
        EXPECT_TRUE(has(b, 524, 44)) << "previous page";
        EXPECT_FALSE(has(b, 564, 44)) << "no page after the last";
        samePasses([run](CallMode m) { run(m); });
    }
}

// ---- Events ----

TEST_F(PanelScreens, EventsAreCreatedRenamedReorderedAndDeleted)
{
    open(4);
    // events 0 to 2 show only their settings button
    auto b = shown(UpdateEventsScreen);
    EXPECT_TRUE(has(b, 364, rowY(0)));
    EXPECT_FALSE(has(b, 404, rowY(0)));
    EXPECT_TRUE(has(b, 404, rowY(3))) << "<New Event>";

    answer("Alarm");
    clickPanel(404, rowY(3));
    ASSERT_EQ(numEvents, 4);
    EXPECT_EQ(Events[3].Name, "Alarm");
    for (const char* refused : {"", "level - start", "ALARM"})
    {
        answer(refused);
        clickPanel(404, rowY(4));
        EXPECT_EQ(numEvents, 4) << refused;
    }
    answer("Bell");
    clickPanel(404, rowY(4));
    ASSERT_EQ(numEvents, 5);

    b = shown(UpdateEventsScreen);
    EXPECT_FALSE(has(b, 444, rowY(3))) << "event 3 has no up button";
    EXPECT_TRUE(has(b, 484, rowY(3)));
    EXPECT_FALSE(has(b, 484, rowY(4))) << "the last event has no down button";

    answer("Siren");
    clickPanel(404, rowY(3));
    EXPECT_EQ(s_asked.back().second, "Alarm");
    EXPECT_EQ(Events[3].Name, "Siren");
    clickPanel(444, rowY(4));
    EXPECT_EQ(Events[3].Name, "Bell");
    EXPECT_EQ(Events[4].Name, "Siren");

    // the settings button opens the event's settings
    clickPanel(364, rowY(4));
    EXPECT_EQ(editorScreen.screen, 5u);
    EXPECT_EQ(editorScreen.current_event, 4);

    // deletion asks first: "No" keeps it, "Yes" deletes it
    open(4);
    clickPanel(524, rowY(3));
    ASSERT_EQ(editorScreen.screen, 6u);
    EXPECT_EQ(editorScreen.current_event, 3);
    samePasses([](CallMode m) { UpdateEventsScreen(m); });
    clickPanel(24, 144);
    EXPECT_EQ(editorScreen.screen, 4u);
    EXPECT_EQ(numEvents, 5);
    clickPanel(524, rowY(3));
    clickPanel(24, 104);
    EXPECT_EQ(editorScreen.screen, 4u);
    EXPECT_EQ(editorScreen.current_event, 0);
    EXPECT_EQ(numEvents, 4);
    EXPECT_EQ(Events[3].Name, "Siren");
}

TEST_F(PanelScreens, TenEventsMakeTwoPages)
{
    for (int i = 3; i < 10; ++i)
        Events[i].Name = "E" + std::to_string(i);
    numEvents = 10;
    open(4);
    clickPanel(564, 44);
    EXPECT_EQ(editorScreen.events_page, 1);
    const auto b = shown(UpdateEventsScreen);
    EXPECT_TRUE(has(b, 404, rowY(0))) << "<New Event>";
    EXPECT_FALSE(has(b, 364, rowY(0)));
    EXPECT_FALSE(has(b, 404, rowY(1)));
    EXPECT_FALSE(has(b, 564, 44));
    clickPanel(524, 44);
    EXPECT_EQ(editorScreen.events_page, 0);
}

// ---- Editor settings ----

TEST_F(PanelScreens, TestPlayersAreNormalised)
{
    const struct
    {
        bool battle;
        int players, page;
        int wantPlayers, wantPage;
    } cases[] = {
        {false, 0, 0, 1, 1}, {false, 1, 3, 1, 1}, {false, 1, 2, 1, 2},
        {false, 2, 9, 2, 2}, {true, 1, 4, 2, 2},  {true, 2, 2, 2, 2},
    };
    open(24);
    for (const auto& c : cases)
    {
        BattleMode = c.battle;
        editorScreen.test_players = c.players;
        editorScreen.page = c.page;
        UpdateEditorSettingsScreen(CallMode::Render);
        EXPECT_EQ(editorScreen.test_players, c.wantPlayers) << c.battle << c.players << c.page;
        EXPECT_EQ(editorScreen.page, c.wantPage) << c.battle << c.players << c.page;
    }
    BattleMode = false;
}

TEST_F(PanelScreens, PlayersAreEnabledOneAfterAnother)
{
    open(24, 1);
    editorScreen.test_players = 1;
    // player 3 cannot be reached with one player
    clickPanel(584, 144);
    EXPECT_EQ(editorScreen.page, 2);
    EXPECT_FALSE(has(shown(UpdateEditorSettingsScreen), 584, 144));
    EXPECT_FALSE(has(shown(UpdateEditorSettingsScreen), 444, 224)) << "a disabled player shows no set-up";

    clickPanel(334, 184);
    EXPECT_EQ(editorScreen.test_players, 2);
    EXPECT_TRUE(has(shown(UpdateEditorSettingsScreen), 444, 224));
    clickPanel(334, 184);
    EXPECT_EQ(editorScreen.test_players, 1);

    // in battle mode player 2 always plays and has no box
    BattleMode = true;
    EXPECT_FALSE(has(shown(UpdateEditorSettingsScreen), 334, 184));
    BattleMode = false;
    samePasses([](CallMode m) { UpdateEditorSettingsScreen(m); });
}

TEST_F(PanelScreens, PlayerSetupAndTestPlay)
{
    open(24, 1);
    Player_t& p = testPlayer[1];
    p = Player_t();
    UpdateEditorSettingsScreen(CallMode::Logic);
    EXPECT_EQ(p.State, 2) << "no power-up state is the small one";

    clickPanel(404 + 40 * 3, 224);
    EXPECT_EQ(p.Character, 3);
    clickPanel(444 + 40 * 1, 264 + 40);
    EXPECT_EQ(p.State, 7);
    // a boot, another boot, the same boot again: off
    clickPanel(404 + 40 * 2, 344);
    EXPECT_EQ(p.Mount, 1);
    EXPECT_EQ(p.MountType, 2);
    clickPanel(404 + 40 * 3, 344);
    EXPECT_EQ(p.MountType, 3);
    clickPanel(404 + 40 * 3, 344);
    EXPECT_EQ(p.Mount, 0);
    // a pet on the second row
    clickPanel(444 + 40 * 2, 384 + 40);
    EXPECT_EQ(p.Mount, 3);
    EXPECT_EQ(p.MountType, 8);

    // the start: from the level's start to each warp and back
    numWarps = 2;
    testStartWarp = 0;
    EXPECT_FALSE(has(shown(UpdateEditorSettingsScreen), 4, 84));
    clickPanel(284, 84);
    clickPanel(284, 84);
    EXPECT_EQ(testStartWarp, 2);
    EXPECT_FALSE(has(shown(UpdateEditorSettingsScreen), 284, 84));
    clickPanel(4, 84);
    EXPECT_EQ(testStartWarp, 1);
    testStartWarp = 0;
    numWarps = 0;

    clickPanel(594, 84);
    EXPECT_TRUE(editorScreen.test_option);
    clickPanel(594, 44);
    EXPECT_EQ(s_testPlays, 1);
    EXPECT_TRUE(s_testPlayHand);

    // nothing of it in the world editor
    WorldEditor = true;
    EXPECT_TRUE(shown(UpdateEditorSettingsScreen).empty());
    WorldEditor = false;
}

// ---- Select lists ----

class SelectLists : public PanelScreens
{
protected:
    void SetUp() override
    {
        PanelScreens::SetUp();
        EditorCustom::music_list.ids = {-1, 1, 2, 3};
        EditorCustom::music_list.labels = {"Heading", "Quiet", "Loud", "Fast"};
        EditorCustom::sound_list.ids = {0, 5, 6};
        EditorCustom::sound_list.labels = {"None", "Bell", "Horn"};
        Events[3].Name = "Boss";
        numEvents = 4;
        editorScreen.current_event = 3;
    }
    void TearDown() override
    {
        EditorCustom::music_list = EditorCustom::ItemList_t();
        EditorCustom::sound_list = EditorCustom::ItemList_t();
        PanelScreens::TearDown();
    }

    // the pick button of entry k of the first column when rows start at y0
    static std::pair<int, int> entry(int k, int y0 = 80) { return {14, 40 * k + y0 + 4}; }
};

TEST_F(SelectLists, AllSectionsOfAnEventTakeOneValue)
{
    for (int s = 0; s <= maxSections; ++s)
        Events[3].Section[s].Music = 0;
    Events[3].Section[0].Music = 2;
    open(9, 0);
    // the sections differ: "Loud" is not chosen, so a click sets all of them
    const auto [x, y] = entry(2);
    clickPanel(x, y);
    EXPECT_EQ(editorScreen.screen, 9u);
    for (int s = 0; s <= maxSections; ++s)
        ASSERT_EQ(Events[3].Section[s].Music, 2) << s;
    // now it is chosen: a click closes the list
    clickPanel(x, y);
    EXPECT_EQ(editorScreen.screen, 5u);

    // one section's list edits that section only
    open(9, 3);
    const auto [qx, qy] = entry(1);
    clickPanel(qx, qy);
    EXPECT_EQ(Events[3].Section[2].Music, 1);
    EXPECT_EQ(Events[3].Section[3].Music, 2);
    // a heading has no button
    EXPECT_FALSE(has(shown(UpdateSelectListScreen), entry(0).first, entry(0).second));
    samePasses([](CallMode m) { UpdateSelectListScreen(m); });
}

TEST_F(SelectLists, ChoicesArePreviewedUnlessAlreadyChosen)
{
    Events[3].Sound = 0;
    open(12);
    const auto [x, y] = entry(1);
    clickPanel(x, y);
    EXPECT_EQ(Events[3].Sound, 5);
    EXPECT_EQ(playCount(5), 1);
    clickPanel(x, y);
    EXPECT_EQ(playCount(5), 1) << "choosing the chosen one closes without a preview";
    EXPECT_EQ(editorScreen.screen, 5u);

    // choosing "no sound" plays nothing
    open(12);
    clickPanel(entry(0).first, entry(0).second);
    EXPECT_EQ(Events[3].Sound, 0);
    EXPECT_EQ(playCount(0), 0);

    curSection = 0;
    bgMusic[0] = 1;
    open(14);
    rec.sound.calls.clear();
    clickPanel(entry(3).first, entry(3).second);
    EXPECT_EQ(bgMusic[0], 3);
    const bool restarted =
        std::any_of(rec.sound.calls.begin(), rec.sound.calls.end(),
                    [](const SoundCall_t& c) { return c.kind == SoundCall_t::StartMusic && c.value == 0; });
    EXPECT_TRUE(restarted);
    clickPanel(604, 44);
    EXPECT_EQ(editorScreen.screen, 13u);
}

TEST_F(SelectLists, AWrappedHeaderMovesTheRowsDown)
{
    // the fallback font's lines are 18 pixels high: two lines still fit
    // above the rows, three move them 40 pixels down, five by 80
    FontManager::initFallback();
    const struct
    {
        int words;
        int top;
    } cases[] = {{0, 80}, {1, 80}, {2, 120}, {4, 160}};
    open(12);
    for (const auto& c : cases)
    {
        Events[3].Name.clear();
        for (int i = 0; i < c.words; ++i)
            Events[3].Name += "Boss Battle ";
        const auto b = shown(UpdateSelectListScreen);
        EXPECT_TRUE(has(b, entry(0, c.top).first, entry(0, c.top).second)) << c.words;
        EXPECT_FALSE(has(b, entry(0, c.top - 40).first, entry(0, c.top - 40).second)) << c.words;
        samePasses([](CallMode m) { UpdateSelectListScreen(m); });
    }

    // a header of any length leaves at least one row
    Events[3].Name = std::string(10000, 'W');
    EXPECT_FALSE(shown(UpdateSelectListScreen).empty());
}

TEST_F(SelectLists, PlainListsStoreThePosition)
{
    // warp transitions: the position is the value
    EC.Mode = CursorMode::Warps;
    editorScreen.last_mode = CursorMode::Warps;
    EC.HeldWarp.TransitionEffect = 0;
    open(21);
    clickPanel(entry(4).first, entry(4).second);
    EXPECT_EQ(EC.HeldWarp.TransitionEffect, 4);
    clickPanel(entry(4).first, entry(4).second);
    EXPECT_EQ(editorScreen.screen, 0u);

    // a world level's exits: the position less one, per direction
    for (int i = 0; i < 10; ++i)
        EditorCustom::list_level_exit_names[i] = "Exit " + std::to_string(i);
    EC.HeldLevel = WorldLevel_t();
    open(22, 2);
    clickPanel(entry(3).first, entry(3).second);
    EXPECT_EQ(EC.HeldLevel.ExitPaths[1], 2);
    EXPECT_EQ(EC.HeldLevel.ExitPaths[0], 0);
    samePasses([](CallMode m) { UpdateSelectListScreen(m); });
}

TEST_F(PanelScreens, LongNamesAreCutBetweenCharactersIntoTwoLines)
{
    FontManager::initFallback();
    // the rows of text drawn in row 3 of the layers list, left of the buttons
    auto textRows = [this]
    {
        render.draws.clear();
        UpdateLayersScreen(CallMode::Render);
        std::vector<double> ys;
        for (const RecordedDraw_t& d : render.draws)
            if (d.kind == RecordedDraw_t::Picture && d.picture != &GFX.EditorIcons &&
                d.picture != &GFX.ECursor[2] && d.x >= 54 && d.x < 400 && d.y >= rowY(3) - 10 &&
                d.y < rowY(3) + 40 && std::find(ys.begin(), ys.end(), d.y) == ys.end())
                ys.push_back(d.y);
        std::sort(ys.begin(), ys.end());
        return ys;
    };
    open(16);
    // names of n characters of one or of two bytes each
    const struct
    {
        int chars;
        const char* character;
        size_t lines;
    } cases[] = {{19, "a", 1}, {20, "a", 2}, {19, "\xc3\xa9", 1}, {20, "\xc3\xa9", 2}};
    for (const auto& c : cases)
    {
        std::string name;
        for (int i = 0; i < c.chars; ++i)
            name += c.character;
        Layer[3].Name = name;
        numLayers = 4;
        const std::vector<double> ys = textRows();
        ASSERT_EQ(ys.size(), c.lines) << c.chars << " of " << c.character;
        if (c.lines == 2)
        {
            EXPECT_EQ(ys[1] - ys[0], 18) << c.chars;
        }
    }
}
