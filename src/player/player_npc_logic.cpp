// A live player against the NPCs it touches: battle and projectile rules,
// talking, heavy stomps, climbing, doors, then the ordinary top and side
// contacts (mounting, bonuses, grabbing, stomping, kicking, hurting), solid
// NPCs and the NPC the player ends up standing on.

#include "globals/npc_types.h"
#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "mechanics/score.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "main/trees/trees.h"
#include "Utils/maths.h"

#include <cmath>

namespace
{

void sound(const Player_t& p, int n)
{
    PlaySoundSpatial(n, p.Location);
}

// Only marks the NPC and queues its index; the slot keeps its data. A nonzero Killed makes the
// walk skip it from then on, and callers may still read its position or type after this call.
void queueKill(int n, int type)
{
    NPC[n].Killed = type;
    NPCQueues::Killed.push_back(n);
}

bool isOneOf(int t, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == t)
            return true;
    return false;
}

inline bool isPlayerProjectile(int t)
{
    return isOneOf(t, {NpcType::Fireball, NpcType::MountFireball, NpcType::PlayerHammer, NpcType::IceBall,
                       NpcType::SparklingShot, NpcType::Charge, NpcType::Boomerang});
}

// The state one call shares between the walk and what follows it.
struct Walk
{
    int A;
    // The three references write straight into the caller's variables, so the spring flag, the
    // shell flag and the NPC to talk to outlive the walk.
    bool& tempSpring;
    bool& tempShell;
    int& messageNPC;
    bool movingBlock;
    int floorBlock;
    // Vertical speed handed in by the caller. solidNPC() puts it back when the side it hit lines
    // up with the edge of the floor block.
    float oldSpeedY;

    // Asks afterWalk() for one bounce once every NPC has been visited. Several stomps in one walk
    // still give a single bounce, and the last one to write bounceY sets its height.
    bool tempHit = false;
    // Set with tempHit when a spin jump destroys its target; bounce() then drops the held jump
    // force and keeps only the plain upward speed.
    bool spinHit = false;
    // The Y the player's top edge takes when bouncing. Stomps store the NPC's top minus the
    // player's height, which puts the feet exactly on the NPC.
    double bounceY = 0;
    // NPC indexes of up to two surfaces the player could stand on, with 0 for an empty slot. The
    // choice between them waits until all contacts are known.
    int floor1 = 0, floor2 = 0;
    bool sidePushed = false;
    // Horizontal speed of the last solid NPC that pushed the player, conveyor motion included. It
    // means something only while sidePushed is set.
    float pushSpeed = 0;
};

// Keeps at most two candidates. A third replaces the second, unless it is the NPC the player
// already stands on, which must not get lost: then it replaces whichever candidate lies farther
// away.
void addFloorCandidate(Walk& w, int B)
{
    const Player_t& p = Player[w.A];
    if (w.floor1 == 0)
        w.floor1 = B;
    else if (w.floor2 == 0)
        w.floor2 = B;
    else if (p.StandingOnNPC != B)
        w.floor2 = B;
    else
    {
        // With the player's centre at 100 and candidates centred at 90 and 120, the distances are
        // 10 and 20, so B takes the second slot and the nearer first one stays.
        const float centre = static_cast<float>(p.Location.X + p.Location.Width / 2);
        const Location_t& f1 = NPC[w.floor1].Location;
        const Location_t& f2 = NPC[w.floor2].Location;
        const float d1 = std::fabs(centre - static_cast<float>(f1.X + f1.Width / 2));
        const float d2 = std::fabs(centre - static_cast<float>(f2.X + f2.Width / 2));
        if (d2 > d1)
            w.floor2 = B;
        else
            w.floor1 = B;
    }
}

// Links player and NPC both ways: the player stores the NPC's index and the NPC its carrier. The
// spare timer and SparedPlayer are stamped too, which the contact code reads as "do not hit or
// hurt this player".
void grab(Player_t& p, int A, int B)
{
    NPC_t& n = NPC[B];
    p.HoldingNPC = B;
    n.CarrierPlayer = static_cast<uint8_t>(A);
    n.SpareTimer = Physics.NPCSpareFrames;
    n.SparedPlayer = static_cast<uint8_t>(A);
}

// The walk has already found an overlap, but harm needs this second collision test to agree as
// well.
void hurtOnTouch(Player_t& p, int A, const NPC_t& n)
{
    if (n00bCollision(p.Location, n.Location))
        PlayerHurt(A);
}

