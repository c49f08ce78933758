// Hits on the enemies players jump on: simple stompables, winged walkers that
// lose their wings, walkers that turn into shells (some releasing the walker
// inside), the shells themselves, and a few enemies knocked about instead of
// killed.
#include "globals/npc_types.h"
#include "npc/npc_hit.h"

#include <cmath>

#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "layers/layers.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "mechanics/score.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"

namespace
{

// Applies one hit to an enemy of the stompable kinds. npcHitStompable looks up the family of the
// struck NPC's type and hands the context to that family's rule, which branches on the hit kind
// c.B and then changes the NPC in place or passes it to hitKill. Rules that change a type first
// save the old one, because later steps still ask what the NPC was. Walkers also need a fixed
// order: anchor at the bottom centre, change type, release the walker inside, then take the new
// size. SpareTimer and SparedPlayer carry state from one hit to the next, so a repeat hit can end
// differently from the first.
enum class Family
{
    None,
    Simple,
    Winged,
    Walker,
    Shell,
    Type194,
    Stunned,   // 136, 137
    Carriable, // 165..168
    Type164,
    KnockedAbout,
};

// A type missing from this switch lands in None, so isStompFamilyType disowns it and
// npcHitStompable does nothing with it. A new enemy has to be listed here before a rule can see
// it.
Family familyOf(int t)
{
    switch (t)
    {
    case NpcType::Walker:
    case NpcType::Walker2:
    case NpcType::Walker4:
    case NpcType::ShellKicker:
    case NpcType::Walker6:
    case NpcType::Walker7:
    case NpcType::Walker8:
    case NpcType::Walker9:
    case NpcType::BigWalker:
    case NpcType::GapJumper:
    case NpcType::Walker5:
    case NpcType::BareWalker1:
    case NpcType::BareWalker2:
    case NpcType::BareWalker3:
    case NpcType::BareWalker4:
    case NpcType::TallWalker:
    case NpcType::ShortWalker:
    case NpcType::Swimmer1:
    case NpcType::Swimmer2:
    case NpcType::Swimmer4:
    case NpcType::Swimmer5:
    case NpcType::Swimmer3:
    case NpcType::Swimmer6:
    case NpcType::Walker3:
    case NpcType::Swooper:
        return Family::Simple;
    case NpcType::WingedWalker:
    case NpcType::WingedWalker2:
    case NpcType::WingedWalker3:
        return Family::Winged;
    case NpcType::ShellWalker5:
    case NpcType::ShellWalker6:
    case NpcType::FireproofWalker:
    case NpcType::BigShellWalker:
    case NpcType::WingedShellWalker5:
    case NpcType::ShellWalker1:
    case NpcType::ShellWalker2:
    case NpcType::ShellWalker3:
    case NpcType::ShellWalker4:
    case NpcType::WingedShellWalker1:
    case NpcType::WingedShellWalker2:
    case NpcType::WingedShellWalker3:
    case NpcType::WingedShellWalker4:
    case NpcType::WingedShellWalker6:
    case NpcType::ShellWalker7:
    case NpcType::ShellWalker8:
    case NpcType::WingedShellWalker7:
    case NpcType::WingedShellWalker8:
        return Family::Walker;
    case NpcType::Shell5:
    case NpcType::Shell6:
    case NpcType::FireproofShell:
    case NpcType::BigShell:
    case NpcType::Shell1:
    case NpcType::Shell2:
    case NpcType::Shell3:
    case NpcType::Shell4:
    case NpcType::Shell7:
    case NpcType::Shell8:
    case NpcType::SurfShell:
        return Family::Shell;
    case NpcType::TailTurnedShell:
        return Family::Type194;
    case NpcType::StunnableEnemy:
    case NpcType::StunnedEnemy:
        return Family::Stunned;
    case NpcType::CarriableEnemy1:
    case NpcType::CarriableEnemy2:
    case NpcType::CarriableEnemy3:
    case NpcType::CarriableEnemy4:
        return Family::Carriable;
    case NpcType::SlidingWalker:
        return Family::Type164;
    case NpcType::Hopper3:
    case NpcType::Bystander1:
    case NpcType::Bystander2:
    case NpcType::Bystander3:
    case NpcType::Bystander4:
    case NpcType::Bystander5:
        return Family::KnockedAbout;
    default:
        return Family::None;
    }
}

// The rules use this to let certain enemies shrug off both kinds of fireball. It is false for
// other strikers, so they still kill.
bool strikerIsWeakShot(const NPCHitCtx_t& c)
{
    return c.strikerIs(NpcType::Fireball) || c.strikerIs(NpcType::MountFireball);
}

// The kick speed in the direction given, computed in single precision.
double kickSpeed(int direction)
{
    // The sign of the direction picks the side: -1 gives a leftward speed, 1 a rightward one, and
    // 0 would leave the NPC at rest.
    return double(Physics.ShellSpeed * float(direction));
}

// The first half of the resize that keeps the bottom centre: to the bottom centre.
void toBottomCentre(Location_t& l)
{
    // From here until fromBottomCentre runs, X and Y are a point on the ground and no longer the
    // top left corner. A box 32 wide and 54 high at X 100, Y 200 becomes the point 116, 254.
    l.Y += l.Height;
    l.X += l.Width / 2;
}

// The second half: the new type's size, shifted two pixels against the facing.
void fromBottomCentre(NPC_t& n)
{
    // The size comes from the traits of the current type, so the type must have been changed
    // before this call.
    const NPCTraits_t& t = NPCTraits[n.Type];
    Location_t& l = n.Location;
    l.Height = t.Height;
    l.Width = t.Width;
    l.Y -= l.Height;
    // The new width is used here, so it has to be stored first. With the point 116, 254, a 32 by
    // 32 type and direction 1, the box ends at X 98, Y 222, its bottom still at 254.
    l.X = l.X - l.Width / 2 - 2 * n.Direction;
}

// Direction away from the player: -1 when the player's centre is right of the NPC's.
int awayFrom(const NPC_t& n, const Player_t* pl)
{
    // Without a player there is no side to flee to, so the NPC keeps its facing.
    if (!pl)
        return n.Direction;
    const double pc = pl->Location.X + pl->Location.Width / 2;
    const double nc = n.Location.X + n.Location.Width / 2;
    // Equal centres give 1. A player at X 100 and 24 wide has its centre at 112; an NPC at X 90
    // and 32 wide has its centre at 106, so the result is -1.
    return pc > nc ? -1 : 1;
}

// A shell that lost its walker lets it out; `at` is the shell's bottom centre.
void releaseWalker(const NPCHitCtx_t& c, const Location_t& at, int type, bool byKick)
{
    const int r = spawnNPC();
    if (r == 0)
        return; // a full array keeps the walker inside
    NPC_t& w = NPC[r];
    // The caller must pass the location between toBottomCentre and fromBottomCentre, since the
    // offsets below count from a ground point and not from a corner.
    w.Location = at;
    // Lifting the point by 32 makes it the top of a walker 32 high that stands on the same ground.
    w.Location.Y -= 32;
    w.Type = type;
    w.Projectile = true;
    w.Direction = c.playerDirection();
    w.Location.SpeedY = 0;
    w.Location.SpeedX = kickSpeed(w.Direction);
    // The 16 is half of a 32 wide walker and turns the centre into a left edge. A kick adds one
    // step of speed; otherwise the walker is put a full 32 to the side, so centre 116 and
    // direction 1 give X 132.
    if (byKick)
        w.Location.X += w.Location.SpeedX - 16;
    else
        w.Location.X += 32 * w.Direction - 16;
    // The mark names the player behind the hit, and simpleRule ignores hits of kind 3 on a bare
    // walker while the timer of 6 is still running.
    w.SparedPlayer = uint8_t(c.playerIndex());
    w.SpareTimer = 6;
    w.Active = true;
    w.TimeLeft = 100;
    // Section and layer bookkeeping come last, once the new slot has its final type and position.
    CheckSectionNPC(r);
    syncLayers_NPC(r);
}

// A stomp takes one step only: a winged walker becomes the same walker without wings, and a
// wingless one becomes its shell. A type that matches nothing is returned unchanged.
int stompedWalkerType(int t)
{
    switch (t)
    {
    case NpcType::ShellWalker5:
        return NpcType::Shell5;
    case NpcType::ShellWalker6:
        return NpcType::Shell6;
    case NpcType::BigShellWalker:
        return NpcType::BigShell;
    case NpcType::WingedShellWalker5:
        return NpcType::ShellWalker5;
    case NpcType::WingedShellWalker6:
        return NpcType::ShellWalker6;
    case NpcType::WingedShellWalker7:
        return NpcType::ShellWalker7;
    case NpcType::WingedShellWalker8:
        return NpcType::ShellWalker8;
    case NpcType::ShellWalker7:
        return NpcType::Shell7;
    case NpcType::ShellWalker8:
        return NpcType::Shell8;
    case NpcType::FireproofWalker:
        return NpcType::FireproofShell;
    default:
        // The numbered types are mapped by arithmetic: the wingless walker lies 12 below its
        // winged form, and the shell 4 above the wingless walker. Renumbering either run in
        // NpcType would break this silently.
        if (t >= NpcType::WingedShellWalker1 && t <= NpcType::WingedShellWalker4)
            return t - 12;
        if (t >= NpcType::ShellWalker1 && t <= NpcType::ShellWalker4)
            return t + 4;
        return t;
    }
}

// A knock skips the wingless stage for the types listed here, so winged and wingless forms both
// end as the shell. WingedShellWalker1 to 4 are not listed and fall through to the stomp table,
// where they lose just their wings.
int knockedWalkerType(int t)
{
    switch (t)
    {
    case NpcType::ShellWalker5:
    case NpcType::WingedShellWalker5:
        return NpcType::Shell5;
    case NpcType::ShellWalker6:
    case NpcType::WingedShellWalker6:
        return NpcType::Shell6;
    case NpcType::BigShellWalker:
        return NpcType::BigShell;
    case NpcType::WingedShellWalker7:
    case NpcType::ShellWalker7:
        return NpcType::Shell7;
    case NpcType::WingedShellWalker8:
    case NpcType::ShellWalker8:
        return NpcType::Shell8;
    case NpcType::FireproofWalker:
        return NpcType::FireproofShell;
    default:
        return stompedWalkerType(t);
    }
}

void simpleRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int t = n.Type;
    if (c.B == 1)
    {
        if (t == NpcType::TallWalker)
        {
            // the flattened form is 32 high, standing where the tall one stood
            n.Location.Y += n.Location.Height - 32;
            // The height may be replaced only after Y has used the old one. A walker 54 high at Y
            // 100 moves to Y 122, and its bottom stays at 154.
            n.Location.Height = 32;
            n.Type = NpcType::ShortWalker;
            hitSound(c, Sfx::Stomp);
        }
        else if (t != NpcType::Swimmer3)
            hitKill(c, 1);
        // Swimmer3 gets here untouched, since a stomp does nothing to it.
        return;
    }
    // A walker just let out by releaseWalker still has its spare timer running, so a kind 3 hit at
    // that moment does not kill it.
    if (c.B == 3 && t >= NpcType::BareWalker1 && t <= NpcType::BareWalker4 && n.SpareTimer > 0)
        return;
    if (c.B == 3 && t == NpcType::Swimmer3)
    {
        if (!strikerIsWeakShot(c))
            hitKill(c, 3);
        return;
    }
    // Everything not handled above is fatal, and the kill keeps the kind of the hit. This includes
    // a TallWalker struck by anything but a stomp.
    hitKill(c, c.B);
}

void wingedRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    // Wings protect against a stomp alone; any other kind kills at once without the wingless
    // stage.
    if (c.B != 1)
    {
        hitKill(c, c.B);
        return;
    }
    n.Type = n.Type == NpcType::WingedWalker
                 ? NpcType::Walker2
                 : (n.Type == NpcType::WingedWalker2 ? NpcType::Walker3 : NpcType::Walker);
    hitSound(c, Sfx::Stomp);
    // A rise is cut off but a fall goes on: -4 becomes 0, while 3 stays 3.
    if (n.Location.SpeedY < 0)
        n.Location.SpeedY = 0;
    // The frame belonged to the winged type, so the new type starts its animation afresh.
    n.Frame = 0;
}

void walkerRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int B = c.B;
    // Saved because n.Type is overwritten below, while the release of the inner walker and the
    // fireproof test depend on the type before the hit.
    const int old = n.Type;

    if (B == 1 || B == 2 || B == 7)
    {
        hitSound(c, B == 1 ? Sfx::Stomp : Sfx::Kick);
        if (B != 1)
            n.Projectile = true;
        // Must come before releaseWalker and fromBottomCentre, which both expect the ground point.
        toBottomCentre(n.Location);
        n.Type = B == 1 ? stompedWalkerType(old) : knockedWalkerType(old);
        if (old >= NpcType::WingedShellWalker1 && old <= NpcType::WingedShellWalker4)
            n.Special = 0;

        // Only the wingless ShellWalker1 to 4 hold a walker that can come out. A stomp names it as
        // old + 8; kind 7 names it as n.Type + 4, and as n.Type is by then old + 4, both give the
        // same type. Kind 2 turns the walker into a shell but releases nobody.
        const bool emptied = old >= NpcType::ShellWalker1 && old <= NpcType::ShellWalker4;
        if (emptied && B == 1)
            releaseWalker(c, n.Location, old + 8, true);
        else if (emptied && B == 7)
            releaseWalker(c, n.Location, n.Type + 4, false);

        // Runs after the type change, to read the new size, and after the release, which needed
        // the ground point.
        fromBottomCentre(n);
        NPCQueues::markUnchecked(c.A);
        n.Location.SpeedX = 0;
        n.Special = 0;
        n.Frame = 0;
        if (B == 1)
        {
            n.Location.SpeedY = 0;
            n.UnscaledSpeedX = 0;
            // The slot at numNPCs is read for the log line alone; nothing below depends on it.
            const NPC_t& last = NPC[numNPCs];
            pLogRunDebug("Shell stomp, X distance: [%g], Y=[%g]", std::abs(last.Location.X - n.Location.X),
                         last.Location.Y);
            // The range runs from the first wingless walker to the last bare one, so the smoke
            // shows both when wings are lost and when one of the numbered walkers becomes a shell.
            if (n.Type >= NpcType::ShellWalker1 && n.Type <= NpcType::BareWalker4)
                NewEffect(EffectType::Smoke, n.Location);
        }
        else
        {
            // A knocked shell hops up, whereas a stomped one has its vertical speed cleared.
            n.Location.SpeedY = -5;
            if (B == 2)
            {
                // The shell is set just above the block so that the two do not overlap: a block
                // top at 400 and a height of 32 give Y 367.99. If the context has no block, the
                // shell stays where it is.
                if (const Block_t* b = c.block())
                    n.Location.Y = b->Location.Y - n.Location.Height - 0.01;
            }
        }
    }
    else if (B == 3)
    {
        if (!(old == NpcType::FireproofWalker && strikerIsWeakShot(c)))
            hitKill(c, 3);
    }
    else
        hitKill(c, B);

    // Tests the type after the change, so a walker that has become a shell can be set moving even
    // if it was placed to stand still. One that merely lost its wings keeps its setting.
    if (NPCTraits[n.Type].IsShell())
        n.DontMove = false;
}

