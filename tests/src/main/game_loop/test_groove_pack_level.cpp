// The default pack's Groove Meadow, played through the level frame: its
// sections name the pack's module, MIDI file and chip stream with their
// groove tracks, and the player can ride the mount creature there, which asks
// the music for the groove.

#include "game_loop_fixture.h"

#include <algorithm>

namespace
{

class GroovePackLevel : public GameLoopTest
{
protected:
    void SetUp() override
    {
        GameLoopTest::SetUp();
        testPlayer[1].Character = 1;
        ASSERT_TRUE(startLevelRun(std::string(VELTRANE_PACK_SOURCE) + "/levels/groove-meadow.lvlx", 1))
            << MessageText;
    }
};

TEST_F(GroovePackLevel, TheSectionsPlayTheGrooveMusicAndTheMountCanBeRidden)
{
    EXPECT_EQ(bgMusic[0], 24);
    EXPECT_EQ(CustomMusic[0], "groove-meadow/meadow.mod|sm=3");
    EXPECT_EQ(bgMusic[1], 24);
    EXPECT_EQ(CustomMusic[1], "groove-meadow/meadow.mid|sm=9");
    EXPECT_EQ(bgMusic[2], 24);
    EXPECT_EQ(CustomMusic[2], "groove-meadow/meadow.vgm");

    // run at the mount creature, jump, and steer onto its back
    sound.calls.clear();
    int jumpedAt = -1;
    for (int f = 0; f < 400 && Player[1].Mount != 3 && LivingPlayers(); ++f)
    {
        const Location_t& p = Player[1].Location;
        const Location_t& m = NPC[1].Location;
        const double offset = (m.X + m.Width / 2) - (p.X + p.Width / 2);
        if (jumpedAt < 0 && offset < 120)
            jumpedAt = f;
        s_held[1].Right = offset > 2;
        s_held[1].Left = offset < -2;
        s_held[1].Jump = jumpedAt >= 0 && f - jumpedAt < 20;
        GameLoop();
    }
    EXPECT_EQ(Player[1].Mount, 3) << "the player rides the mount creature";
    EXPECT_TRUE(std::any_of(sound.calls.begin(), sound.calls.end(),
                            [](const SoundCall_t& c) { return c.kind == SoundCall_t::UpdateSkelbMusic; }))
        << "mounting asks the music for the groove";
}

} // namespace
