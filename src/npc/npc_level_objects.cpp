// Level objects: the goal tape 197, the vine heads 225-227, the barrier 255,
// the bubble 283 that holds an NPC, 286 that starts walking as 285, the
// random bonus placeholder 287 and the charge 291.
#include <algorithm>

#include "config/config.h"
#include "gameplay/host.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/vb6_round.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "mechanics/score.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_special2.h"
#include "npc/npc_special2_common.h"
#include "main/trees/trees.h"

using npcs2::centreX;
using npcs2::centreY;

namespace
{

// The score step of a broken tape: 11 at its spawn height, 1 at the floor.
// A tape whose travel is empty (floor line at its spawn height) counts as at
// the top instead of dividing by zero.
int s_tapeScoreStep(const NPC_t& n)
{
    // Example: spawned at Y 0 with the floor line at 320, a tape broken at Y 160 has covered half
    // its travel, so 10 * 0.5 gives 5 and the step is 6.
    const double travel = n.SpecialY - n.LoadedY;
    const double part = travel == 0 ? 0 : (n.Location.Y - n.LoadedY) / travel;
    // far outside the travel the step is out of the score table anyway;
    // bounding it keeps the + 1 clear of the int range
    const int r = std::max(-1000, std::min(1000, vb6Round(10 * (1 - part))));
    return r + 1;
}

// The floor line below the tape: the top of the highest block under it.
void s_findFloorLine(NPC_t& n)
{
    // The search box starts at the tape's own Y and reaches 8000 down, so blocks wholly above the
    // tape are not considered.
    Location_t box = n.Location;
    box.Height = 8000;
    bool found = false;
    double top = 0;
    for (BlockRef_t ref : treeBlockQuery(box, SORTMODE_COMPAT))
    {
        const Block_t& b = ref;
        if (!CheckCollision(box, b.Location))
            continue;
        if (!found || b.Location.Y < top)
        {
            top = b.Location.Y;
            found = true;
        }
    }
    // With no block below, SpecialY keeps its 0, which s_goalTape reads as not yet known, so the
    // search is repeated on its next call.
    if (found)
        n.SpecialY = top + 4;
}

// Ends the level for player j and gathers the other players on that player before the music stops.
void s_levelEndWalk(int j)
{
    FreezeNPCs = false;
    TurnNPCsIntoCoins();
    // This copy must come before the loop, which skips j but still realigns slot 1 when j is
    // another player.
    if (g_ClonedPlayerMode)
        Player[1] = Player[j];
    LevelMacro = 7;
    const Location_t& lead = Player[j].Location;
    for (int k = 1; k <= numPlayers; ++k)
    {
        if (k == j)
            continue;
        Player_t& p = Player[k];
        p.Section = Player[j].Section;
        // Feet and centres are aligned, not top left corners, because heights differ: a lead at Y
        // 100 with height 54 stands on 154, so a player of height 30 gets Y 124.
        p.Location.Y = lead.Y + lead.Height - p.Location.Height;
        p.Location.X = lead.X + lead.Width / 2 - p.Location.Width / 2;
        p.Location.SpeedX = p.Location.SpeedY = 0;
        p.Effect = 8;
        p.Effect2 = -j;
    }
    StopMusic();
    gameplayDoEvents();
    PlaySound(Sfx::ExitGoal, 0, 128);
}

void s_goalTape(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    // Special picks the direction: nonzero rises, 0 falls. Reaching the spawn height clears it, so
    // the tape turns down there.
    l.SpeedY = n.Special != 0 ? -2 : 2;
    if (l.Y <= n.LoadedY)
        n.Special = 0;
    if (n.SpecialY == 0)
        s_findFloorLine(n);

    for (int j = 1; j <= numPlayers; ++j)
    {
        const Player_t& p = Player[j];
        // With this option on, a player in one of these states cannot end the level; with it off
        // they are tested like the others.
        if (g_config.multiplayer_pause_controls && (p.Effect == 10 || p.Dead || p.TimeToLive != 0))
            continue;
        if (p.Section != n.Section)
            continue;
        const Location_t& pl = p.Location;
        // A player passes by being far enough right of the gate, with a top at least the tape's
        // height above the floor line. Touching the tape is not needed here.
        const bool passed =
            n.SpecialY >= pl.Y + l.Height && pl.X + pl.Width >= l.X + l.Width - 8 && pl.X <= l.X + 80;
        if (!passed)
            continue;
        // Contact adds the score and removes the tape. A player who merely passes ends the level
        // without points.
        if (CheckCollision(pl, l))
        {
            MoreScore(s_tapeScoreStep(n), l);
            npcphys::requestKill(A, 9);
            PlaySoundSpatial(Sfx::Pound, l);
        }
        s_levelEndWalk(j);
        // The first player in index order who passes ends the level, so s_levelEndWalk runs at
        // most once per call.
        break;
    }
}

int s_vineSegmentType(int head)
{
    return head == NpcType::VineHead1 ? NpcType::Vine1
                                      : (head == NpcType::VineHead2 ? NpcType::Vine2 : NpcType::Vine3);
}

void s_vineHead(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    l.SpeedY = -2;

    Location_t box;
    // The 30 by 28 box is centred on the head, so a new segment is due once this smaller box has
    // cleared the last vine piece.
    box.X = centreX(l) - 15;
    box.Y = centreY(l) - 14;
    box.Width = 30;
    box.Height = 28;
    bool onVine = false;
    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const NPC_t& v = ref;
        if (!v.Hidden && v->IsVine() && CheckCollision(box, v.Location))
        {
            onVine = true;
            break;
        }
    }
    // Special 1 marks the last step: a segment is placed even if the head still touches a vine,
    // and the head is then removed.
    if (onVine && n.Special != 1)
        return;

