/*
 * Finds and changes players, NPCs, blocks, layers and level sections on behalf of scripts, mostly
 * by type and section filters. Outside a batch, type searches walk the whole arrays. Between
 * scriptBatchBegin and scriptBatchEnd they use lists of array indices per type, built on the first
 * search and shared through the static variables here. Those lists go stale when objects are
 * added, removed or change type, so such code must call scriptObjectsChanged or, like the block
 * type changes here, update the lists itself.
 */
#include "script/vesk/helpers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "Utils/maths.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/rand.h"
#include "graphics/screens/screens.h"
#include "layers/layers.h"
#include "main/trees/section_overlap.h"
#include "main/trees/trees.h"
#include "mechanics/collision.h"
#include "script/vesk/memory.h"

namespace
{
constexpr int c_maxBlockType = 700;

// A filter of -1 accepts every type; the section filter below follows the same rule.
bool typeMatches(int filter, int type)
{
    return filter == -1 || filter == type;
}

bool sectionMatches(int filter, int section)
{
    return filter == -1 || filter == section;
}

void markBlockDrawListsStale()
{
    invalidateDrawBlocks();
}

// The indexed flags say whether each map matches the arrays. The maps keep old contents after a
// flag is cleared, so they must not be read without checking it.
bool s_batch = false;
bool s_blocksIndexed = false;
bool s_npcsIndexed = false;
std::unordered_map<int, std::vector<int>> s_blocksByType;
std::unordered_map<int, std::vector<int>> s_npcsByType;
// Stands for a type with no objects, so that a null pointer can keep its separate meaning of no
// index available.
const std::vector<int> c_none;

// The blocks of a type in array order, or null outside a run (walk them all).
const std::vector<int>* blocksOfType(int type)
{
    if (!s_batch)
        return nullptr;
    if (!s_blocksIndexed)
    {
        // The lists are emptied but stay in the map, so a rebuild can reuse their storage.
        for (auto& e : s_blocksByType)
            e.second.clear();
        for (int i = 1; i <= numBlock && i <= maxBlocks; ++i)
            s_blocksByType[Block[i].Type].push_back(i);
        s_blocksIndexed = true;
    }
    const auto it = s_blocksByType.find(type);
    return it == s_blocksByType.end() ? &c_none : &it->second;
}

const std::vector<int>* npcsOfType(int type)
{
    // There is no list for the -1 wildcard, so it returns null and the caller falls back to the
    // full walk, which understands it.
    if (!s_batch || type == -1)
        return nullptr;
    if (!s_npcsIndexed)
    {
        for (auto& e : s_npcsByType)
            e.second.clear();
        for (int i = 1; i <= numNPCs && i <= maxNPCs; ++i)
            s_npcsByType[NPC[i].Type].push_back(i);
        s_npcsIndexed = true;
    }
    const auto it = s_npcsByType.find(type);
    return it == s_npcsByType.end() ? &c_none : &it->second;
}

// Visits the NPCs that pass both filters, in array order.
template <class Visit> void forNPCs(int type, int section, Visit visit)
{
    if (const std::vector<int>* list = npcsOfType(type))
    {
        // The list already guarantees the type, so the section is the one filter left to test. The
        // visitor must not cause this list to be rebuilt or changed while the loop runs.
        for (int i : *list)
        {
            NPC_t& n = NPC[i];
            if (sectionMatches(section, n.Section))
                visit(n);
        }
        return;
    }
    for (int i = 1; i <= numNPCs; ++i)
    {
        NPC_t& n = NPC[i];
        if (typeMatches(type, n.Type) && sectionMatches(section, n.Section))
            visit(n);
    }
}

// Visits the blocks of a type, in array order.
template <class Visit> void forBlocks(int type, Visit visit)
{
    // A visitor may change a block's type here, because the list holds indices and is not touched
    // until the walk is over.
    if (const std::vector<int>* list = blocksOfType(type))
    {
        for (int i : *list)
            visit(Block[i]);
        return;
    }
    for (int i = 1; i <= numBlock; ++i)
    {
        if (Block[i].Type == type)
            visit(Block[i]);
    }
}

// Moves the indexed blocks of one type to another, keeping array order.
void reindexBlocks(int from, int to)
{
    if (!s_blocksIndexed)
        return;
    std::vector<int> moved;
    moved.swap(s_blocksByType[from]);
    std::vector<int>& into = s_blocksByType[to];
    std::vector<int> merged;
    merged.reserve(into.size() + moved.size());
    std::merge(into.begin(), into.end(), moved.begin(), moved.end(), std::back_inserter(merged));
    into.swap(merged);
}
} // namespace

