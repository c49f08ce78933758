/*
 * Works out which background objects, blocks and players appear in one viewport and in which
 * drawing layer. A view is built by levelViewOf, and findViewObjects refreshes the slot's draw
 * queues and sorts their visible entries into lists with screen positions. Some helpers also
 * advance animation state stored in the NPCs and players. countLevelViewObjects therefore makes
 * the same pass without drawing, which keeps that state and the frame statistics moving.
 */
#include "graphics/scene_logic/view_objects.h"

#include "globals/bgo_types.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/screens/screens.h"
#include "main/frame_timer/frame_stats.h"
#include "main/sorting/sorting.h"
#include "mechanics/collision.h"

namespace
{
bool offView(const LevelView_t& v, int x, int y, int w, int h)
{
    // Touching an edge still counts as in view: an object with x + w = 0 is kept.
    return x > v.W || y > v.H || x + w < 0 || y + h < 0;
}

int pictureWidthOf(BGOPictureWidth_t pictureWidth, int type)
{
    return pictureWidth ? pictureWidth(type) : 0;
}

// A background object outside the editor: its picture's width in the front
// and back ranges, its logical width in the middle range.
void findBGO(const LevelView_t& v, int i, bool logicalWidth, BGOPictureWidth_t pictureWidth,
             std::vector<ShownObject_t>& out)
{
    const Background_t& bg = Background[i];
    g_stats.checkedBGOs++;
    if (bg.Hidden)
        return;
    const int t = bg.Type;
    ShownObject_t s;
    s.index = static_cast<uint16_t>(i);
    // The chosen width also decides the culling below, so with a picture width of 0 an object
    // whose left edge is past the viewport's left side is dropped.
    s.w = logicalWidth ? BackgroundWidth[t] : pictureWidthOf(pictureWidth, t);
    s.h = BackgroundHeight[t];
    s.x = v.camX + s_round2int(bg.Location.X);
    s.y = v.camY + s_round2int(bg.Location.Y);
    if (offView(v, s.x, s.y, s.w, s.h))
        return;
    out.push_back(s);
    g_stats.renderedBGOs++;
}

// In the editor a background object shows where it touches the viewport.
void findBGOEditor(const LevelView_t& v, int i, BGOPictureWidth_t pictureWidth,
                   std::vector<ShownObject_t>& out)
{
    const Background_t& bg = Background[i];
    g_stats.checkedBGOs++;
    if (bg.Hidden || !vScreenCollision(v.Z, bg.Location))
        return;
    const int t = bg.Type;
    ShownObject_t s;
    s.index = static_cast<uint16_t>(i);
    s.x = v.camX + s_round2int(bg.Location.X);
    s.y = v.camY + s_round2int(bg.Location.Y);
    s.w = pictureWidthOf(pictureWidth, t);
    s.h = BackgroundHeight[t];
    out.push_back(s);
    g_stats.renderedBGOs++;
}

void findSizableBlock(const LevelView_t& v, uint16_t i, std::vector<ShownObject_t>& out)
{
    const Block_t& b = Block[i];
    g_stats.checkedBlocks++;
    if (b.Invis && !LevelEditor)
        return;
    ShownObject_t s;
    s.index = i;
    s.x = v.camX + s_round2int(b.Location.X);
    s.y = v.camY + s_round2int(b.Location.Y);
    const int right = s.x + s_round2int(b.Location.Width);
    const int bottom = s.y + s_round2int(b.Location.Height);
    if (s.x > v.W || right < 0 || s.y > v.H || bottom < 0)
        return;
    s.w = right - s.x;
    s.h = bottom - s.y;
    out.push_back(s);
    g_stats.renderedBlocks++;
}

void findBlock(const LevelView_t& v, uint16_t i, bool invisibleRule, std::vector<ShownObject_t>& out)
{
    const Block_t& b = Block[i];
    g_stats.checkedBlocks++;
    // kept: invisible blocks flash in the editor, 31 frames shown of every 46
    if (invisibleRule && b.Invis && !(LevelEditor && CommonFrame % 46 < 31))
        return;
    ShownObject_t s;
    s.index = i;
    s.x = v.camX + s_round2int(b.Shrunk ? b.Location.X - 0.05 : b.Location.X);
    s.y = v.camY + s_round2int(b.Location.Y);
    s.w = s_round2int(b.Location.Width);
    s.h = s_round2int(b.Location.Height);
    if (offView(v, s.x, s.y, s.w, s.h))
        return;
    out.push_back(s);
    g_stats.renderedBlocks++;
}

void clearObjects(ViewObjects_t& out)
{
    for (std::vector<ShownObject_t>* list : {&out.backBGOs, &out.sizableBlocks, &out.middleBGOs,
                                             &out.mainBlocks, &out.frontBGOs, &out.lavaBlocks})
        list->clear();
}

// The background objects split at the sorted array's range ends: back, middle
// (then the temporary ones past the level's), front.
void findBGOs(const LevelView_t& v, BGOPictureWidth_t pictureWidth, ViewObjects_t& out)
{
    const std::vector<uint16_t>& bgos = drawBGOs(v.slot);
    // j runs on through the back, middle and front loops, so each starts where the last one
    // stopped. This relies on the queue being in ascending index order, as the loops end at the
    // first entry outside their range.
    size_t j = 0;

    if (LevelEditor)
    {
        // The editor splits by each object's SortPriority, under 48 for the back and under 192 for
        // the middle, and does not use the range ends MidBackground and LastBackground.
        for (; j < bgos.size() && bgos[j] <= numBackground && Background[bgos[j]].SortPriority < 48; j++)
            findBGOEditor(v, bgos[j], pictureWidth, out.backBGOs);
        for (; j < bgos.size() && bgos[j] <= numBackground && Background[bgos[j]].SortPriority < 192; j++)
            findBGOEditor(v, bgos[j], pictureWidth, out.middleBGOs);
    }
    else
    {
        for (; j < bgos.size() && bgos[j] < MidBackground; j++)
            findBGO(v, bgos[j], false, pictureWidth, out.backBGOs);
        if (numBackground >= 1)
        {
            for (; j < bgos.size() && bgos[j] <= LastBackground; j++)
                findBGO(v, bgos[j], true, pictureWidth, out.middleBGOs);
        }
    }

    // Indices above numBackground sit at the end of the queue and are walked backwards, so they
    // join the middle list in descending order. Types other than the two locks are counted as
    // checked but not shown.
    for (size_t k = bgos.size(); k > 0 && bgos[k - 1] > numBackground; k--)
    {
        const Background_t& bg = Background[bgos[k - 1]];
        if (bg.Type == BgoType::DoorLock || bg.Type == BgoType::StarLock)
            findBGO(v, bgos[k - 1], true, pictureWidth, out.middleBGOs);
        else
            g_stats.checkedBGOs++;
    }

    if (LevelEditor)
    {
        for (; j < bgos.size(); j++)
            if (bgos[j] <= numBackground)
                findBGOEditor(v, bgos[j], pictureWidth, out.frontBGOs);
    }
    else
    {
        for (; j < bgos.size() && bgos[j] <= numBackground; j++)
            findBGO(v, bgos[j], false, pictureWidth, out.frontBGOs);
    }
}
} // namespace