// A solid NPC met from below or pushing from the side.
void solidNPC(Walk& w, int B, int hitSpot)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    Location_t& loc = p.Location;

    // A projectile, the NPC in the player's own hands and one in Effect 2 do not act as walls. The
    // check on HoldingNPC matters because sideContact() may have grabbed B just before calling
    // here.
    if (!n->PlayerBlock || n.Projectile || B == p.HoldingNPC ||
        (p.Mount == 2 && (n.Type == NpcType::Key || n.Type == NpcType::CoinSwitch)) || ShadowMode ||
        n.Effect == 2)
        return;

    // Code 3 is a plain hit from below. Code 5 counts as one only with CharSwitchFlag set, no NPC
    // underfoot, and the top of a ducking hitbox, before this frame's vertical move, at or under
    // the NPC's bottom edge.
    const bool fromBelow =
        hitSpot == 3 || (p.CharSwitchFlag && p.StandingOnNPC == 0 && hitSpot == 5 &&
                         loc.Y + loc.Height - Physics.DuckHeight[p.Character][p.State] - loc.SpeedY >=
                             n.Location.Y + n.Location.Height);
    if (fromBelow)
    {
        if (n.Type == NpcType::IceBlock && p.Character != 5 && p.State > 1)
            NPCHit(B, 3, B);
        // The player is moved to 0.1 below the NPC and takes its vertical speed plus 0.1. If that
        // spot overlaps a visible block that is neither sizable nor solid only from above,
        // position and speed are both restored, so the player is not pushed into the floor.
        const Location_t saved = loc;
        loc.SpeedY = n.Location.SpeedY + 0.1;
        loc.Y = n.Location.Y + n.Location.Height + 0.1;
        for (const BlockRef_t b : treeFLBlockQuery(loc, SORTMODE_NONE))
        {
            const Block_t& blk = b;
            if (!CheckCollision(loc, blk.Location) || blk.Hidden || BlockIsSizable[blk.Type] ||
                BlockOnlyHitspot1[blk.Type])
                continue;
            loc = saved;
            break;
        }
        sound(p, Sfx::Bump);
        // Ends the held jump; otherwise the remaining jump force could keep driving the player up
        // into the NPC.
        p.JumpForce = 0;
        if (p.Mount == 2)
            loc.SpeedY += 2;
        // These heavy types also hurt when they come down on the player, but only once their fall
        // speed has reached 20 times the current NPC gravity. A slower one just bumps the head.
        if (isOneOf(n.Type,
                    {NpcType::Cannon, NpcType::GroundCarrier, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                     NpcType::HeavyBlock3, NpcType::HeavyBlock4, NpcType::TankPart1, NpcType::TankPart2,
                     NpcType::TankPart3, NpcType::TankPart4, NpcType::TankPart5, NpcType::TankPart6}) &&
            !(n.Location.SpeedY < static_cast<double>(20.0f * Physics.NPCGravityNow)))
            PlayerHurt(A);
        return;
    }

    const bool onType57 = p.StandingOnNPC != 0 && NPC[p.StandingOnNPC].Type == NpcType::Conveyor;
    const double before = loc.X;
    const bool moves = n.Location.SpeedX != 0 || n.Location.SpeedY != 0 || n.ConveyorSpeed != 0;
    const bool movesH = n.Location.SpeedX != 0 || n.ConveyorSpeed != 0;
    // These three types never set the moving pinch flags, although the side flag is still set for
    // them.
    const bool pinchable =
        !(n.Type == NpcType::Key || n.Type == NpcType::CoinSwitch || n.Type == NpcType::Conveyor);

    // The centres decide which way to push, not the contact code, so code 5, which names no side,
    // is resolved here too.
    if (n.Location.X + n.Location.Width / 2 > loc.X + loc.Width / 2)
    {
        // to the NPC's left
        p.Pinched.Side4 = 2;
        if (pinchable && moves)
        {
            p.Pinched.Moving = 2;
            if (movesH)
                p.Pinched.Moving24 = 1;
        }
        loc.X = n.Location.X - loc.Width - 0.1;
        p.RunCharge = 0;
        w.pushSpeed = static_cast<float>(n.Location.SpeedX + n.ConveyorSpeed);
        // The NPC's edge is within 1 unit of the floor block's edge, so both form one wall. The
        // player is set a full unit clear and gets the earlier vertical speed back, because the
        // block's top was not a real floor.
        if (w.floorBlock != 0 && std::fabs(Block[w.floorBlock].Location.X - n.Location.X) < 1)
        {
            loc.X = n.Location.X - loc.Width - 1;
            loc.SpeedY = w.oldSpeedY;
        }
        // A small speed towards the facing side remains instead of zero, so a player who keeps
        // walking stays pressed against the NPC. afterWalk() later combines it with the push
        // speed.
        if (!onType57 && n.Type != NpcType::CarriableEnemy4)
            loc.SpeedX = 0.2 * p.Direction;
        if (onType57)
            loc.X -= 1;
        const double nx = n.Location.X;
        // A floor candidate whose left edge is within 2 units of this NPC's belongs to the column
        // the player was just pushed away from. When that is the first candidate, the second moves
        // into its slot.
        const bool firstInColumn = w.floor1 && std::fabs(NPC[w.floor1].Location.X - nx) <= 2;
        const int oldSecond = w.floor2;
        if (firstInColumn)
            w.floor1 = w.floor2;
        if (oldSecond && std::fabs(NPC[oldSecond].Location.X - nx) <= 2)
            w.floor2 = 0;
    }
    else
    {
        p.Pinched.Side2 = 2;
        if (pinchable && moves)
        {
            p.Pinched.Moving = 2;
            if (movesH)
                p.Pinched.Moving24 = 1;
        }
        loc.X = n.Location.X + n.Location.Width + 0.01;
        p.RunCharge = 0;
        w.pushSpeed = static_cast<float>(n.Location.SpeedX + n.ConveyorSpeed);
        if (w.floorBlock != 0)
        {
            const Location_t& f = Block[w.floorBlock].Location;
            if (std::fabs(f.X + f.Width - n.Location.X - n.Location.Width) < 1)
            {
                loc.X = n.Location.X + n.Location.Width + 1;
                loc.SpeedY = w.oldSpeedY;
            }
        }
        if (!onType57 && n.Type != NpcType::CarriableEnemy4)
            loc.SpeedX = 0.2 * p.Direction;
        const double nr = n.Location.X + n.Location.Width;
        // Same column test as for the other side, but on right edges, since the player now stands
        // to the right.
        auto rightOf = [](int c) { return NPC[c].Location.X + NPC[c].Location.Width; };
        const bool firstInColumn = w.floor1 && std::fabs(rightOf(w.floor1) - nr) <= 2;
        const int oldSecond = w.floor2;
        if (firstInColumn)
            w.floor1 = w.floor2;
        if (oldSecond && std::fabs(rightOf(oldSecond) - nr) <= 2)
            w.floor2 = 0;
    }

    if (p.Mount == 2)
    {
        // What rides on the vehicle moves with it.
        const float d = static_cast<float>(loc.X) - static_cast<float>(before);
        for (auto it = NPCQueues::Active.begin(); it != NPCQueues::Active.end(); ++it)
        {
            const int k = *it;
            if (NPC[k].RiderPlayer == A)
            {
                NPC[k].Location.X += d;
                treeNPCUpdate(k);
            }
        }
        for (int B2 = 1; B2 <= numPlayers; B2++)
        {
            Player_t& o = Player[B2];
            // In cloned player mode, standing on anyone's vehicle is enough to be shifted;
            // otherwise it has to be the vehicle of player A.
            if (o.StandingOnVehicleOf != 0 && (g_ClonedPlayerMode || o.StandingOnVehicleOf == A))
                o.Location.X += d;
        }
    }

    w.sidePushed = true;
}

