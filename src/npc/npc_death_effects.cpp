/*
 * Plays the sounds and spawns the effects that a dying NPC leaves behind, chosen by its type and
 * by the cause B. NPCDeathEffects wraps the NPC and the given centre and bottom in a Death, then
 * offers it to three chains of type tests; the first two report whether they knew the type, and
 * the last takes what remains. Effects are spawned from the NPC's own Location, so position, size
 * and speed must be written there before the effect call that uses them. Some boss deaths also
 * restore the section music or bring out the exit.
 */
#include "npc/npc_death_effects.h"

#include <algorithm>

#include "config/config.h"
#include "gameplay/host.h"
#include "gameplay/sound.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"

namespace
{

// The dying NPC and the shapes its remains take.
struct Death
{
    // A reference to the live NPC: the helpers below move and resize the real box, and those
    // changes remain after the effects are spawned.
    NPC_t& n;
    int B;
    // Centre and bottom come from the caller and stay fixed, so they still describe the death
    // position after the box has been moved.
    double cx;
    double cy;
    double bottom;

    Location_t& box() { return n.Location; }
    void sound(int s) { PlaySoundSpatial(s, n.Location, 0, 128); }
    int effect(int e) { return NewEffect(e, n.Location, 1, 0, false, 0); }
    // Differs from effect() only in the third argument, the NPC's direction instead of a constant
    // 1. Choose this one for remains that depend on the way the NPC was facing.
    int effectDir(int e) { return NewEffect(e, n.Location, n.Direction, 0, false, 0); }
    // integer halves for effect 10, exact halves for the others
    void centreFor(int e)
    {
        // With an effect width of 25, the first branch subtracts 12 and the second 12.5. Only X
        // and Y change; a caller that needs another size sets Width and Height itself.
        if (e == EffectType::Smoke)
        {
            n.Location.X = cx - EffectWidth[e] / 2;
            n.Location.Y = cy - EffectHeight[e] / 2;
        }
        else
        {
            n.Location.X = cx - EffectWidth[e] / 2.0;
            n.Location.Y = cy - EffectHeight[e] / 2.0;
        }
    }
    // Spawns at the current box, so the caller positions it first. DeathByBlockKills2 suppresses
    // only the splash; the sound and the smoke remain.
    void lava()
    {
        sound(Sfx::LavaSplash);
        effect(EffectType::Smoke);
        if (!n.Flags.DeathByBlockKills2)
            effect(EffectType::LavaSplash);
    }
    // For NPCs of any size: a 32-square standing on the old bottom edge. With bottom 400, Y
    // becomes 368.
    void floorLava()
    {
        n.Location.X = cx - EffectWidth[EffectType::Smoke] / 2;
        n.Location.Y = bottom - 32;
        n.Location.Width = n.Location.Height = 32;
        lava();
    }
    // Repeats the steps of lava() instead of calling it, because the sound has to be played from
    // the NPC's original box, before the box is moved.
    void raisedLava()
    {
        sound(Sfx::LavaSplash);
        centreFor(EffectType::Smoke);
        // The offset counts from the centred position: with cy 100 and a smoke height of 32, Y is
        // 84 and then 108.
        n.Location.Y += 24;
        n.Location.Width = n.Location.Height = 32;
        effect(EffectType::Smoke);
        if (!n.Flags.DeathByBlockKills2)
            effect(EffectType::LavaSplash);
    }
    // Moves only Y, to put the lowest 32 pixels of the box at its top: an NPC 54 high at Y 100
    // goes to 122, and 122 + 32 is its old bottom, 154. X and the size stay.
    void loweredLava()
    {
        n.Location.Y += n.Location.Height - 32;
        lava();
    }
    // Centres on cx and cy, so it overrides any position a caller has set before.
    void squash()
    {
        centreFor(EffectType::Smoke);
        effect(EffectType::Smoke);
        sound(Sfx::Smash);
    }
    void knockOut(int e, bool dir)
    {
        sound(Sfx::Kick);
        if (dir)
            effectDir(e);
        else
            effect(e);
    }
    // An index of 0 means that no effect was created, and then nothing may be written.
    void setFrame(int e, int frame)
    {
        if (e)
            Effect[e].Frame = frame;
    }
};

bool in(int t, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), t) != list.end();
}

// Looks through the whole NPC array, not just the active queue, so sleeping NPCs count, and so do
// those already marked as killed.
bool anotherOfType(int A, int type)
{
    for (int n = 1; n <= numNPCs; ++n)
    {
        if (n != A && NPC[n].Type == type)
            return true;
    }
    return false;
}

// The section whose track is put back and the section whose music starts are separate arguments,
// because boss15 starts the music of player 1's section.
void restoreMusic(int section, int startSection)
{
    bgMusic[section] = bgMusicREAL[section];
    StopMusic();
    StartMusic(startSection, 0);
}