bool bubbleShowsContent(const NPC_t& n)
{
    return n.Type == NpcType::Bubble && NPCTraits[NpcType::Bubble].GfxWidth != 0 && n.Special >= 1 &&
           n.Special <= 300;
}

// Outside the editor the random choice is stored, so a bubble's content keeps its facing from then
// on. In the editor Direction stays 0 and each call chooses again.
int bubbleContentFacing(NPC_t& n)
{
    if (n.Direction != 0)
        return n.Direction;
    // the drawing never draws from the gameplay's counted stream, so frame
    // skipping cannot change a replay
    const int dir = iRand2(2) == 0 ? -1 : 1;
    if (!LevelEditor)
        n.Direction = dir;
    return dir;
}

// Returns the pose and advances the counters behind it, so the animation speed depends on how
// often this is called. FreezeNPCs stops the counting, and the pose then follows from the counters
// as they stand.
SkelbPose_t skelbPoseStep(NPC_t& n)
{
    int hx, body, hy, bodyOffset, t;

    if (n.Special != 0)
    {
        // running
        if (!FreezeNPCs)
            n.FrameCount++;
        const int a = n.FrameCount;
        if (a <= 2)
            hx = 20, body = 0, hy = -32;
        else if (a <= 4)
            hx = 19, body = 1, hy = -30;
        else if (a <= 6)
            hx = 18, body = 2, hy = -28;
        else if (a <= 8)
            hx = 19, body = 1, hy = -30;
        else
        {
            // The ninth count wraps to 0 and shows the first pose again, so one running cycle
            // takes nine calls, with hy going -32, -30, -28, -30.
            n.FrameCount = 0;
            hx = 20, body = 0, hy = -32;
        }
        if (!FreezeNPCs)
            n.Special2++;
        // Special2 gives t = 0 up to 10 and t = 2 from 11 to 30; 31 starts over.
        if (n.Special2 < 11)
            t = 0;
        else if (n.Special2 <= 30)
            t = 2;
        else
        {
            if (!FreezeNPCs)
                n.Special2 = 0;
            t = 0;
        }
        // Taken before the facing is applied: with FrameCount 5 and Direction 1, body becomes 2 +
        // 7 = 9 while bodyOffset stays 2.
        bodyOffset = body;
    }
    else
    {
        if (!FreezeNPCs)
            n.FrameCount++;
        // While standing, t is 3 for the counts 50 to 69, and the count restarts at 70.
        t = (n.FrameCount >= 50 && n.FrameCount <= 69) ? 3 : 0;
        if (n.FrameCount >= 70 && !FreezeNPCs)
            n.FrameCount = 0;
        hx = 20, body = 6, hy = -22, bodyOffset = 10;
    }

    if (n.Direction == 1)
        t += 5, body += 7;
    else
        hx = -hx;

    return SkelbPose_t{hx, body, hy, bodyOffset, t};
}