// Works as a toggle: a moving shell is stopped and a resting one is kicked off in the direction
// the player faces.
void shellStomp(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    // Effect 2 ends even when the stomp is then ignored by the test below.
    if (n.Effect == 2)
        n.Effect = 0;
    const Player_t* pl = c.player();
    if (!pl || pl->DismountTimer > 0 || pl->Mount == 2)
        return;

    // True while the shell still bears the mark of the party stomping now, which a kick further
    // down leaves behind. Even a shell at rest then counts as one to stop.
    const bool kicker = n.SparedPlayer == c.s();
    if (n.Location.SpeedX != 0 || kicker)
    {
        // The same party cannot stop its own shell on a slope or while sliding; the shell simply
        // keeps its speed.
        if (kicker && (n.SlopeBlock != 0 || pl->Sliding))
            return;
        hitSound(c, Sfx::Stomp);
        n.Location.SpeedX = 0;
        n.Location.SpeedY = 0;
        // In water the unscaled speed and the thrown state are cleared too; on dry ground both are
        // left as they were.
        if (n.Wet != 0)
        {
            n.UnscaledSpeedX = 0;
            n.Projectile = false;
        }
        return;
    }
    hitSound(c, Sfx::Kick);
    n.Location.SpeedX = kickSpeed(pl->Direction);
    // Timer and mark are set together, so the kicker is spared while the shell gets under way. The
    // mark is also what the kicker test above reads on the next stomp.
    n.SpareTimer = Physics.NPCSpareFrames;
    n.SparedPlayer = uint8_t(c.playerIndex());
    n.Projectile = true;
    n.Location.SpeedY = 0;
}

void shellRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 1:
        shellStomp(c);
        break;
    // Kinds 2 and 7 toss the shell up and stop it sideways, but do not kill it.
    case 2:
    case 7:
        hitSound(c, Sfx::Kick);
        n.Projectile = true;
        n.Location.SpeedY = -5;
        n.Location.SpeedX = 0;
        break;
    case 3:
        if (!(n.Type == NpcType::FireproofShell && strikerIsWeakShot(c)))
            hitKill(c, 3);
        break;
    case 4:
    {
        const NPC_t* st = c.striker();
        // A striker must be in the thrown state. Bare walkers are left out because releaseWalker
        // marks them as thrown right beside their old shell, which they would otherwise destroy.
        if (st && st->Projectile && !(st->Type >= NpcType::BareWalker1 && st->Type <= NpcType::BareWalker4))
            hitKill(c, 4);
        break;
    }
    case 6:
        if (n.Type == NpcType::SurfShell)
            hitLavaSplash(c);
        else
            hitKill(c, 6);
        break;
    case 5:
    case 8:
    case 9:
    case 10:
        hitKill(c, c.B);
        break;
    default:
        break;
    }

    if (n.Type != NpcType::SurfShell)
        return;
    // Takes back any kill recorded in the switch above, so a SurfShell outlives every kind of hit.
    // This has to stay after the switch.
    n.Killed = 0;
    if (c.B != 5)
        return;
    // Thrown back out of the hand. The shell is spared for the player who held
    // it: the party of this hit is the NPC it struck, which names no player.
    const int holder = n.CarrierPlayer;
    hitSound(c, Sfx::Kick);
    // The shell flies off against its own facing, and the next line moves it one step at once.
    n.Location.SpeedX = kickSpeed(-n.Direction);
    n.Location.X += n.Location.SpeedX;
    n.SpareTimer = Physics.NPCSpareFrames;
    // The mark is a single byte, so larger holder values are capped: 300 would wrap to 44 and name
    // someone else, but becomes 201. A holder of 5 stays 5.
    n.SparedPlayer = uint8_t(holder > 200 ? 201 : holder);
    n.Projectile = true;
    n.Location.SpeedY = 0;
    // The range test protects the Player array, as the holder value may be above maxPlayers. The
    // NPC's own side of the link is cleared last, after the saved holder has been used.
    if (holder >= 1 && holder <= maxPlayers)
        Player[holder].HoldingNPC = 0;
    n.CarrierPlayer = 0;
}