// Clearing the flags makes the first search of the batch read the arrays afresh. Each index is
// built when a search needs it, so a batch without searches costs nothing.
void scriptBatchBegin()
{
    s_batch = true;
    s_blocksIndexed = false;
    s_npcsIndexed = false;
}

void scriptBatchEnd()
{
    s_batch = false;
    s_blocksIndexed = false;
    s_npcsIndexed = false;
}

// Keeps the batch open but makes the next search by type rebuild its lists.
void scriptObjectsChanged()
{
    s_blocksIndexed = false;
    s_npcsIndexed = false;
}

namespace PlayerF
{

// Players are numbered from 1. Any index outside the current count gives null, so callers must
// test the result.
Player_t* Get(int i)
{
    if (i < 1 || i > numPlayers || i > maxPlayers)
        return nullptr;
    return &Player[i];
}

// Writes to player 1 alone. An invalid field type or an offset above 38412 is ignored.
void MemSet(int32_t offset, double value, OPTYPE op, FIELDTYPE t)
{
    if (t == FT_INVALID || offset > 38412)
        return;
    Player_t* p = Get(1);
    if (p)
        MemAssign(p, offset, value, op, t);
}

bool PressingUp(const Player_t& p)
{
    return p.Controls.Up;
}
bool PressingDown(const Player_t& p)
{
    return p.Controls.Down;
}
bool PressingLeft(const Player_t& p)
{
    return p.Controls.Left;
}
bool PressingRight(const Player_t& p)
{
    return p.Controls.Right;
}
bool PressingJump(const Player_t& p)
{
    return p.Controls.Jump;
}
bool PressingRun(const Player_t& p)
{
    return p.Controls.Run;
}

// This and the next two filters are upper limits: a higher state is lowered to the cap, and one at
// or below it is left alone.
void FilterToFire(Player_t& p)
{
    if (p.State > 3)
        p.State = 3;
}

void FilterToBig(Player_t& p)
{
    if (p.State > 2)
        p.State = 2;
}

void FilterToSmall(Player_t& p)
{
    if (p.State > 1)
        p.State = 1;
}

void FilterReservePowerup(Player_t& p)
{
    p.HeldBonus = 0;
}

void FilterMount(Player_t& p)
{
    p.Mount = 0;
    p.MountType = 0;
    UpdateSkelbMusic();
}

void InfiniteFlying(int i)
{
    Player_t* p = Get(i);
    if (p)
        p->FlightTimer = 50;
}

bool UsesHearts(const Player_t& p)
{
    return p.Character != 1 && p.Character != 2;
}

ScreenBox GetScreenPosition(const Player_t& p)
{
    int index = 1;
    // A player that is not an element of the array, such as a copy, is treated as player 1 when
    // choosing the screen.
    if (&p >= &Player[1] && &p <= &Player[numPlayers])
        index = static_cast<int>(Player.index_of(&p));
    const int cam = vScreenIdxByPlayer(index);
    const vScreen_t& v = vScreen[cam];
    ScreenBox box;
    // The screen's X and Y are offsets to add: X at -1000 and a player at 1200 give a left edge of
    // 200. The right and bottom edges build on the rounded left and top.
    box.left = Maths::iRound(v.X + p.Location.X);
    box.top = Maths::iRound(v.Y + p.Location.Y);
    box.right = Maths::iRound(box.left + p.Location.Width);
    box.bottom = Maths::iRound(box.top + p.Location.Height);
    return box;
}

// Steps through characters 1 to 5 and wraps, so 5 goes to 1. CycleLeft does the reverse, taking 1
// to 5.
void CycleRight(Player_t& p)
{
    p.Character = (p.Character >= 5) ? 1 : p.Character + 1;
    UpdateSkelbMusic();
}

void CycleLeft(Player_t& p)
{
    p.Character = (p.Character <= 1) ? 5 : p.Character - 1;
    UpdateSkelbMusic();
}

bool IsHoldingSpriteType(const Player_t& p, int type)
{
    // Zero or less means nothing is held. The upper check keeps an index beyond the current NPC
    // count from being read.
    if (p.HoldingNPC <= 0 || p.HoldingNPC > numNPCs)
        return false;
    return NPC[p.HoldingNPC].Type == type;
}

} // namespace PlayerF

