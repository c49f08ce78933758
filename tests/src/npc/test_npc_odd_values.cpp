// Every NPC type with any value a level file can put in its special fields
// (negative, far past any index or type, the ends of the int range): frames of
// the frame pass, every kind of hit from every kind of party and a player of
// each character landing on it must neither read outside the arrays nor
// overflow. The sanitizers and the checked arrays turn either into a failure.
#include "npc_fixture.h"

#include <climits>

#include "globals/rand.h"
#include "main/level_file/level_load.h"
#include "npc/npc_hit.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "player/player_update.h"

namespace
{

class NPCOddValues : public NPCTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        NPCTest::SetUp();
        seedRandom(11);
        StopHit = 0;
        for (int x = -320; x <= 320; x += 32)
            addBlock(x, 32);
        Player[1].Location = testBox(-100, 2, 24, 30);
        Player[1].Character = 1;
        Player[1].State = 2;
    }

    // An NPC of the type awake on the floor near the player, facing the sign
    // of v, with v in the special fields its file sets.
    static int odd(int type, int v)
    {
        const int n = awake(0, 0, type, v > 0 ? 1 : (v < 0 ? -1 : 0));
        NPC_t& npc = NPC[n];
        npc.Location.Width = npc->Width;
        npc.Location.Height = npc->Height;
        npc.Location.Y = 32 - npc.Location.Height;
        if (takesSpecialFromFile(type))
            npc.Special = npc.LoadedSpecial = v;
        if (type == 288 || type == 289 || type == 91)
            npc.Special2 = npc.LoadedSpecial2 = v;
        treeNPCUpdate(n);
        NPCQueues::update(n);
        return n;
    }
};

constexpr int c_values[] = {INT_MIN, -100000, -1, 0, 1, 2, 3, 5, 301, 5001, 100000, INT_MAX};

TEST_P(NPCOddValues, FramesAndHitsStayInsideTheArrays)
{
    const int type = GetParam();
    const bool filled = takesSpecialFromFile(type) || type == 288 || type == 289 || type == 91;
    for (const int v : c_values)
    {
        // a type whose file sets no special field differs only by its direction
        if (!filled && v != -1 && v != 0 && v != 1)
            continue;
        SCOPED_TRACE(testing::Message() << "type " << type << ", special values " << v);
        SetUp();
        const int A = odd(type, v);
        const int other = odd(13, v);
        for (int f = 0; f < 12; ++f)
            UpdateNPCs();
        for (int B = 1; B <= 10; ++B)
        {
            for (const HitParty_t by :
                 {HitParty_t::none(), HitParty_t::player(1), HitParty_t::player(2),
                  HitParty_t::player(numPlayers + 1), HitParty_t::npc(0), HitParty_t::npc(other),
                  HitParty_t::npc(A), HitParty_t::block(0), HitParty_t::block(1)})
            {
                if (A > numNPCs)
                    break;
                StopHit = 0;
                NPCHitBy(A, B, by);
            }
        }
        for (int f = 0; f < 4; ++f)
            UpdateNPCs();

        // a player of each character lands on it, grabs, strikes and jumps
        for (int character = 1; character <= 5; ++character)
        {
            SetUp();
            const int B = odd(type, v);
            Player_t& p = Player[1];
            p.Character = character;
            p.Location = testBox(NPC[B].Location.X, NPC[B].Location.Y - 40, 24, 30, 0, 4);
            for (int f = 0; f < 30; ++f)
            {
                p.Controls.Run = f % 3 != 0;
                p.Controls.Jump = f % 7 == 0;
                p.Controls.Down = f % 11 == 0;
                p.Controls.Right = f > 15;
                UpdateNPCs();
                UpdatePlayer();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, NPCOddValues, ::testing::Range(1, maxNPCTypes + 1));

} // namespace