// Runs for contact code 1. Solid tops only become floor candidates; what is left is tried in order
// as mount, ignored type, bonus, shell grab, and finally stomp or injury. The bounce itself is
// only requested here.
void topContact(Walk& w, int B)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    const int t = n.Type;

    if (n->PlayerBlockTop || (n->IsShell() && p.RidingShell))
    {
        addFloorCandidate(w, B);
        return;
    }

    if ((NPCIsBoot(t) || NPCIsSkelb(t)) && p.Character != 5 && !p.Fairy)
    {
        // A mounted player, one still on the dismount timer, or the one this NPC spares passes
        // over it. Without this, a player could climb back on in the same moment as getting off.
        if (p.Mount != 0 || n.SparedPlayer == A || p.DismountTimer != 0)
            return;
        if (NPCIsBoot(t))
        {
            UnDuck(p);
            queueKill(B, 9);
            // A small player grows to the taller hitbox while the feet stay put. If the heights
            // were 30 and 54, Y would change by 30 - 54 = -24, leaving Y plus Height as it was.
            if (p.State == 1)
            {
                p.Location.Height = Physics.HitboxHeight[1][2];
                p.Location.Y += Physics.HitboxHeight[p.Character][1] - Physics.HitboxHeight[1][2];
            }
            p.Mount = 1;
            p.MountType = (t == NpcType::Boot1) ? 1 : (t == NpcType::Boot2 ? 2 : 3);
            sound(p, Sfx::Stomp);
        }
        else if (p.Character == 1 || p.Character == 2)
        {
            UnDuck(p);
            queueKill(B, 9);
            p.Mount = 3;
            // The position in this table plus one is the mount type: 95 gives 1, 98 gives 2 and
            // 228 gives 8. The order must therefore not change.
            static const int types[8] = {95, 98, 99, 100, 148, 149, 150, 228};
            for (int i = 0; i < 8; i++)
                if (types[i] == t)
                    p.MountType = i + 1;
            // Mouth and tongue state is cleared so that nothing carries over from an earlier
            // mount.
            p.MouthNPC = 0;
            p.MouthPlayer = 0;
            p.MountState = 0;
            p.TongueRetracting = false;
            p.TongueLength = 0;
            sound(p, Sfx::MountOn);
            UpdateSkelbMusic();
            SkelbHeight(A);
        }
        return;
    }

    if (t == NpcType::HeldCannon || t == NpcType::Key || t == NpcType::CompanionCarrier ||
        t == NpcType::Companion)
        return;
    if (p.SlideAttack && !n->NoHurt)
        return;

    if (n->IsBonus())
        TouchBonus(A, B);
    else if (n->IsShell() && n.Location.SpeedX == 0 && p.HoldingNPC == 0 && p.Controls.Run &&
             !g_config.no_shell_grab_top)
    {
        if (p.Character == 1 || p.Character == 2)
            UnDuck(p);
        else
            sound(p, Sfx::Grab);
        grab(p, A, B);
    }
    else
    {
        // A swimmer hurts from above only while the player swims; out of the water it can be
        // stomped like other NPCs.
        const bool jumpHurt = n->JumpHurt || (n->IsSwimmer() && p.Swimming);
        if (!jumpHurt)
        {
            if (t == NpcType::CrouchingBoss)
            {
                // With Special nonzero, only mounts 1 and 3 can bounce here. Others are hurt,
                // except in state 4, where contact does nothing at this step. With Special at 0
                // everyone bounces.
                if (n.Special != 0 && p.Mount != 1 && p.Mount != 3)
                {
                    if (n.Special != 4)
                        hurtOnTouch(p, A, n);
                }
                else
                {
                    if (n.Special != 0)
                        sound(p, Sfx::Stomp);
                    w.bounceY = n.Location.Y - p.Location.Height;
                    w.tempHit = true;
                }
            }
            else if (t == NpcType::StunnedEnemy || t == NpcType::CarriableEnemy2)
                NPCHit(B, 1, A);
            else if (n.Killed == 10 || NPCIsBoot(t) || NPCIsSkelb(t) || (n->IsShell() && n.SparedPlayer == A))
            {
                // nothing here
            }
            else
            {
                if (t == NpcType::Spring)
                    w.tempSpring = true;
                if (n->IsShell() && n.Location.SpeedX == 0 && n.Location.SpeedY == 0)
                    w.tempShell = true;
                w.bounceY = n.Location.Y - p.Location.Height;
                // These switches are pressed without a bounce: the jump ends, the speed becomes
                // minus one step of gravity, and tempHit is left alone.
                if (t == NpcType::CoinSwitch || t == NpcType::StopWatch || t == NpcType::Switch2)
                {
                    p.JumpForce = 0;
                    p.Location.SpeedY = -Physics.Gravity;
                }
                else
                    w.tempHit = true;
            }
        }
        else if (!(t == NpcType::PlantUp1 && n.Special2 == 4) && !n->NoHurt && n.SparedPlayer != A)
            hurtOnTouch(p, A, n);
    }

    // Ending the top contact.
    if (p.Swimming && (t == NpcType::Swimmer1 || t == NpcType::Swimmer2))
        return;
    // An NPC grabbed during this contact leaves here, so the player does not hit what was just
    // picked up.
    if (n->IsVine() || B == p.HoldingNPC)
        return;
    // Landing on an NPC ends climbing. This has to happen before the hit, and vines have already
    // left above, so touching a vine from the top does not break the climb.
    if (p.ClimbTimer > 0)
    {
        p.ClimbTimer = 0;
        p.JumpForce = 1;
    }
    if (n->IsShell() && n.SparedPlayer == A)
        return;
    NPCHit(B, 1, A);
}

// Takes every code from 2 up, including 3 for below and 5 for no clear side. It tries grabbing,
// then shells, bonuses and harm, and ends in solidNPC(), which returns at once if the NPC was
// grabbed or is not solid.
void sideContact(Walk& w, int B, int hitSpot)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    const int t = n.Type;
    // Read before any grab() below, which would set SparedPlayer to A. It therefore tells whether
    // the NPC was already spared for this player when the contact began.
    const bool thrownByMe = n.SparedPlayer == A;

    if (t == NpcType::CrouchingBoss && n.Special == 4)
        return;

    // Grabbing from the side.
    const bool grabbable = ((p.CanGrabNPCs || n->GrabSide || (n.Effect == 2 && !n->IsBonus())) &&
                            (n.Effect == 0 || n.Effect == 2)) ||
                           (n->IsShell() && FreezeNPCs);
    if (grabbable && p.Controls.Run)
    {
        // Code 2 needs the player facing left and code 4 facing right. Code 5 fits neither, so it
        // grabs only through the exceptions listed next.
        const bool facing = (hitSpot == 2 && p.Direction == -1) || (hitSpot == 4 && p.Direction == 1);
        if ((facing || t == NpcType::HeldCannon || t == NpcType::CompanionCarrier || n.Effect == 2 ||
             (NPCIsVeggie(t) && !thrownByMe)) &&
            p.HoldingNPC == 0)
        {
            if (NPCIsVeggie(t))
                sound(p, Sfx::Pluck);
            else if (!((p.Character == 1 || p.Character == 2) && n->IsShell()))
                sound(p, Sfx::Grab);
            if (p.Character == 1 || p.Character == 2)
                UnDuck(p);
            grab(p, A, B);
            n.Direction = p.Direction;
            // The direction was just changed to match the player's, so the frame has to be worked
            // out again to show the NPC facing that way.
            n.Frame = EditorNPCFrame(t, n.Direction);
        }
    }

    if (n->IsShell() || (t == NpcType::ThrowableBlock && n.Special == 1))
    {
        // Here the shell is at rest or falling straight down. One rising straight up fails this
        // test and the moving test below, so it neither hurts nor can be kicked.
        if (n.Location.SpeedX == 0 && n.Location.SpeedY >= 0)
        {
            if (((p.Controls.Run && p.HoldingNPC == 0) || p.HoldingNPC == B) && !thrownByMe)
            {
                if (p.Character > 2)
                    sound(p, Sfx::Grab);
                else
                    UnDuck(p);
                grab(p, A, B);
            }
            else if (n.CarrierPlayer != 0)
            {
                // held by someone: nothing
            }
            else if (p.Mount != 0 && t != NpcType::ThrowableBlock)
            {
                if (t != NpcType::SurfShell)
                {
                    // A mounted player crushes the shell rather than kicking it. The bounce height
                    // is the player's own Y, so the bounce starts where the player is instead of
                    // lifting them onto the shell.
                    NPCHit(B, 8, A);
                    w.bounceY = p.Location.Y;
                    w.tempHit = true;
                }
            }
            else
            {
                // The kick effect appears four fifths of the way from the player to the shell:
                // with X at 100 and 130 it is (100 + 520) / 5 = 124.
                const Location_t at =
                    newLoc((p.Location.X + 4 * n.Location.X) / 5, (p.Location.Y + 4 * n.Location.Y) / 5);
                NewEffect(EffectType::ShellKick, at, 1);
                // The old sparing is cleared before the hit, so the new kick does not start with
                // an earlier player's protection still in place.
                n.SpareTimer = 0;
                n.SparedPlayer = 0;
                NPCHit(B, 1, A);
            }
        }
        else if (n.Location.SpeedX != 0 && !thrownByMe && !FreezeNPCs && t != NpcType::SurfShell)
            hurtOnTouch(p, A, n);
        return;
    }

    if (n->IsBonus())
    {
        TouchBonus(A, B);
        return;
    }

    if ((t == NpcType::StunnedEnemy || t == NpcType::CarriableEnemy2) && p.HoldingNPC != B)
    {
        // One kick, then none until KickDelay is back at 0. Otherwise each further frame of
        // overlap would count as another kick.
        if (n.KickDelay == 0)
        {
            n.KickDelay = 12;
            NPCHit(B, 1, A);
        }
    }
    else if (!(thrownByMe || n->NoHurt || (t == NpcType::Bullet && n.Projectile) || n.Effect == 2))
    {
        if (t >= NpcType::BareWalker1 && t <= NpcType::BareWalker4 && n.Projectile)
            NPCHit(B, 3, B);
        else
        {
            if (p.SlideAttack && !n->JumpHurt)
                NPCHit(B, 3, B);
            // The slide attack above may have destroyed the NPC, so Killed is tested again before
            // the player is hurt.
            if (n.Killed == 0 && n00bCollision(p.Location, n.Location))
            {
                if (BattleMode && n.CarrierPlayer != 0 && n.CarrierPlayer != A && p.ImmuneTimer == 0)
                    NPCHit(B, 5, B);
                PlayerHurt(A);
            }
            if (n.Killed != 0)
                MoreScore(n->Score, n.Location, p.ScoreCombo);
        }
    }

    solidNPC(w, B, hitSpot);
}

