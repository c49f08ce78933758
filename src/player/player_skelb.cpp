// The mount creature: its tongue, what its mouth does with a catch (keep,
// swallow, collect, transform), the abilities a held shell gives, spitting
// and the landing pound.

#include "globals/npc_types.h"
#include "player/player.h"
#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "mechanics/score.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"
#include "mechanics/block_types.h"

#include <cmath>
#include <initializer_list>

namespace
{

bool isOneOf(int t, std::initializer_list<int> list)
{
    for (const int v : list)
        if (v == t)
            return true;
    return false;
}

// Refiles an NPC in the spatial table; indices past the live range are freed slots.
void refile(int n)
{
    if (n > 0 && n <= numNPCs)
        treeNPCUpdate(n);
}

// Changes an NPC's type keeping the centre of its box, sized by the new type.
void retypeCentred(NPC_t& n, int type)
{
    // The centre is worked out before the size changes: a box 32 wide at X 100 has its centre at
    // 116, so a type 16 wide ends up at X 108. Nothing is refiled here, so the caller must queue
    // the NPC and update the tree itself.
    Location_t& l = n.Location;
    const double cx = l.X + l.Width / 2;
    const double cy = l.Y + l.Height / 2;
    n.Type = type;
    l.Width = NPCWidth(type);
    l.Height = NPCHeight(type);
    l.X = cx - l.Width / 2;
    l.Y = cy - l.Height / 2;
}

// A random vegetable; the rarest one (147) is never picked and gives way to 92.
int randomVeggie()
{
    const int t = 139 + iRand(9);
    return t == 147 ? 92 : t;
}

// Takes an NPC out of the frame pass while it sits in the mouth.
void deactivateInMouth(int n)
{
    // The queue is told only when the flag really changes, so calling this on every frame of a
    // hold costs nothing after the first.
    if (NPC[n].Active)
    {
        NPC[n].Active = false;
        NPCQueues::update(n);
    }
}

// A vertical speed of exactly zero counts as ground, so the top of a jump can pass for one frame.
// Standing on an NPC or a slope counts whatever the speed.
bool onGround(const Player_t& p)
{
    return p.Location.SpeedY == 0 || p.StandingOnNPC != 0 || p.SlopeBlock != 0;
}

// Called on each frame of a hold, so the flight time of 300 is given only when the wings are new;
// without the test it would be refilled every frame and never run out. SkelbSpit clears
// MountHasWings, which lets the next catch start a new flight.
void giveWings(Player_t& p)
{
    if (!p.MountHasWings)
    {
        p.Flying = true;
        p.FlightTimer = 300;
    }
    p.MountHasWings = true;
}

// Adds abilities from two sources, the type of the held NPC and the mount's own kind, and only
// ever sets flags; SkelbSpit is where they are cleared. The three lists overlap on purpose of the
// result: TailTurnedShell is in all of them and gives fire, wings and pound together. The second
// half needs no NPC, so kind 5 gets all three abilities with a player in its mouth too.
void grantAbilities(Player_t& p)
{
    if (p.MouthNPC > 0)
    {
        const int t = NPC[p.MouthNPC].Type;
        if (isOneOf(t, {NpcType::ShellWalker6, NpcType::Shell6, NpcType::ShellWalker2, NpcType::Shell2,
                        NpcType::WaitingHopper3, NpcType::Shell8, NpcType::ShellWalker8,
                        NpcType::WingedShellWalker8, NpcType::TailTurnedShell}))
            p.MountBreathesFire = true;
        if (isOneOf(t,
                    {NpcType::ShellWalker3, NpcType::Shell3, NpcType::TailTurnedShell, NpcType::SurfShell}))
            giveWings(p);
        if (isOneOf(t, {NpcType::ShellWalker4, NpcType::Shell4, NpcType::WaitingHopper2,
                        NpcType::TailTurnedShell, NpcType::SurfShell}))
            p.MountCanPound = true;
    }
    switch (p.MountType)
    {
    case 2:
        giveWings(p);
        break;
    case 3:
        p.MountCanPound = true;
        break;
    case 4:
        p.MountBreathesFire = true;
        break;
    case 5:
        giveWings(p);
        p.MountCanPound = true;
        p.MountBreathesFire = true;
        break;
    default:
        break;
    }
}

// One frame of the tongue's length; kinds 5..8 have the longer, faster tongue.
void tongueStep(Player_t& p)
{
    // The short tongue goes 6, 12 and so on to 48, then by 3 to 66, where it turns. The long one
    // goes by 8 to 56, then by 4 to 80. Both come back with the same two speeds, slow while far
    // out and fast near the mouth.
    const bool big = p.MountType >= 5;
    // A catch made last frame turns the tongue before this step. For a caught player this is the
    // only place that does so.
    if (p.MouthNPC != 0 || p.MouthPlayer != 0)
        p.TongueRetracting = true;

    if (!p.TongueRetracting)
    {
        const int old = p.TongueLength;
        if (!big)
        {
            if (old <= 44)
                p.TongueLength += 6;
            else
            {
                p.TongueLength += 3;
                if (p.TongueLength > 63)
                    p.TongueRetracting = true;
            }
        }
        else if (old <= 55)
            p.TongueLength += 8;
        else
        {
            p.TongueLength += 4;
            // kept: the long tongue turns on the length before the step
            if (old > 75)
                p.TongueRetracting = true;
        }
        return;
    }

    const int far = big ? 55 : 44;
    if (p.TongueLength > far)
        p.TongueLength -= big ? 4 : 3;
    else
    {
        p.TongueLength -= big ? 8 : 6;
        // The end lies below -7, not at zero: the short tongue passes 0 and -6 and finishes at
        // -12. Clearing MountState is the signal by which SkelbEatCode knows in the same frame
        // that the catch has reached the mouth.
        if (p.TongueLength < -7)
        {
            p.TongueRetracting = false;
            p.TongueLength = 0;
            p.MountState = 0;
        }
    }
}

// Puts the 16 by 12 catching box at the end of the tongue. Heights are measured for a body 54
// tall, and the term with 54 shifts the box down by 6 when SkelbHeight has made the body 60.
void placeTongue(Player_t& p)
{
    const Location_t& l = p.Location;
    Location_t& t = p.TongueBox;
    t.Height = 12;
    t.Width = 16;
    // Up always selects the high position, even with Down held. Without Up, the low one is used on
    // the ground or, in the air, while Down is held.
    const bool low =
        !p.Controls.Up && (p.StandingOnNPC != 0 || p.SlopeBlock != 0 || l.SpeedY == 0 || p.Controls.Down);
    if (low)
    {
        p.TongueTipX = static_cast<float>(l.X + l.Width / 2 + 34 * p.Direction);
        t.Y = l.Y + 30 + (l.Height - 54);
    }
    else
    {
        p.TongueTipX = static_cast<float>(l.X + l.Width / 2 + 22 * p.Direction);
        t.Y = l.Y + 8 + (l.Height - 54);
    }
    t.X = static_cast<float>(p.TongueTipX + static_cast<float>(p.Direction * p.TongueLength));
    // Facing left, the box must lie beyond the tip on the other side, so it moves by its own
    // width. With the tip at 82 and a length of 20 it covers 46 to 62.
    if (p.Direction == -1)
        t.X -= 16;
}

bool tongueTakes(const NPC_t& n, const Location_t& tongue)
{
    // A coin with Special 1 passes even if its type is marked NoSkelb; other coins are refused
    // below, except ScoreCoin, which still has to be free of that mark.
    const NPCTraits_t& tr = *n.operator->();
    if (!n.Active || !((tr.IsCoin() && n.Special == 1) || !tr.NoSkelb))
        return false;
    if (tr.IsCoin() && n.Special != 1 && n.Type != NpcType::ScoreCoin)
        return false;
    // Effect 5 is what SkelbEat gives a catch, so an NPC already on one tongue can't be taken by a
    // second. One carried by a player is refused as well.
    if (NPCIsAnExit(n) || n.Generator || n.Friendly || NPCIsSkelb(n) || n.Effect == 5 || n.NoHitTimer != 0 ||
        n.Type == NpcType::BuriedItem || (n.Type == NpcType::Bullet && n.Projectile) || n.CarrierPlayer != 0)
        return false;
    return CheckCollision(tongue, n.Location);
}

// The tongue tip of player A catches one other player, else one NPC.
void SkelbEat(int A)
{
    Player_t& p = Player[A];
    // Players are tried first and a catch returns at once, so one call never fills both
    // MouthPlayer and MouthNPC. A player who is mounted, dead or in the middle of an effect can't
    // be caught.
    for (int B = 1; B <= numPlayers; B++)
    {
        Player_t& b = Player[B];
        if (B != A && b.Effect == 0 && !b.Dead && b.TimeToLive == 0 && b.Mount == 0 &&
            CheckCollision(p.TongueBox, b.Location))
        {
            p.MouthPlayer = B;
            b.HoldingNPC = 0;
            return;
        }
    }

    // The query is sorted by index, so with several NPCs under the tip the lowest eligible index
    // wins.
    for (const NPCRef_t ref : treeNPCQuery(p.TongueBox, SORTMODE_ID))
    {
        const int n = ref;
        if (n < 1 || n > numNPCs || !tongueTakes(NPC[n], p.TongueBox))
            continue;
        NPC_t& npc = NPC[n];
        // A bubble is hit instead of caught: the mouth stays empty and the tongue carries on, free
        // to catch something on a later frame.
        if (npc.Type == NpcType::Bubble)
        {
            NPCHit(n, 3, n);
            return;
        }
        // Effect 5 marks the NPC as being on a tongue and Effect2 names the player who owns it.
        // The height is reset to the type's own before the tree is updated.
        npc.Effect = 5;
        npc.Effect2 = A;
        npc.Location.Height = NPCHeight(npc.Type);
        p.MouthNPC = n;
        treeNPCUpdate(n);
        // The random kind is settled at the moment of the catch. Its box may change size, hence
        // the second tree update.
        if (npc.Type == NpcType::VegetableRandom)
        {
            retypeCentred(npc, randomVeggie());
            NPCQueues::Unchecked.push_back(n);
            treeNPCUpdate(n);
        }
        return;
    }
}

// What the mouth turns an NPC into while it holds it (0: unchanged).
int mouthConversion(int t)
{
    if (t == NpcType::ShellWalker5 || t == NpcType::WingedShellWalker5)
        return NpcType::Shell5;
    if (t == NpcType::ShellWalker6 || t == NpcType::WingedShellWalker6)
        return NpcType::Shell6;
    if (t == NpcType::FireproofWalker)
        return NpcType::FireproofShell;
    if (t == NpcType::BigShellWalker)
        return NpcType::BigShell;
    // These two ranges rely on the numbering of the types: each shell is 4 above its walker and 8
    // below its winged walker. Renumbering any of them breaks the conversion.
    if (t >= NpcType::ShellWalker1 && t <= NpcType::ShellWalker4)
        return t + 4;
    if (t >= NpcType::WingedShellWalker1 && t <= NpcType::WingedShellWalker4)
        return t - 8;
    if (t == NpcType::ShellWalker7 || t == NpcType::WingedShellWalker7)
        return NpcType::Shell7;
    if (t == NpcType::ShellWalker8 || t == NpcType::WingedShellWalker8)
        return NpcType::Shell8;
    return 0;
}

// Runs on each frame that an NPC is held with the tongue in. The order of the tests decides the
// outcome: what can be kept is kept first, so kinds 7 and 8 don't transform a shell; then they
// transform anything that isn't a bonus; then bonuses are collected; the rest is swallowed. Only
// the last two empty the mouth.
void mouthNPC(int A)
{
    Player_t& p = Player[A];
    const int n = p.MouthNPC;
    NPC_t& npc = NPC[n];
    p.MountTopFrameTimer = 1;

    const int to = mouthConversion(npc.Type);
    if (to != 0)
    {
        if (npc.Type >= NpcType::WingedShellWalker1 && npc.Type <= NpcType::WingedShellWalker4)
            npc.Special = 0;
        // Only type and height change here. SkelbSpit sets the position later.
        npc.Type = to;
        npc.Location.Height = NPCHeight(to);
    }

    // Read after the conversion, so a walker that has just become a shell goes down the keeping
    // path.
    const int t = npc.Type;
    if (t != NpcType::CarriableEnemy2 &&
        (npc->GrabSide || npc->IsShell() ||
         isOneOf(t, {NpcType::SpatEgg, NpcType::WaitingHopper1, NpcType::WaitingHopper2,
                     NpcType::WaitingHopper3, NpcType::TailTurnedShell, NpcType::WalkingBomb,
                     NpcType::StunnableEnemy, NpcType::StunnedEnemy})))
    {
        // These values are written again on every frame of the hold, so they don't depend on how
        // long the catch has been in the mouth.
        if (t == NpcType::WalkingBomb)
            npc.Special = 450;
        if (t == NpcType::Bomb)
            npc.Special = 250;
        if (t == NpcType::StunnableEnemy || t == NpcType::StunnedEnemy)
        {
            npc.Special = 250;
            npc.Type = NpcType::StunnedEnemy;
            npc.Location.Height = NPCHeight(NpcType::StunnedEnemy);
        }
        // Effect 6 replaces the 5 of the tongue stage and marks an NPC held in the mouth.
        npc.Effect = 6;
        npc.Effect2 = A;
        deactivateInMouth(n);
        if (npc.Type == NpcType::CompanionCarrier)
        {
            npc.Special = 0;
            npc.Special2 = 0;
        }
    }
    else if ((p.MountType == 7 || p.MountType == 8) && !npc->IsBonus())
    {
        // Kind 7 makes a vegetable and kind 8 a sparkling block. The result stays in the mouth to
        // be spat out.
        retypeCentred(npc, p.MountType == 7 ? randomVeggie() : NpcType::SparklingBlock);
        npc.Effect = 6;
        npc.Effect2 = A;
        NPCQueues::Unchecked.push_back(n);
        deactivateInMouth(n);
    }
    else if (npc->IsBonus())
    {
        TouchBonus(A, n);
        p.MouthNPC = 0;
    }
    else
    {
        MoreScore(npc->Score, npc.Location, p.ScoreCombo);
        // The Killed mark and the queue entry go together: the mark gives the kind of death and
        // the queue gets it processed.
        npc.Killed = 9;
        NPCQueues::Killed.push_back(n);
        // SkelbEatCode counts this down and starts no new tongue until it reaches 0, so swallowing
        // costs a pause of about 30 frames.
        p.ThrowCooldown = 30;
        p.MouthNPC = 0;
        Coins += 1;
        if (Coins > 99)
            Got100Coins();
        PlaySoundSpatial(Sfx::Swallow, p.Location);
    }

    // Reached with a full mouth only after keeping or transforming, where type or size may have
    // changed.
    if (p.MouthNPC != 0)
    {
        NPCQueues::Unchecked.push_back(p.MouthNPC);
        refile(p.MouthNPC);
    }
}

void centreOn(Location_t& l, const Location_t& on)
{
    l.X = on.X + on.Width / 2 - l.Width / 2;
    l.Y = on.Y + on.Height / 2 - l.Height / 2;
}

} // namespace