void rule194(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 1:
        hitSound(c, Sfx::Stomp);
        break;
    case 2:
        hitSound(c, Sfx::Kick);
        n.Location.SpeedY = -5;
        break;
    case 7:
        hitSound(c, Sfx::Kick);
        n.Location.SpeedY = -5;
        // Kind 7 is the one hit that turns it into an ordinary SurfShell, after which shellRule
        // handles it.
        n.Type = NpcType::SurfShell;
        n.Location.SpeedX = 0;
        // The combo of the player in the hit is used; without a player, the one in slot 0 stands
        // in.
        MoreScore(6, n.Location, c.player() ? c.player()->ScoreCombo : Player[0].ScoreCombo);
        break;
    case 6:
        hitLavaSplash(c);
        break;
    case 8:
        // Kind 8 is the one hit that goes to hitKill here. Kinds 3, 4, 5, 9 and 10 fall to the
        // default and change nothing.
        hitKill(c, 8);
        hitSound(c, Sfx::Smash);
        break;
    default:
        break;
    }
}

void stunnedRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    // Read before the switch, because several branches change the type and the height step at the
    // end must know what it was.
    const bool was136 = n.Type == NpcType::StunnableEnemy;
    const Player_t* pl = c.player();
    switch (c.B)
    {
    case 1:
        if (was136)
        {
            // The timer of 11 makes the branch below ignore further stomps until it has run out,
            // so one landing cannot both stun and shove.
            n.SpareTimer = 11;
            n.Type = NpcType::StunnedEnemy;
            n.Special = 0;
            hitSound(c, Sfx::Stomp);
            n.Projectile = true;
        }
        else if (n.SpareTimer == 0)
        {
            n.SpareTimer = 10;
            n.SparedPlayer = uint8_t(c.playerIndex());
            hitSound(c, Sfx::Stomp);
            n.Projectile = true;
            // The facing is set first because the sideways speed is built from it: 5 to the side
            // away from the player.
            n.Direction = awayFrom(n, pl);
            n.Location.SpeedX = 5 * n.Direction;
            n.Location.SpeedY = -2;
        }
        break;
    case 2:
        // A bump that hitBumpUp does not accept leaves the thrown state alone, but the enemy is
        // stunned either way.
        if (hitBumpUp(c))
            n.Projectile = true;
        if (was136)
        {
            n.Type = NpcType::StunnedEnemy;
            n.Special = 0;
        }
        break;
    case 3:
        if (!strikerIsWeakShot(c))
            hitKill(c, 3);
        break;
    case 5:
        // Differs from kind 3: fireballs are shrugged off only before stunning, so an already
        // stunned enemy dies here.
        if (!was136 || !strikerIsWeakShot(c))
            hitKill(c, 5);
        break;
    case 7:
    case 10:
        n.Type = NpcType::StunnedEnemy;
        n.Special = 0;
        hitSound(c, Sfx::Stomp);
        n.Location.SpeedY = -5;
        n.Location.SpeedX = 3 * c.playerDirection();
        n.Projectile = true;
        break;
    case 8:
        break;
    default:
        hitKill(c, c.B);
        break;
    }
    // the common resize then takes the bottom as 28 below the top
    if (was136 && n.Type == NpcType::StunnedEnemy)
        n.Location.Height = 28;
}

void carriableRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    // Several branches change n.Type, and the later tests must still see the type the NPC had when
    // struck.
    const int t = n.Type;
    const Player_t* pl = c.player();
    switch (c.B)
    {
    case 1:
        // Stomps walk the type from CarriableEnemy3 to 1 and then to 2; from there on each
        // accepted stomp shoves it away. If it is already thrown, the first step makes no sound.
        if (t == NpcType::CarriableEnemy3)
        {
            n.Type = NpcType::CarriableEnemy1;
            if (!n.Projectile)
            {
                hitSound(c, Sfx::Kick);
                n.Projectile = true;
            }
        }
        else if (t == NpcType::CarriableEnemy4)
        {
            hitSound(c, Sfx::Stomp);
            // For CarriableEnemy4, Special2 works as a once-only flag: the first stomp launches
            // it, later ones just make the sound.
            if (n.Special2 == 0)
            {
                n.Special2 = 1;
                n.Location.SpeedX = 4 * c.playerDirection();
                n.Location.SpeedY = -2;
            }
        }
        else if (t == NpcType::CarriableEnemy1)
        {
            hitSound(c, Sfx::Kick);
            n.Projectile = true;
            n.Type = NpcType::CarriableEnemy2;
        }
        else if (n.SpareTimer == 0)
        {
            n.SparedPlayer = uint8_t(c.playerIndex());
            n.SpareTimer = 10;
            hitSound(c, Sfx::Kick);
            n.Projectile = true;
            n.Direction = awayFrom(n, pl);
            n.Location.SpeedX = 5 * n.Direction;
            n.Location.SpeedY = -2.5;
        }
        n.Special = 0;
        break;
    case 2:
        // Kinds 2 and 7 skip the middle stage and go straight to CarriableEnemy2. CarriableEnemy4
        // keeps its type and is marked through Special2 in place of the thrown state.
        if (t != NpcType::CarriableEnemy4)
            n.Type = NpcType::CarriableEnemy2;
        n.Special = 0;
        if (hitBumpUp(c))
        {
            if (t == NpcType::CarriableEnemy4)
                n.Special2 = 1;
            else
                n.Projectile = true;
        }
        break;
    case 7:
        if (t != NpcType::CarriableEnemy4)
            n.Type = NpcType::CarriableEnemy2;
        n.Special = 0;
        hitSound(c, Sfx::Stomp);
        n.Location.SpeedY = -5;
        n.Location.SpeedX = 3 * c.playerDirection();
        if (t == NpcType::CarriableEnemy4)
            n.Special2 = 1;
        else
            n.Projectile = true;
        break;
    default:
        // The other carriable types die from every remaining kind. CarriableEnemy4 ignores kinds 4
        // and 8, and under kind 3 it resists fireballs; when another shot kills it, the upward
        // speed of -7 is set before hitKill runs.
        if (t != NpcType::CarriableEnemy4)
            hitKill(c, c.B);
        else if (c.B == 3)
        {
            if (!strikerIsWeakShot(c))
            {
                n.Location.SpeedY = -7;
                hitKill(c, 3);
            }
        }
        else if (c.B != 4 && c.B != 8)
            hitKill(c, c.B);
        break;
    }
}