void bootFireballs(const Player_t& p, int A)
{
    // Two fireballs leave from the middle of the player's feet, one to each side. If no slot is
    // free for the first, the second is not tried either.
    for (const double speed : {4.0, -4.0})
    {
        const int k = spawnNPC();
        if (k == 0)
            return;
        NPC_t& f = NPC[k];
        f.Active = true;
        f.TimeLeft = 100;
        f.Section = static_cast<uint8_t>(p.Section);
        f.Type = NpcType::Fireball;
        f.Special = p.Character;
        f.Location.Height = NPCTraits[NpcType::Fireball].Height;
        f.Location.Width = NPCTraits[NpcType::Fireball].Width;
        f.Location.Y = p.Location.Y + p.Location.Height - f.Location.Height;
        f.Location.X = p.Location.X + p.Location.Width / 2 - f.Location.Width / 2;
        f.Location.SpeedX = speed;
        f.Location.SpeedY = 10;
        // Comes last, once type, size and position are set, because the sync has to see the
        // finished NPC.
        syncLayers_NPC(k);
    }
    (void)A;
}

// The side the player meets the NPC from: mounts, spins and statues stomp.
int contactSide(Walk& w, int B)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    int hitSpot;
    // Only NPCs that are not solid all round use the boot test. Solid ones keep the ordinary test
    // even for a spin jump or mount, so their sides still act as walls.
    if ((p.Mount == 1 || p.Mount == 3 || p.SpinJump || (p.RidingShell && n->IsShell()) ||
         (p.Statue && !n->PlayerBlockTop)) &&
        !n->PlayerBlock)
        hitSpot = BootCollision(p.Location, n.Location, n->PlayerBlockTop);
    else
        hitSpot = EasyModeCollision(p.Location, n.Location, n->PlayerBlockTop);

    return hitSpot;
}

// What a hostile NPC does on touch: other players' projectiles and held NPCs
// in battle mode.
void hostileContacts(Walk& w, int B, int t, int& hitSpot)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    // Also true when SparedPlayer is 0, so an NPC nobody threw counts as someone else's.
    const bool byOther = n.SparedPlayer != A;
    if (!n.Friendly)
    {
        if (isPlayerProjectile(t))
        {
            hitSpot = 0;
            if (BattleMode && byOther)
            {
                // A ducking player in state 6 destroys the projectile without being hurt;
                // Character 5 is left out.
                if (p.State == 6 && p.Ducking && p.Character != 5)
                    NPCHit(B, 3, B);
                else
                {
                    // During immunity the projectile is not used up, though PlayerHurt() is called
                    // in either case.
                    if (p.ImmuneTimer == 0)
                    {
                        NPCHit(B, 3, B);
                        if (t == NpcType::SparklingShot)
                            sound(p, Sfx::SwordHit);
                    }
                    PlayerHurt(A);
                }
            }
        }
        if (t == NpcType::Bullet && n.SpareTimer > 0)
        {
            if (!BattleMode)
                hitSpot = 0;
            else if (byOther)
            {
                // Stomping another player's bullet turns it back into an ordinary one: timer,
                // sparing and projectile state are cleared, and code 1 stays so the later steps
                // treat it as a normal stomp.
                if (hitSpot == 1)
                {
                    n.SpareTimer = 0;
                    n.SparedPlayer = 0;
                    n.Projectile = false;
                }
                else
                    PlayerHurt(A);
            }
        }
        if ((t == NpcType::Hammer || t == NpcType::Companion) && BattleMode && byOther)
            PlayerHurt(A);
        if ((t == NpcType::MountContainer || t == NpcType::IceBlock) && BattleMode && byOther &&
            n.Projectile && n.OwnerPlayer != A)
        {
            if (p.ImmuneTimer == 0 && t == NpcType::MountContainer)
                n.Special2 = 1;
            PlayerHurt(A);
            hitSpot = 0;
        }
        if ((n->IsShell() || NPCIsVeggie(t) || t == NpcType::IceBlock || t == NpcType::ThrowableBlock) &&
            BattleMode && n.CarrierPlayer != 0 && n.CarrierPlayer != A && p.ImmuneTimer == 0)
        {
            PlayerHurt(A);
            NPCHit(B, 5, B);
        }
        if (isOneOf(t, {NpcType::WingedShellWalker5, NpcType::WingedShellWalker1, NpcType::WingedShellWalker2,
                        NpcType::WingedShellWalker3, NpcType::WingedShellWalker4, NpcType::StatuePowerUp,
                        NpcType::WingedShellWalker7, NpcType::WingedShellWalker8, NpcType::WingedWalker2,
                        NpcType::WingedWalker3}) &&
            BattleMode && n.SparedPlayer == A)
            hitSpot = 0;
        if (BattleMode && NPCIsVeggie(t) && n.Projectile && byOther && p.ImmuneTimer == 0)
        {
            PlayerHurt(A);
            NPCHit(B, 4, B);
            sound(p, Sfx::BossHit);
        }
        // What another player carries has no side of its own: a harmless NPC is ignored, any other
        // gets code 5 and goes on to sideContact().
        if (BattleMode && n.CarrierPlayer != 0 && n.CarrierPlayer != A)
            hitSpot = n->NoHurt ? 0 : 5;
        if (BattleMode && n.OwnerPlayer != A && n.Projectile && byOther &&
            (isOneOf(t,
                     {NpcType::Bomb, NpcType::StunnedEnemy, NpcType::CarriableItem1, NpcType::CarriableItem2,
                      NpcType::CarriableItem3, NpcType::CarriableItem4, NpcType::CarriableEnemy2}) ||
             ((n->IsShell() || t == NpcType::ThrowableBlock) && n.Location.SpeedX == 0)))
        {
            // A spin jump onto a resting shell is left for the stomp code. Otherwise the player is
            // hurt; shells and throwable blocks survive the contact, while the other listed types
            // are hit too.
            if (!(n->IsShell() && hitSpot == 1 && p.SpinJump) && p.ImmuneTimer == 0)
            {
                if (!(t == NpcType::ThrowableBlock || n->IsShell()))
                    NPCHit(B, 3, B);
                PlayerHurt(A);
                hitSpot = 0;
            }
        }
    }
}

