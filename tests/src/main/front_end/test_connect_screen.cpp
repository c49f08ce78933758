// The player connection screen during a level and from the main menu, with
// scripted devices: joining, dropping and rejoining under the party rules,
// holding to drop, the profile test, the box layout, and the mouse acting on
// exactly the areas that are drawn.

#include "front_end_fixture.h"
#include "src/control/fake_input.h"

#include "AppPath/app_path.h"
#include "cmdline/cmdline.h"
#include "control/input_keyboard.h"
#include "core/render.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "main/game_loop/episode_start.h"
#include "main/game_loop/test_run.h"
#include "main/game_loop/world_loop.h"
#include "main/world_file/world_load.h"
#include "main/front_end/connect_screen.h"
#include "main/front_end/connect_screen_box.h"
#include "main/game_flow/episode_select.h"
#include "main/status_screens/quick_reconnect.h"
#include "player/player.h"
#include "player/player_join.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "globals/sfx.h"
#include "support/temp_dir.h"
#include "support/test_folders.h"

#include <SDL2/SDL_scancode.h>

namespace
{
using namespace FrontEndTest;
using namespace ControlsTest;
namespace CS = ConnectScreen;

class Connect : public FrontEndFixture
{
protected:
    FakeType* type = nullptr;

    void SetUp() override
    {
        FrontEndFixture::SetUp();
        Controls::Init();
        // only the scripted type: the real ones would read this machine's devices
        Controls::Quit();
        type = new FakeType();
        Controls::g_InputMethodTypes.push_back(type);
        type->AddProfile();
        Player[1].Character = 1;
        SizeCheck(Player[1]);
        BattleMode = false;
        g_forceCharacter = false;
        for (int c = 1; c <= 5; c++)
            blockCharacter[c] = false;
    }

    void TearDown() override
    {
        Controls::Quit();
        QuickReconnectScreen::Deactivate();
        BattleMode = false;
        FrontEndFixture::TearDown();
    }

    FakeMethod* bind()
    {
        auto* m = new FakeMethod();
        type->pending = m;
        EXPECT_EQ(Controls::PollInputMethod(), m);
        return m;
    }

    // the next poll finds a pressed button on a new device
    FakeMethod* plug()
    {
        auto* m = new FakeMethod();
        type->pending = m;
        return m;
    }

    int frame()
    {
        Controls::Update(false);
        return CS::Logic();
    }

    // a press on a device, a frame, and the release
    int press(FakeMethod* m, bool Controls_t::*button)
    {
        m->buttons = Controls_t();
        m->buttons.*button = true;
        const int r = frame();
        // the press may have given the device up (it is gone then)
        const auto& bound = Controls::g_InputMethods;
        if (std::find(bound.begin(), bound.end(), m) != bound.end())
            m->buttons = Controls_t();
        const int after = frame();
        return r != 0 ? r : after;
    }