// Row 1: the plain walkers, squids and the frozen block.
void walkerDeath(Death& d)
{
    NPC_t& n = d.n;
    const int t = n.Type;
    // When the option is off, a stomped dashing swimmer falls through to FlatBody like the other
    // types without a squashed look of their own.
    const bool squidFix = g_config.fix_squid_stomp_effect;
    // The six swimmers are kept out of the stomp branch; with B 1 they go on to the body table
    // further down, where they get a slower speed.
    if (d.B == 1 && !in(t, {NpcType::Swimmer1, NpcType::Swimmer2, NpcType::Swimmer4, NpcType::Swimmer5,
                            NpcType::Swimmer3, NpcType::Swimmer6}))
    {
        if (t == NpcType::Walker)
            d.effect(EffectType::WalkerSquashed);
        else if (t == NpcType::Walker3)
            d.effect(EffectType::Walker3Squashed);
        else if ((t == NpcType::DashingSwimmer2 || t == NpcType::DashingSwimmer1) && squidFix)
        {
            // Has to be set before the effect, which is spawned from this Location.
            n.Location.SpeedY = 0.123;
            d.effectDir(t == NpcType::DashingSwimmer2 ? EffectType::DashingSwimmer2Body
                                                      : EffectType::DashingSwimmer1Body);
            d.sound(Sfx::Kick);
        }
        else
            d.effectDir(EffectType::FlatBody);
        return;
    }
    if (d.B == 6)
    {
        d.sound(Sfx::LavaSplash);
        // A 32-square centred on cx and resting on bottom: cx 200 and bottom 400 give X 184 and Y
        // 368. Both edges come from the saved values, not from the box.
        n.Location.X = d.cx - 16;
        n.Location.Width = 32;
        n.Location.Y = d.bottom - 32;
        n.Location.Height = 32;
        d.effect(EffectType::Smoke);
        if (!n.Flags.DeathByBlockKills2)
            d.effect(EffectType::LavaSplash);
        return;
    }
    if (d.B == 8)
    {
        d.squash();
        return;
    }
    // Reached with B 1 only by the swimmers; for the other types every cause except 1, 6 and 8
    // ends here.
    d.sound(t == NpcType::SparklingBlock ? Sfx::IceBreak : Sfx::Kick);
    if (t == NpcType::Walker || t == NpcType::WingedWalker3)
        d.effect(EffectType::WalkerBody);
    else if (t == NpcType::Walker3 || t == NpcType::WingedWalker2)
        d.effect(EffectType::Walker3Body);
    else if (t == NpcType::DashingSwimmer1)
        d.effect(EffectType::DashingSwimmer1Body);
    else if (t == NpcType::DashingSwimmer2)
        d.effect(EffectType::DashingSwimmer2Body);
    else if (t == NpcType::TallWalker)
        d.effectDir(EffectType::TallWalkerBody);
    else if (t == NpcType::SlidingWalker)
        d.effectDir(EffectType::SlidingWalkerBody);
    else if (t == NpcType::ShortWalker)
        d.effectDir(EffectType::ShortWalkerBody);
    else if (in(t, {NpcType::Swimmer1, NpcType::Swimmer6, NpcType::Swimmer2, NpcType::Swimmer4,
                    NpcType::Swimmer5, NpcType::Swimmer3}))
    {
        // A stomped swimmer leaves at 2 upwards, any other cause at 11. The value goes out with
        // the body spawned in the loop below.
        n.Location.SpeedY = d.B == 1 ? -2 : -11;
        static const std::pair<int, int> fx[] = {
            {NpcType::Swimmer1, EffectType::Swimmer1Body}, {NpcType::Swimmer6, EffectType::Swimmer6Body},
            {NpcType::Swimmer2, EffectType::Swimmer2Body}, {NpcType::Swimmer4, EffectType::Swimmer4Body},
            {NpcType::Swimmer5, EffectType::Swimmer5Body}, {NpcType::Swimmer3, EffectType::Swimmer3Body}};
        // Each type stands in the table once, so at most one body appears. A new swimmer needs an
        // entry here as well as in the two type lists above.
        for (auto [type, e] : fx)
        {
            if (type == t)
                d.effectDir(e);
        }
    }
    else if (t == NpcType::SparklingBlock || t == NpcType::IceBlock)
        iceSparkles(n, 2, 0.3);
    else if (t >= NpcType::CarriableEnemy1 && t <= NpcType::CarriableEnemy3)
        d.effectDir(EffectType::CarriableEnemyBody);
}

// The common pattern "B 1: stomped look, 6: lava, 8: squash, else knocked out".
void stompLavaSquash(Death& d, int stomped, int knocked, bool knockedDir)
{
    // A stomped value of 0 means the type has no squashed look: B 1 then fails every test and ends
    // in knockOut. The shells use it that way.
    if (d.B == 1 && stomped > 0)
        d.effect(stomped);
    else if (d.B == 6)
        d.lava();
    else if (d.B == 8)
        d.squash();
    else
        d.knockOut(knocked, knockedDir);
}

// Replaces the container by an egg effect that carries the type to come out. CharStuff runs first
// so that the contents suit the party, and a random bonus is drawn after that.
void hatch(int A)
{
    NPC_t& n = NPC[A];
    // Remembered before CharStuff and the random draw can overwrite Special; the egg's frame is
    // chosen by the original contents.
    const int contents = n.Special;
    CharStuff(A, true);
    if (n.Special == NpcType::RandomBonus)
        n.Special = RandomBonus();
    // contents outside the type range (a broken level) hatch nothing
    const int hatched = (n.Special >= 1 && n.Special <= maxNPCTypes) ? n.Special : 0;
    const int e = NewEffect(EffectType::Egg, n.Location, 1, hatched, false, n.Variant);
    static const std::pair<int, int> raise[] = {
        {NpcType::Mount2, 3},  {NpcType::Mount3, 5},  {NpcType::Mount4, 7}, {NpcType::Mount5, 9},
        {NpcType::Mount6, 11}, {NpcType::Mount7, 13}, {NpcType::Mount8, 15}};
    for (auto [type, r] : raise)
    {
        // The egg's look follows the mount inside: Mount4 adds 7 to the frame. Contents missing
        // from the table leave the frame as NewEffect set it.
        if (contents == type && e)
            Effect[e].Frame += r;
    }
}