// Contacts that do nothing more; a friendly NPC may talk.
void passThrough(Walk& w, int B, int t, int& hitSpot)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    if (t == NpcType::Bubble)
    {
        NPCHit(B, 1, A);
        hitSpot = 0;
    }
    if (GameOutro)
        hitSpot = 0;
    if (t == NpcType::Hammer && n.SpareTimer > 0)
        hitSpot = 0;
    if (t == NpcType::MountContainer && hitSpot == 1)
        hitSpot = 0;

    // The NPC is only noted for the caller, and only while Up is held. If several friendly NPCs
    // overlap the player, the last one visited wins. Clearing the code keeps friendly NPCs from
    // being stomped, hurting or blocking.
    if (n.Friendly)
    {
        if (n.Text != 0xFFFF && p.Controls.Up && !FreezeNPCs)
            w.messageNPC = B;
        hitSpot = 0;
    }
}

// Heavy contacts: stomps by mounts, spins and statues, and the bounce off them.
void heavyContact(Walk& w, int B, int t, int& hitSpot)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    // A statue sliding faster than 3 units per frame knocks out what it meets, except from above,
    // where the stomp rules below apply.
    if (p.Statue && hitSpot != 1 && std::fabs(p.Location.SpeedX) > 3)
        NPCHit(B, 3, B);

    bool heavy = false;
    if (p.Mount == 1 || p.Mount == 3 || p.SpinJump)
        heavy = hitSpot == 1;
    else if (p.Statue && !n->PlayerBlockTop)
        heavy = hitSpot == 1;
    else if (p.Mount == 2)
    {
        if (n.RiderPlayer == A)
            hitSpot = 0;
        else if (!(t == NpcType::Bullet && n.SpareTimer > 0))
        {
            // An NPC whose bottom is no more than 18 units below the vehicle's top counts as high
            // and is hit only from above. With the vehicle at Y 200, a bottom at 218 is high and
            // 219 is low; a low one is hit from any side except below.
            const bool high = n.Location.Y + n.Location.Height <= p.Location.Y + 18;
            if ((high && hitSpot == 1) || (!high && hitSpot != 3 && hitSpot != 0))
            {
                NPCHit(B, 8, A);
                if (n.Killed == 8)
                    hitSpot = 0;
                // These types can survive the first hit by only changing state, so a second hit of
                // another kind follows at once.
                if (t == NpcType::WalkingBomb || t == NpcType::StunnableEnemy || t == NpcType::StunnedEnemy)
                {
                    NPCHit(B, 3, B);
                    if (n.Killed == 3)
                        hitSpot = 0;
                }
            }
        }
    }

    if (heavy)
    {
        // A spin jump or mount 3 does not hit these types, while mount 1 and the statue do.
        // Whether the player bounces off is decided separately below, so a type added here may
        // need adding there as well.
        static const std::initializer_list<int> bounceOnly = {8,   12,  36,  51,  52,  53,  54,  74,  93, 200,
                                                              201, 205, 207, 245, 261, 270, 275, 285, 286};
        if (p.Mount == 1 || p.Mount == 2 || p.Statue)
            NPCHit(B, 8, A);
        else if (!isOneOf(t, bounceOnly) && !n->PlayerBlockTop &&
                 !(p.Wet > 0 &&
                   (n->IsSwimmer() || t == NpcType::DashingSwimmer1 || t == NpcType::DashingSwimmer2)))
            NPCHit(B, 8, A);

        if (n.Killed == 8 && p.Mount == 1 && p.MountType == 2)
            bootFireballs(p, A);

        const bool bounces =
            n.Killed == 8 || n->IsSwimmer() ||
            isOneOf(t, {NpcType::PlantUp1,       NpcType::LavaLeaper,      NpcType::SpikedWalker,
                        NpcType::FallingCrusher, NpcType::ShyChaser1,      NpcType::Ghost,
                        NpcType::ShyChaser2,     NpcType::ShyChaser3,      NpcType::PlantDown1,
                        NpcType::PlantSideways,  NpcType::Burrower,        NpcType::Hopper1,
                        NpcType::PlantUp2,       NpcType::PlantUp3,        NpcType::Saw,
                        NpcType::WaitingCrusher, NpcType::Lurker,          NpcType::PatrolBoss,
                        NpcType::BurstBoss,      NpcType::SurfaceCrawler1, NpcType::SurfaceCrawler3,
                        NpcType::AimingPlant,    NpcType::PlantUp4,        NpcType::LeapingPacer,
                        NpcType::LeapingPlant,   NpcType::SporePlant,      NpcType::ChasingWalker,
                        NpcType::ChaserSpawn});
        // A type that was neither destroyed nor listed keeps code 1 and still goes through
        // topContact().
        if (bounces)
        {
            if (n.Killed == 0 && !p.SpinJump)
                sound(p, Sfx::Stomp);
            p.ContactFlag = true;
            // A ground pound that destroys its target goes on down without a bounce. If the NPC
            // survives, the player bounces as usual.
            if (p.PoundFlags.GroundPound && n.Killed == 8)
                hitSpot = 0;
            else
            {
                w.bounceY = n.Location.Y - p.Location.Height;
                hitSpot = 0;
                if (!p.SpinJump)
                    w.tempHit = true;
                else if (n.Killed <= 0)
                {
                    sound(p, Sfx::Stomp);
                    w.tempHit = true;
                }
                else if (p.Controls.Down)
                    w.tempHit = false;
                else
                {
                    w.tempHit = true;
                    w.spinHit = true;
                }
            }
        }
    }
}

