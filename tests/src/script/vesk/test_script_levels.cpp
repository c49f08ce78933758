// The built-in level scripts, run by the level file's name.
#include "script_fixture.h"

#include "script/vesk/level_codes.h"

namespace
{
// Runs the level scripts one game frame at a time and compares what they leave in the global
// player, NPC and layer arrays. A test places the objects its script works on, calls start() with
// a level file name, then alternates frame() with reads of the arrays. Where loading itself
// changes the player, the values are set before start(). Index numbers matter: addNPC() and
// addLayer() fill the arrays in call order, and the expectations use those positions.
class ScriptLevels : public ScriptTest
{
protected:
    // FileNameFull has to be set before veskLoad(), which picks the script by that name.
    void start(const char* fileName)
    {
        FileNameFull = fileName;
        veskLoad();
    }

    static int effectOps()
    {
        // The cast gives null for other operations, so each one adds 0 or 1. The queue is only
        // read, nothing is drawn.
        int n = 0;
        for (const RenderOp* op : Renderer::Get().Queue())
            n += dynamic_cast<const RenderEffectOp*>(op) != nullptr;
        return n;
    }
};
} // namespace

TEST_F(ScriptLevels, DoubleTapOfDownSwitchesTheCharacter)
{
    start("script-double-tap-switch.lvl");
    Player_t& p = Player[1];
    p.Character = 1;
    // held: no switch
    p.Controls.Down = true;
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(p.Character, 1);
    // released, then pressed within 9 frames: one switch
    p.Controls.Down = false;
    frame();
    frame();
    p.Controls.Down = true;
    frame();
    EXPECT_EQ(p.Character, 2);
    // a third quick tap right after switches only after 9 more frames
    p.Controls.Down = false;
    frame();
    p.Controls.Down = true;
    frame();
    EXPECT_EQ(p.Character, 2);
    p.Controls.Down = false;
    for (int i = 0; i < 3; ++i)
        frame();
    p.Controls.Down = true;
    frame();
    EXPECT_EQ(p.Character, 3);
}

TEST_F(ScriptLevels, TheComboLimitStartsHigherAtEachOverflow)
{
    addNPC(0, 0, 0, 195);
    start("script-combo-limit.lvl");
    std::vector<int> after;
    for (int i = 0; i < 4; ++i)
    {
        // The combo is forced back to 9 before each frame, so what the frame leaves is the restart
        // value: 2, then 4, then 6, where it stops climbing.
        NPC[1].ScoreCombo = 9;
        frame();
        after.push_back(NPC[1].ScoreCombo);
    }
    EXPECT_EQ(after, (std::vector<int>{2, 4, 6, 6}));
}

TEST_F(ScriptLevels, TheBossIsFollowedByThePrizeOnceItIsGone)
{
    // the module's phases are laid out far to the left
    Player[1].Location.X = -199900;
    // Added in this order they become NPC[1] to NPC[4]: the boss, the stored NPC, the hurting NPC
    // and the prize.
    addNPC(-199500, 200, 0, 151);
    addNPC(-199000, 200, 0, 10);
    addNPC(0, 0, 0, 260);
    addNPC(3000, 200, 0, 16);
    start("script-boss-in-phases.lvl");
    frame();
    EXPECT_EQ(NPC[1].Location.X, -199500) << "phase 0 keeps the boss in place";
    EXPECT_EQ(NPC[2].Location.X, -199000);
    EXPECT_EQ(NPC[3].Location.X, Player[1].Location.X) << "the hurting NPC follows the player";

    // the stored NPC goes: 100 frames later the prize follows the player
    NPC[2].Type = 1;
    // The wait is checked from both sides: after 100 frames the prize is still at 3000, and the
    // next one moves it.
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_EQ(NPC[4].Location.X, 3000);
    frame();
    EXPECT_EQ(NPC[4].Location.X, Player[1].Location.X);
}