void thrownShotDeath(Death& d)
{
    NPC_t& n = d.n;
    Location_t& l = n.Location;
    // Halved once for all causes. B 8 and the final branch halve it again, so 8 becomes 4 and then
    // 2, while B 1 and B 5 overwrite it.
    l.SpeedX /= 2;
    if (d.B == 1)
        l.SpeedX = 0.0001 * n.Direction;
    else if (d.B == 8)
    {
        l.SpeedX /= 2;
        l.SpeedY = -9;
        // Leaves smoke and no body, so it returns before the common effect at the end.
        d.squash();
        return;
    }
    else if (d.B == 5)
    {
        l.SpeedX = 3 * n.Direction;
        l.SpeedY = -9;
    }
    else
    {
        l.SpeedX /= 2;
        l.SpeedY = -9;
        // Only these two causes make a kick sound; the rest of this branch is silent.
        if (d.B == 2 || d.B == 3)
            d.sound(Sfx::Kick);
    }
    d.effectDir(n.Type == NpcType::Bullet ? EffectType::BulletBody : EffectType::BigBulletBody);
}

// Row 47: the throwers, hoppers and their kin.
void throwerDeath(Death& d)
{
    NPC_t& n = d.n;
    const int t = n.Type;
    Location_t& l = n.Location;
    // Lava and squash are settled here for the whole group, so the type tests below deal only with
    // stomps and knock-outs.
    if (d.B == 6)
    {
        d.loweredLava();
        return;
    }
    if (d.B == 8)
    {
        d.squash();
        return;
    }

    if (t == NpcType::GapJumper || t == NpcType::PacingThrower || t == NpcType::HoveringThrower ||
        t == NpcType::ContentThrower)
    {
        // Limits the sideways speed of these two before the body takes it over: 7 becomes 4 and -6
        // becomes -4. A speed already within the range is unchanged.
        if (t == NpcType::HoveringThrower || t == NpcType::ContentThrower)
            l.SpeedX = std::clamp(l.SpeedX, -4.0, 4.0);
        if (d.B == 1)
        {
            // A stomped body starts from rest; any other cause throws it upwards at 11 and keeps
            // its sideways speed.
            l.SpeedX = l.SpeedY = 0;
            d.sound(Sfx::Stomp);
        }
        else
        {
            l.SpeedY = -11;
            d.sound(Sfx::Kick);
        }
        if (t == NpcType::GapJumper)
            d.effectDir(EffectType::GapJumperBody);
        else if (t == NpcType::PacingThrower)
            d.effectDir(EffectType::PacingThrowerBody);
        else if (t == NpcType::ContentThrower)
            d.effectDir(EffectType::ContentThrowerBody);
        else
        {
            // This body is spawned 14 pixels higher and without a direction, unlike the other
            // three.
            l.Y -= 14;
            d.effect(EffectType::HoveringThrowerBody);
        }
        // Comes on top of the sound already played, so a stomped ContentThrower makes both the
        // stomp and the kick.
        if (t == NpcType::ContentThrower)
            d.sound(Sfx::Kick);
        return;
    }
    if (t == NpcType::Swooper)
    {
        if (d.B == 1)
            l.SpeedX = l.SpeedY = 0;
        else
        {
            l.SpeedY = -11;
            d.sound(Sfx::Kick);
        }
        d.effectDir(EffectType::SwooperBody);
        d.sound(Sfx::Kick);
        return;
    }

    // The body is found by offset: a type two past ShooterWalker gets the effect two past
    // ShooterWalkerBody. Both enumerations must keep the same order over this range.
    if (t >= NpcType::ShooterWalker && t <= NpcType::HoppingShooter)
        d.effectDir(EffectType::ShooterWalkerBody + (t - NpcType::ShooterWalker));
    else if (t == NpcType::OrdinaryWalker1)
        d.effectDir(EffectType::OrdinaryWalker1Body);
    else if (t == NpcType::OrdinaryWalker2)
        d.effectDir(EffectType::OrdinaryWalker2Body);
    else if (t == NpcType::LeapingPacer)
        d.effectDir(EffectType::LeapingPacerBody);
    else if (t == NpcType::Hopper2)
        d.effectDir(EffectType::Hopper2Body);
    else if (t == NpcType::PushableEnemy)
        d.effectDir(EffectType::PushableEnemyBody);
    else if (t == NpcType::Stack)
        d.effect(EffectType::StackBody);
    else if (t == NpcType::Climber)
        d.effect(EffectType::ClimberBody);
    else if (t == NpcType::LeapingSwimmer)
    {
        // Decided by the NPC's Killed code and not by B: 1 leaves the body without vertical speed,
        // any other value sends it upwards at 11.
        l.SpeedY = n.Killed == 1 ? 0 : -11;
        d.effectDir(EffectType::LeapingSwimmerBody);
    }
    else if (t == NpcType::HoveringThrowerShot)
        d.effect(EffectType::HoveringThrowerShotBody);
    // Shared by every type of this last chain, also when it was stomped.
    d.sound(Sfx::Kick);
}

// Death of a SpittingBoss. The body appears in every case; the exit orb and the music are handled
// only for an NPC flagged as boss, outside the editor.
void boss39(int A, Death& d)
{
    NPC_t& n = NPC[A];
    d.sound(Sfx::BossHit);
    if (n.Flags.IsBoss && !LevelEditor)
    {
        // While another SpittingBoss exists anywhere in the level, no orb appears. The normal
        // music returns only if none of the others is awake.
        if (anotherOfType(A, NpcType::SpittingBoss))
        {
            bool awake = false;
            for (int o : NPCQueues::Active)
                awake = awake || (o != A && NPC[o].Type == NpcType::SpittingBoss && NPC[o].Active);
            if (!awake)
                restoreMusic(n.Section, n.Section);
        }
        else
        {
            const int orb = spawnNPC();
            // An index of 0 means no NPC could be spawned; the death then goes on without an orb.
            if (orb)
            {
                NPC_t& o = NPC[orb];
                o.Type = NpcType::ExitOrb2;
                // The size is taken from the traits by hand after the type is set, and the orb
                // starts at the boss's top left corner, moving upwards.
                o.Location.Height = NPCTraits[NpcType::ExitOrb2].Height;
                o.Location.Width = NPCTraits[NpcType::ExitOrb2].Width;
                o.Location.X = NPC[A].Location.X;
                o.Location.Y = NPC[A].Location.Y;
                o.Location.SpeedY = -6;
                o.Active = true;
                o.TimeLeft = 100;
                o.Frame = 0;
                // Layer and section are worked out from the orb's final type and position, so
                // these calls follow the assignments.
                syncLayers_NPC(orb);
                CheckSectionNPC(orb);
                PlaySoundSpatial(Sfx::BossDown, NPC[orb].Location, 0, 128);
            }
        }
    }
    // Indexed again: nothing after spawnNPC uses the reference taken at the top of the function.
    NPC_t& m = NPC[A];
    // A box of 40 by 64 stays put. Other sizes are shifted by half the difference: a height of 80
    // moves Y by 32 - 40 = -8.
    m.Location.Y += 32 - m.Location.Height / 2;
    m.Location.X += 20 - m.Location.Width / 2;
    NewEffect(EffectType::SpittingBossBody, m.Location, m.Direction, 0, false, 0);
}