    const int C = npcs2::spawnAwake(s_vineSegmentType(n.Type), 100);
    if (C != 0)
    {
        NPC_t& s = NPC[C];
        // Segments snap to a 32 grid so that they stack without gaps: a head at Y 290 gives
        // round(9.06) = 9, hence 288, flush on a segment at 320.
        s.Location.Y = 32.0 * vb6Round(l.Y / 32);
        s.Location.Height = 32;
        s.Location.Width = s->Width;
        s.Location.X = centreX(l) - s.Location.Width / 2;
        s.Section = n.Section;
        s.LoadedX = s.Location.X;
        s.LoadedY = s.Location.Y;
        s.Flags2.FixedResetHeight = true;
        s.LoadedType = s.Type;
        s.Layer = n.Layer;
        s.Shadow = n.Shadow;
        // Comes after position and layer are filled in, as the sync is to see the finished
        // segment.
        syncLayers_NPC(C);
    }
    if (n.Special == 1)
        npcphys::requestKill(A, 9);
}

void s_barrier(int A)
{
    const Location_t box = NPC[A].Location;
    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const int k = ref;
        const NPC_t& c = NPC[k];
        // A key counts only while a player carries it; one lying against the barrier does nothing.
        if (c.Type != NpcType::Key || !c.Active || c.CarrierPlayer == 0 || !CheckCollision(box, c.Location))
            continue;
        npcphys::requestKill(k, 9);
        NewEffect(EffectType::Smoke, c.Location);
        npcphys::requestKill(A, 3);
    }
}