bool playerInPipePlane(const Player_t& p)
{
    return !p.Dead && !p.ImmuneBlink && p.TimeToLive == 0 && p.Effect == 3;
}

bool playerInMiddlePlane(const Player_t& p)
{
    if (p.Effect == 7)
        return p.Effect2 < 128 && !p.Dead && p.TimeToLive == 0;
    // 0x528 has bits 3, 5, 8 and 10 set, so players with these effects are left out and other
    // values pass. The range tests come first because a shift by a negative or too large amount is
    // undefined. Effect 7 was settled above.
    return !p.Dead && p.TimeToLive == 0 && (p.Effect > 10 || p.Effect < 0 || !((0x528 >> p.Effect) & 1));
}

bool playerInOverlayPlane(const Player_t& p)
{
    // Effect 13 also passes the middle test for a living player whose TimeToLive is 0, so the two
    // planes can both hold the same player.
    return p.Effect == 13;
}

bool playerShownInView(const Player_t& p, int Z)
{
    return !p.ImmuneBlink && vScreenCollision(Z, p.Location);
}

// Changes the player's stored Frame, not a copy, so code that reads Frame later sees the corrected
// value.
void playerShownFrame(Player_t& p)
{
    if (p.Character == 5 && p.Effect == 3 && p.Frame > 5)
        p.Frame = 1;
    if (p.Fairy)
        p.Frame = 1;
}

LevelView_t levelViewOf(Screen_t& screen, int slot)
{
    LevelView_t v;
    v.slot = slot;
    v.Z = screen.vScreenIdx[slot];
    const vScreen_t& vs = vScreen[v.Z];
    v.camX = vs.CameraAddX();
    v.camY = vs.CameraAddY();
    v.W = static_cast<int>(vs.Width);
    v.H = static_cast<int>(vs.Height);
    return v;
}

void findViewObjects(Screen_t& screen, const LevelView_t& v, BGOPictureWidth_t pictureWidth,
                     ViewObjects_t& out)
{
    clearObjects(out);
    // The queues read below belong to this slot and have to be rebuilt first.
    s_UpdateDrawItems(screen, v.slot);
    findBGOs(v, pictureWidth, out);
    for (uint16_t b : drawSizableBlocks(v.slot))
        findSizableBlock(v, b, out.sizableBlocks);
    for (uint16_t b : drawMainBlocks(v.slot))
        findBlock(v, b, true, out.mainBlocks);
    for (uint16_t b : drawLavaBlocks(v.slot))
        findBlock(v, b, false, out.lavaBlocks);
}

// Goes through the active slots as a drawn frame would and throws the lists away. What remains are
// the counters in g_stats, the corrected player frames, and the NPC poses and facings.
void countLevelViewObjects(BGOPictureWidth_t pictureWidth)
{
    if (!l_screen)
        return;
    // Static so that the lists keep their storage between calls; findViewObjects empties them for
    // each slot.
    static ViewObjects_t s_counted;
    Screen_t& screen = *l_screen;
    for (int slot = screen.active_begin(); slot < screen.active_end(); slot++)
    {
        // the drawing reports a slot past its queues and ends; counting stops
        if (slot < 0 || slot >= c_drawSlots)
            return;
        const LevelView_t v = levelViewOf(screen, slot);
        findViewObjects(screen, v, pictureWidth, s_counted);
        for (int A = 1; A <= numPlayers; A++)
        {
            Player_t& p = Player[A];
            const bool drawn =
                playerInPipePlane(p) || playerInMiddlePlane(p) || (!LevelEditor && playerInOverlayPlane(p));
            if (drawn && playerShownInView(p, v.Z))
                playerShownFrame(p);
        }
        for (uint16_t i : drawQueueOfSlot(slot).normal)
        {
            // Only the side effects matter here, so the returned pose and facing are dropped. An
            // NPC queued in two slots is stepped once for each.
            if (NPCIsSkelb(NPC[i].Type))
                skelbPoseStep(NPC[i]);
            else if (bubbleShowsContent(NPC[i]))
                bubbleContentFacing(NPC[i]);
        }
    }
}