// Death of a CrouchingBoss. The last living one hands the exit to its body effect; with others
// left, only a body appears and the music may go back to normal.
void boss15(int A, Death& d)
{
    NPC_t& n = NPC[A];
    const double h = NPCTraits[NpcType::CrouchingBoss].Height;
    // Brings the box to the trait height without moving its bottom: from height 40 to a trait
    // height of 54, Y goes up by 14. Y must be changed before Height.
    n.Location.Y += n.Location.Height - h;
    n.Location.Height = h;
    if (!n.Flags.IsBoss)
    {
        d.effect(EffectType::CrouchingBossBody);
        return;
    }
    bool other = false;
    // Unlike anotherOfType, this ignores bosses already marked as killed, so two that die together
    // do not keep each other from counting as the last.
    for (int o = 1; o <= numNPCs; ++o)
        other = other || (o != A && NPC[o].Type == NpcType::CrouchingBoss && NPC[o].Killed == 0);
    if (!other && !LevelEditor)
    {
        // The exit orb travels as the fourth argument, the same place where hatch() passes the
        // type that comes out of the egg.
        NewEffect(EffectType::CrouchingBossBody, n.Location, 1, NpcType::ExitOrb, false, 0);
        return;
    }
    d.effect(EffectType::CrouchingBossBody);
    bool awake = false;
    // Sleeping bosses do not hold the boss music; only one that is active and not killed does.
    for (int o : NPCQueues::Active)
        awake =
            awake || (o != A && NPC[o].Type == NpcType::CrouchingBoss && NPC[o].Active && NPC[o].Killed == 0);
    if (!awake)
        restoreMusic(n.Section, Player[1].Section);
}

// Remains of the small shots: a splash in lava, otherwise ten flying pieces and one puff. Most
// effects here pass on n.Shadow, which the Death helpers do not do, so NewEffect is called
// directly.
void fireballDeath(Death& d)
{
    NPC_t& n = d.n;
    Location_t& l = n.Location;
    if (d.B == 6)
    {
        d.centreFor(EffectType::Shell6Body);
        l.Width = 32;
        d.sound(Sfx::LavaSplash);
        NewEffect(EffectType::Smoke, l, 1, 0, n.Shadow, 0);
        // Shifted after the smoke was spawned, so only the splash sits 2 pixels further right.
        l.X += 2;
        if (!n.Flags.DeathByBlockKills2)
            d.effect(EffectType::LavaSplash);
        return;
    }
    const int piece = n.Type == NpcType::IceBall ? EffectType::IceSpark : EffectType::Spark;
    for (int i = 0; i < 10; ++i)
    {
        const int e = NewEffect(piece, l, n.Special, 0, n.Shadow, 0);
        // For random values from 0 to 1 this spans -1.5 to 1.5 plus a tenth of the shot's speed:
        // at speed 8, from -0.7 to 2.3. It is drawn even when no effect was created, so a full
        // effect list does not alter the random sequence.
        const double sx = 3 * dRand() - 1.5 + 0.1 * l.SpeedX;
        const double sy = 3 * dRand() - 1.5 - 0.1 * l.SpeedY;
        if (e)
        {
            Effect[e].Location.SpeedX = sx;
            Effect[e].Location.SpeedY = sy;
        }
    }
    // Comes after the pieces, which have to start from the shot's own box.
    d.centreFor(EffectType::Smoke);
    const bool puff = (n.Type == NpcType::Fireball && n.Special == 5) || n.Type == NpcType::MountFireball;
    NewEffect(puff ? EffectType::Smoke : EffectType::RespawnPuff, l, 1, 0, n.Shadow, 0);
}

// Covers a tall plant with smoke, one puff for every 32 pixels of height. PlantUp4 is filled from
// the top edge down, PlantDown2 from the bottom edge up.
void pillarPuffs(Death& d)
{
    NPC_t& n = d.n;
    Location_t& l = n.Location;
    l.X = d.cx - EffectWidth[EffectType::Smoke] / 2;
    const int h = static_cast<int>(l.Height);
    for (int off = 0; off <= h; off += 32)
    {
        // A remainder of 16 pixels or less gets no puff: a height of 70 is tried at 0, 32 and 64,
        // and the last, with 6 pixels left, is skipped.
        if (l.Height - off <= 16)
            continue;
        // Works on a copy, because each offset is measured from the unchanged box.
        Location_t p = l;
        p.Y = n.Type == NpcType::PlantUp4 ? l.Y + off : l.Y + l.Height - 32 - off;
        NewEffect(EffectType::Smoke, p, 1, 0, false, 0);
    }
    d.sound(Sfx::Kick);
}

