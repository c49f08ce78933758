// Where the HUD puts its boxes, hearts, icons and counters for a table of
// player states, and the lives counter of the modern lives system.
#include <gtest/gtest.h>

#include "config/config.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "globals/type_tables.h"
#include "graphics/hud/hud.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screens/screens.h"
#include "config/config_update.h"

#include <functional>
#include <vector>

namespace
{
// Draws the HUD into a recording renderer and compares the places of single pictures with
// worked-out pixel positions. The set-up gives the HUD pictures plain textures of known sizes and
// puts the game into a simple state with one player in an 800x600 view. A test changes that state,
// draws, and asks where a given picture was drawn, in drawing order. The pictures and the game
// state are globals, so the set-up has to write everything a test depends on, and the table test
// runs it again before each row.
class HudTest : public ::testing::Test
{
protected:
    NullRender_t render;
    std::vector<StdPicture*> made;

    void SetUp() override
    {
        ConfigResetAll();
        g_config.modern_lives_system = false;
        g_render = &render;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        picture(GFX.Container[0], 56, 56);
        picture(GFX.Container[1], 64, 56);
        picture(GFX.Container[2], 64, 56);
        picture(GFX.Heart[1], 32, 32);
        picture(GFX.Heart[2], 32, 32);
        // Each icon gets its own width, so a position worked out from the wrong icon's width
        // fails: icon 3 is 19 wide and icon 5 is 21, which are the numbers subtracted in the table
        // below.
        for (int i = 0; i < 9; i++)
            picture(GFX.Interface[i], 16 + i, 16);
        picture(GFXNPCBMP[9], 32, 32);
        NPCTraits[9].Width = 32;
        NPCTraits[9].Height = 32;
        Lives = 3;
        Coins = 12;
        Score = 100;
        numStars = 0;
        g_100s = 0;
        BattleMode = false;
        BattleIntro = BattleOutro = 0;
        numPlayers = 1;
        for (int A = 0; A <= 2; A++)
            Player[A] = Player_t();
        Player[1].Character = 1;
        Player[2].Character = 2;
        view(800, 600);
        Screens[0].playerCount = 1;
        Screens[0].players[0] = 1;
        Screens[0].players[1] = 2;
    }
    void TearDown() override
    {
        // The pictures are globals that outlive the fixture, so their textures are given up here.
        // One picture can be listed several times when SetUp ran more than once in a test.
        for (StdPicture* p : made)
            p->reset();
        g_render = nullptr;
        ConfigResetAll();
    }

    static void view(double w, double h)
    {
        vScreen_t& v = vScreen[1];
        v.Width = w;
        v.Height = h;
        v.screen = 0;
        v.player = 1;
    }

    // Loads an opaque white texture of w by h pixels, four bytes each, and sets the size fields by
    // hand. The address is kept until TearDown, so the picture must live at least that long.
    void picture(StdPicture& p, int w, int h)
    {
        p.reset();
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
        AbstractRender_t::loadTexture(p, w, h, px.data(), static_cast<uint32_t>(w) * 4);
        p.inited = true;
        p.w = w;
        p.h = h;
        made.push_back(&p);
    }

    // Matches pictures by address, not by content, and cuts the positions down to whole pixels.
    std::vector<std::pair<int, int>> at(const StdPicture& p) const
    {
        std::vector<std::pair<int, int>> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.picture == &p)
                out.emplace_back(static_cast<int>(d.x), static_cast<int>(d.y));
        return out;
    }

    void drawHud(int activeViewports = 1)
    {
        render.draws.clear();
        DrawInterface(1, activeViewports);
    }
};

using Spots = std::vector<std::pair<int, int>>;

