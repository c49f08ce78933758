// Every character on every mount kind, driven by pseudo-random buttons among
// walkers, shells, items and coins, with the frame pass of NPCs and players:
// the tongue, the mouth, spitting, pounding, dismounting, the vehicle and
// wings must never read outside the arrays.
#include "mount_world.h"

#include "globals/rand.h"
#include "npc/npc_update.h"
#include "player/player.h"
#include "player/player_update.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

struct Ride
{
    int mount, kind;
};

class MountSweep : public MountWorld
{
protected:
    // Player 1 afresh on the ride, standing on the floor.
    Player_t& ridePlayer(int character, Ride r)
    {
        numPlayers = 0;
        Player_t& p = addPlayer(character, 2, 0, 0);
        p.Mount = r.mount;
        p.MountType = r.kind;
        PlayerClampToTables(p);
        if (p.Mount == 3)
            SkelbHeight(1);
        if (p.Mount == 2)
            p.Location.Y -= 100;
        return p;
    }

    // Walkers, shells, items and coins in a row near the player, kept awake.
    void refill()
    {
        static const int types[] = {1,  5,  9,   10,  13,  14,  22,  33,  34,  45, 49,
                                    91, 96, 113, 158, 169, 195, 237, 241, 263, 283};
        int x = -300;
        for (const int t : types)
        {
            if (numNPCs >= 60)
                break;
            const int n = addNPC(t, x, -32);
            NPC[n].Location.Width = NPC[n]->Width;
            NPC[n].Location.Height = NPC[n]->Height;
            NPC[n].Location.Y = -NPC[n].Location.Height;
            NPCQueues::update(n);
            x += 30;
        }
    }
};

TEST_F(MountSweep, RandomButtonsOnEveryMountStayInsideTheArrays)
{
    const Ride rides[] = {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {3, 1}, {3, 2},
                          {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}};
    const bool trace = std::getenv("MOUNT_SWEEP_TRACE") != nullptr;
    for (int character = 1; character <= 5; ++character)
    {
        for (const Ride r : rides)
        {
            SCOPED_TRACE(testing::Message()
                         << "character " << character << ", mount " << r.mount << " kind " << r.kind);
            SetUp();
            seedRandom(character * 31 + r.mount * 7 + r.kind);
            for (int x = -640; x <= 640; x += 32)
                addBlock(1, x, 0);
            ridePlayer(character, r);
            int mouthFrames = 0, mountedFrames = 0;
            for (int f = 0; f < 300; ++f)
            {
                if (f % 80 == 0)
                    refill();
                for (int i = 1; i <= numNPCs; ++i)
                    NPC[i].TimeLeft = 100;
                if (Player[1].Dead || Player[1].TimeToLive > 0 || Player[1].Location.Y > 200)
                    ridePlayer(character, r);
                // dismounting buttons are rare, so most frames are ridden
                Controls_t& c = Player[1].Controls;
                const int bits = iRand(256);
                c.Left = bits & 1;
                c.Right = (bits & 2) && !(bits & 1);
                c.Up = (bits & 4) && iRand(4) == 0;
                c.Down = (bits & 8) && iRand(4) == 0;
                c.Jump = bits & 16;
                c.AltJump = (bits & 32) && iRand(40) == 0;
                c.Run = bits & 64;
                c.AltRun = bits & 128;
                UpdateNPCs();
                UpdatePlayer();
                mouthFrames += Player[1].MouthNPC != 0;
                mountedFrames += Player[1].Mount != 0;
            }
            if (trace)
                std::printf("character %d mount %d kind %d: %d frames mounted, %d with a mouthful, %d NPCs\n",
                            character, r.mount, r.kind, mountedFrames, mouthFrames, numNPCs);
        }
    }
}

} // namespace