void bonusDeath(Death& d)
{
    NPC_t& n = d.n;
    // Causes other than 3 to 6 leave a bonus without any sound or effect.
    if (d.B == 6)
    {
        d.sound(Sfx::LavaSplash);
        d.centreFor(EffectType::Smoke);
        d.effect(EffectType::Smoke);
        if (!n.Flags.DeathByBlockKills2)
            d.effect(EffectType::LavaSplash);
    }
    else if (d.B >= 3 && d.B <= 5)
    {
        // Coins vanish without the kick during normal play; in the editor and in test levels they
        // make it too.
        if (!(n->IsCoin() && !LevelEditor && !TestLevel))
            d.sound(Sfx::Kick);
        d.centreFor(EffectType::Smoke);
        d.effect(EffectType::Smoke);
    }
}

// The remains by type, tested in this order: the first third of the types;
// false when the type is not among them.
bool deathEffectsFirst(Death& d)
{
    // StationaryShooter1 and StationaryShooter2 match here only with B 6; with any other cause
    // they go on to the later chains. Every other branch claims its type whatever the cause, even
    // if it then shows nothing.
    NPC_t& n = d.n;
    Location_t& l = d.n.Location;
    const int t = d.n.Type;
    const int B = d.B;
    const double cx = d.cx;
    const double bottom = d.bottom;
    if (in(t, {NpcType::Walker, NpcType::Walker3, NpcType::WingedWalker2, NpcType::WingedWalker3,
               NpcType::IceBlock}) ||
        (t >= NpcType::TallWalker && t <= NpcType::CarriableEnemy3) ||
        (t >= NpcType::Swimmer1 && t <= NpcType::SparklingBlock))
        walkerDeath(d);
    else if (in(t,
                {NpcType::FastWalker1, NpcType::FastWalker2, NpcType::SurfaceCrawler1, NpcType::WaitingShot}))
    {
        d.sound(Sfx::BossShatter);
        d.effect(EffectType::Explosion);
    }
    else if (t == NpcType::KeptAwake)
    {
        d.sound(Sfx::Alarm);
        for (int i = 0; i < 100; ++i)
        {
            // The shards start at random points over the whole box, moved 16 pixels up and left.
            const double y = l.Y + l.Height * dRand() - 16;
            const double x = l.X + l.Width * dRand() - 16;
            NewEffect(EffectType::Shard, newLoc(x, y, 0, 0), 1, 0, false, 0);
        }
    }
    else if (t == NpcType::TremblingBody)
    {
        d.sound(Sfx::BossBurst);
        d.sound(Sfx::BossBurst2);
        d.effectDir(EffectType::BossExplosion);
    }
    else if (in(t, {NpcType::ShyChaser1, NpcType::Ghost, NpcType::ShyChaser2, NpcType::ShyChaser3,
                    NpcType::SurfaceCrawler2, NpcType::FixedCircler}))
    {
        d.sound(Sfx::Kick);
        // Written before the bodies are spawned, so each of them starts upwards at 10.
        l.SpeedY = -10;
        if (t == NpcType::FixedCircler)
        {
            const int e = d.effect(EffectType::CirclerImage);
            if (e)
            {
                // The image keeps the frame the NPC showed when it died, and its lifetime is set
                // by hand.
                Effect[e].Frame = n.Frame;
                Effect[e].Life = 100;
            }
        }
        else if (t == NpcType::SurfaceCrawler2)
            d.effect(EffectType::SurfaceCrawler2Body);
        else
            d.effectDir(t == NpcType::ShyChaser1   ? EffectType::ShyChaser1Body
                        : t == NpcType::Ghost      ? EffectType::GhostBody
                        : t == NpcType::ShyChaser2 ? EffectType::ShyChaser2Body
                                                   : EffectType::ShyChaser3Body);
    }
    else if (t == NpcType::CarriableEnemy4)
    {
        l.SpeedY = -8;
        if (B == 6)
        {
            d.sound(Sfx::LavaSplash);
            // Like floorLava, except that the smoke's own height, not a fixed 32, is measured up
            // from the bottom.
            l.X = cx - EffectWidth[EffectType::Smoke] / 2;
            l.Y = bottom - EffectHeight[EffectType::Smoke];
            l.Width = l.Height = 32;
            d.effect(EffectType::Smoke);
            if (!n.Flags.DeathByBlockKills2)
                d.effect(EffectType::LavaSplash);
        }
        else if (B == 8)
            d.squash();
        else
            d.knockOut(EffectType::CarriableEnemy4Body, true);
    }
    else if (t == NpcType::Vegetable || (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom))
    {
        // Saved because Height is overwritten with 32 below. For h 32 and a smoke height of 32 the
        // two halves cancel, and Y stays at bottom - 32.
        const double h = l.Height;
        l.Y = bottom - 32;
        l.X = cx - EffectWidth[EffectType::Smoke] / 2;
        l.Y += h / 2 - EffectHeight[EffectType::Smoke] / 2;
        l.Width = l.Height = 32;
        // Only lava shows anything; for other causes the vegetable disappears silently, though its
        // box has been changed all the same.
        if (n.Killed == 6)
            d.lava();
    }
    else if (t == NpcType::CoinSwitch || t == NpcType::StopWatch || t == NpcType::Switch2)
    {
        if (B == 1)
        {
            // The pressed look is drawn 2 pixels lower. Causes other than 1 and 2 leave nothing.
            l.Y += 2;
            d.effect(t == NpcType::CoinSwitch  ? EffectType::CoinSwitchPressed
                     : t == NpcType::StopWatch ? EffectType::StopWatchPressed
                                               : EffectType::Switch2Pressed);
        }
        else if (B == 2)
        {
            d.sound(Sfx::Kick);
            d.effect(EffectType::Smoke);
        }
    }
    else if ((t == NpcType::StationaryShooter1 || t == NpcType::StationaryShooter2) && B == 6)
        d.floorLava();
    else if (in(t, {NpcType::FallingCrusher, NpcType::Saw, NpcType::WaitingCrusher}))
    {
        if (B == 6)
            d.floorLava();
        else if (B == 2 || B == 3 || B == 4 || t == NpcType::Saw)
        {
            d.sound(Sfx::Kick);
            l.SpeedY = -10;
            if (t == NpcType::FallingCrusher)
                d.effect(EffectType::FallingCrusherBody);
            else if (t == NpcType::WaitingCrusher)
                d.effect(EffectType::WaitingCrusherBody);
            else
            {
                // A 64-square moved by 8 each way keeps the centre of a 48-pixel box: -8 + 32 =
                // 24.
                l.Width = l.Height = 64;
                l.X -= 8;
                l.Y -= 8;
                d.effect(EffectType::SawBody);
            }
        }
    }
    else if (t == NpcType::StunnableEnemy || t == NpcType::StunnedEnemy)
    {
        if (B == 6)
            d.lava();
        else if (B == 8)
            d.squash();
        else
        {
            d.sound(Sfx::Kick);
            l.SpeedY = -11;
            d.effectDir(EffectType::StunnableEnemyBody);
        }
    }
    else if (t == NpcType::Walker5)
        stompLavaSquash(d, EffectType::Walker5Squashed, EffectType::Walker5Body, false);
    else if (in(t, {NpcType::Approacher, NpcType::WaitingHopper1, NpcType::WaitingHopper2,
                    NpcType::WaitingHopper3, NpcType::LockedDoor}))
    {
        d.sound(Sfx::SwordKill);
        d.effect(EffectType::BigPuff);
    }
    else if (t == NpcType::ShooterShot2)
    {
        // The remains bounce back at three tenths of the speed: 5 becomes -1.5.
        l.SpeedX = -0.3 * l.SpeedX;
        d.effect(EffectType::ShooterShot2Body);
    }
    else if (in(t, {NpcType::Walker6, NpcType::Walker7, NpcType::Walker8, NpcType::Walker9}))
        stompLavaSquash(d, EffectType::Walker6Squashed + (t - NpcType::Walker6),
                        EffectType::Walker6Body + (t - NpcType::Walker6), false);
    else
        return false;
    // True means that the type was recognised, not that something was drawn; the caller then asks
    // no further chain.
    return true;
}