namespace NpcF
{

// Takes an index from 0, unlike the player and block versions, while the array starts at 1: Get(0)
// returns NPC[1].
NPC_t* Get(int i)
{
    if (i < 0 || i >= numNPCs || i >= maxNPCs)
        return nullptr;
    return &NPC[i + 1];
}

// The walk cannot stop early, so the visitor keeps the first match and ignores later ones. Null
// means no NPC passed both filters.
NPC_t* GetFirstMatch(int type, int section)
{
    NPC_t* found = nullptr;
    forNPCs(type, section,
            [&](NPC_t& n)
            {
                if (!found)
                    found = &n;
            });
    return found;
}

void MemSet(int type, int32_t offset, double value, OPTYPE op, FIELDTYPE t)
{
    if (t == FT_INVALID || offset > 348)
        return;
    for (int i = 1; i <= numNPCs; ++i)
    {
        if (typeMatches(type, NPC[i].Type))
            MemAssign(&NPC[i], offset, value, op, t);
    }
}

void AllSetHits(int type, int section, double hits)
{
    const int32_t h = scriptToInt(hits);
    forNPCs(type, section, [&](NPC_t& n) { n.Damage = h; });
}

// NPCs to the right of x face -1 and all others, including one exactly at x, face 1, so they turn
// towards that point.
void AllFace(int type, int section, double x)
{
    forNPCs(type, section, [&](NPC_t& n) { n.Direction = (n.Location.X > x) ? -1 : 1; });
}

// Appends without clearing, so results of several searches can be collected in one vector. The
// pointers refer to slots of the NPC array, not to copies.
void FindAll(int type, int section, std::vector<NPC_t*>& out)
{
    forNPCs(type, section, [&](NPC_t& n) { out.push_back(&n); });
}

} // namespace NpcF

namespace BlocksF
{

Block_t* Get(int i)
{
    if (i < 1 || i > numBlock || i > maxBlocks)
        return nullptr;
    return &Block[i];
}

bool IsValidType(int type)
{
    return type >= 1 && type <= c_maxBlockType;
}

// The new type must be valid, and equal types return early because the reindexing relies on them
// being different.
void SetAll(int type, int newType)
{
    if (!IsValidType(newType) || type == newType)
        return;
    forBlocks(type, [&](Block_t& b) { b.Type = newType; });
    reindexBlocks(type, newType);
}

void SwapAll(int typeA, int typeB)
{
    if (!IsValidType(typeA) || !IsValidType(typeB) || typeA == typeB)
        return;
    if (const std::vector<int>* a = blocksOfType(typeA))
    {
        // Both lists are fetched before any type changes. They still hold the old membership, so a
        // block turned into typeB by the first loop is not turned back by the second.
        const std::vector<int>* b = blocksOfType(typeB);
        for (int i : *a)
            Block[i].Type = typeB;
        for (int i : *b)
            Block[i].Type = typeA;
        // Swapping the lists brings the index in line with the new types without a rebuild.
        std::swap(s_blocksByType[typeA], s_blocksByType[typeB]);
        return;
    }
    for (int i = 1; i <= numBlock; ++i)
    {
        Block_t& b = Block[i];
        // The else matters: a block just changed to typeB must not meet the second test in the
        // same step.
        if (b.Type == typeA)
            b.Type = typeB;
        else if (b.Type == typeB)
            b.Type = typeA;
    }
    scriptObjectsChanged();
}

void ShowAll(int type)
{
    bool changed = false;
    forBlocks(type,
              [&](Block_t& b)
              {
                  if (b.Invis)
                  {
                      b.Invis = false;
                      changed = true;
                  }
              });
    // The draw lists are marked stale once after the walk, and not at all when every block was
    // already visible.
    if (changed)
        markBlockDrawListsStale();
}

void HideAll(int type)
{
    bool changed = false;
    forBlocks(type,
              [&](Block_t& b)
              {
                  if (!b.Invis)
                  {
                      b.Invis = true;
                      changed = true;
                  }
              });
    if (changed)
        markBlockDrawListsStale();
}

// A nonzero side asks whether a block of the type is touched on that side. Side 0 asks the
// opposite: it is true when no block of the type is in contact.
bool IsPlayerTouchingType(int type, int side, const Player_t& p)
{
    // The search box grows by 0.2 on every side, so X 100 with width 24 covers 99.8 to 124.2 and
    // finds blocks the player just rests against. The side is then worked out from the real
    // position.
    Location_t near = p.Location;
    near.X -= 0.2;
    near.Y -= 0.2;
    near.Width += 0.4;
    near.Height += 0.4;

    for (BlockRef_t ref : treeFLBlockQuery(near, SORTMODE_NONE))
    {
        const int b = ref;
        if (b < 1 || b > numBlock)
            continue;
        const Block_t& blk = Block[b];
        if (blk.Type != type || !CheckCollision(near, blk.Location))
            continue;
        const int contact = FindCollision(p.Location, blk.Location);
        if (side != 0)
        {
            if (contact == side)
                return true;
        }
        else if (contact != 0)
            return false;
    }
    return side == 0;
}

} // namespace BlocksF