// Kinds count from 1 and the table from 0, so kind 3 reads entry 2, while 0 or 9 gives Mount1.
int SkelbNPCType(int mountType)
{
    static const int types[8] = {NpcType::Mount1, NpcType::Mount2, NpcType::Mount3, NpcType::Mount4,
                                 NpcType::Mount5, NpcType::Mount6, NpcType::Mount7, NpcType::Mount8};
    // A kind outside the eight colours (a bad save or script value) is taken
    // as the first instead of reading past the table.
    if (mountType < 1 || mountType > 8)
        return types[0];
    return types[mountType - 1];
}

// Sets the mounted height while keeping the feet where they are. Going from 60 to 54 with Y at 100
// moves Y to 106, so the bottom stays at 160; changing the height alone would lift the player off
// the floor.
void SkelbHeight(int A)
{
    tracePlayerPhase("SkelbHeight", A);
    Player_t& p = Player[A];
    if (p.Mount != 3)
        return;
    const double h = p.State == 1 ? 54 : 60;
    p.Location.Y += p.Location.Height - h;
    p.Location.Height = h;
}

// Drives the mouth for one frame. MountState 0 means the tongue is in, and then the run button
// either sends it out or spits what is held. Otherwise the tongue moves, looks for a catch and
// drags it along. When it comes home, the same call goes on to settle the catch in the mouth.
void SkelbEatCode(int A)
{
    tracePlayerPhase("SkelbEatCode", A);
    Player_t& p = Player[A];
    if (p.Mount != 3 || p.Fairy)
        return;

    // Done before the run button is read, so that a spit in this same frame already has the
    // abilities of what is held.
    if (p.MountState == 0 && (p.MouthNPC > 0 || p.MouthPlayer > 0))
        grantAbilities(p);
    if (p.MountHasWings)
    {
        // Renewed on every frame while the wings last; SkelbSpit takes MayFly away again.
        p.MayFly = true;
        p.RunCharge = 1000;
    }

    if (p.MountState == 0)
    {
        if (p.MouthNPC > 0)
        {
            // A key works from inside the mouth, tested against the rider's own box.
            if (NPC[p.MouthNPC].Type == NpcType::Key)
                KeyholeCheck(A, p.Location);
            else if (NPC[p.MouthNPC].Type == NpcType::ThrowableBlock)
                NPC[p.MouthNPC].Special = 1;
        }
        if (p.ThrowCooldown > 0)
            p.ThrowCooldown -= 1;
        // RunReleased asks for a fresh press, so holding the button neither repeats the tongue nor
        // spits a catch as soon as it arrives.
        if (p.Controls.Run && p.RunReleased)
        {
            if (p.MouthNPC == 0 && p.MouthPlayer == 0)
            {
                if (p.ThrowCooldown == 0)
                {
                    p.MountState = 1;
                    p.TongueLength = 0;
                    p.TongueRetracting = false;
                    PlaySoundSpatial(Sfx::Tongue, p.Location);
                }
            }
            else
                SkelbSpit(A);
        }
    }

    // A separate test rather than an else, so a tongue started just above takes its first step in
    // this frame.
    if (p.MountState != 0)
    {
        p.MountTopFrameTimer = 0;
        tongueStep(p);
        placeTongue(p);
        // The order matters: the tongue is moved and placed first, so the catch is tested against
        // this frame's box. An empty tongue can catch on its way back too.
        if (p.MouthNPC == 0 && p.MouthPlayer == 0)
            SkelbEat(A);

        if (p.MouthNPC > 0)
        {
            const int n = p.MouthNPC;
            NPC_t& npc = NPC[n];
            npc.Effect2 = A;
            npc.EffectArg2 = 5;
            p.TongueRetracting = true;
            // Adding 8 and 6 gives the centre of the 16 by 12 box, and 4 more pushes the NPC
            // forward. With the box at X 200 and facing right, an NPC 32 wide goes to 196, its
            // centre at 212.
            npc.Location.X = p.TongueBox.X - npc.Location.Width / 2 + 8 + 4 * p.Direction;
            npc.Location.Y = p.TongueBox.Y - npc.Location.Height / 2 + 6;
            refile(n);
        }
        if (p.MouthPlayer > 0 && p.MouthPlayer <= numPlayers)
        {
            Player_t& b = Player[p.MouthPlayer];
            b.Effect = 9;
            b.Effect2 = A;
            centreOn(b.Location, p.TongueBox);
            // A tall player centred on a low tongue would reach below the holder's feet and into
            // the floor, so the bottoms are lined up instead.
            if (b.Location.Y + b.Location.Height > p.Location.Y + p.Location.Height)
                b.Location.Y = p.Location.Y + p.Location.Height - b.Location.Height;
        }
        // tongueStep may have just cleared MountState. In that case the call goes on, and the
        // catch is handled without losing a frame.
        if (p.MountState != 0)
            return;
    }

    if (p.MouthPlayer > 0 && p.MouthPlayer <= numPlayers)
    {
        Player_t& b = Player[p.MouthPlayer];
        // Effect 9 is for a player on the tongue and 10 for one in the mouth, who is moved along
        // with the holder on each frame.
        b.Effect = 10;
        b.Effect2 = A;
        centreOn(b.Location, p.Location);
        p.MountTopFrameTimer = 1;
        return;
    }
    if (p.MouthNPC > 0)
        mouthNPC(A);
}

