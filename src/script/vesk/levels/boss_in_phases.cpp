// A boss in five phases: it hovers and slams, flees as a missile, and chases
// as a ghost; the player is hurt through an NPC of type 260 that is moved
// onto the player.

#include <algorithm>
#include <cmath>

#include "globals/globals.h"
#include "globals/npc_types.h"
#include "script/vesk/helpers.h"
#include "script/vesk/levels/levels.h"

namespace
{
constexpr int c_bossType = NpcType::StillItem;
constexpr int c_storedType = NpcType::Coin;
constexpr int c_hurtType = NpcType::Circler;
constexpr int c_prizeType = NpcType::ExitOrb;

// Player X positions that start the missile and ghost phases, each with the boss X used there: 256
// to the left of the first line, 64 to the left of the second.
constexpr double c_missileAt = -194620;
constexpr double c_missileX = -194876;
constexpr double c_ghostAt = -188792;
constexpr double c_ghostX = -188856;

int phase = 0;
int freeze_timer = 0;
int win_timer = 100;
NPC_t* hurt_npc = nullptr;
NPC_t* boss_npc1 = nullptr;
NPC_t* boss_npc2 = nullptr;
// The script's own position of the boss. It is read from the NPC once and afterwards written to it
// each frame, so whatever else moves the NPC does not last.
double boss_x = 0;
double boss_y = 0;
double storage_x = 0;
double storage_y = 0;
double hover_hspeed = 0;
double hover_vspeed = 0;
double hover_height = 0;
double hover_bottom = 0;
double missile_direction = 0;
double missile_hspeed = 0;
double missile_vspeed = 0;
double missile_top = 0;
double missile_bottom = 0;
int missile_fuel = 0;
double ghost_hspeed = 0;
double ghost_vspeed = 0;
double ghost_ferocity = 1.0;
Player_t* demo = nullptr;
bool init_doonce = false;

double clamp(double v, double lo, double hi)
{
    return std::min(hi, std::max(lo, v));
}

// The signed difference a - b in whole degrees, wrapped to -180..179. For 10 and 350, d is -340,
// then 200 after adding 540, and the result is 20 rather than -340.
int angleDifference(double a, double b)
{
    const int d = scriptToInt(a) - scriptToInt(b);
    return ((d % 360) + 540) % 360 - 180;
}

// A remembered NPC still of its type, else the first one of it (or null).
NPC_t* keep(NPC_t* n, int type)
{
    if (n && n->Type == type)
        return n;
    return VeskLevels::FindNPC(type);
}

// Only Y has to change, because Frame has already put this NPC at the player's X, 128 above. The
// next frame lifts it off again.
void hurtPlayer(const Player_t& p)
{
    if (hurt_npc)
        VeskLevels::MoveNPC(*hurt_npc, hurt_npc->Location.X, p.Location.Y);
}

// Called last in the hover and slam phases, so it overrides a phase change made earlier in the
// same frame.
void passedToMissile(const Player_t& p)
{
    if (p.Location.X >= c_missileAt)
    {
        freeze_timer = 150;
        phase = 3;
    }
}

void hoverPhase(const Player_t& p)
{
    hover_hspeed += 0.001 * (p.Location.X - boss_x);
    // Sideways speed builds up only within about 7 units of the hover height. While the boss is
    // still climbing back it stays at 0, and no slam can start.
    if (std::abs(scriptToInt(hover_height - boss_y)) > 7)
        hover_hspeed = 0;
    else
    {
        hover_hspeed = clamp(hover_hspeed, -9, 9);
        if (VeskLevels::TriggerBox(p, boss_x, boss_y + 64, boss_x + 64, boss_y + 512))
            phase = 2;
    }
    // Moves at 6 per frame while more than 60 units away, then slows in proportion to the distance
    // left.
    hover_vspeed = clamp(0.1 * (hover_height - boss_y), -6, 6);
    if (freeze_timer > 0)
    {
        freeze_timer--;
        hover_vspeed = 0;
    }
    boss_x += hover_hspeed;
    boss_y += hover_vspeed;
    boss_npc1->Frame = 2;
    if (VeskLevels::TriggerBox(p, boss_x + 10, boss_y, boss_x + 54, boss_y + 64))
        hurtPlayer(p);
    passedToMissile(p);
}

void slamPhase(const Player_t& p)
{
    hover_hspeed *= 0.9;
    // A player who is not below the boss's top makes the sideways drift die out faster, at 0.81
    // per frame instead of 0.9.
    if (!(p.Location.Y > boss_y))
        hover_hspeed *= 0.9;
    hover_vspeed = clamp(hover_vspeed + 0.05 * (hover_bottom - boss_y), -8, 8);
    boss_x += hover_hspeed;
    boss_y += hover_vspeed;
    boss_npc1->Frame = 1;
    if (VeskLevels::TriggerBox(p, boss_x + 10, boss_y, boss_x + 54, boss_y + 64))
        hurtPlayer(p);
    // The summed speed carries the boss to the bottom line; it then rests 22 frames before
    // hoverPhase lifts it again.
    if (boss_y >= hover_bottom)
    {
        freeze_timer = 22;
        phase = 1;
    }
    passedToMissile(p);
}

void missilePhase(const Player_t& p)
{
    const double pcx = p.Location.X + p.Location.Width / 2;
    const double pcy = p.Location.Y + p.Location.Height / 2;
    // This angle points away from the player, and the heading below turns away from it, hence
    // towards the player. With the player level on the right, target is 180; a heading of 90 gives
    // a difference of -90 and turns by -1.35 towards 0, which is rightwards.
    const double target = std::atan2(pcy - (boss_y + 32), (boss_x + 32) - pcx) * 180.0 / M_PI;
    missile_direction += 0.015 * angleDifference(missile_direction, target);
    missile_direction = std::fmod(missile_direction, 360.0);
    if (missile_direction < 0)
        missile_direction += 360.0;
    // Eight headings, each centred on a multiple of 45 degrees, give frames 3 to 10. The remainder
    // brings 350 degrees (rounded to 8) back to frame 3.
    boss_npc1->Frame = (scriptToInt(std::floor(missile_direction / 45 + 0.5)) % 8) + 3;

    const double h = missile_direction * M_PI / 180.0;
    missile_hspeed = clamp((missile_hspeed + 0.25 * std::cos(h)) * 0.975, -15, 15);
    missile_vspeed = clamp((missile_vspeed - 0.25 * std::sin(h)) * 0.975, -15, 15);
    if (freeze_timer > 0)
    {
        freeze_timer--;
        missile_hspeed = 0;
        missile_vspeed = 0;
        // Each frozen frame refills the fuel, so a full run of 600 frames starts when the freeze
        // ends. Once it is used up, the next stop waits until the player is clear of the box 100
        // units around the boss.
        missile_fuel = 600;
    }
    else
    {
        missile_fuel--;
        if (missile_fuel <= 0 &&
            !VeskLevels::TriggerBox(p, boss_x - 100, boss_y - 100, boss_x + 164, boss_y + 164))
            freeze_timer = 110;
    }
    boss_x = clamp(boss_x + missile_hspeed, p.Location.X - 464, p.Location.X + 464);
    boss_y = clamp(boss_y + missile_vspeed, missile_top, missile_bottom);
    if (VeskLevels::TriggerBox(p, boss_x + 18, boss_y + 18, boss_x + 46, boss_y + 46))
        hurtPlayer(p);
    if (p.Location.X >= c_ghostAt)
    {
        if (boss_x > c_ghostX)
            boss_x = c_ghostX;
        freeze_timer = 150;
        phase = 4;
    }
}

void ghostPhase(const Player_t& p)
{
    if (freeze_timer > 0)
        freeze_timer--;
    else
    {
        const double f = ghost_ferocity;
        ghost_hspeed = clamp(ghost_hspeed + 0.001 * (p.Location.X - boss_x) * f, -7 * f, 7 * f);
        ghost_vspeed = clamp(ghost_vspeed + 0.001 * (p.Location.Y - boss_y) * f, -0.5 * f, 0.5 * f);
        boss_x += ghost_hspeed;
        boss_y += ghost_vspeed;
        // Both the pull and the speed limits scale with this, so the chase hardens with time: 5000
        // moving frames raise it from 1 to 2 and the sideways limit from 7 to 14.
        ghost_ferocity += 0.0002;
    }
    // Applied during the freeze too, so a player running ahead drags the boss along.
    boss_x = clamp(boss_x, p.Location.X - 512, p.Location.X + 464);
}
} // namespace