// The second third; false when the type is not among them.
bool deathEffectsSecond(int A, Death& d)
{
    NPC_t& n = d.n;
    Location_t& l = d.n.Location;
    const int t = d.n.Type;
    const int B = d.B;
    if (in(t, {NpcType::ShellBossA, NpcType::ShellBossAShell, NpcType::ShellBossB, NpcType::ShellBossBShell}))
    {
        if (B == 6)
            d.lava();
        else
            d.effect(t >= NpcType::ShellBossB ? EffectType::ShellBossBBody : EffectType::ShellBossABody);
    }
    else if (t == NpcType::BurstBoss || t == NpcType::ThrowingPacer)
    {
        // The sound depends on the Killed code, while the branch below uses B; codes 3, 6 and 10
        // leave it out.
        if (t == NpcType::ThrowingPacer && n.Killed != 3 && n.Killed != 6 && n.Killed != 10)
            d.sound(Sfx::BossDown);
        if (B == 6)
            d.raisedLava();
        else
        {
            l.SpeedY = -7;
            if (t == NpcType::ThrowingPacer)
            {
                const int e = d.effectDir(EffectType::ThrowingPacerBody);
                if (e)
                {
                    // Written to the effect itself, so this body rises straight up at 8 instead of
                    // using the NPC's speed.
                    Effect[e].Location.SpeedX = 0;
                    Effect[e].Location.SpeedY = -8;
                }
            }
            else
                d.effectDir(EffectType::BurstBossBody);
        }
    }
    else if (t == NpcType::PatrolBoss)
    {
        if (B == 6)
            d.raisedLava();
        else
            d.effectDir(EffectType::PatrolBossBody);
        // Played for every cause, so in lava it joins the splash sound.
        d.sound(Sfx::BossGone);
    }
    else if (t == NpcType::LeapingBoss)
    {
        if (B == 6)
            d.raisedLava();
        else
        {
            // Two pixels wider and one to the left: the centre stays where it was.
            l.Width += 2;
            l.X -= 1;
            d.effectDir(EffectType::LeapingBossBody);
        }
        d.sound(Sfx::BossGone);
        // Ends the level only for a flagged boss when no other LeapingBoss is in the NPC array;
        // even one that never woke up prevents it.
        if (n.Flags.IsBoss && !anotherOfType(A, NpcType::LeapingBoss))
        {
            speedRun_bossDeadEvent();
            LevelMacroCounter = 0;
            LevelMacro = 5;
        }
    }
    else if (t == NpcType::Walker2 || t == NpcType::WingedWalker)
        stompLavaSquash(d, EffectType::Walker2Squashed, EffectType::Walker2Body, false);
    else if (in(t, {NpcType::Hopper3, NpcType::Bystander1, NpcType::Bystander2, NpcType::Bystander3,
                    NpcType::Bystander4, NpcType::Bystander5}))
    {
        // Lava is the only special case: B 1 and B 8 count as a knock-out, and B 2 leaves nothing
        // at all.
        if (B == 6)
            d.loweredLava();
        else if (B != 2)
            d.knockOut(EffectType::BystanderBody, true);
    }
    else if (t == NpcType::MountContainer)
        hatch(A);
    else if (t == NpcType::BigWalker)
    {
        if (B == 1)
            d.effect(EffectType::BigWalkerSquashed);
        else if (B == 6)
            d.floorLava();
        else if (B == 8)
            d.squash();
        else
            d.knockOut(EffectType::BigWalkerBody, false);
    }
    else if (t == NpcType::Walker4 || t == NpcType::ShellKicker)
    {
        if (B == 1)
            d.effect(t == NpcType::Walker4 ? EffectType::Walker4Squashed : EffectType::ShellKickerSquashed);
        else if (B == 6)
            d.lava();
        else if (B == 8)
            d.squash();
        else
        {
            d.sound(Sfx::Kick);
            // The body flies back against the walking direction, 2 becoming -2, except for B 5,
            // which keeps the speed.
            if (B != 5)
                l.SpeedX = -l.SpeedX;
            if (t == NpcType::Walker4)
                d.effect(EffectType::Walker4Body);
            else
                d.effectDir(EffectType::ShellKickerBody);
        }
    }
    else if (t == NpcType::Sleeper)
    {
        if (B == 6)
            d.floorLava();
        else
        {
            // Widening to 48 and moving left by 8 keeps the centre of a box 32 wide.
            l.Width = 48;
            l.X -= 8;
            d.sound(Sfx::Kick);
            d.effectDir(EffectType::SleeperBody);
        }
    }
    else if (t >= NpcType::BareWalker1 && t <= NpcType::BareWalker4)
    {
        if (B == 1)
            d.setFrame(d.effect(EffectType::BareWalkerSquashed), t - NpcType::BareWalker1);
        else if (B == 6)
            d.lava();
        else if (B == 8)
            d.squash();
        else
        {
            d.sound(Sfx::Kick);
            if (B != 5)
                l.SpeedX = -l.SpeedX;
            // Each walker owns four body frames, the upper two for facing right: a type two past
            // BareWalker1 with direction 1 gets 4 * 2 + 2 = 10. The squashed effect has one frame
            // per walker.
            d.setFrame(d.effectDir(EffectType::BareWalkerBody),
                       4 * (t - NpcType::BareWalker1) + (n.Direction == 1 ? 2 : 0));
        }
    }
    else
        return false;
    return true;
}