    bool heard(int sound) const
    {
        return std::find(s_sounds.begin(), s_sounds.end(), sound) != s_sounds.end();
    }
};

TEST_F(Connect, PlayersJoinDropAndRejoinUnderThePartyRules)
{
    FakeMethod* a = bind();
    CS::DropAdd_Start();
    EXPECT_EQ(CS::s_players[0].state, CS::SelectChar);

    // a second device joins as the next free character
    plug();
    frame();
    frame();
    ASSERT_EQ(numPlayers, 2);
    EXPECT_EQ(Player[2].Character, 2);
    EXPECT_TRUE(heard(Sfx::PlayerJoins));
    FakeMethod* b = static_cast<FakeMethod*>(Controls::g_InputMethods[1]);

    // the existing player cannot change character during a level
    frame();
    press(a, &Controls_t::Right);
    EXPECT_EQ(Player[1].Character, 1);
    EXPECT_TRUE(heard(-Sfx::Refused));

    // done: Back leaves the screen
    EXPECT_EQ(press(b, &Controls_t::Run), -1);

    // player 2 drops out from its box menu
    CS::DropAdd_Start();
    frame();
    press(b, &Controls_t::Down);
    EXPECT_EQ(CS::s_players[1].state, CS::BoxMenu);
    EXPECT_EQ(CS::s_players[1].item, CS::ItemDrop);
    s_sounds.clear();
    press(b, &Controls_t::Jump);
    EXPECT_EQ(numPlayers, 1);
    EXPECT_EQ(Controls::g_InputMethods.size(), 1u);
    EXPECT_TRUE(heard(-Sfx::Dropped));
    EXPECT_EQ(press(a, &Controls_t::Run), -1);

    // rejoining: only the characters the party had
    CS::DropAdd_Start();
    plug();
    frame();
    frame();
    ASSERT_EQ(numPlayers, 2);
    EXPECT_EQ(Player[2].Character, 2);
    FakeMethod* c = static_cast<FakeMethod*>(Controls::g_InputMethods[1]);
    frame();
    std::vector<int> seen;
    for (int k = 0; k < 5; k++)
    {
        press(c, &Controls_t::Right);
        seen.push_back(Player[2].Character);
    }
    for (int ch : seen)
        EXPECT_TRUE(ch == 1 || ch == 2) << ch;

    // a slot beyond the saved party may take any free character
    plug();
    frame();
    frame();
    ASSERT_EQ(numPlayers, 3);
    FakeMethod* d = static_cast<FakeMethod*>(Controls::g_InputMethods[2]);
    frame();
    const int before = Player[3].Character;
    press(d, &Controls_t::Right);
    EXPECT_NE(Player[3].Character, before);
}

// During play the screen closes with the keys its boxes show, jump or start,
// once every box is ready, and the player without a device keeps its
// character; a box that is not ready refuses.
TEST_F(Connect, DuringPlayJumpOrStartClosesTheSetUpWhenEveryoneIsReady)
{
    for (bool Controls_t::*button : {&Controls_t::Jump, &Controls_t::Start})
    {
        Controls::ClearInputMethods();
        numPlayers = 2;
        Player[2] = Player[1];
        Player[2].Character = 2;
        Screens_AssignPlayer(2, *l_screen);
        FakeMethod* a = bind();
        CS::DropAdd_Start();
        frame();
        s_sounds.clear();
        EXPECT_EQ(press(a, button), 1);
        EXPECT_TRUE(heard(-Sfx::Accept));
        EXPECT_EQ(numPlayers, 2);
        EXPECT_EQ(Player[1].Character, 1);
        EXPECT_EQ(Player[2].Character, 2);
        EXPECT_EQ(CS::slotChar(1), 2) << "the deviceless player's character stays chosen";
    }

    // a second device whose box tests a profile is not ready: jump is refused
    numPlayers = 1;
    Controls::ClearInputMethods();
    FakeMethod* a = bind();
    CS::DropAdd_Start();
    frame();
    CS::s_players[0].state = CS::TestProfile;
    CS::s_players[0].item = 198;
    EXPECT_EQ(press(a, &Controls_t::Jump), 0);
}

TEST_F(Connect, APlayerDroppedWhileDeadRejoinsDead)
{
    bind();
    CS::DropAdd_Start();
    plug();
    frame();
    frame();
    ASSERT_EQ(numPlayers, 2);
    FakeMethod* b = static_cast<FakeMethod*>(Controls::g_InputMethods[1]);
    frame();
    EXPECT_EQ(press(b, &Controls_t::Run), -1);

    Player[2].Dead = true;
    CS::DropAdd_Start();
    frame();
    press(b, &Controls_t::Down);
    press(b, &Controls_t::Jump);
    ASSERT_EQ(numPlayers, 1);

    s_sounds.clear();
    plug();
    frame();
    frame();
    ASSERT_EQ(numPlayers, 2);
    EXPECT_TRUE(Player[2].Dead);
    EXPECT_EQ(Player[2].Effect2, -1) << "attached to the living player";
    EXPECT_DOUBLE_EQ(Player[2].Location.X, Player[1].Location.X);
    EXPECT_TRUE(heard(Sfx::JoinedDead));
}

TEST_F(Connect, HoldingBackDropsAnIdlePlayerOrResumesWithoutIt)
{
    for (bool battle : {false, true})
    {
        SCOPED_TRACE(battle ? "too few ready players: force resume" : "drop the idle player");
        Controls::ClearInputMethods();
        FakeMethod* a = bind();
        while (numPlayers > 1)
            DropPlayer(numPlayers);
        CS::DropAdd_Start();
        plug();
        frame();
        frame();
        ASSERT_EQ(numPlayers, 2);
        frame();
        ASSERT_EQ(press(static_cast<FakeMethod*>(Controls::g_InputMethods[1]), &Controls_t::Run), -1);

        // player 2's device is lost
        Controls::DeleteInputMethod(Controls::g_InputMethods[1]);
        BattleMode = battle;
        CS::DropAdd_Start();
        frame();
        a->buttons.Run = true;
        frame();
        ASSERT_EQ(CS::s_players[0].state, CS::HoldDrop);

        // released for a moment: the meter falls twice as fast
        for (int f = 0; f < 10; f++)
            frame();
        a->buttons = Controls_t();
        frame();
        EXPECT_EQ(CS::s_players[0].item, 8);
        a->buttons.Run = true;
        int result = 0, frames = 0;
        while (result == 0 && frames < 500)
        {
            result = frame();
            frames++;
        }
        a->buttons = Controls_t();
        EXPECT_EQ(result, -1);
        EXPECT_EQ(frames, 133 - 8);
        if (battle)
        {
            EXPECT_EQ(numPlayers, 2) << "nobody is dropped";
            EXPECT_TRUE(QuickReconnectScreen::g_active);
        }
        else
        {
            EXPECT_EQ(numPlayers, 1);
        }
        QuickReconnectScreen::Deactivate();
        BattleMode = false;
    }
}

TEST_F(Connect, AProfileTestFallsBackWithoutInputAndIsAcceptedByHoldingStart)
{
    FakeMethod* a = bind();
    Controls::InputMethodProfile* first = a->Profile;
    Controls::InputMethodProfile* second = type->AddProfile();
    ASSERT_NE(first, second);
    CS::DropAdd_Start();
    frame();

    // box menu, profiles, the second profile
    press(a, &Controls_t::Down);
    press(a, &Controls_t::Right);
    EXPECT_EQ(CS::s_players[0].item, CS::ItemProfiles);
    press(a, &Controls_t::Jump);
    ASSERT_EQ(CS::s_players[0].state, CS::SelectProfile);
    press(a, &Controls_t::Down);
    a->buttons.Jump = true;
    frame();
    a->buttons = Controls_t();
    ASSERT_EQ(CS::s_players[0].state, CS::TestProfile);
    EXPECT_EQ(a->Profile, second);

    for (int f = 0; f < 198; f++)
        frame();
    EXPECT_EQ(CS::s_players[0].state, CS::TestProfile);
    frame();
    EXPECT_EQ(CS::s_players[0].state, CS::SelectProfile) << "199 frames without input";
    EXPECT_EQ(a->Profile, first) << "the previous profile is back";

    press(a, &Controls_t::Down);
    a->buttons.Jump = true;
    frame();
    a->buttons = Controls_t();
    a->buttons.Start = true;
    for (int f = 0; f < 66; f++)
        frame();
    EXPECT_EQ(CS::s_players[0].state, CS::TestProfile);
    frame();
    EXPECT_EQ(CS::s_players[0].state, CS::BoxMenu) << "67 frames of Start";
    EXPECT_EQ(a->Profile, second);
    a->buttons = Controls_t();
}

TEST_F(Connect, ADeviceUnpluggedUnderTheProfileListEmptiesTheBox)
{
    FakeMethod* a = bind();
    type->AddProfile();
    CS::DropAdd_Start();
    frame();
    press(a, &Controls_t::Down);
    press(a, &Controls_t::Right);
    press(a, &Controls_t::Jump);
    ASSERT_EQ(CS::s_players[0].state, CS::SelectProfile);
    CS::s_players[0].item = 1;

    a->alive = false;
    Controls::Update(true);
    CS::Logic();
    CS::Render();
    EXPECT_EQ(CS::s_players[0].state, CS::Inactive);
}

TEST_F(Connect, BoxWidthsAndGapsByCountAndTargetWidth)
{
    g_config.multiplayer_pause_controls = true;
    struct Case
    {
        const char* name;
        bool menu;
        int devices;
        int width;
        int boxW, gap, boxes;
    };
    const Case cases[] = {
        {"two boxes fit", true, 0, 800, 220, 16, 2},
        {"four boxes are narrowed", true, 3, 800, 168, 8, 4},
        {"four boxes on a wide target", true, 3, 1280, 220, 16, 4},
        {"two boxes on a narrow target", true, 0, 400, 168, 8, 2},
        {"player setup in a level", false, 1, 800, 220, 16, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Controls::ClearInputMethods();
        for (int d = 0; d < c.devices; d++)
            bind()->m_keep = true;
        XRender::TargetW = c.width;
        if (c.menu)
            CS::MainMenu_Start(1);
        else
            CS::DropAdd_Start();
        platform.render.draws.clear();
        CS::Render();
        // the menu's boxes fill the 250 pixels under its text less the gap above them and 8 below
        const int H = c.menu ? (c.gap == 16 ? 226 : 234) : 240;
        std::vector<RecordedDraw_t> boxes;
        for (const RecordedDraw_t& d : platform.render.draws)
        {
            if (d.kind == RecordedDraw_t::Rect && d.h == H && d.color.r == 0 && d.color.g == 0 &&
                d.color.b == 0 && d.color.a == 255)
                boxes.push_back(d);
        }
        ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
        const int total = (c.boxW + c.gap) * c.boxes + c.gap;
        const int left = (c.width / 2 - total / 2) & ~1;
        for (int k = 0; k < c.boxes; k++)
        {
            EXPECT_EQ(boxes[static_cast<size_t>(k)].w, c.boxW);
            EXPECT_EQ(boxes[static_cast<size_t>(k)].x, left + c.gap + k * (c.boxW + c.gap));
        }
    }
    XRender::TargetW = 800;
}

// Under the menu's text the boxes end inside the screen, 8 pixels above its
// bottom, up to their full height of 240 where there is room.
TEST_F(Connect, TheMenusBoxesEndAboveTheBottomOfTheScreen)
{
    struct Case
    {
        int height, boxH;
    };
    for (const Case& c : {Case{600, 226}, Case{1080, 226}, Case{480, 196}, Case{360, 236}, Case{200, 76}})
    {
        XRender::TargetH = c.height;
        Controls::ClearInputMethods();
        CS::MainMenu_Start(1);
        platform.render.draws.clear();
        CS::Render();
        int boxes = 0;
        for (const RecordedDraw_t& d : platform.render.draws)
        {
            // the frame of a box: black, as wide as the box (the black line across it is 2 high)
            if (d.kind != RecordedDraw_t::Rect || d.w != 220 || d.h <= 2 || d.color.r != 0 ||
                d.color.a != 255)
                continue;
            boxes++;
            EXPECT_EQ(d.h, c.boxH) << c.height;
            EXPECT_LE(d.y + d.h, c.height - 8) << c.height;
        }
        EXPECT_EQ(boxes, 2) << c.height;
    }
    XRender::TargetH = 600;
}

TEST_F(Connect, EveryDrawnItemActsWhenClickedAtItsCentre)
{
    // the box menu's icons from a picture of four 24-pixel cells
    std::vector<uint8_t> pixels(96 * 24 * 4, 255);
    AbstractRender_t::loadTexture(GFX.CharSelIcons, 96, 24, pixels.data(), 96 * 4);
    ASSERT_TRUE(GFX.CharSelIcons.inited);

    FakeMethod* a = bind();
    CS::DropAdd_Start();
    plug();
    frame();
    frame();
    ASSERT_EQ(numPlayers, 2);
    frame();

    auto click = [&](double x, double y)
    {
        SharedCursor = CursorControls_t();
        SharedCursor.X = x;
        SharedCursor.Y = y;
        SharedCursor.Move = true;
        CS::MouseLogic();
        SharedCursor.Move = false;
        SharedCursor.Primary = true;
        const int r = CS::MouseLogic();
        SharedCursor = CursorControls_t();
        CS::MouseLogic();
        return r;
    };
    auto icons = [&](int srcX)
    {
        platform.render.draws.clear();
        CS::Render();
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : platform.render.draws)
        {
            if (d.kind == RecordedDraw_t::Picture && d.picture == &GFX.CharSelIcons && d.srcX == srcX &&
                d.w == 24)
                out.push_back(d);
        }
        return out;
    };

    // "?" of box 0: its profile list opens
    press(a, &Controls_t::Down);
    auto q = icons(48);
    ASSERT_GE(q.size(), 1u);
    click(q[0].x + 12, q[0].y + 12);
    EXPECT_EQ(CS::s_players[0].state, CS::SelectProfile);
    CS::s_players[0].state = CS::BoxMenu;

    // the character square: back to the character choice
    platform.render.draws.clear();
    CS::Render();
    const RecordedDraw_t* square = nullptr;
    for (const RecordedDraw_t& d : platform.render.draws)
    {
        if (d.kind == RecordedDraw_t::Rect && d.color.r == 255 && d.color.g == 255 && d.color.b == 255 &&
            d.w == d.h)
        {
            square = &d;
            break;
        }
    }
    ASSERT_NE(square, nullptr);
    const RecordedDraw_t sq = *square;
    click(sq.x + sq.w / 2, sq.y + sq.h / 2);
    EXPECT_EQ(CS::s_players[0].state, CS::SelectChar);

    // "O" of box 0 gives the device up
    press(a, &Controls_t::Down);
    auto o = icons(24);
    ASSERT_GE(o.size(), 1u);
    click(o[0].x + 12, o[0].y + 12);
    EXPECT_EQ(CS::s_players[0].state, CS::Reconnect);

    // "X" of box 1 drops player 2
    auto x = icons(0);
    ASSERT_GE(x.size(), 1u);
    const int r = click(x.back().x + 12, x.back().y + 12);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(numPlayers, 1);

    XRender::unloadTexture(GFX.CharSelIcons);
}

// The README's episode command ("veltrane world.wldx --save-slot 1") with the
// real keyboard: the map opens the player set-up for the missing device, the
// key that joins binds the keyboard, the same key again closes the screen,
// and the next frame draws the map.
class CommandLineEpisode : public FrontEndFixture
{
protected:
    TestSupport::TempDir user;
    uint8_t keys[SDL_NUM_SCANCODES] = {};