namespace VeskLevels
{
namespace BossInPhases
{

void Init()
{
    // The NPCs and the heights derived from them are looked up by the first Frame call that finds
    // all three; the pointers are cleared so that none is kept from an earlier run.
    init_doonce = false;
    phase = 0;
    win_timer = 100;
    freeze_timer = 0;
    hover_hspeed = hover_vspeed = 0;
    missile_hspeed = missile_vspeed = 0;
    ghost_hspeed = ghost_vspeed = 0;
    missile_direction = 0;
    ghost_ferocity = 1.0;
    boss_npc1 = boss_npc2 = hurt_npc = nullptr;
}

void Frame()
{
    Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    demo = p;
    p->Character = 1;

    if (init_doonce)
    {
        // The fight ends when no NPC of this type is left, whatever the phase, so this test comes
        // before the other two NPCs are needed.
        boss_npc2 = keep(boss_npc2, c_storedType);
        if (!boss_npc2)
        {
            // the boss is gone: after a while the prize follows the player
            if (win_timer > 0)
                win_timer--;
            else if (NPC_t* prize = FindNPC(c_prizeType))
                MoveNPC(*prize, p->Location.X, p->Location.Y);
            return;
        }
    }
    else
    {
        boss_npc1 = FindNPC(c_bossType);
        boss_npc2 = FindNPC(c_storedType);
        hurt_npc = FindNPC(c_hurtType);
        // a level that only shares the name has not got them: nothing runs
        if (!boss_npc1 || !boss_npc2 || !hurt_npc)
            return;
        boss_x = boss_npc1->Location.X;
        boss_y = boss_npc1->Location.Y;
        storage_x = boss_npc2->Location.X;
        storage_y = boss_npc2->Location.Y;
        hover_height = boss_y - 368;
        hover_bottom = boss_y + 128;
        missile_bottom = boss_y + 180;
        missile_top = boss_y - 464;
        init_doonce = true;
    }

    boss_npc1 = keep(boss_npc1, c_bossType);
    hurt_npc = keep(hurt_npc, c_hurtType);
    if (!boss_npc1 || !hurt_npc)
        return;

    MoveNPC(*hurt_npc, p->Location.X, p->Location.Y - 128);

    switch (phase)
    {
    case 0:
        boss_npc1->Frame = 0;
        if (p->Location.X > boss_x + 128)
        {
            freeze_timer = 45;
            phase = 1;
        }
        // Tested second so that it wins over the hover start: a player already past the line goes
        // straight to the missile phase.
        if (p->Location.X >= c_missileAt)
        {
            phase = 3;
            boss_x = c_missileX;
            boss_y -= 256;
        }
        break;
    case 1:
        hoverPhase(*p);
        break;
    case 2:
        slamPhase(*p);
        break;
    case 3:
        missilePhase(*p);
        break;
    default:
        ghostPhase(*p);
        break;
    }

    // The two NPCs trade places: up to phase 3 the first stands at the boss position and the
    // second in storage, and in the ghost phase it is the other way round.
    if (phase <= 3)
    {
        MoveNPC(*boss_npc1, boss_x, boss_y);
        MoveNPC(*boss_npc2, storage_x, storage_y);
    }
    else
    {
        MoveNPC(*boss_npc1, storage_x, storage_y);
        MoveNPC(*boss_npc2, boss_x, boss_y);
    }
}

} // namespace BossInPhases
} // namespace VeskLevels