// The last third, and what the editor and the magic hand remove.
void deathEffectsLast(int A, Death& d)
{
    // The bonus test and the editor's squash stand at the end, so a type named in an earlier
    // branch keeps its own remains. A type that matches nothing leaves no trace outside the editor
    // and the magic hand.
    NPC_t& n = d.n;
    Location_t& l = d.n.Location;
    const int t = d.n.Type;
    const int B = d.B;
    if (in(t, {NpcType::ShellWalker5, NpcType::Shell5, NpcType::WingedShellWalker5}))
    {
        // Centred before the call, because the lava and knock-out paths spawn at the box as they
        // find it; squash centres again for its smoke.
        d.centreFor(EffectType::Shell5Body);
        stompLavaSquash(d, 0, EffectType::Shell5Body, false);
    }
    else if (t == NpcType::SurfaceCrawler3)
    {
        if (B == 6)
        {
            d.centreFor(EffectType::Shell5Body);
            d.lava();
        }
        else if (B == 8)
            d.squash();
        else
        {
            d.sound(Sfx::Kick);
            // Passes the current frame where the other bodies pass 1 or the direction.
            NewEffect(EffectType::SurfaceCrawler3Body, l, n.Frame, 0, false, 0);
        }
    }
    else if (in(t, {NpcType::Shell7, NpcType::ShellWalker7, NpcType::WingedShellWalker7, NpcType::Shell8,
                    NpcType::ShellWalker8, NpcType::WingedShellWalker8}))
    {
        d.centreFor(EffectType::Shell5Body);
        stompLavaSquash(d, 0,
                        in(t, {NpcType::Shell7, NpcType::ShellWalker7, NpcType::WingedShellWalker7})
                            ? EffectType::Shell7Body
                            : EffectType::Shell8Body,
                        false);
    }
    else if (t == NpcType::QuakeBlock)
    {
        // The controllers shake whatever the cause, in lava as well.
        gameplayRumbleAll(200, 1.0f);
        if (B == 6)
            d.lava();
        else
            d.effect(EffectType::QuakeBlockBreak);
    }
    else if (t == NpcType::BigShellWalker || t == NpcType::BigShell)
    {
        if (B == 6)
            d.floorLava();
        else if (B == 8)
            d.squash();
        else
        {
            // Done only for the knock-out; floorLava and squash set their own positions.
            d.centreFor(EffectType::Shell5Body);
            d.knockOut(EffectType::BigShellBody, false);
        }
    }
    else if (t == NpcType::SpittingBoss)
        boss39(A, d);
    else if (t == NpcType::SpatEgg)
    {
        if (n.Special == 1)
            l.SpeedY = -5.1;
        d.effect(EffectType::SpatEggBody);
    }
    else if (in(t, {NpcType::ShellWalker6, NpcType::Shell6, NpcType::WingedShellWalker6}))
    {
        d.centreFor(EffectType::Shell6Body);
        stompLavaSquash(d, 0, EffectType::Shell6Body, false);
    }
    else if ((t >= NpcType::ShellWalker1 && t <= NpcType::Shell4) ||
             (t >= NpcType::WingedShellWalker1 && t <= NpcType::WingedShellWalker4))
    {
        if (B == 6)
            d.lava();
        else if (B == 8)
        {
            // Smoke from the NPC's own box, without the centring that squash() would do.
            d.effect(EffectType::Smoke);
            d.sound(Sfx::Smash);
        }
        else
        {
            // Walker, shell and winged walker share one effect, whose frame is the distance from
            // the first type of the family: a type two past its family's first gets frame 2. The
            // comparisons need the three families in ascending order.
            const int base = t <= NpcType::ShellWalker4 ? NpcType::ShellWalker1
                             : t <= NpcType::Shell4     ? NpcType::Shell1
                                                        : NpcType::WingedShellWalker1;
            d.sound(Sfx::Kick);
            d.setFrame(d.effect(EffectType::ShellBody), t - base);
        }
    }
    else if (in(t, {NpcType::FireproofWalker, NpcType::FireproofShell, NpcType::SpikedWalker,
                    NpcType::Burrower, NpcType::Hopper1, NpcType::ChasingWalker, NpcType::ChaserSpawn}))
    {
        d.centreFor(EffectType::Shell6Body);
        if (B == 6)
            d.lava();
        else if (B == 8)
            d.squash();
        else
        {
            d.sound(Sfx::Kick);
            if (t == NpcType::SpikedWalker)
                d.effectDir(EffectType::SpikedWalkerBody);
            else if (t == NpcType::ChasingWalker || t == NpcType::ChaserSpawn)
                d.effectDir(EffectType::ChasingWalkerBody);
            else
                d.effect(t == NpcType::Burrower  ? EffectType::BurrowerBody
                         : t == NpcType::Hopper1 ? EffectType::Hopper1Body
                                                 : EffectType::FireproofWalkerBody);
        }
    }
    else if (t == NpcType::Hammer)
    {
        // Only B 3 leaves smoke; for other causes the hammer just disappears.
        if (B == 3)
        {
            d.sound(Sfx::Kick);
            d.effect(EffectType::Smoke);
        }
    }
    else if (t == NpcType::PlantUp4 || t == NpcType::PlantDown2)
        pillarPuffs(d);
    else if (in(t, {NpcType::PlantUp1, NpcType::LavaLeaper, NpcType::PlantDown1, NpcType::PlantSideways,
                    NpcType::PlantUp2, NpcType::PlantUp3, NpcType::AimingPlant, NpcType::LeapingPlant,
                    NpcType::SporePlant}))
    {
        d.centreFor(EffectType::Smoke);
        d.effect(EffectType::Smoke);
        // These plants look the same for every cause, lava included; B only chooses between the
        // two sounds.
        d.sound(B == 8 ? Sfx::Smash : Sfx::Kick);
    }
    else if (in(t, {NpcType::Fireball, NpcType::MountFireball, NpcType::IceBall}))
        fireballDeath(d);
    else if (t == NpcType::CrouchingBoss)
        boss15(A, d);
    else if (t == NpcType::Bullet || t == NpcType::BigBullet)
        thrownShotDeath(d);
    else if (in(t, {NpcType::OrdinaryWalker1, NpcType::OrdinaryWalker2, NpcType::Hopper2,
                    NpcType::LeapingSwimmer, NpcType::PacingThrower, NpcType::HoveringThrower,
                    NpcType::HoveringThrowerShot, NpcType::GapJumper, NpcType::PushableEnemy, NpcType::Stack,
                    NpcType::LeapingPacer, NpcType::Swooper, NpcType::Climber, NpcType::ContentThrower}) ||
             (t >= NpcType::ShooterWalker && t <= NpcType::HoppingShooter))
        throwerDeath(d);
    else if (t == NpcType::ThrowableBlock)
    {
        if (B == 6)
        {
            d.effect(EffectType::Smoke);
            if (!n.Flags.DeathByBlockKills2)
                d.effect(EffectType::LavaSplash);
            d.sound(Sfx::LavaSplash);
        }
        else
        {
            d.effect(EffectType::ThrowableBlockPieces);
            d.sound(Sfx::BlockBreak);
        }
    }
    else if (n->IsBonus())
        bonusDeath(d);
    else if (LevelEditor || MagicHand)
        d.squash();
}

} // namespace