// Hostile projectiles a ducking hammer player or the hot boot destroys.
void destroyHostileProjectile(Walk& w, int B, int t, int& hitSpot)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    if (((p.State == 6 && p.Ducking && p.Mount == 0 && p.Character != 5) ||
         (p.Mount == 1 && p.MountType == 2)) &&
        isOneOf(t, {NpcType::ShooterShot, NpcType::BossFire, NpcType::AimingPlantShot, NpcType::Spore}))
    {
        sound(p, Sfx::Bump);
        queueKill(B, 9);
        for (int i = 0; i < 10; i++)
        {
            const int e = NewEffect(EffectType::Spark, n.Location, n.Special);
            // Each spark gets a random speed centred on 0, plus a tenth of the NPC's own motion.
            // All three random values are drawn before checking whether the effect exists, so a
            // failed effect does not change how many are used here.
            const double sx = 3 * dRand() - 1.5 + n.Location.SpeedX * 0.1;
            const double sy = 3 * dRand() - 1.5 - n.Location.SpeedY * 0.1;
            const int frame = iRand(3);
            if (e > 0)
            {
                Effect_t& fx = Effect[e];
                fx.Location.SpeedX = sx;
                fx.Location.SpeedY = sy;
                // The starting frame picks one of two ranges: a draw of 2 gives -2 when the effect
                // began at frame 0, and 7 otherwise.
                fx.Frame = (fx.Frame == 0) ? -frame : frame + 5;
            }
        }
        // Moves the dying NPC so that smoke of its own size is centred on it. Because the position
        // changed, the tree is updated afterwards.
        n.Location.X += n.Location.Width / 2 - EffectWidth[EffectType::Smoke] / 2.0;
        n.Location.Y += n.Location.Height / 2 - EffectHeight[EffectType::Smoke] / 2.0;
        NewEffect(EffectType::Smoke, n.Location, 1);
        treeNPCUpdate(B);
        hitSpot = 0;
    }
}

// Climbables.
void climbOn(Walk& w, int B)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    if (n->IsVine())
    {
        // Character 5 does not climb but turns into a fairy while holding Up. Touching the vine
        // keeps at least 20 left on the fairy timer; -1 is left alone.
        if (p.Character == 5)
        {
            if (!(g_config.fix_char5_vehicle_climb && p.Mount > 0) && p.ImmuneTimer == 0 && p.Controls.Up)
            {
                p.FairyCooldown = 0;
                if (!p.Fairy)
                {
                    p.Fairy = true;
                    SizeCheck(p);
                    sound(p, Sfx::Fairy);
                    p.ImmuneTimer = 10;
                    p.Effect = 8;
                    p.Effect2 = 4;
                    NewEffect(EffectType::BigPuff, p.Location, 1);
                }
                if (p.FairyTime != -1 && p.FairyTime < 20)
                    p.FairyTime = 20;
            }
        }
        else if (!p.Fairy && !p.Statue && p.Mount == 0 && p.HoldingNPC <= 0)
        {
            // Speeds that round to less than a millionth count as standing still. 0.0000004
            // becomes 0.4 and rounds to 0, so leftover rounding noise does not let Down start a
            // climb.
            const bool moving = Maths::iRound(p.Location.SpeedY * 1000000) != 0;
            if (p.ClimbTimer > 0 || (p.Controls.Up && p.JumpForce == 0) ||
                (p.Controls.Down && moving && p.StandingOnNPC == 0 && p.SlopeBlock <= 0 && p.JumpForce == 0))
            {
                if (p.Ducking)
                    UnDuck(p);
                // The timer is refreshed by height. With the vine's top at 300, a player at Y 282
                // or lower gets 3, at 281 a timer of 0 or 1 becomes 2, and at 279 nothing is
                // renewed, so the climb runs out above the top.
                if (p.Location.Y >= n.Location.Y - 20 && p.ClimbTimer <= 1)
                    p.ClimbTimer = 2;
                if (p.Location.Y >= n.Location.Y - 18)
                    p.ClimbTimer = 3;
            }
            if (p.ClimbTimer > 0)
            {
                p.ClimbNPC = B;
                if (g_config.fix_climb_bgo_speed_adding)
                    p.ClimbBGO = 0;
            }
        }
    }
}

// A door into another section.
void sectionDoor(Walk& w, int B, int t, int hitSpot)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    // A spare warp slot is required because the door builds its warp in the one after the last.
    // numWarps is not raised, so the next door can use the same slot.
    if (t == NpcType::Door && hitSpot > 0 && p.Controls.Up && n.Special2 >= 0 && numWarps < maxWarps &&
        n.Special2 <= maxSections)
    {
        queueKill(B, 9);
        sound(p, Sfx::Door);
        p.Effect = 7;
        p.Warp = numWarps + 1;
        p.WarpArg = 0;
        Warp_t& wp = Warp[numWarps + 1];
        wp = Warp_t();
        wp.Entrance = {n.Location.X, n.Location.Y, n.Location.Height, n.Location.Width};
        const SpeedlessLocation_t& from = level[p.Section];
        const SpeedlessLocation_t& to = level[n.Special2];
        // The exit keeps the door's offset within its section. A door at X 500 in a section
        // starting at 200, leading to one starting at 1000, comes out at 500 - 200 + 1000 = 1300.
        wp.Exit = {n.Location.X - from.X + to.X, n.Location.Y - from.Y + to.Y, n.Location.Height,
                   n.Location.Width};
        wp.CarryItems = true;
        p.Location.SpeedX = 0;
        p.Location.SpeedY = 0;
        // The player is centred on the door with the feet on its bottom edge and with no speed, so
        // the door animation starts from a fixed place.
        p.Location.X = wp.Entrance.X + wp.Entrance.Width / 2 - p.Location.Width / 2;
        p.Location.Y = wp.Entrance.Y + wp.Entrance.Height - p.Location.Height;
        for (const SpeedlessLocation_t* box : {&wp.Entrance, &wp.Exit})
            NewEffect(EffectType::DoorOpen1, newLoc(box->X, box->Y - 32, box->Width, 64), 1);
    }
}

// Steps 3 to 15 of one visit; returns the contact code left for the outcome.
int visit(Walk& w, int B)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    // read once: every step goes by the type the NPC had when touched
    const int t = n.Type;

    if (isOneOf(t, {NpcType::Cannon, NpcType::GroundCarrier, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                    NpcType::HeavyBlock3, NpcType::HeavyBlock4}) &&
        n.Projectile)
        PlayerHurt(A);

    int hitSpot = contactSide(w, B);
    hostileContacts(w, B, t, hitSpot);
    passThrough(w, B, t, hitSpot);
    heavyContact(w, B, t, hitSpot);
    destroyHostileProjectile(w, B, t, hitSpot);
    climbOn(w, B);
    sectionDoor(w, B, t, hitSpot);

    if ((t == NpcType::CoinSwitch || t == NpcType::StopWatch || t == NpcType::Switch2) && hitSpot == 1 &&
        n.Projectile)
        hitSpot = 0;

    if (t == NpcType::LockedDoor && p.HasKey)
    {
        p.HasKey = false;
        queueKill(B, 3);
        // The key is used up and the door queued, so the contact ends here; otherwise the door
        // would still push the player out as a solid NPC.
        return -1;
    }

    if (t == NpcType::ThrowableBlock && n.Projectile && hitSpot >= 2)
        hitSpot = 5;

    return hitSpot;
}