// Empties the mouth in one of three ways: a player is thrown or set down, a shell becomes
// fireballs, or the NPC itself is spat. The resets at the end run in every case, even if the mouth
// was empty.
void SkelbSpit(int A)
{
    tracePlayerPhase("SkelbSpit", A);
    Player_t& p = Player[A];
    const Location_t& l = p.Location;
    p.MountTopFrameTimer = -1;

    if (p.MouthPlayer > 0 && p.MouthPlayer <= numPlayers)
    {
        const int B = p.MouthPlayer;
        Player_t& b = Player[B];
        Location_t& bl = b.Location;
        b.Section = p.Section;
        b.Effect = 0;
        b.Effect2 = 0;
        b.Sliding = true;
        if (b.State > 1)
            bl.Height = Physics.DuckHeight[b.Character][b.State];
        bl.X = l.X + p.MountTopX + bl.Width * p.Direction + 5;
        // Without Down the player is thrown: at a holder speed of 6 to the right, SpeedX is 7 +
        // 1.8 = 8.8. With Down they are set at the holder's feet and keep only 30 percent of the
        // holder's speed.
        if (!p.Controls.Down)
        {
            bl.Y = l.Y + 1;
            bl.SpeedX = 7 * p.Direction + l.SpeedX * 0.3;
            bl.SpeedY = l.SpeedY * 0.3 - 3;
        }
        else
        {
            bl.Y = l.Y + l.Height - bl.Height;
            bl.SpeedX = l.SpeedX * 0.3;
            bl.SpeedY = l.SpeedY * 0.3 + 1;
        }
        b.Direction = -p.Direction;
        b.Bumped = true;
        PlayerPush(B, p.Direction == 1 ? 2 : 4);
        p.MouthPlayer = 0;
        PlaySoundSpatial(Sfx::Spit, l);
    }
    else if (p.MouthNPC > 0)
    {
        const int n = p.MouthNPC;
        NPC_t& npc = NPC[n];
        npc.UnscaledSpeedX = 0;
        if (npc->IsShell())
            npc.Special = 0;

        const int t = npc.Type;
        // Having fire isn't enough: the held NPC must be a shell or one of the listed types. The
        // fireproof shell is left out and is spat whole.
        if (p.MountBreathesFire &&
            (npc->IsShell() || (t >= NpcType::WaitingHopper1 && t <= NpcType::WaitingHopper3) ||
             t == NpcType::TailTurnedShell) &&
            t != NpcType::FireproofShell)
        {
            npc.Killed = 9;
            NPCQueues::Killed.push_back(n);
            PlaySoundSpatial(Sfx::EnemyFire, l);
            // Speeds for facing right, with the middle ball slightly faster and level. Direction
            // mirrors the horizontal part.
            const double speeds[3][2] = {{5, -0.8}, {5.5, 0}, {5, 0.8}};
            for (const auto& s : speeds)
            {
                // A full NPC table gets fewer fireballs rather than an index past its end.
                const int f = spawnNPC();
                if (f == 0)
                    break;
                NPC_t& ball = NPC[f];
                ball.Type = NpcType::MountFireball;
                ball.Direction = p.Direction;
                ball.Frame = EditorNPCFrame(NpcType::MountFireball, ball.Direction);
                ball.Active = true;
                ball.Section = static_cast<uint8_t>(p.Section);
                ball.TimeLeft = 100;
                ball.Effect = 0;
                ball.Location = newLoc(l.X + p.MountTopX + 32 * p.Direction, l.Y + p.MountTopY, 32, 32);
                ball.Location.SpeedX = s[0] * p.Direction;
                ball.Location.SpeedY = s[1];
                syncLayers_NPC(f);
            }
        }
        else
        {
            // Undoes the hold: the NPC was inactive with Effect 6 in the mouth, so it needs to be
            // active, free of effects and back in the queues and tree before it can move.
            npc.Direction = p.Direction;
            npc.StateCode = 5;
            npc.FrameCount = 0;
            npc.Frame = EditorNPCFrame(t, npc.Direction);
            npc.Active = true;
            npc.Section = static_cast<uint8_t>(p.Section);
            npc.TimeLeft = 100;
            npc.Effect = 0;
            npc.Effect2 = 0;
            npc.Location.X = l.X + p.MountTopX + 32 * p.Direction;
            npc.Location.Y = l.Y + p.MountTopY - 2;
            if (p.Ducking)
                npc.Location.Y -= 8;
            npc.Location.SpeedX = 0;
            npc.Location.SpeedY = 0;
            if (n <= numNPCs)
            {
                NPCQueues::Active.insert(n);
                NPCQueues::Unchecked.push_back(n);
                treeNPCUpdate(n);
            }
            if (t == NpcType::ThrowableBlock)
                npc.Special = 1;
            PlaySoundSpatial(Sfx::Spit, l);

            // Down on the ground places the NPC with no speed. Otherwise shells and throwable
            // blocks slide off at shell speed, and the rest fly in a low arc as projectiles.
            if (!(p.Controls.Down && onGround(p)))
            {
                if (npc->IsShell())
                {
                    npc.Location.SpeedX = Physics.ShellSpeed * p.Direction;
                    SoundPause[Sfx::Kick] = 2;
                }
                else if (t == NpcType::ThrowableBlock)
                    npc.Location.SpeedX = Physics.ShellSpeed * p.Direction;
                else
                {
                    npc.Projectile = true;
                    npc.Location.SpeedX = 7 * p.Direction;
                    npc.Location.SpeedY = -1.3;
                }
            }
            // Comes last because it overrides the horizontal speed chosen above, even when the
            // block was being placed with Down.
            if (t == NpcType::SparklingBlock)
            {
                npc.Direction = p.Direction;
                npc.Projectile = true;
                npc.Location.SpeedX = 0.6 * Physics.ShellSpeed * p.Direction + 0.4 * l.SpeedX;
                npc.Flags.Blocked = false;
            }
        }
    }

    p.ThrowCooldown = 20;
    p.MouthNPC = 0;
    p.MountBreathesFire = false;
    // Must be read before the flag is cleared below. Flight is taken away only if the mount's
    // wings were giving it.
    if (p.MountHasWings)
    {
        p.MayFly = false;
        p.Flying = false;
    }
    p.MountCanPound = false;
    p.MountHasWings = false;
}

