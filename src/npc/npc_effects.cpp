// The scripted states of an NPC (rising out of a block, a dropped reserve item,
// dropping out of a block, a generator push, the mount creature's tongue and
// mouth, waiting, being pulled): each frame moves it by the state's rule and
// ends the state when its condition is met.
#include <cmath>

#include "config/config.h"
#include "gameplay/scene.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_physics.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "player/player.h"
#include "main/trees/trees.h"

using npcphys::isOneOf;

namespace
{

void s_faceAwayFromPlayer(NPC_t& n)
{
    // A direction already set is kept. Otherwise it becomes the opposite of the way the player
    // faces, whichever side the player is on.
    if (n.Direction != 0)
        return;
    npcphys::forNearestPlayers(n, [&n](const Player_t& p) { n.Direction = -p.Direction; });
}

void s_rising(NPC_t& n)
{
    s_faceAwayFromPlayer(n);
    n.Frame = EditorNPCFrame(n.Type, n.Direction);
    n.Effect2 += 1;
    // Top and height change together, so the bottom edge stays in place while the box grows by a
    // pixel per call.
    n.Location.Y -= 1;
    n.Location.Height += 1;
    if (n->GfxHeight < 1)
    {
        if (n.Effect2 >= n->Height)
        {
            n.Effect = 0;
            n.Effect2 = 0;
            n.Location.Height = n->Height;
        }
    }
    else if (n.Effect2 >= n->GfxHeight)
    {
        // The graphic can be taller than the box, so the end sets the type's height with the
        // bottom kept. With a grown height of 48, Y 52 and a type height of 32, Y goes to 100 and
        // then 68.
        n.Effect = 0;
        n.Effect2 = 0;
        n.Location.Y += n.Location.Height;
        n.Location.Height = n->Height;
        n.Location.Y -= n.Location.Height;
    }
}

// Stays in the state as long as a KeptAwake NPC overlaps the box; the first call that finds none
// clears Effect.
void s_pulled(int A)
{
    NPC_t& n = NPC[A];
    const Location_t box = n.Location;
    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const int B = ref;
        if (B >= 1 && B <= numNPCs && NPC[B].Type == NpcType::KeptAwake &&
            CheckCollision(box, NPC[B].Location))
            return;
    }
    n.Effect = 0;
}

// The top edge of the viewport that follows player p (0 with no viewport).
double s_viewportTop(int p)
{
    const ScreenInfo_t s = sceneBackend().screenOfPlayer(p);
    // The first viewport is the fallback for a player who is not listed on the screen or whose
    // slot has no viewport of its own.
    int v = s.firstViewport;
    for (int i = 0; i < s.playerCount && i < 4; ++i)
        if (s.players[i] == p && i < s.viewportCount)
            v = s.firstViewport + i;
    return -sceneBackend().viewport(v).Y;
}

void s_reserveItem(NPC_t& n)
{
    Location_t& l = n.Location;
    const int p = n.EffectArg2;
    // With no player to follow the item sinks by 2.2 a call, while Effect2 cycles through 1 to 4.
    // The countdown at the end of this function leads here by clearing EffectArg2.
    if (p == 0 || p > numPlayers)
    {
        l.Y += 2.2;
        n.Effect2 += 1;
        if (n.Effect2 == 5)
            n.Effect2 = 1;
        return;
    }
    const Player_t& pl = Player[p];
    double tx = pl.Location.X + pl.Location.Width / 2 - l.Width / 2;
    // The item hovers centred over the player, 192 above the feet. In the normal state the
    // player's speed is added, so the target leads the movement.
    double ty = pl.Location.Y + pl.Location.Height - 192;
    if (PlayerNormal(pl))
    {
        tx += pl.Location.SpeedX;
        ty += pl.Location.SpeedY;
    }
    const double top = s_viewportTop(p);
    if (ty < top - 8)
        ty = top - 8;

    const double dx = tx - l.X, dy = ty - l.Y;
    // Each step is an eighth of the distance but at least about 11.31 long, the root of 128, so
    // the approach does not crawl to a stop. For dx 40 and dy 0 the step of 5 is raised to 11.31.
    double sx = dx / 8, sy = dy / 8;
    const double len2 = sx * sx + sy * sy;
    if (len2 > 0 && len2 < 128)
    {
        const double k = 11.313708498984761 / std::sqrt(len2);
        sx *= k;
        sy *= k;
    }
    if (n.Special5 > 66)
    {
        // An axis whose step would overshoot lands on the target itself, which lets the exact
        // comparison below succeed.
        l.X = std::abs(sx) <= std::abs(dx) ? l.X + sx : tx;
        l.Y = std::abs(sy) <= std::abs(dy) ? l.Y + sy : ty;
    }
    else
    {
        l.X = tx;
        l.Y = ty;
    }
    // Special5 above 66 means still flying. Arrival sets it to 66, and then the item stays at the
    // target for 66 calls before it is let go.
    if (n.Special5 < 67)
        n.Special5 -= 1;
    else if (l.X == tx && l.Y == ty)
        n.Special5 = 66;
    if (n.Special5 <= 0)
    {
        n.EffectArg2 = 0;
        n.Special5 = 0;
    }
}