// Runs once after the walk, so the jump is not altered by NPCs visited later. Y grows downward, so
// lowering the speed makes the bounce stronger.
void bounce(Walk& w)
{
    Player_t& p = Player[w.A];
    if (p.Character == 4 && (p.State == 4 || p.State == 5) && !p.SpinJump)
        p.AirJumpReady = true;
    p.JumpReleased = true;
    if (w.tempSpring)
    {
        p.JumpForce = Physics.SpringFrames;
        p.Location.SpeedY = static_cast<double>(Physics.JumpSpeed - 4.0f);
    }
    else
    {
        p.JumpForce = Physics.StompBounceFrames;
        p.Location.SpeedY = Physics.JumpSpeed;
    }
    if (p.Character == 2)
        p.JumpForce += 3;
    if (p.SpinJump)
        p.JumpForce -= 6;
    if (p.Wet > 0)
        p.Location.SpeedY *= 0.3;
    // Set before the effects and the push below, since both work from the player's new position.
    p.Location.Y = w.bounceY;

    const Location_t& l = p.Location;
    if (w.tempShell)
        NewEffect(EffectType::ShellKick,
                  newLoc(l.X + l.Width / 2 - EffectWidth[EffectType::ShellKick] / 2.0,
                         l.Y + l.Height - EffectHeight[EffectType::ShellKick] / 2.0),
                  1);
    else if (w.tempSpring)
        w.tempSpring = false;
    else
        NewEffect(EffectType::Stomp, newLoc(l.X + l.Width / 2 - 16, l.Y + l.Height - 16), 1);

    PlayerPush(w.A, 3);
    if (p.MountHasWings)
    {
        p.Flying = true;
        p.FlightTimer = 300;
    }
    // Must stay last: it overrides the jump force, the character bonus and the slowdown in water
    // set above.
    if (w.spinHit)
    {
        p.JumpForce = 0;
        p.Location.SpeedY = Physics.JumpSpeed;
    }
}

// The pound of a mount landing on an NPC strikes through a block placed there for it.
void poundOnNPC(int A, const NPC_t& f, bool full)
{
    if (numBlock >= maxBlocks)
        return;
    numBlock += 1;
    Block[numBlock] = Block_t();
    Block[numBlock].Location.Y = f.Location.Y;
    syncLayersTrees_Block(numBlock);
    SkelbPound(A, Player[A].Mount, full);
    Block[numBlock].Location.Y = 0;
    numBlock -= 1;
    syncLayersTrees_Block(numBlock + 1);
}

// Called when no landing follows the walk. It ends the link to the NPC stood on and lets the
// player leave with that NPC's vertical motion rather than the fall speed built up while standing.
void leaveNPC(Player_t& p)
{
    Location_t& l = p.Location;
    if (p.Mount == 1 && p.JumpForce == 0)
    {
        if (p.StandingOnNPC == 0)
            return;
        const Location_t& n = NPC[p.StandingOnNPC].Location;
        // A mount 1 player who is not jumping stays linked while any part of the player is still
        // above the NPC, so the hops of the mount do not break contact.
        if (l.X <= n.X + n.Width && n.X <= l.X + l.Width)
            return;
        p.StandingOnNPC = 0;
        p.StandingOnVehicleOf = 0;
        if (l.SpeedY > 4.1)
        {
            l.Y -= l.SpeedY;
            l.SpeedY = NPC[0].Location.SpeedY;
            if (l.SpeedY > Physics.MaxFallSpeed)
                l.SpeedY = Physics.MaxFallSpeed;
            l.Y += l.SpeedY;
        }
        return;
    }
    if (p.Mount == 1)
    {
        if (p.StandingOnVehicleOf > 0)
            l.SpeedX += NPC[p.StandingOnNPC].Location.SpeedX + NPC[p.StandingOnNPC].ConveyorSpeed;
        p.StandingOnNPC = 0;
        p.StandingOnVehicleOf = 0;
        return;
    }
    if (p.StandingOnNPC != 0)
    {
        const NPC_t& n = NPC[p.StandingOnNPC];
        // With this setting on, an NPC that drops faster than the player is simply let go, so its
        // speed does not pull the player down.
        const bool release =
            g_config.fix_player_downward_clip && p.StandingOnNPC > 0 && n.Location.SpeedY > l.SpeedY;
        if (!release)
        {
            if (p.StandingOnNPC < 0)
                l.SpeedX += n.Location.SpeedX;
            // Takes back this frame's fall and repeats it at the NPC's speed: at Y 106 with speed
            // 6 on a platform moving at 2, Y goes to 100 and then 102.
            l.Y -= l.SpeedY;
            l.SpeedY = FreezeNPCs ? 0 : n.Location.SpeedY;
            if (l.SpeedY > Physics.MaxFallSpeed)
                l.SpeedY = Physics.MaxFallSpeed;
            l.Y += l.SpeedY;
        }
    }
    p.StandingOnNPC = 0;
    p.StandingOnVehicleOf = 0;
}

void land(Walk& w, int F)
{
    const int A = w.A;
    Player_t& p = Player[A];
    NPC_t& f = NPC[F];

    // Only a fresh landing pounds; a player already standing on an NPC does not. Clearing
    // GroundPound limits it to one full pound for each fall.
    if (p.StandingOnNPC == 0)
    {
        if (p.PoundFlags.GroundPound)
        {
            poundOnNPC(A, f, true);
            p.PoundFlags.GroundPound = false;
        }
        else if (p.MountCanPound)
            poundOnNPC(A, f, false);
    }
    if (!f.Flags.PlayerTemp)
        p.StandingOnVehicleOf = 0;
    // A player moving up is still set on top of the NPC below but is not linked to it, so a jump
    // is not caught.
    if (p.Location.SpeedY >= 0)
        p.StandingOnNPC = F;
    p.Location.Y = f.Location.Y - p.Location.Height;

    switch (f.Type)
    {
    case NpcType::ShakingPlatform1:
    case NpcType::ShakingPlatform2:
        f.Special2 = 1;
        break;
    case NpcType::FallingPlatform:
        f.Special = 1;
        break;
    case NpcType::LandingPlatform:
        if (p.Location.SpeedY > 0)
            f.Direction = 1;
        break;
    case NpcType::Raft:
        // The ride starts only on the first landing; Special then stays 1 and blocks further
        // starts.
        if (f.Special == 0)
        {
            f.Special = 1;
            SkullRide(F, false);
        }
        break;
    case NpcType::Conveyor:
        p.Location.SpeedY = 0;
        break;
    default:
        break;
    }

    if (f.Type == NpcType::Vehicle && p.Controls.Down && p.Mount == 0 && !f.Flags.PlayerTemp &&
        p.PoundFlags.DuckReleased && (p.HoldingNPC <= 0 || p.Character == 5))
    {
        // Boarding the flying vehicle.
        UnDuck(p);
        if (g_config.fix_char5_vehicle_climb && p.Fairy)
        {
            p.Fairy = false;
            sound(p, Sfx::Fairy);
            NewEffect(EffectType::BigPuff, p.Location, 1);
        }
        if (g_config.fix_vehicle_altjump_bug)
            p.SpinJump = false;
        // Copies position, size and speed together, so the player takes over the vehicle exactly
        // where it was.
        p.Location = f.Location;
        p.Mount = 2;
        queueKill(F, 9);
        p.HoldingNPC = 0;
        // Cleared before the loop below. The landing above set it to F, and the pilot would
        // otherwise be entered as a passenger on their own vehicle.
        p.StandingOnNPC = 0;
        sound(p, Sfx::Stomp);
        for (int B = 1; B <= numPlayers; B++)
            if (Player[B].StandingOnNPC == F)
                Player[B].StandingOnVehicleOf = A;
        return;
    }

    // A player flying the vehicle is never linked to the NPC underneath; the vehicle takes its
    // vertical speed, and a landing more than 4 faster than the NPC makes a sound.
    if (p.Mount == 2)
    {
        p.StandingOnNPC = 0;
        if (p.Location.SpeedY > f.Location.SpeedY + 4)
            sound(p, Sfx::Pound);
        p.Location.SpeedY = f.Location.SpeedY;
    }
}