TEST_F(HudTest, BoxesHeartsAndIconsForATableOfStates)
{
    struct Case
    {
        const char* what;
        std::function<void()> setup;
        const StdPicture* picture;
        Spots spots;
    };
    // The view's middle is x = 400, and the side counters are measured from 74 pixels either way,
    // 326 and 474. The reserve item is centred in the 56-pixel box: (56 - 32) / 2 = 12, so it
    // stands 12 right of and 12 below the box's corner. Hearts are 32 apart around the middle,
    // each moved left by half its width. The 1080-pixel view adds (1080 - 600) / 2 = 240, so 16
    // becomes 256.
    const Case cases[] = {
        {"one player's item box", [] {}, &GFX.Container[0], {{400 - 32, 16}}},
        {"the reserve item inside it", [] { Player[1].HeldBonus = 9; }, &GFXNPCBMP[9], {{400 - 32 + 12, 28}}},
        {"coins to the right", [] {}, &GFX.Interface[2], {{474 + 14, 26}}},
        {"lives to the left", [] {}, &GFX.Interface[3], {{326 - 60 - 19, 26}}},
        {"stars under the lives", [] { numStars = 3; }, &GFX.Interface[5], {{326 - 60 - 21, 46}}},
        {"no stars, no star icon", [] {}, &GFX.Interface[5], {}},
        {"the key", [] { Player[1].HasKey = true; }, &GFX.Interface[0], {{474 - 10, 26}}},
        {"hearts of character 3, two full",
         [] { Player[1].Character = 3, Player[1].Hearts = 2; },
         &GFX.Heart[1],
         {{368 - 16, 16}, {400 - 16, 16}}},
        {"and one empty",
         [] { Player[1].Character = 3, Player[1].Hearts = 2; },
         &GFX.Heart[2],
         {{432 - 16, 16}}},
        {"a 1080-pixel view moves everything down 240",
         [] { view(1920, 1080); },
         &GFX.Container[0],
         {{960 - 32, 256}}},
        {"two players sharing one viewport: boxes 17 pixels toward each other",
         [] { numPlayers = 2, Screens[0].playerCount = 2; },
         &GFX.Container[1],
         {{343 + 17 - 32, 16}}},
        {"the second box",
         [] { numPlayers = 2, Screens[0].playerCount = 2; },
         &GFX.Container[2],
         {{457 - 17 - 32, 16}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts every row from the clean state; otherwise the stars or the key of an earlier row
        // would still be there.
        SetUp();
        c.setup();
        drawHud();
        EXPECT_EQ(at(*c.picture), c.spots);
    }
}

TEST_F(HudTest, TwoViewportsKeepTheirOwnBoxes)
{
    numPlayers = 2;
    Screens[0].playerCount = 2;
    // With two viewports the box goes to the middle of its own view, without the shift of 17 used
    // when two players share one.
    drawHud(2);
    EXPECT_EQ(at(GFX.Container[1]), (Spots{{400 - 32, 16}})) << "player 1's own box, coloured by character";
    EXPECT_TRUE(at(GFX.Container[2]).empty());
}

TEST_F(HudTest, ModernLivesShowTheBalance)
{
    g_config.modern_lives_system = true;
    render.draws.clear();
    // The last argument picks the form: false draws the balance with coins, true the older counter
    // with the lives icon.
    DrawLives(100, 50, 3, -1234, false);
    const auto coins = at(GFX.Interface[2]);
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_EQ(coins[0].first, 100 - 18);
    // The last coin is 16 pixels to the left of the first, and the tints below show the coins
    // getting brighter in drawing order, in red only for this negative balance.
    EXPECT_EQ(coins[2].first, 100 - 18 - 16);
    std::vector<QzColor> tints;
    for (const RecordedDraw_t& d : render.draws)
        if (d.picture == &GFX.Interface[2])
            tints.push_back(d.color);
    EXPECT_EQ(tints, (std::vector<QzColor>{QzColor(127, 0, 0), QzColor(191, 0, 0), QzColor(255, 0, 0)}));
    EXPECT_TRUE(at(GFX.Interface[1]).empty()) << "no multiplication sign above 99";

    render.draws.clear();
    DrawLives(100, 50, 3, -1234, true);
    EXPECT_EQ(at(GFX.Interface[3]).size(), 1u) << "the legacy counter shows the lives icon";
    EXPECT_EQ(at(GFX.Interface[1]), (Spots{{108, 51}}));
}

TEST_F(HudTest, MedalRowLevels)
{
    g_config.show_medals_counter = true;
    picture(GFX.Medals, 64, 16); // four 16-pixel frames
    picture(GFXEffectBMP[78], 8, 24);
    EffectWidth[78] = 8;
    EffectHeight[78] = 8;
    // Reads the level of each medal back from the frame it was cut from: frames are 16 pixels
    // wide, so a source x of 32 means level 2.
    auto levels = [&]
    {
        std::vector<int> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.picture == &GFX.Medals)
                out.push_back(d.srcX / 16);
        return out;
    };

    render.draws.clear();
    // The medal arguments are bit masks, one bit per medal. 7 sets bits 0 to 2 in both of the last
    // two, so all three medals get level 3.
    DrawMedals(100, 10, true, 3, 0, 0, 7, 7);
    EXPECT_EQ(levels(), (std::vector<int>{3, 3, 3}));
    EXPECT_FALSE(at(GFXEffectBMP[78]).empty()) << "best medals sparkle";

    render.draws.clear();
    // Here 3 covers the first two medals, which get level 2, while 4 is the third medal's bit
    // alone and gives it level 1.
    DrawMedals(100, 10, true, 3, 4, 0, 3, 3);
    EXPECT_EQ(levels(), (std::vector<int>{2, 2, 1})) << "centred: best only when every medal is best";

    render.draws.clear();
    DrawMedals(100, 10, false, 12, 0, 0, 0, 0);
    EXPECT_EQ(levels().size(), 8u) << "at most eight";
    // Without centring the row ends at the given x, so eight medals of 16 pixels start at 100 -
    // 128 = -28.
    EXPECT_EQ(at(GFX.Medals).front().first, 100 - 8 * 16);

    // a checkpoint medal flashes every 32 frames
    CommonFrame = 0;
    render.draws.clear();
    DrawMedals(100, 10, false, 1, 0, 1, 0, 0);
    EXPECT_EQ(levels(), std::vector<int>{2});
    CommonFrame = 32;
    render.draws.clear();
    DrawMedals(100, 10, false, 1, 0, 1, 0, 0);
    EXPECT_EQ(levels(), std::vector<int>{0});
    CommonFrame = 0;
    // TearDown leaves the effect sizes alone, so they are set back here for later tests.
    EffectWidth[78] = EffectHeight[78] = 32;
}
} // namespace
