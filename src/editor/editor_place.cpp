// Placing: a copy of the held object goes to the cursor box unless what lies
// there refuses it. Refusals are silent; painting modes try again on the next
// armed frame, the others need a fresh press.
#include "Logger/logger.h"
#include "editor/editor.h"
#include "editor/editor_actions.h"
#include "editor/editor_custom.h"
#include "editor/editor_private.h"
#include "editor/editor_small.h"
#include "editor/magic_block.h"
#include "globals/npc_types.h"
#include "globals/string_bank.h"
#include "globals/type_tables.h"
#include "main/game_flow/episode_select.h"
#include "main/sorting/sorting.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "mechanics/block_types.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"

using namespace editor_detail;

namespace
{
EditorCursor_t& EC = EditorCursor;

// Capacities of the editor: below the array sizes for background objects
// (the rest is kept for door signs) and NPCs.
constexpr int c_maxEditorBackgrounds = 8000;
constexpr int c_maxEditorNPCs = 4980;

// the NPC types a block and an NPC may be placed over freely
bool passThroughNPC(int type)
{
    return type == NpcType::BuriedItem || type == NpcType::FixedCircler || type == NpcType::Circler;
}

// The range test comes first, so BlockIsSizable is read only for types 0 to 700; a type outside
// that range counts as not sizable.
bool sizable(int type)
{
    return type >= 0 && type <= 700 && BlockIsSizable[type];
}

// Overlapped blocks and tiles give way only when both flags are set; replace_existing on its own
// has no effect here.
bool replacing()
{
    return MagicBlock::enabled && MagicBlock::replace_existing;
}

Location_t startBox(int i)
{
    const PlayerStart_t& s = PlayerStart[i];
    return newLoc(s.X, s.Y, s.Width, s.Height);
}

bool overlapsStart(int i)
{
    return CursorCollision(EC.Location, startBox(i));
}

bool overlapsAnyStart()
{
    return overlapsStart(1) || overlapsStart(2);
}

// The painted box, shrunk so that a drag does not refuse its own neighbour.
void rememberPaintedBox()
{
    // A box 32 wide at X 64 is kept as 30 wide at X 65. It ends at 95, one short of the neighbour
    // at 96, so the next step of the stroke does not take that neighbour for something just
    // painted.
    last_EC_loc = EC.Location;
    last_EC_loc.X += 1;
    last_EC_loc.Y += 1;
    last_EC_loc.Width -= 2;
    last_EC_loc.Height -= 2;
}

// ---- Blocks ----

// The scan from the last block to the first; false when a block refuses.
bool blockScan(bool fresh)
{
    const int held = EC.HeldBlock.Type;
    for (int i = numBlock; i >= 1; --i)
    {
        const Block_t& b = Block[i];
        const bool visitedSizable = sizable(b.Type);
        // On a fresh press each pair with a sizable block in it is settled here, by refusing an
        // exact duplicate or moving on. During a drag this branch is skipped, so a held sizable
        // block goes through the ordinary overlap test below.
        if (fresh && (visitedSizable || sizable(held)))
        {
            // sizable blocks overlap freely, but not twice at one spot
            if (b.Type == held && ffEqual(b.Location.X, EC.Location.X) &&
                ffEqual(b.Location.Y, EC.Location.Y))
            {
                pLogDebug("Sizable block was rejected at block at EC Loc (%f, %f), other block loc (%f, %f)",
                          EC.Location.X, EC.Location.Y, b.Location.X, b.Location.Y);
                return false;
            }
            continue;
        }
        // An ordinary block dragged across a sizable one passes over it only while MagicBlock is
        // enabled; otherwise the overlap test below decides.
        if (MagicBlock::enabled && visitedSizable && !sizable(held))
            continue;
        if (b.Hidden || !CursorCollision(EC.Location, b.Location))
            continue;
        if (!replacing())
            return false;
        // a stroke does not replace what it has just painted
        if (!fresh && CursorCollision(last_EC_loc, b.Location))
            return false;
        // b refers to the array slot itself, so the type and box that MagicBlock needs are copied
        // before KillBlock touches the slot.
        const int type = b.Type;
        const Location_t box = b.Location;
        KillBlock(i, false);
        MagicBlock::MagicBlock(type, box);
    }
    // Reached only when no block refused. The box is remembered even if placeBlock then gives up
    // because of an NPC or a player start.
    rememberPaintedBox();
    return true;
}

bool npcBlocksPlacement(const NPC_t& n)
{
    return n.Active && !n.Hidden && !passThroughNPC(n.Type) && CursorCollision(EC.Location, n.Location);
}

void placeBlock()
{
    // Tested before the scan, because the scan may already remove blocks when replacing. A full
    // array therefore refuses a replacing stroke as well.
    if (numBlock >= maxBlocks)
        return;
    // MouseRelease is cleared only further down, once the block is accepted. A press that was
    // refused here is therefore still scanned as fresh on the next try, while the later steps of a
    // stroke are not.
    if (!blockScan(MouseRelease))
        return;

    const Block_t& held = EC.HeldBlock;
    // Sizable blocks and dirt skip both tests, so they may be laid over NPCs and player starts.
    // For other blocks the starts refuse only while MagicHand is off.
    if (!sizable(held.Type) && held.Type != BlockType::Dirt)
    {
        for (NPCRef_t n : treeNPCQuery(EC.Location, SORTMODE_NONE))
        {
            if (npcBlocksPlacement(n.get()))
                return;
        }
        if (!MagicHand && overlapsAnyStart())
            return;
    }

    MouseRelease = false;
    const int b = ++numBlock;
    Block[b] = held;
    Block[b].LoadedType = held.Type;
    Block[b].LoadedSpecial = held.Special;
    syncLayersTrees_Block(b);
    MagicBlock::MagicBlock(b);
}

// ---- Player starts ----

bool blockHoldsStart(const Block_t& b)
{
    // Only a visible block without slopes that is none of the excepted kinds stands in the way of
    // a start. The range test on Type has to precede the table lookups.
    if (b.Hidden || b.Invis || b.Type < 0 || b.Type > 700)
        return false;
    return !BlockIsSizable[b.Type] && !BlockNoClipping[b.Type] && !BlockOnlyHitspot1[b.Type] &&
           BlockSlope[b.Type] == 0 && BlockSlope2[b.Type] == 0;
}

void placeStart()
{
    if (MagicHand || (EC.SubMode != 4 && EC.SubMode != 5) || !MouseRelease)
        return;
    // SubMode 4 gives start 1 and SubMode 5 gives start 2. Only the other start can refuse by
    // overlap: the chosen one is moved, so its old position does not matter.
    const int which = EC.SubMode - 3;
    if (overlapsStart(which == 1 ? 2 : 1))
        return;
    for (BlockRef_t b : treeFLBlockQuery(EC.Location, SORTMODE_NONE))
    {
        if (blockHoldsStart(b.get()) && CursorCollision(EC.Location, b->Location))
            return;
    }
    MouseRelease = false;
    PlayerStart_t& s = PlayerStart[which];
    s.X = EC.Location.X;
    s.Y = EC.Location.Y;
    s.Height = EC.Location.Height;
    s.Width = EC.Location.Width;
    s.Direction = 1;
}

// ---- Background objects ----

bool sameFamily(int a, int b)
{
    // Types count from 1 and the family table from 0, so type 1 reads entry 0 and type 200 reads
    // entry 199. Two types that both have no family are not treated as related.
    if (a < 1 || a > 200 || b < 1 || b > 200)
        return false;
    const int fa = EditorCustom::bgo_family_by_type[a - 1];
    return fa != EditorCustom::c_noFamily && fa == EditorCustom::bgo_family_by_type[b - 1];
}

// There is no test of MouseRelease, so a held button goes on painting. What keeps copies from
// piling up is the refusal of any overlap with the same type, or with the same family while
// MagicBlock is enabled.
void placeBackground()
{
    if (numBackground >= c_maxEditorBackgrounds)
        return;
    const int held = EC.HeldBackground.Type;
    for (BackgroundRef_t r : treeBackgroundQuery(EC.Location, SORTMODE_NONE))
    {
        const Background_t& b = r.get();
        if (b.Hidden || !CursorCollision(EC.Location, b.Location))
            continue;
        if (b.Type == held || (MagicBlock::enabled && sameFamily(held, b.Type)))
            return;
    }

    const int slot = addBackgroundSlot();
    if (slot == 0)
        return;
    Background[slot] = EC.HeldBackground;
    syncLayers_BGO(slot);
    MagicBlock::MagicBackground(slot);
    if (MagicHand)
    {
        // The sort can move the new object to another index, so slot must not be used after this
        // point, and every object is synced again.
        qSortBackgrounds(1, numBackground, true);
        UpdateBackgrounds();
        syncLayers_AllBGOs();
    }
}

// ---- NPCs ----

bool blockRefusesNPC(const Block_t& b)
{
    // Unlike blockHoldsStart, this does not look at Invis or BlockNoClipping, so an invisible
    // block can refuse an NPC although it would not refuse a player start.
    if (b.Hidden || b.Type < 0 || b.Type > 700)
        return false;
    return !BlockIsSizable[b.Type] && BlockSlope[b.Type] == 0 && BlockSlope2[b.Type] == 0 &&
           !BlockOnlyHitspot1[b.Type];
}

bool npcRefusesNPC(const NPC_t& n, int held)
{
    if (!n.Active || n.Hidden || !CursorCollision(EC.Location, n.Location))
        return false;
    // The exemption works one way: a VanishingItem lying there lets other types through, but a
    // held VanishingItem is still refused by an ordinary NPC.
    if (n.Type == NpcType::VanishingItem && held != NpcType::VanishingItem)
        return false;
    // A generator refuses only its own type, so a different NPC can be put on top of it.
    if (n.Generator && n.Type != held)
        return false;
    // KeptAwake collides only with KeptAwake: when exactly one of the two has that type, the
    // comparison is true and the overlap is allowed.
    if ((n.Type == NpcType::KeptAwake) != (held == NpcType::KeptAwake))
        return false;
    if (validNPCType(n.Type) && NPCTraits[n.Type].IsVine())
        return false;
    return true;
}

void placeNPC()
{
    if (!MouseRelease || numNPCs >= c_maxEditorNPCs)
        return;
    const int held = EC.HeldNPC.Type;
    // A held pass-through type skips every overlap test, those against blocks, NPCs and player
    // starts alike.
    if (!passThroughNPC(held))
    {
        for (BlockRef_t b : treeFLBlockQuery(EC.Location, SORTMODE_NONE))
        {
            if (blockRefusesNPC(b.get()) && CursorCollision(EC.Location, b->Location))
                return;
        }
        for (NPCRef_t n : treeNPCQuery(EC.Location, SORTMODE_NONE))
        {
            if (npcRefusesNPC(n.get(), held))
                return;
        }
        if (!MagicHand && overlapsAnyStart())
            return;
    }

    MouseRelease = false;
    const int A = ++numNPCs;
    NPC[A] = EC.HeldNPC;
    NPC[A].Text = RetainS(EC.HeldNPC.Text);
    if (!MagicHand)
    {
        // Sorting may leave a different NPC at index A, which is why all NPCs are synced here and
        // not just the new one.
        NPCSort();
        syncLayers_AllNPCs();
    }
    else
    {
        // This NPC joins a running level, so it is made active at once, and its present position,
        // direction and Special are recorded as its loaded state. The array is not sorted, so A
        // stays valid for CheckSectionNPC.
        NPC_t& n = NPC[A];
        n.Active = true;
        n.TimeLeft = 10;
        n.FrameCount = 0;
        n.LoadedDirection = static_cast<int8_t>(n.Direction);
        n.LoadedX = n.Location.X;
        n.LoadedY = n.Location.Y;
        n.LoadedSpecial = n.Special;
        CheckSectionNPC(A);
    }
    syncLayers_NPC(A);
}

// ---- Warps ----

void setWarpEnd(SpeedlessLocation_t& end, bool& placed)
{
    end.X = EC.Location.X;
    end.Y = EC.Location.Y;
    end.Height = EC.Location.Height;
    end.Width = EC.Location.Width;
    placed = true;
    MouseCancel = true;
    MouseRelease = false;
}

void placeWarp()
{
    // The first warp with an end missing is taken up again before a new one is begun. With three
    // warps of which the second lacks its exit, slot is 2; with all three complete it is 4 and the
    // count grows.
    int slot = 1;
    while (slot <= numWarps && Warp[slot].EntrancePlaced && Warp[slot].ExitPlaced)
        ++slot;
    // every warp is complete and the array is full: no slot is left
    if (slot > maxWarps)
        return;
    if (slot > numWarps)
        numWarps = slot;

    Warp_t& held = EC.HeldWarp;
    const bool oneEnded = warpIsOneEnded(held);
    if (EC.SubMode == 1 || oneEnded)
        setWarpEnd(held.Entrance, held.EntrancePlaced);
    if (EC.SubMode == 2 || oneEnded)
        setWarpEnd(held.Exit, held.ExitPlaced);

    Warp_t& w = Warp[slot];
    // The held warp gathers both ends over two presses. The first copy has one end placed, which
    // leaves the slot incomplete, so the second press finds the same slot and overwrites it with
    // the full warp.
    w = held;
    w.Layer = EC.Layer;
    w.TargetLevel = RetainS(held.TargetLevel);
    w.StarsMessage = RetainS(held.StarsMessage);

    // Clearing both flags in the held warp makes the next press begin a new one, at its entrance.
    // Otherwise SubMode moves to whichever end is still missing, so the exit may also be placed
    // first.
    if (w.EntrancePlaced && w.ExitPlaced)
    {
        held.EntrancePlaced = false;
        held.ExitPlaced = false;
        EC.SubMode = 1;
    }
    else
        EC.SubMode = w.EntrancePlaced ? 2 : 1;
    syncLayers_Warp(slot);
}

// ---- Water ----

void placeWater()
{
    if (!MouseRelease || numWater >= maxWater)
        return;
    // Only a water box with the same position and size refuses; areas that merely overlap are
    // allowed.
    for (int i = 1; i <= numWater; ++i)
    {
        const SpeedlessLocation_t& l = Water[i].Location;
        if (ffEqual(l.X, EC.Location.X) && ffEqual(l.Y, EC.Location.Y) &&
            ffEqual(l.Height, EC.Location.Height) && ffEqual(l.Width, EC.Location.Width))
            return;
    }
    MouseRelease = false;
    const int w = ++numWater;
    Water[w] = EC.HeldWater;
    syncLayers_Water(w);
}

// ---- World map ----

bool tileScan(bool fresh)
{
    // removeTile moves the last tile into the freed slot. Counting down means that tile has
    // already been examined, so none is skipped.
    for (int i = numTiles; i >= 1; --i)
    {
        if (!CursorCollision(EC.Location, Tile[i].FullLocation()))
            continue;
        if (!replacing() || (!fresh && CursorCollision(last_EC_loc, Tile[i].FullLocation())))
        {
            // A refused tile also ends the fresh state, unlike a refused block: the rest of the
            // press is then treated as a stroke.
            MouseRelease = false;
            return false;
        }
        removeTile(i);
    }
    rememberPaintedBox();
    MouseRelease = false;
    return true;
}

void placeTile()
{
    if (numTiles >= maxTiles || !tileScan(MouseRelease))
        return;
    const int t = ++numTiles;
    Tile[t] = EC.HeldTile;
    treeWorldTileAdd(t);
}

// The tree query supplies candidates and CursorCollision decides. It reads r->Location, so it does
// not serve scenes, whose box comes from FullLocation().
template <class Query> bool anyOverlap(Query query)
{
    for (auto r : query(EC.Location))
    {
        if (CursorCollision(EC.Location, r->Location))
            return true;
    }
    return false;
}

bool levelOverlaps()
{
    return anyOverlap([](const Location_t& l) { return treeWorldLevelQuery(l, SORTMODE_NONE); });
}

bool pathOverlaps()
{
    return anyOverlap([](const Location_t& l) { return treeWorldPathQuery(l, SORTMODE_NONE); });
}

bool sceneOverlaps()
{
    for (SceneRef_t s : treeWorldSceneQuery(EC.Location, SORTMODE_NONE))
    {
        if (CursorCollision(EC.Location, s->FullLocation()))
            return true;
    }
    return false;
}

// Scenes may overlap one another freely; only the same type at the same spot, or a level under the
// cursor, refuses.
void placeScene()
{
    if (numScenes >= maxScenes)
        return;
    for (SceneRef_t s : treeWorldSceneQuery(EC.Location, SORTMODE_NONE))
    {
        if (s->Type == EC.HeldScene.Type && ffEqual(s->X, EC.Location.X) && ffEqual(s->Y, EC.Location.Y))
            return;
    }
    if (levelOverlaps())
        return;
    const int i = ++numScenes;
    Scene[i] = EC.HeldScene;
    treeWorldSceneAdd(i);
}

void placeLevel()
{
    if (numWorldLevels >= maxWorldLevels || pathOverlaps() || sceneOverlaps() || levelOverlaps())
        return;
    const int i = ++numWorldLevels;
    WorldLevel[i] = EC.HeldLevel;
    treeWorldLevelAdd(i);
}

// Scenes do not hinder a path, though they do hinder a level.
void placePath()
{
    if (numWorldPaths >= maxWorldPaths || pathOverlaps() || levelOverlaps())
        return;
    const int i = ++numWorldPaths;
    WorldPath[i] = EC.HeldPath;
    treeWorldPathAdd(i);
}

// Values beyond 16 bits stop at the limit instead of wrapping: 40000 becomes 32767.
int16_t toInt16(double v)
{
    const int32_t i = toInt32(v);
    return static_cast<int16_t>(i > INT16_MAX ? INT16_MAX : (i < INT16_MIN ? INT16_MIN : i));
}

void placeMusic()
{
    if (numWorldMusic >= maxWorldMusic ||
        anyOverlap([](const Location_t& l) { return treeWorldMusicQuery(l, SORTMODE_NONE); }))
        return;
    WorldMusic_t& held = EC.HeldMusic;
    held.Location.X = toInt32(EC.Location.X);
    held.Location.Y = toInt32(EC.Location.Y);
    held.Location.Height = toInt16(EC.Location.Height);
    held.Location.Width = toInt16(EC.Location.Width);
    const int i = ++numWorldMusic;
    WorldMusic[i] = held;
    WorldMusic[i].MusicFile = RetainS(held.MusicFile);
    treeWorldMusicAdd(i);
}

void placeArea()
{
    if (!MouseRelease || numWorldAreas >= maxWorldAreas)
        return;
    for (int i = 1; i <= numWorldAreas; ++i)
    {
        // Only the top left 32 by 32 corner of an existing area refuses. An area 320 wide at X 0
        // can thus be overlapped from X 32 on.
        if (CursorCollision(EC.Location, newLoc(WorldArea[i].X, WorldArea[i].Y, 32, 32)))
            return;
    }
    MouseRelease = false;
    EC.HeldArea.X = toInt32(EC.Location.X);
    EC.HeldArea.Y = toInt32(EC.Location.Y);
    WorldArea[++numWorldAreas] = EC.HeldArea;
}
} // namespace

void editorPlace()
{
    switch (EC.Mode)
    {
    case CursorMode::Blocks:
        placeBlock();
        break;
    case CursorMode::PlayerStarts:
        placeStart();
        break;
    case CursorMode::Backgrounds:
        placeBackground();
        break;
    case CursorMode::NPCs:
        placeNPC();
        break;
    case CursorMode::Warps:
        placeWarp();
        break;
    case CursorMode::Water:
        placeWater();
        break;
    case CursorMode::Tiles:
        placeTile();
        break;
    case CursorMode::Scenes:
        placeScene();
        break;
    case CursorMode::Levels:
        placeLevel();
        break;
    case CursorMode::Paths:
        placePath();
        break;
    case CursorMode::Music:
        placeMusic();
        break;
    case CursorMode::WorldAreas:
        placeArea();
        break;
    default:
        break;
    }
}