// Covers an NPC's box with one puff of smoke and fifty sparkles. The spread sets how far their
// speeds scatter, and the inheritance how much of the NPC's own speed they take; the NPC itself is
// not changed.
void iceSparkles(const NPC_t& npc, double spread, double inheritance)
{
    NewEffect(EffectType::Smoke, npc.Location, 1, 0, false, 0);
    // Half a sparkle is taken off, so that the random point inside the box becomes the sparkle's
    // centre and not its corner.
    const double x0 = npc.Location.X - EffectWidth[EffectType::Sparkle] / 2;
    const double y0 = npc.Location.Y - EffectHeight[EffectType::Sparkle] / 2;
    for (int i = 0; i < 50; ++i)
    {
        const double x = x0 + npc.Location.Width * dRand();
        const double y = y0 + npc.Location.Height * dRand();
        const int e =
            NewEffect(EffectType::Sparkle,
                      newLoc(x, y, EffectWidth[EffectType::Sparkle], EffectHeight[EffectType::Sparkle]), 1, 0,
                      false, 0);
        // With spread 2, inheritance 0.3 and SpeedX 5, random values from 0 to 1 give -1 to 1 less
        // 1.5, so -2.5 to -0.5. The horizontal part runs against the NPC's motion, the vertical
        // part along with it.
        const double sx = (dRand() - 0.5) * spread - npc.Location.SpeedX * inheritance;
        const double sy = (dRand() - 0.5) * spread + npc.Location.SpeedY * inheritance;
        // Drawn outside the test below, like the speeds, so each round uses up the same random
        // numbers whether or not an effect was created.
        const int frame = iRand(3);
        if (e)
        {
            Effect[e].Location.SpeedX = sx;
            Effect[e].Location.SpeedY = sy;
            Effect[e].Frame = frame;
        }
    }
}

// B is the cause of death; cx, cy and bottom describe the box at the moment of death. After the
// call NPC[A].Location may have been moved, resized or given another speed, so a caller that needs
// the old box must keep it.
void NPCDeathEffects(int A, int B, double cx, double cy, double bottom)
{
    NPC_t& n = NPC[A];
    Death d{n, B, cx, cy, bottom};
    // The order counts: the last chain has broad tests, such as the one for any bonus, that would
    // also catch types meant for the first two.
    if (deathEffectsFirst(d))
        return;
    if (deathEffectsSecond(A, d))
        return;
    deathEffectsLast(A, d);
}