namespace LayerF
{

Layer_t* Get(int i)
{
    if (i < 0 || i >= numLayers || i > maxLayers)
        return nullptr;
    return &Layer[i];
}

// The layer's moving flag is the one that holds it still while a player is
// in an effect state, as events set it when they start a layer.
void Stop(Layer_t& layer)
{
    layer.EffectStop = false;
    layer.SpeedX = 0.0001f;
    layer.SpeedY = 0.0001f;
}

// A speed of zero is stored as 0.0001, as Stop does, and the other axis keeps its speed. SetYSpeed
// mirrors this.
void SetXSpeed(Layer_t& layer, float v)
{
    layer.EffectStop = true;
    layer.SpeedX = (v == 0.0f) ? 0.0001f : v;
}

void SetYSpeed(Layer_t& layer, float v)
{
    layer.EffectStop = true;
    layer.SpeedY = (v == 0.0f) ? 0.0001f : v;
}

} // namespace LayerF

namespace LevelF
{

// Moves one edge: 0 top, 1 bottom, 2 left, 3 right. Height and Width hold the bottom and right
// edges as positions, so side 3 with -32 takes a right edge from 1600 to 1568.
void PushSectionBoundary(int section, int side, double delta)
{
    if (section < 0 || section > maxSections || !std::isfinite(delta))
        return;
    SpeedlessLocation_t& s = level[section];
    switch (side)
    {
    case 0:
        s.Y += delta;
        break;
    case 1:
        s.Height += delta;
        break;
    case 2:
        s.X += delta;
        break;
    case 3:
        s.Width += delta;
        break;
    default:
        break;
    }
    UpdateSectionOverlaps(section, false);
}

void SetSectionBounds(int section, double left, double top, double right, double bottom)
{
    if (section < 0 || section > maxSections)
        return;
    // All four values are checked before the first is stored, so a bad one leaves the section
    // unchanged.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return;
    SpeedlessLocation_t& s = level[section];
    s.X = left;
    s.Y = top;
    s.Width = right;
    s.Height = bottom;
    // Has to follow the assignments, so that the overlaps are worked out from the new bounds.
    UpdateSectionOverlaps(section, false);
}

} // namespace LevelF

// Each box is given as left, top, right, bottom. Edges count as part of the box, so 0 to 10 and 10
// to 20 collide.
bool FastTestCollision(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2)
{
    return r2 >= l1 && r1 >= l2 && b1 >= t2 && b2 >= t1;
}

// Tests a box reaching 64 units each way from the point, so a point slightly outside a section can
// still belong to it. Where sections overlap, the lowest number wins; -1 means none.
int ComputeLevelSection(int x, int y)
{
    const Location_t box = newLoc(double(x) - 64, double(y) - 64, 128, 128);
    for (int s = 0; s < numSections && s <= maxSections; ++s)
    {
        if (SectionCollision(s, box))
            return s;
    }
    return -1;
}

void RandomPointInRadius(double* outX, double* outY, double cx, double cy, int r)
{
    // Both numbers are drawn even if one output is null, so the random sequence advances equally
    // for every call.
    const double a1 = iRand2(360);
    const double a2 = iRand2(360);
    if (outX)
        *outX = cx + r * std::sin(a1);
    if (outY)
        *outY = cy + r * std::cos(a2);
}

// emplace leaves an existing entry alone, so a variable already set keeps its value. A null map is
// ignored.
void InitIfMissing(std::map<std::string, double>* vars, const std::string& name, double value)
{
    if (vars)
        vars->emplace(name, value);
}
