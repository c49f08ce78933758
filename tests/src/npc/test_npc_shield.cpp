// The shield of character 5 against projectiles, in the first per-type routine.
#include "npc_fixture.h"

#include "npc/npc_behaviour.h"

namespace
{

class Shield : public NPCTest
{
protected:
    // A character-5 player facing right, feet at y 100, right edge at x 24.
    void SetUp() override
    {
        NPCTest::SetUp();
        Player[1].Character = 5;
        Player[1].Location = testBox(0, 46, 24, 54);
        Player[1].Direction = 1;
    }

    // A small projectile whose box spans y .. y + 8 at the shield's x.
    static int shot(int type, double y)
    {
        const int n = awake(23, y, type, -1);
        NPC[n].Location.Width = 8;
        NPC[n].Location.Height = 8;
        return n;
    }
};

} // namespace

TEST_F(Shield, BandInFrontOfThePlayer)
{
    struct Case
    {
        const char* name;
        double y;
        bool ducking;
        bool blocked;
    } cases[] = {
        {"inside the standing band", 60, false, true},
        {"touching its top edge", 40, false, true},
        {"above it", 39, false, false},
        {"below it while standing", 80, false, false},
        {"inside the ducking band", 80, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        Player[1].Ducking = c.ducking;
        const int n = shot(85, c.y);
        SpecialNPC(n);
        EXPECT_EQ(NPC[n].Killed, c.blocked ? 9 : 0);
    }
}

TEST_F(Shield, WhoBlocksAndWhatItLeaves)
{
    // a thrust under way or the fairy form: no shield
    for (int k = 0; k < 2; ++k)
    {
        SetUp();
        if (k == 0)
            Player[1].Char5Counter = 1;
        else
            Player[1].Fairy = true;
        const int n = shot(85, 60);
        SpecialNPC(n);
        EXPECT_EQ(NPC[n].Killed, 0);
    }

    // a player's own fireball passes outside battle mode, and his own in battle mode
    SetUp();
    const int f = shot(13, 60);
    SpecialNPC(f);
    EXPECT_EQ(NPC[f].Killed, 0);
    BattleMode = true;
    NPC[f].SparedPlayer = 1;
    SpecialNPC(f);
    EXPECT_EQ(NPC[f].Killed, 0);
    NPC[f].SparedPlayer = 2;
    SpecialNPC(f);
    EXPECT_EQ(NPC[f].Killed, 3);
    EXPECT_EQ(numEffects, 0); // neither sparks nor smoke
    BattleMode = false;

    // type 133 dies with kill type 3, ten sparks and the smoke
    SetUp();
    const int h = shot(133, 60);
    SpecialNPC(h);
    EXPECT_EQ(NPC[h].Killed, 3);
    EXPECT_EQ(numEffects, 11);
    EXPECT_EQ(rec.sound.played().back(), 85);
}