TEST_F(ScriptLevels, ModulesWithoutTheirObjectsDoNothing)
{
    const Player_t before = Player[1];
    for (const char* name : {"script-boss-in-phases.lvl", "script-flying-level.lvl", "script-rising-lava.lvl",
                             "script-doughnut-battle.lvl", "script-combo-limit.lvl"})
    {
        start(name);
        for (int i = 0; i < 5; ++i)
            frame();
        EXPECT_EQ(Player[1].Location.SpeedX, before.Location.SpeedX) << name;
        EXPECT_EQ(Player[1].Location.SpeedY, before.Location.SpeedY) << name;
    }
    // a name that differs only in letter case has no script
    Player[1].Character = 3;
    start("Script-Boss-In-Phases.lvl");
    frame();
    EXPECT_EQ(Player[1].Character, 3);
}

TEST_F(ScriptLevels, TheFlyingLevelStartsWhenItsLayerMoves)
{
    addLayer("one");
    addLayer("two");
    addLayer("three");
    ASSERT_GE(numLayers, 4);
    start("script-flying-level.lvl");
    Player[1].Character = 2;
    frame();
    EXPECT_EQ(Player[1].Character, 1);
    // A vertical speed on Layer[3] is the trigger. The frame before it turned character 2 into 1,
    // the one after it gives 5.
    Layer[3].SpeedY = 1;
    frame();
    EXPECT_EQ(Player[1].Character, 5);
    EXPECT_EQ(Player[1].State, 6);
    EXPECT_LT(Player[1].Location.SpeedY, 0);
    EXPECT_LT(Layer[0].SpeedX, 0);
}

TEST_F(ScriptLevels, TheRisingLavaSwingsItsSprings)
{
    // The highest layer read below is Layer[9], so at least ten must exist.
    while (numLayers < 10)
        addLayer("layer");
    start("script-rising-lava.lvl");
    frame();
    // Without this check, two resting layers would pass the opposite-speed comparison, as 0 equals
    // -0.
    EXPECT_NE(Layer[4].SpeedY, 0);
    EXPECT_EQ(Layer[6].SpeedY, -Layer[4].SpeedY);
    EXPECT_EQ(Layer[9].SpeedX, -Layer[5].SpeedX);
    // standing on something slippery starts the lava
    Player[1].Slippery = true;
    frame();
    EXPECT_LT(Layer[3].SpeedY, 0);
}

TEST_F(ScriptLevels, DoughnutsHurtThroughTheHurtingNPCAndBackAway)
{
    addNPC(0, 0, 0, 260);
    addNPC(Player[1].Location.X + 40, Player[1].Location.Y, 0, 210);
    start("script-doughnut-battle.lvl");
    frame();
    EXPECT_GT(NPC[2].Location.X, Player[1].Location.X + 40) << "the first frame's grace pushes it away";
    // a doughnut whose inner box meets the player
    NPC[2].Location.X = Player[1].Location.X - 12;
    NPC[2].Location.Y = Player[1].Location.Y - 14;
    frame();
    frame();
    EXPECT_EQ(NPC[1].Location.Y, Player[1].Location.Y) << "the hurting NPC sits on the player";
}

TEST_F(ScriptLevels, TheScreenGlowQueuesAnEffectAfterASecond)
{
    // Set before start(), because loading alone must bring them to 2 and 0; no frame has run when
    // they are read.
    Player[1].State = 5;
    Player[1].Mount = 1;
    start("script-screen-glow.lvl");
    EXPECT_EQ(Player[1].State, 2);
    EXPECT_EQ(Player[1].Mount, 0);
    // Sixty frames queue nothing; the 61st queues one effect.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(effectOps(), 0);
    frame();
    EXPECT_EQ(effectOps(), 1);
    gAutoMan.variables["GLOW_QUIET"] = 1;
    frame();
    EXPECT_EQ(effectOps(), 0);

    int count = 0;
    veskLevelKeys(count);
    // Seven matches the number of distinct level file names the tests here start scripts with.
    EXPECT_EQ(count, 7);
}
