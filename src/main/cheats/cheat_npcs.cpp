// Level list: NPCs put into the players' hands and items raining down.
// Nothing is spawned once the NPC array is full (a repeated code would
// otherwise write past it).

#include "main/cheats/cheat_handlers.h"

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "main/cheats/cheat_steps.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"

namespace
{
enum HeldKind
{
    // the NPC carries the egg's contents and the holder's effect
    HeldEgg,
    // the NPC takes the holder's place and section
    HeldAtPlayer,
    // the NPC's section follows its holder's
    HeldCheckSection,
    // both of the above
    HeldAtPlayerCheckSection,
};

// One request to holdNpc. special and frame are read for HeldEgg alone; the other kinds pass
// zeros.
struct HeldNpc_t
{
    int type;
    HeldKind kind;
    int special;
    int frame;
};

enum CheatNpc : int
{
    NpcRocket = 17,
    NpcSpring = 26,
    NpcHammerBro = 29,
    NpcKey = 31,
    NpcLife = 90,
    NpcEgg = 96,
    NpcBomb = 134,
    NpcRainbowShell = 195,
    NpcPow = 241,
    NpcUpTube = 278,
    NpcFireBlock = 279,
};

// Gives each eligible player a new NPC of its own. The carrier link is kept on both sides,
// CarrierPlayer in the NPC and HoldingNPC in the player, and the two must agree.
void holdNpc(const HeldNpc_t& h)
{
    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        // Players who are mounted, dead, coming back or in the middle of an effect are passed
        // over, and the loop goes on to the next one.
        if (p.Mount != 0 || p.Dead || p.TimeToLive != 0 || p.Effect != PlrEffectNone)
            continue;
        const int n = spawnNPC();
        // Slot 0 means no room, so later players could not be served either.
        if (n == 0)
            break;
        NPC_t& npc = NPC[n];
        npc.Type = h.type;
        npc.Location.Width = NPCWidth(h.type);
        npc.Location.Height = NPCHeight(h.type);
        npc.Location.SpeedX = 0;
        npc.Location.SpeedY = 0;
        npc.Active = true;
        npc.TimeLeft = 200;
        npc.CarrierPlayer = static_cast<uint8_t>(A);
        switch (h.kind)
        {
        case HeldEgg:
            npc.Special = h.special;
            npc.Frame = h.frame;
            npc.Effect = 2;
            break;
        case HeldAtPlayer:
        case HeldAtPlayerCheckSection:
            npc.Location.X = p.Location.X;
            npc.Location.Y = p.Location.Y;
            // The section is copied from the player here; the other kind leaves it to
            // CheckSectionNPC below, which needs the position just set.
            if (h.kind == HeldAtPlayer)
                npc.Section = static_cast<uint8_t>(p.Section);
            break;
        case HeldCheckSection:
            break;
        }
        if (h.kind == HeldCheckSection || h.kind == HeldAtPlayerCheckSection)
            CheckSectionNPC(n);
        // Comes after position and size are set, so the layer data matches the finished NPC.
        syncLayers_NPC(n);
        p.HoldingNPC = n;
        p.ForcedHoldTimer = 60;
        PlaySound(Sfx::Grab);
    }
}

// Drops a row of items above every player, dead or not.
void rainDown(int type)
{
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        // Thirty items per player: k runs from -100 to 886 in steps of 34, so X goes from 500 left
        // of the player to 486 right. Items 32 wide leave gaps of 2.
        for (int k = -100; k <= 886; k += 34)
        {
            const int n = spawnNPC();
            // Leaves the inner loop alone; the next player tries again.
            if (n == 0)
                break;
            NPC_t& npc = NPC[n];
            npc.Type = type;
            npc.Location.X = p.Location.X - 400 + k;
            npc.Location.Y = p.Location.Y - 600;
            npc.Location.Width = 32;
            npc.Location.Height = 32;
            npc.DontMove = true;
            npc.Active = true;
            npc.TimeLeft = 200;
            npc.Section = static_cast<uint8_t>(p.Section);
            syncLayers_NPC(n);
        }
    }
    PlaySound(Sfx::Transform);
}
} // namespace

// The egg handlers differ in two numbers: special, here 95, and the frame that gives the egg its
// look, here 0.
void greenEgg()
{
    holdNpc({NpcEgg, HeldEgg, 95, 0});
}

void blueEgg()
{
    holdNpc({NpcEgg, HeldEgg, 98, 1});
}

void yellowEgg()
{
    holdNpc({NpcEgg, HeldEgg, 99, 2});
}

void redEgg()
{
    holdNpc({NpcEgg, HeldEgg, 100, 3});
}

void blackEgg()
{
    holdNpc({NpcEgg, HeldEgg, 148, 4});
}

void purpleEgg()
{
    holdNpc({NpcEgg, HeldEgg, 149, 5});
}

void pinkEgg()
{
    holdNpc({NpcEgg, HeldEgg, 150, 6});
}

void coldEgg()
{
    // kept: the cold egg shows the pink egg's frame
    holdNpc({NpcEgg, HeldEgg, 228, 6});
}

// Uses the egg path for its effect value, with contents and frame both 0; position and section are
// not set by holdNpc.
void rainbowRider()
{
    holdNpc({NpcRainbowShell, HeldEgg, 0, 0});
}

void hammerInMyPants()
{
    holdNpc({NpcHammerBro, HeldAtPlayer, 0, 0});
}

void powHammer()
{
    holdNpc({NpcPow, HeldAtPlayer, 0, 0});
}

void upAndOut()
{
    holdNpc({NpcUpTube, HeldAtPlayer, 0, 0});
}

void hellFire()
{
    holdNpc({NpcFireBlock, HeldAtPlayer, 0, 0});
}

// The one handler that takes both the player's place and a section check.
void bombsAway()
{
    holdNpc({NpcBomb, HeldAtPlayerCheckSection, 0, 0});
}

void fireMissiles()
{
    holdNpc({NpcRocket, HeldCheckSection, 0, 0});
}

void boingyBoing()
{
    holdNpc({NpcSpring, HeldCheckSection, 0, 0});
}

void carKeys()
{
    holdNpc({NpcKey, HeldCheckSection, 0, 0});
}

// Rains the same NPC type that bombsAway puts into the hands.
void dontTypeThis()
{
    rainDown(NpcBomb);
}

void itsRainingMen()
{
    rainDown(NpcLife);
}
