// Leaving a mount: the boot, the flying vehicle or the mount creature stays
// behind as an NPC that can be mounted again, and the player jumps away.

#include "globals/npc_types.h"
#include "player/player.h"
#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

#include <cmath>

namespace
{

int bootNPCType(int mountType)
{
    // A kind outside the three boots (a bad save or script value) is taken
    // as the first instead of reading past the table.
    static const int types[3] = {NpcType::Boot1, NpcType::Boot2, NpcType::Boot3};
    if (mountType < 1 || mountType > 3)
        return types[0];
    return types[mountType - 1];
}

void dismountJump(Player_t& p, double boost)
{
    p.Location.SpeedY = Physics.JumpSpeed - boost;
    p.JumpForce = Physics.JumpFrames + (p.Character == 2 ? 3 : 0) - (p.SpinJump ? 6 : 0);
}

// The mount left behind, 32 by 32 at the rider's feet, spared from hurting its
// rider for a few frames.
NPC_t& leaveMount(int n, const Player_t& p, int A, int type)
{
    const Location_t& l = p.Location;
    NPC_t& m = NPC[n];
    m.Location.Width = 32;
    m.Location.Height = 32;
    m.Location.Y = l.Y + l.Height - 32;
    m.Location.X = std::floor(l.X + l.Width / 2 - 16);
    m.Direction = p.Direction;
    m.Active = true;
    m.TimeLeft = 100;
    m.Type = type;
    m.SpareTimer = 10;
    m.SparedPlayer = static_cast<uint8_t>(A);
    return m;
}

void dismountBoot(int A, double boost)
{
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    if (p.Wet <= 0 || p.SwimExitTimer != 0)
        UnDuck(p);
    p.JumpReleased = false;
    PlaySoundSpatial(Sfx::Jump, l);
    PlaySoundSpatial(Sfx::Dismount, l);
    dismountJump(p, boost);
    p.Mount = 0;
    p.StandingOnNPC = 0;

    const int n = spawnNPC();
    p.FlightTimer = 0;
    p.RunCharge = 0;
    p.MayFly = false;
    p.Flying = false;
    if (n > 0)
    {
        NPC_t& m = leaveMount(n, p, A, bootNPCType(p.MountType));
        m.Location.SpeedY = 1;
        // kept: the ridden NPC was forgotten just above, so this reads the
        // scratch record 0 rather than the NPC the player stood on
        m.Location.SpeedX = (l.SpeedX - NPC[p.StandingOnNPC].Location.SpeedX) * 0.8;
        if (g_config.fix_npc_camera_logic)
            m.Section = static_cast<uint8_t>(p.Section);
        syncLayers_NPC(n);
    }

    const double h = Physics.HitboxHeight[p.Character][p.State];
    l.Y += l.Height - h;
    l.Height = h;
}

void dismountVehicle(int A, double boost)
{
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    p.JumpReleased = false;
    PlaySoundSpatial(Sfx::Jump, l);
    PlaySoundSpatial(Sfx::Dismount, l);
    dismountJump(p, boost);
    p.Mount = 0;

    // The vehicle starts from a fresh record: the slot may hold whatever an
    // earlier NPC there left behind.
    const int n = spawnNPC();
    const double vehicleY = std::floor(l.Y);
    if (n > 0)
    {
        NPC_t& v = leaveMount(n, p, A, 56);
        v.Frame = (p.Direction == 1 ? 4 : 0) + SpecialFrame[2];
        v.Location = newLoc(std::floor(l.X), vehicleY, 128, 128);
        syncLayers_NPC(n);
    }

    l.SpeedY = Physics.JumpSpeed - boost;
    const int w = Physics.HitboxWidth[p.Character][p.State];
    l.Height = Physics.HitboxHeight[p.Character][p.State];
    l.Width = w;
    l.X = l.X + 64 - w / 2;
    p.CharSwitchFlag = true;
    p.UnDuckFlag = true;
    p.ContactFlag = true;
    p.DismountTimer = 30;
    p.SlopeBlock = 0;
    l.Y = vehicleY - l.Height;

    for (int B = 1; B <= numPlayers; B++)
    {
        Player_t& b = Player[B];
        if (B != A && b.Mount != 2 && CheckCollision(l, b.Location))
            b.Location.Y = l.Y - b.Location.Height;
    }
    for (int B = 1; B <= numPlayers; B++)
    {
        Player_t& b = Player[B];
        if (b.StandingOnVehicleOf != 0 && (g_ClonedPlayerMode || b.StandingOnVehicleOf == A))
        {
            b.StandingOnNPC = n;
            b.StandingOnVehicleOf = 0;
        }
    }

    for (const NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
    {
        const int k = ref;
        NPC_t& m = NPC[k];
        if (m.RiderPlayer != A)
            continue;
        m.RiderPlayer = 0;
        m.Location.SpeedY = 0;
        m.Location.Y = vehicleY - 0.1 - m.RiderOffsetY;
        treeNPCUpdate(k);
        if (g_config.fix_vehicle_item_loss && m->PlayerBlock)
            m.Projectile = true;
        m.RiderOffsetY = 0;
        if (m.Type == NpcType::HeldCannon || m.Type == NpcType::CompanionCarrier)
            m.Special = 0;
        else if (m.Type == NpcType::Companion)
        {
            m.Killed = 9;
            NPCQueues::Killed.push_back(k);
            m.Special = 0;
        }
    }
}

void dismountSkelb(int A, double boost)
{
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    UnDuck(p);
    if (p.MouthNPC > 0 || p.MouthPlayer > 0)
        SkelbSpit(A);
    p.JumpReleased = false;
    p.StandingOnNPC = 0;
    p.Mount = 0;
    UpdateSkelbMusic();

    const int n = spawnNPC();
    if (n > 0)
    {
        NPC_t& m = leaveMount(n, p, A, SkelbNPCType(p.MountType));
        m.Location.SpeedY = 0.5;
        m.Location.SpeedX = 0;
        syncLayers_NPC(n);
    }

    l.Height = Physics.HitboxHeight[p.Character][p.State];
    if (p.Wet <= 0 || p.SwimExitTimer != 0)
    {
        PlaySoundSpatial(Sfx::Jump, l);
        dismountJump(p, boost);
    }
}

} // namespace

void PlayerDismount(int A)
{
    tracePlayerPhase("PlayerDismount", A);
    Player_t& p = Player[A];
    const double boost = std::abs(p.Location.SpeedX) * 0.2;
    if (p.Mount == 1)
        dismountBoot(A, boost);
    else if (p.Mount == 2)
        dismountVehicle(A, boost);
    else if (p.Mount == 3)
        dismountSkelb(A, boost);
}