void s_bubble(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    // The random content is drawn once: the result replaces the placeholder and is stored as the
    // loaded value too, so later steps keep it.
    if (n.Special == NpcType::RandomBonus)
    {
        n.Special = RandomBonus();
        n.LoadedSpecial = n.Special;
    }
    l.SpeedX = 0.75 * n.LoadedDirection;
    // Special2 is the sign of the vertical acceleration. Starting at -1, the bubble first rises,
    // then swings between speeds -1 and 1, about 40 steps each way.
    if (n.Special2 == 0)
        n.Special2 = -1;
    l.SpeedY += 0.05 * n.Special2;
    if (l.SpeedY > 1)
    {
        l.SpeedY = 1;
        n.Special2 = -1;
    }
    else if (l.SpeedY < -1)
    {
        l.SpeedY = -1;
        n.Special2 = 1;
    }

    // Below 1 the bubble only drifts; from 1 on it pops and turns into its content in the same
    // array slot.
    if (n.Special3 < 1)
        return;
    NewEffect(EffectType::BubblePop, l);
    PlaySoundSpatial(Sfx::BubblePop, l);
    // Taken out before Special is cleared, since the new type uses that field for its own state.
    const int type = n.Special;
    if (type < 1 || type > maxNPCTypes)
    {
        // holds no valid NPC type: the bubble just pops
        n.Special = n.Special2 = n.Special3 = 0;
        npcphys::requestKill(A, 9);
        return;
    }
    n.Type = type;
    n.Special = n.Special2 = n.Special3 = 0;
    int dir = n.Direction;
    n.Frame = EditorNPCFrame(type, dir, 0);
    n.FrameCount = 0;
    // The centre is read before the size changes, so the content appears in the middle: centre 100
    // and width 32 give X 84.
    const double cx = centreX(l), cy = centreY(l);
    l.Width = n->Width;
    l.Height = n->Height;
    l.X = cx - l.Width / 2;
    l.Y = cy - l.Height / 2;
    l.SpeedX = l.SpeedY = 0;
    n.Direction = n.LoadedDirection;
    NPCQueues::update(A);
    // A coin with Special 0 is left hanging by the vertical movement rules; 1 lets it fall, with a
    // sideways speed between -0.5 and 0.5.
    if (n->IsCoin())
    {
        n.Special = 1;
        l.SpeedX = dRand() - 0.5;
    }
    if (n.Direction == 0)
        n.Direction = iRand(2) != 0 ? -1 : 1;
    n.Flags.TurnAround = false;
    if (n.Type == NpcType::Bomb)
        n.Projectile = true;
}

void s_startsWalking(NPC_t& n)
{
    if (n.Special == 0)
        return;
    // The new type is one of the default walkers, so from here the walking rules take over. With
    // no nearest player found, the present direction is kept.
    n.Type = NpcType::ChasingWalker;
    n.Special = 0;
    if (const int t = npcSpecialNearestPlayer(n, true))
        npcSpecialFacePlayer(n, Player[t]);
    constexpr float solidWalkSpeed = 1.0f;
    n.Location.SpeedX = double(solidWalkSpeed * float(n.Direction));
}

void s_charge(int A)
{
    NPC_t& n = NPC[A];
    if (n.Special4 == 0)
        return;
    npcphys::requestKill(A, 9);
    // The spared player takes precedence over the owner.
    int credited = n.SparedPlayer != 0 ? n.SparedPlayer : n.OwnerPlayer;
    if (credited > numPlayers)
        credited = 0; // names no player in the game: nobody is credited
    // what the explosion may change of the NPC array is not read back
    const Location_t at = n.Location;
    const bool shadow = n.Shadow;
    Bomb(at, 0, credited);

    Location_t debris;
    debris.X = at.X + at.Width / 2 - 4;
    debris.Y = at.Y + at.Height / 2 - 6;
    debris.Width = debris.Height = 0;
    for (int i = 0; i < 5; ++i)
    {
        const int e = NewEffect(EffectType::Sparkle, debris, 1, 0, shadow);
        // The random numbers are drawn even when no effect was created, so the random sequence
        // does not depend on free effect slots.
        const double sx = 6 * dRand() - 3;
        const double sy = 6 * dRand() - 3;
        const int frame = iRand(3);
        if (e != 0)
        {
            Effect[e].Location.SpeedX = sx;
            Effect[e].Location.SpeedY = sy;
            Effect[e].Frame = frame;
        }
    }
}

} // namespace

void npcSpecialLevelObject(int A)
{
    NPC_t& n = NPC[A];
    switch (n.Type)
    {
    case NpcType::GoalTape:
        s_goalTape(A);
        break;
    case NpcType::VineHead1:
    case NpcType::VineHead2:
    case NpcType::VineHead3:
        s_vineHead(A);
        break;
    case NpcType::LockedDoor:
        s_barrier(A);
        break;
    case NpcType::Bubble:
        s_bubble(A);
        break;
    case NpcType::ChaserSpawn:
        s_startsWalking(n);
        break;
    case NpcType::RandomBonus:
        // Only the type is replaced here; the other fields stay as the placeholder had them.
        n.Type = RandomBonus();
        break;
    case NpcType::Charge:
        s_charge(A);
        break;
    default:
        break;
    }
}