// Works only on a landing faster than 3; a slower one returns without hits, smoke or sound.
void SkelbPound(int A, int mountKind, bool breakBlocks)
{
    tracePlayerPhase("SkelbPound", A);
    const Player_t& p = Player[A];
    const Location_t& l = p.Location;
    if (l.SpeedY <= 3)
        return;

    // Centred on the rider, 64 to each side, and reaching from 16 above the feet to 16 below.
    const Location_t box = newLoc(l.X + l.Width / 2 - 64, l.Y + l.Height - 16, 128, 32);
    // The hits below can add or remove active NPCs, so the loop uses the iteration that allows for
    // it.
    for (const NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
    {
        const int n = ref;
        const NPC_t& npc = NPC[n];
        if (npc.Hidden || !npc.Active || npc.Effect != 0)
            continue;
        // Only the NPC's feet count, as a strip 4 above and 4 below its bottom. With the landing
        // at 400 the box covers 384 to 416: a bottom at 410 is hit, one at 370 is missed even if
        // nearby in X.
        const Location_t strip =
            newLoc(npc.Location.X, npc.Location.Y + npc.Location.Height - 4, npc.Location.Width, 8);
        if (CheckCollision(box, strip))
        {
            // The hit reads the bumping block's top from the scratch block.
            Block[0].Location.Y = npc.Location.Y + npc.Location.Height;
            NPCHit(n, 2, 0);
        }
    }

    if (breakBlocks)
    {
        for (const BlockRef_t ref : treeBlockQuery(l, SORTMODE_COMPAT))
        {
            const int b = ref;
            const Block_t& blk = Block[b];
            if (blk.Hidden || blk.Invis || BlockIsSizable[blk.Type] || BlockNoClipping[blk.Type] ||
                !CheckCollision(l, blk.Location))
                continue;
            // With this setting on, mount kind 2 passes over the character switches instead of
            // hitting them.
            if (g_config.fix_vehicle_char_switch && mountKind == 2 &&
                ((blk.Type >= BlockType::CharacterSwitch1 && blk.Type <= BlockType::CharacterSwitch4) ||
                 blk.Type == BlockType::CharacterSwitch5))
                continue;
            BlockHit(b, true, A);
            BlockHitHard(b);
        }
    }

    const double cx = l.X + l.Width / 2;
    const double y = l.Y + l.Height - 16;
    // Two puffs start side by side and drift apart. NewEffect may give no effect, so the index is
    // tested before use.
    int e = NewEffect(EffectType::Smoke, newLoc(cx - 32, y, 32, 32), 1, 0, false);
    if (e > 0)
        Effect[e].Location.SpeedX = -2;
    e = NewEffect(EffectType::Smoke, newLoc(cx, y, 32, 32), 1, 0, false);
    if (e > 0)
        Effect[e].Location.SpeedX = 2;
    PlaySoundSpatial(Sfx::Pound, l);

    if (breakBlocks && g_config.extra_screen_shake)
        doShakeScreen(0, 4, 1, 4, 0.2);
}