// The order matters: the side push settles the horizontal speed, the bounce moves the player, then
// the floor is chosen and the player either lands or leaves.
void afterWalk(Walk& w)
{
    const int A = w.A;
    Player_t& p = Player[A];
    Location_t& l = p.Location;

    if (w.sidePushed)
    {
        const double s = w.pushSpeed;
        const double f = NPC[p.StandingOnNPC].Location.SpeedX;
        const double v = l.SpeedX + f + s;
        // A player who walks the way the push goes keeps up with it. With a push of -2, Left held
        // and nothing moving underfoot, the sum is -2.2 and the speed becomes -2 - 0.2 = -2.2.
        // Walking against it leaves only 0.2 in the facing direction.
        if (v > 0 && p.Controls.Right)
            l.SpeedX = s + 0.2 * p.Direction;
        else if (v < 0 && p.Controls.Left)
            l.SpeedX = s + 0.2 * p.Direction;
        else if (p.Controls.Right || p.Controls.Left)
            l.SpeedX = 0.2 * p.Direction - f;
        else
            l.SpeedX = 0;
    }

    if (w.tempHit)
        bounce(w);

    // The NPC stood on.
    int F = w.floor1;
    if (w.floor2 != 0)
    {
        const Location_t& a = NPC[w.floor1].Location;
        const Location_t& b = NPC[w.floor2].Location;
        // The higher surface wins, which is the smaller Y. At equal height the nearer centre wins,
        // and a tie goes to the second candidate.
        if (a.Y != b.Y)
            F = (a.Y < b.Y) ? w.floor1 : w.floor2;
        else
        {
            const float centre = static_cast<float>(l.X + l.Width / 2);
            const float da = std::fabs(centre - static_cast<float>(a.X + a.Width / 2));
            const float db = std::fabs(centre - static_cast<float>(b.X + b.Width / 2));
            F = (da < db) ? w.floor1 : w.floor2;
        }
    }
    // Track platforms win over height and distance, the first candidate before the second.
    if (w.floor1 && NPC[w.floor1].Type >= NpcType::TrackPlatform1 &&
        NPC[w.floor1].Type <= NpcType::TrackPlatform4)
        F = w.floor1;
    else if (w.floor2 && NPC[w.floor2].Type >= NpcType::TrackPlatform1 &&
             NPC[w.floor2].Type <= NpcType::TrackPlatform4)
        F = w.floor2;
    if (F != 0 && NPC[F].Effect == 2)
        F = 0;

    bool landOn = false;
    if (F != 0 && NPC[F].Projectile && NPCIsVeggie(NPC[F].Type))
        landOn = false;
    else if (F < 0)
    {
        landOn = F != p.HoldingNPC;
        if (landOn && w.movingBlock)
            F = NPCCarrierSlot(A);
    }
    else if (F > 0 && p.SpinJump && NPC[F].Type == NpcType::IceBlock)
    {
        l.SpeedY = Physics.JumpSpeed;
        // The player's combo is handed over before the hit, so the ice block's own scoring carries
        // it on.
        NPC[F].ScoreCombo += p.ScoreCombo;
        NPCHit(F, 3, F);
        p.JumpForce = 7 + (p.Character == 2 ? 3 : 0);
        if (p.Controls.Down)
        {
            p.JumpForce = 0;
            l.SpeedY = Physics.JumpSpeed * 0.5;
        }
    }
    else if (F > 0 && F != p.HoldingNPC)
    {
        const NPC_t& f = NPC[F];
        // On a first landing the player's speed becomes relative to the moving NPC: 5 on one
        // moving at 3 leaves 2. It is added back when the player leaves, so neither step may be
        // dropped alone.
        if (p.StandingOnNPC == 0 && f.Flags.PlayerTemp && l.SpeedY >= 0)
            l.SpeedX -= f.Location.SpeedX + f.ConveyorSpeed;
        if (w.movingBlock && f.Type != NpcType::BuriedItem)
            F = NPCCarrierSlot(A);
        landOn = true;
    }

    if (!landOn)
    {
        if (p.StandingOnVehicleOf > 0 && p.Mount == 0)
            l.SpeedX += NPC[p.StandingOnNPC].Location.SpeedX + NPC[p.StandingOnNPC].ConveyorSpeed;
        // While on a moving block, the player is tied to the carrier slot even when no NPC was
        // landed on; leaving is considered only without one.
        if (w.movingBlock && NPCCarrierSlot(A) != 0)
        {
            F = NPCCarrierSlot(A);
            landOn = true;
        }
        else
            leaveNPC(p);
    }

    if (landOn && F != 0)
        land(w, F);

    // Steering a steerable platform.
    if (p.StandingOnNPC > 0 && p.Mount == 0 && NPC[p.StandingOnNPC].Type == NpcType::SteerablePlatform)
    {
        const NPC_t& d = NPC[p.StandingOnNPC];
        p.Driving = true;
        l.X = d.Location.X + d.Location.Width / 2 - l.Width / 2;
        p.Direction = d.DriveDirection;
    }
}

} // namespace

// Walks the NPCs around the player in index order, sends each real contact to the top or side
// handler, and settles bounce and footing afterwards. Handlers may move the player, change the
// mount or kill NPCs during the walk, so every condition is read afresh for each NPC.
void PlayerNPCLogic(int A, bool& tempSpring, bool& tempShell, int& talkNPC, bool movingBlock, int floorBlock,
                    float oldSpeedY)
{
    tracePlayerPhase("PlayerNPCLogic", A);

    Walk w{A, tempSpring, tempShell, talkNPC, movingBlock, floorBlock, oldSpeedY};

    for (const NPCRef_t ref : treeNPCQuery(Player[A].Location, SORTMODE_ID))
    {
        const int B = ref;
        if (B < 1 || B > numNPCs)
            continue;
        Player_t& p = Player[A];
        const NPC_t& n = NPC[B];
        if (!n.Active || n.Killed != 0 || n.Effect == 5 || n.Effect == 6 ||
            (p.Mount == 2 && n.Type == NpcType::Vehicle) || n.RiderPlayer == A ||
            n.Type == NpcType::GoalTape || n.Type == NpcType::SparklingBlock)
            continue;
        // A carried NPC is left out, unless it is a bonus or, in battle mode, is held by another
        // player.
        if (!(n.CarrierPlayer == 0 || n->IsBonus() || (BattleMode && n.CarrierPlayer != A)))
            continue;
        // The query used the position the player had at the start. An earlier NPC may have pushed
        // the player since, so the overlap is tested again with the current positions.
        if (!CheckCollision(p.Location, n.Location))
            continue;

        const int hitSpot = visit(w, B);
        if (hitSpot == 1)
            topContact(w, B);
        else if (hitSpot >= 2)
            sideContact(w, B, hitSpot);
    }

    afterWalk(w);
}
