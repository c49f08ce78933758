// The flying vehicle: free flight on the directional buttons, the one-frame
// NPC that makes it solid for everything that stands on it, what rides on it,
// and climbing out.

#include "globals/npc_types.h"
#include "player/player.h"
#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

#include <algorithm>

namespace
{

void steerVehicle(Player_t& p)
{
    Location_t& l = p.Location;
    const Controls_t& c = p.Controls;

    if (c.Left)
    {
        l.SpeedX -= 0.1;
        if (l.SpeedX > 0)
            l.SpeedX -= 0.15;
    }
    else if (c.Right)
    {
        l.SpeedX += 0.1;
        if (l.SpeedX < 0)
            l.SpeedX += 0.15;
    }
    else if (l.SpeedX > 0.2)
        l.SpeedX -= 0.05;
    else if (l.SpeedX < -0.2)
        l.SpeedX += 0.05;
    else
        l.SpeedX = 0;

    // Down accelerates twice as fast as Up (0.2 against 0.1), and a press against the motion
    // brakes by 0.4 or 0.3 in total.
    if (c.Up)
    {
        l.SpeedY -= 0.1;
        if (l.SpeedY > 0)
            l.SpeedY -= 0.2;
    }
    else if (c.Down)
    {
        l.SpeedY += 0.2;
        if (l.SpeedY < 0)
            l.SpeedY += 0.2;
    }
    else if (l.SpeedY > 0.1)
        l.SpeedY -= 0.1;
    else if (l.SpeedY < -0.1)
        l.SpeedY += 0.1;
    else
        l.SpeedY = 0;

    // The limits come after every step above; downward flight may reach 10, the other directions
    // 4.
    l.SpeedX = std::clamp(l.SpeedX, -4.0, 4.0);
    l.SpeedY = std::clamp(l.SpeedY, -4.0, 10.0);
}

// The vehicle's solid stand-in where it will be after this frame's move; 0
// when the NPC table is full (nothing can stand on the vehicle this frame).
int placeTempNPC(int P)
{
    const Player_t& p = Player[P];
    const int n = spawnNPC();
    if (n == 0)
        return 0;
    NPC_t& v = NPC[n];
    v.Flags.PlayerTemp = true;
    v.Type = NpcType::Vehicle;
    // The owner's number travels here: CleanupVehicleNPCs copies it into StandingOnVehicleOf of
    // whoever stands on this NPC, and Flitcar finds the passengers by it in the next frame.
    v.TypeParam = static_cast<uint8_t>(P);
    v.Active = true;
    v.TimeLeft = 100;
    v.Location = p.Location;
    if (p.Effect != 0)
    {
        v.Location.SpeedX = 0;
        v.Location.SpeedY = 0;
    }
    v.Location.Y += v.Location.SpeedY;
    v.Location.X += v.Location.SpeedX;
    v.Section = static_cast<uint8_t>(p.Section);
    syncLayers_NPC(n);
    return n;
}

// A type-49 rider fires: its shot (type 50) is made once and kept beside it.
void riderShot(int P, int m)
{
    NPC_t& rider = NPC[m];
    if (rider.Special == 0)
    {
        // Marked before the spawn, so a rider asks for its shot once, even if the NPC table is
        // full.
        rider.Special = 1;
        const int k = spawnNPC();
        if (k > 0)
        {
            NPC_t& s = NPC[k];
            s.Type = NpcType::Companion;
            s.Active = true;
            s.Section = static_cast<uint8_t>(Player[P].Section);
            s.TimeLeft = 100;
            s.Location.Height = 32;
            s.Location.Width = 48;
            // These two fields tie the shot to its player and its rider; the search below
            // recognizes it by them.
            s.Special = P;
            s.Special2 = m;
            s.Direction = rider.Direction;
            if (s.Direction == 1)
                s.Frame = 2;
            syncLayers_NPC(k);
            rider.Special2 = k;
        }
    }

    for (const NPCRef_t ref : NPCQueues::Active)
    {
        const int k = ref;
        NPC_t& s = NPC[k];
        if (s.Type != NpcType::Companion || s.Special != P || s.Special2 != m)
            continue;
        s.RiderPlayer = static_cast<uint8_t>(P);
        s.Projectile = true;
        s.Direction = rider.Direction;
        // Facing left, the shot's right edge touches the rider; facing right, it starts 32 past
        // the rider's left edge. A rider at X 200 puts a shot 48 wide at 152 or at 232.
        s.Location.X = rider.Direction < 1 ? rider.Location.X - s.Location.Width : rider.Location.X + 32;
        s.Location.Y = rider.Location.Y;
        s.TimeLeft = 100;
        treeNPCUpdate(k);
        break;
    }
}

// Moves one NPC along with the vehicle of player P, then lets go of it if nothing that belongs to
// a vehicle is under it any more.
void carryNPC(int P, int m)
{
    const Player_t& p = Player[P];
    NPC_t& n = NPC[m];
    Location_t& l = n.Location;
    // Flitcar runs before UpdatePlayer clears BlockPush, so this is the push left from the
    // previous frame.
    if (p.Effect == 0)
        l.X += p.Location.SpeedX + p.BlockPush;
    n.TimeLeft = 100;
    l.SpeedY = p.Effect == 0 ? p.Location.SpeedY : 0;
    l.SpeedX = 0;
    // The height is worked out from the vehicle each frame, not accumulated, so it can't drift.
    // With the vehicle at Y 400, SpeedY 2 and an offset of 32, the NPC lands at 370.1.
    l.Y = p.Location.Y + l.SpeedY + 0.1 - n.RiderOffsetY;
    treeNPCUpdate(m);

    if (n.Type == NpcType::CompanionCarrier && p.Controls.Run)
        riderShot(P, m);

    const Location_t below = newLoc(l.X + 0.5, l.Y + l.Height + 0.1, l.Width - 1, 1);
    bool supported = false;
    for (const NPCRef_t ref : treeNPCQuery(below, SORTMODE_NONE))
    {
        const int k = ref;
        if (k == m || k < 1 || k > numNPCs)
            continue;
        const NPC_t& o = NPC[k];
        // Another NPC carried by the same player counts as support too, so stacks stay together.
        if ((o.RiderPlayer == P || o.Flags.PlayerTemp) && CheckCollision(below, o.Location))
        {
            supported = true;
            break;
        }
    }
    if (supported)
        l.SpeedX = 0;
    else
    {
        n.RiderPlayer = 0;
        n.RiderOffsetY = 0;
    }
}

} // namespace