void rule164(NPCHitCtx_t& c)
{
    switch (c.B)
    {
    case 2:
    case 6:
    case 7:
    case 9:
    case 10:
        hitKill(c, c.B);
        break;
    case 3:
        // Only the plain Fireball is ignored; a MountFireball kills, which is why
        // strikerIsWeakShot is not used.
        if (!c.strikerIs(NpcType::Fireball))
            hitKill(c, 3);
        break;
    default:
        break;
    }
}

void knockedAboutRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 2:
        hitBumpUp(c);
        break;
    case 3:
        // flung away in the striker's direction
        if (const NPC_t* st = c.striker())
            n.Location.SpeedX = 2 * st->Direction;
        // The kill does not depend on the striker: if there is none, only the push is left out.
        hitKill(c, 3);
        break;
    case 4:
    case 5:
    case 6:
    case 9:
        hitKill(c, c.B);
        break;
    // Kinds 1, 7, 8 and 10 have no effect on this family.
    default:
        break;
    }
}

} // namespace

// Asks the same familyOf as the dispatch below, so the two cannot disagree about a type.
bool isStompFamilyType(int type)
{
    return familyOf(type) != Family::None;
}

void npcHitStompable(NPCHitCtx_t& c)
{
    // The family is chosen once, from the type before the hit. A walker that its rule turns into a
    // shell is therefore not put through shellRule by the same hit.
    switch (familyOf(c.npc().Type))
    {
    case Family::Simple:
        simpleRule(c);
        break;
    case Family::Winged:
        wingedRule(c);
        break;
    case Family::Walker:
        walkerRule(c);
        break;
    case Family::Shell:
        shellRule(c);
        break;
    case Family::Type194:
        rule194(c);
        break;
    case Family::Stunned:
        stunnedRule(c);
        break;
    case Family::Carriable:
        carriableRule(c);
        break;
    case Family::Type164:
        rule164(c);
        break;
    case Family::KnockedAbout:
        knockedAboutRule(c);
        break;
    case Family::None:
        break;
    }
}