    void SetUp() override
    {
        FrontEndFixture::SetUp();
        TestSupport::useTestUserFolder(user);
        Controls::Init();
        Controls::Quit();
        auto* kb = new Controls::InputMethodType_Keyboard();
        kb->setKeyboardStateForTesting(keys, SDL_NUM_SCANCODES);
        Controls::g_InputMethodTypes.push_back(kb);
        std::vector<uint8_t> px(32 * 32 * 4, 255);
        AbstractRender_t::loadTexture(GFXTileBMP[1], 32, 32, px.data(), 32 * 4);
        GFXTileBMP[1].inited = true;
        GFXTileBMP[1].w = GFXTileBMP[1].h = 32;
    }

    void TearDown() override
    {
        GFXTileBMP[1].reset();
        Controls::Quit();
        QuickReconnectScreen::Deactivate();
        testRunResetForTesting();
        ClearWorld(false);
        SelectWorld.clear();
        LevelSelect = false;
        TestLevel = false;
        FrontEndFixture::TearDown();
        AppPathManager::resetForTesting();
    }
};

TEST_F(CommandLineEpisode, TheKeyThatJoinsClosesThePlayerSetUpAndTheMapIsDrawn)
{
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_Z})
    {
        Controls::ClearInputMethods();
        CmdLineSetup_t setup;
        setup.testLevelPath = std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-trail/world.wldx";
        setup.testLevelMode = true;
        setup.testSaveSlot = 1;
        setupTestRun(setup);
        ASSERT_TRUE(LevelSelect) << MessageText;
        ASSERT_TRUE(episodeWorldEntry()) << MessageText;

        // pressed twice, one frame apart, in the frames the screens read
        static SDL_Scancode s_key;
        static uint8_t* s_keys;
        static bool s_setUpShown;
        s_key = key;
        s_keys = keys;
        s_setUpShown = false;
        script.at = 0;
        script.onFrame = [](size_t f)
        {
            s_keys[s_key] = (f >= 2 && f < 4) || (f >= 8 && f < 10);
            s_setUpShown |= GamePaused == PAUSE_DROPADD;
        };
        for (int f = 0; f < 3; f++)
            WorldLoop();
        script.onFrame = nullptr;

        EXPECT_TRUE(s_setUpShown) << key;
        EXPECT_EQ(GamePaused, 0) << key;
        EXPECT_TRUE(GameIsActive) << "the set-up screen did not close: " << key;
        EXPECT_TRUE(LevelSelect);
        ASSERT_EQ(Controls::g_InputMethods.size(), 1u);
        ASSERT_NE(Controls::g_InputMethods[0], nullptr);
        EXPECT_EQ(Controls::g_InputMethods[0]->Type, Controls::g_InputMethodTypes[0]);
        int tiles = 0;
        for (const RecordedDraw_t& d : platform.render.draws)
            tiles += d.picture == &GFXTileBMP[1];
        EXPECT_GT(tiles, 0) << "the map's last frame drew no tile: " << key;
    }
}

} // namespace