void s_dropping(NPC_t& n)
{
    if (n.Type == NpcType::SwingingFaller)
        n.Direction = 1;
    else
        s_faceAwayFromPlayer(n);
    n.Effect2 += 1;
    n.Location.Y += 1;
    // The drop takes 32 calls of one pixel each; the box height and the block check below wait for
    // the last one.
    if (n.Effect2 != 32)
        return;
    n.Effect = 0;
    n.Effect2 = 0;
    n.Location.Height = g_config.fix_npc_emerge_size ? n->Height : 32;

    auto liftOnto = [&n](int B)
    {
        const Block_t& b = Block[B];
        // A sizable block counts only if its top is not above the NPC's top, so an NPC in front of
        // a tall one is not lifted onto it.
        if (b.Invis || b.Hidden || (BlockIsSizable[b.Type] && b.Location.Y < n.Location.Y))
            return false;
        if (!CheckCollision(n.Location, b.Location))
            return false;
        // The gap of 0.1 keeps the NPC from overlapping the block it was put on.
        n.Location.Y = b.Location.Y - n.Location.Height - 0.1;
        return true;
    };
    const Location_t box = n.Location;
    for (BlockRef_t ref : treeFLBlockQuery(box, SORTMODE_COMPAT))
        if (liftOnto(ref))
            break;
    // Taken again because the first pass may have raised the NPC.
    const Location_t box2 = n.Location;
    for (BlockRef_t ref : treeTempBlockQuery(box2, SORTMODE_LOC))
        if (liftOnto(ref))
            break;
}

void s_generatorPush(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    double speed = Physics.NPCSpeed1;
    if (isOneOf(n.Type, {NpcType::GrowItem, NpcType::ExtraLife, NpcType::HurtingItem, NpcType::ShortWalker,
                         NpcType::SlidingWalker, NpcType::GrowItem2, NpcType::GrowItem3, NpcType::ExtraLife2,
                         NpcType::ExtraLife3}))
        speed = Physics.NPCSpeed3;
    else if (n->PlayerBlockTop)
        speed = Physics.NPCSpeed2;
    const double vstep = n.Type == NpcType::VerticalBody ? 2 : 1;
    bool ended = false;
    // EffectArg2 gives the way out: 1 up, 2 left, 3 down, 4 right. The push ends when the trailing
    // edge reaches the limit in SpecialY or SpecialX. Going up with height 32 and limit 320, that
    // is at Y 288.
    switch (n.EffectArg2)
    {
    case 1:
        l.Y -= vstep;
        if (l.Y + l.Height <= n.SpecialY)
        {
            n.SpecialY = 0;
            ended = true;
        }
        break;
    case 3:
        l.Y += vstep;
        if (l.Y >= n.SpecialY)
        {
            n.SpecialY = 0;
            ended = true;
        }
        break;
    case 2:
        l.X -= speed;
        if (l.X + l.Width <= n.SpecialX)
        {
            n.SpecialX = 0;
            ended = true;
        }
        break;
    case 4:
        l.X += speed;
        if (l.X >= n.SpecialX)
        {
            n.SpecialX = 0;
            ended = true;
        }
        break;
    default:
        break;
    }
    if (ended)
    {
        n.Effect = 0;
        n.EffectArg2 = 0;
    }
    NPCFrames(A);
    // The state is already cleared at this point. The layer is set before the layer sync, and the
    // tree entry is refreshed last, or removed when A lies beyond the NPCs in use.
    if (ended && NPC[A].Type != NpcType::BuriedItem)
    {
        NPC[A].Layer = 2;
        syncLayers_NPC(A);
        NPCQueues::update(A);
        if (A > numNPCs)
            treeNPCRemove(A);
        else
            treeNPCUpdate(A);
    }
}

void s_endState(NPC_t& n)
{
    n.Effect = 0;
    n.Effect2 = 0;
    n.EffectArg2 = 0;
}

} // namespace

void NPCEffects(int A)
{
    traceNPCPhase("NPCEffects", A);
    NPC_t& n = NPC[A];
    switch (n.Effect)
    {
    case 1:
        s_rising(n);
        break;
    case 208:
        s_pulled(A);
        break;
    case 2:
        s_reserveItem(n);
        break;
    case 3:
        s_dropping(n);
        break;
    case 4:
        s_generatorPush(A);
        break;
    case 5:
        n.TimeLeft = 100;
        // Counts calls down: a start of 3 ends on the third. The cast wraps 0 to 255, so a start
        // of 0 takes 256 calls.
        n.EffectArg2 = uint8_t(n.EffectArg2 - 1);
        if (n.EffectArg2 == 0)
            s_endState(n);
        break;
    case 6:
        n.TimeLeft = 100;
        // Effect2 is the index of the player holding this NPC and is range checked before use. The
        // state ends once that player's MouthNPC is another NPC.
        if (n.Effect2 < 1 || n.Effect2 > maxPlayers || Player[n.Effect2].MouthNPC != A)
            s_endState(n);
        break;
    case 8:
        n.Effect2 -= 1;
        if (n.Effect2 <= 0)
            s_endState(n);
        break;
    default:
        break;
    }
}
