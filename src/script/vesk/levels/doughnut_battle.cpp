// A doughnut battle: doughnuts (NPC type 210) that touch player 1 hurt it
// through an NPC of type 260 moved onto the player, then a grace time pushes
// them away.

#include <cmath>
#include <vector>

#include "globals/globals.h"
#include "globals/npc_types.h"
#include "script/vesk/helpers.h"
#include "script/vesk/levels/levels.h"

namespace
{
constexpr int c_hurtType = NpcType::Circler;
constexpr int c_doughnutType = NpcType::WaitingShot;

int throw_timer = 0;
// Counts down to -1, not 0, so a value of 120 gives 121 frames of pushing.
int grace_timer = 0;
int hurt_timer = 0;
Player_t* demo = nullptr;
std::vector<NPC_t*> doughnuts;
bool init_doonce = false;
} // namespace

namespace VeskLevels
{
namespace DoughnutBattle
{

void Init()
{
    init_doonce = false;
}

void Frame()
{
    Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    if (!init_doonce)
    {
        init_doonce = true;
        hurt_timer = 0;
        throw_timer = 0;
        demo = p;
    }

    NPC_t* hurt = FindNPC(c_hurtType);
    if (!hurt)
        return;
    const Location_t& pl = p->Location;
    // The hurting NPC stays on the player for 3 frames after a hit and otherwise waits 128 above.
    // A hit is found further down, so it takes effect from the next frame.
    if (hurt_timer > 0)
    {
        MoveNPC(*hurt, pl.X, pl.Y);
        hurt_timer--;
    }
    else
        MoveNPC(*hurt, pl.X, pl.Y - 128);

    doughnuts.clear();
    NpcF::FindAll(c_doughnutType, -1, doughnuts);

    // Holding any NPC suspends the touch test, which resumes on the 30th frame after the release.
    if (p->HoldingNPC > 0)
        throw_timer = 30;

    if (grace_timer >= 0)
    {
        for (NPC_t* d : doughnuts)
        {
            const double dx = d->Location.X - pl.X;
            const double dy = d->Location.Y - pl.Y;
            const double len = std::sqrt(dx * dx + dy * dy);
            // A doughnut exactly at the player's position has no direction to be pushed in, and
            // dividing by len would fail.
            if (len == 0)
                continue;
            // Moves 15 units straight away from the player: dx 30 and dy 40 give len 50 and a step
            // of 9 and 12.
            MoveNPC(*d, d->Location.X + 15 * dx / len, d->Location.Y + 15 * dy / len);
        }
        grace_timer--;
    }
    else if (throw_timer < 1)
    {
        for (NPC_t* d : doughnuts)
        {
            if (d->Hidden)
                continue;
            const Location_t& l = d->Location;
            // Only a core of 4.2 by 4.8 inside the doughnut counts, so brushing its edge does no
            // harm.
            if (TriggerBox(*p, l.X + 11.76, l.Y + 13.44, l.X + 15.96, l.Y + 18.24))
            {
                hurt_timer = 3;
                grace_timer = 120;
            }
        }
    }

    if (throw_timer > 0)
        throw_timer--;
}

} // namespace DoughnutBattle
} // namespace VeskLevels