void Flitcar()
{
    tracePlayerPhase("Flitcar", 0);
    for (int P = 1; P <= numPlayers; P++)
    {
        Player_t& p = Player[P];
        if (p.Mount != 2 || p.Dead || p.TimeToLive != 0)
            continue;

        if (p.Effect == 0)
            steerVehicle(p);

        const int temp = placeTempNPC(P);

        for (int B = 1; B <= numPlayers; B++)
        {
            Player_t& b = Player[B];
            if (b.StandingOnVehicleOf == 0 || !(g_ClonedPlayerMode || b.StandingOnVehicleOf == P))
                continue;
            b.StandingOnNPC = temp;
            b.Location.X += p.BlockPush;
            // A passenger in an effect state doesn't run the live movement that adds the carrier's
            // speed, so it is set on the vehicle here.
            if (b.Effect != 0)
            {
                b.Location.Y = p.Location.Y - b.Location.Height;
                b.Location.X += p.Location.SpeedX;
            }
        }

        // carryNPC may spawn a rider's shot during this walk, hence the iteration that tolerates
        // insertions.
        for (const NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
        {
            const int m = ref;
            // Shots also bear the player's number, but riderShot places them beside their rider.
            if (NPC[m].RiderPlayer == P && NPC[m].Type != NpcType::Companion)
                carryNPC(P, m);
        }
    }
}

// Stands in for horizontal movement while in the vehicle. The player gets out on a fresh AltJump
// if the body on foot fits above the vehicle; otherwise a bump sounds and the player stays in.
void PlayerVehicleDismountCheck(int A)
{
    tracePlayerPhase("PlayerVehicleDismountCheck", A);
    Player_t& p = Player[A];
    const Controls_t& c = p.Controls;
    const bool lock = g_config.fix_vehicle_altjump_lock;

    if (!c.Jump)
        p.JumpReleased = true;
    if (!c.AltJump && lock)
        p.AltJumpReleased = true;
    if (!c.AltJump || !p.AltJumpReleased)
        return;

    // kept: without the lock option the release mark is never renewed while
    // riding, so a held AltJump retries every frame
    if (lock)
        p.AltJumpReleased = false;
    p.JumpReleased = false;

    // The box has the size on foot, its feet on the vehicle's top and its middle 64 from the left
    // edge. For a vehicle at 300, 400 and a body of 24 by 54 it starts at 352, 346.
    const double h = Physics.HitboxHeight[p.Character][p.State];
    const double w = Physics.HitboxWidth[p.Character][p.State];
    const Location_t box = newLoc(p.Location.X + 64 - w / 2, p.Location.Y - h, w, h);

    for (const BlockRef_t ref : treeFLBlockQuery(box, SORTMODE_NONE))
    {
        const Block_t& b = Block[int(ref)];
        if (b.Invis || b.Hidden || BlockIsSizable[b.Type] || BlockOnlyHitspot1[b.Type] ||
            BlockNoClipping[b.Type])
            continue;
        if (CheckCollision(box, b.Location))
        {
            PlaySoundSpatial(Sfx::Bump, p.Location);
            return;
        }
    }
    for (const NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const int k = ref;
        if (k < 1 || k > numNPCs)
            continue;
        const NPC_t& n = NPC[k];
        if (n.Active && n->NpcBlock && !n->VehicleTrait && n.Type != NpcType::Vehicle &&
            CheckCollision(box, n.Location))
        {
            PlaySoundSpatial(Sfx::Bump, p.Location);
            return;
        }
    }

    PlayerDismount(A);
}
