// The per-frame block update: shared frames, battle respawn, the bump queue
// and the switch timer.
#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/block_queue.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"
#include "mechanics/block_types.h"

namespace
{

// Counter 0..last, frame 0..frames-1 advancing each time the counter wraps.
void s_frames(int type, int counterLast, int frameLast)
{
    // With counterLast 7 the counter reads 1 to 7 and the eighth call wraps it to 0 and moves the
    // frame on, so s_frames(4, 7, 3) shows four frames for eight updates each, 32 in all.
    BlockFrame2[type]++;
    if (BlockFrame2[type] > counterLast)
    {
        BlockFrame2[type] = 0;
        BlockFrame[type]++;
        if (BlockFrame[type] > frameLast)
            BlockFrame[type] = 0;
    }
}

bool s_characterInPlay(int character)
{
    for (int p = 1; p <= numPlayers; ++p)
    {
        if (Player[p].Character == character)
            return true;
    }
    return false;
}

bool s_someoneStoned()
{
    for (int p = 1; p <= numPlayers; ++p)
    {
        if (Player[p].Statue)
            return true;
    }
    return false;
}

void s_smokeAt(const Location_t& b)
{
    Location_t at;
    // kept: the halves of the effect size are whole numbers here
    at.X = b.X + b.Width * 0.5 - EffectWidth[EffectType::Smoke] / 2;
    at.Y = b.Y + b.Height * 0.5 - EffectHeight[EffectType::Smoke] / 2;
    NewEffect(EffectType::Smoke, at, 1);
}

// Brings back blocks changed or destroyed in battle. A timer of 0 means idle; BlockHit and
// KillBlock set it to 1, and from then on each call adds one until it reaches 3900, when the
// loaded type and contents are restored.
void s_battleRespawn()
{
    for (int b = 1; b <= numBlock; ++b)
    {
        Block_t& blk = Block[b];
        if (blk.RespawnTimer <= 0)
            continue;
        blk.RespawnTimer++;
        if (blk.RespawnTimer <= 3899)
            continue;

        // A block with neither a loaded type nor loaded contents has nothing to go back to, so its
        // timer is stopped, unless it sits on layer 1, where KillBlock puts a destroyed block.
        if (blk.LoadedType <= 0 && blk.LoadedSpecial <= 0 && blk.Layer != 1)
        {
            blk.RespawnTimer = 0;
            continue;
        }

        bool near = false;
        for (int p = 1; p <= numPlayers; ++p)
        {
            // The box reaches 64 to each side of the player's top-left corner; the player's own
            // size plays no part.
            Location_t area = Player[p].Location;
            area.X -= 64;
            area.Y -= 64;
            area.Width = 128;
            area.Height = 128;
            if (CheckCollision(area, blk.Location))
            {
                near = true;
                break;
            }
        }
        if (near)
        {
            // A block must not reappear on top of a player, so the timer falls back and the next
            // try comes 1950 updates later (1950 + 1950 = 3900).
            blk.RespawnTimer = 1950;
            continue;
        }

        if (blk.Layer == 1)
            blk.Layer = 0;
        if (!blk.Hidden)
            syncLayersTrees_Block(b);
        else
        {
            // This call can clear Hidden, which is why the flag is tested again: the smoke is for
            // a block that really came back into view.
            syncLayersTrees_Block_SetHidden(b);
            if (!blk.Hidden)
                s_smokeAt(blk.Location);
        }
        if (blk.Type != blk.LoadedType)
            s_smokeAt(blk.Location);
        if (blk.Type != blk.LoadedType || blk.Special != blk.LoadedSpecial)
        {
            blk.Type = blk.LoadedType;
            blk.Special = blk.LoadedSpecial;
        }
        blk.RespawnTimer = 0;
    }
}

bool s_topOnly(int type)
{
    return BlockOnlyHitspot1[type] || BlockIsSizable[type];
}

// The bump strikes the NPCs and players standing on the block.
void s_strike(int b)
{
    const Block_t& blk = Block[b];
    Location_t box = blk.Location;
    box.Y += blk.ShakeOffset;

    for (NPCRef_t r : treeNPCQuery(box, SORTMODE_ID))
    {
        const int n = r;
        const NPC_t& npc = NPC[n];
        if (!npc.Active || npc.Killed != 0 || npc.Effect != 0 || npc.CarrierPlayer != 0)
            continue;
        // Coins are the exception twice: they are struck even when their type ignores blocks, and
        // also while the block is pushed below its resting place, where other NPCs are left alone.
        const bool coin = npc->IsCoin();
        if (npc->NoBlockCollision && !coin)
            continue;
        if (blk.ShakeOffset > 0 && !coin)
            continue;
        if (!ShakeCollision(npc.Location, blk))
            continue;
        if (npc.TempBlock == b || blk.TempNPC == n)
            continue;
        // On a block that is solid from above, the feet must be near the top. With the top at 100,
        // feet at 102 still pass (101 < 101 is false) and feet at 103 are skipped. The resting
        // position is used, not the shaken one.
        if (s_topOnly(blk.Type) && blk.Location.Y + 1 < npc.Location.Y + npc.Location.Height - 1)
            continue;
        NPCHit(n, 2, b);
    }

    for (int p = 1; p <= numPlayers; ++p)
    {
        Player_t& pl = Player[p];
        if (pl.Dead || pl.Effect != 0 || blk.Type == BlockType::Note)
            continue;
        if (!ShakeCollision(pl.Location, blk))
            continue;
        if (s_topOnly(blk.Type) && blk.Location.Y + 1 < pl.Location.Y + pl.Location.Height - 1)
            continue;
        pl.Location.SpeedY = double(Physics.JumpSpeed);
        pl.CharSwitchFlag = true;
        PlaySoundSpatial(Sfx::Stomp, pl.Location);
    }
}

// Moves the block one step of 2 units. From 16 it rises for six updates to -12 and is back at 28;
// from 32 it sinks to +12 and is back at 44; from 48 it rises three steps to -6 and is back at 54.
// UpdateBlocks ends the shake at those three numbers, so they have to change together.
void s_animate(int b)
{
    Block_t& blk = Block[b];
    const int c = blk.ShakeCounter;
    const bool rising = (c >= 16 && c <= 21) || (c >= 38 && c <= 43) || (c >= 48 && c <= 50);
    blk.ShakeOffset = int8_t(blk.ShakeOffset + (rising ? -2 : 2));
    blk.ShakeCounter = uint8_t(c + 1);

    // The turning point comes once in a shake, when the counter reaches 22, 38 or 51. The event,
    // the flip and the brick's change below happen there and not on the other steps.
    const bool peak = (rising && c + 1 == 22) || (!rising && c + 1 == 38) || c == 50;
    if (!peak)
        return;

    if (blk.HitEvent != EVENT_NONE)
        ProcEvent(blk.HitEvent, 0, EVENT_CONTEXT_NORMAL);

    Block_t& now = Block[b];
    if (now.Type == BlockType::FlipBlockA)
        now.Type = BlockType::FlipBlockB;
    else if (now.Type == BlockType::FlipBlockB)
        now.Type = BlockType::FlipBlockA;

    // A counter of 38 is the low point of a downward shake, where the brick opens even with
    // contents; in the upward shakes it has to be empty. ExtraFlag keeps a brick out of this, and
    // BlockHitHard marks such bricks for breaking instead.
    if (now.Type == BlockType::Brick && (now.ShakeCounter == 38 || now.Special == 0) && !now.ExtraFlag)
    {
        now.Hidden = true;
        invalidateDrawBlocks();
        NewEffect(EffectType::SpinBlock, now.Location, 1, b);
        now.ShakeCounter = 0;
        now.ShakeOffset = 0;
    }
}

void s_switchTimer()
{
    if (VornSwitchTime <= 0)
        return;

    // A full timer marks the first update of a switch, so setting the timer to the full duration
    // is enough to start one; setting it again while it runs repeats this start.
    if (VornSwitchTime == Physics.VornSwitchDuration)
    {
        StopMusic();
        StartMusic(-1, 0);
        if (VornSwitchPlayer >= 1 && VornSwitchPlayer <= numPlayers)
            PlaySoundSpatial(Sfx::Switch, Player[VornSwitchPlayer].Location);
        else
            PlaySound(Sfx::Switch);
        VornSwitch(true);
    }

    VornSwitchTime--;
    if (VornSwitchTime == 195)
        PlaySound(Sfx::SwitchEnding);

    if (VornSwitchTime <= 1)
    {
        // the end runs once: the timer is spent here, not on the next frame
        VornSwitchTime = 0;
        VornSwitch(false);
        StopMusic();
        // The stored player number may be out of range; player 1 supplies the section then.
        const int p = (VornSwitchPlayer >= 1 && VornSwitchPlayer <= numPlayers) ? VornSwitchPlayer : 1;
        StartMusic(Player[p].Section, 0);
    }
}

} // namespace

void BlockFrames()
{
    if (FreezeNPCs)
        return;

    s_frames(4, 7, 3);

    s_frames(5, 7, 3);
    static constexpr int followFive[] = {169, 173, 176, 179, 193, 389, 391, 392, 404, 459, 460,
                                         461, 462, 463, 464, 465, 466, 468, 469, 470, 471, 472,
                                         473, 474, 475, 476, 477, 478, 479, 480, 481, 482, 483,
                                         484, 485, 486, 487, 511, 598, 622, 623, 624, 625, 631};
    // These types copy the frame of type 5 to stay in step with it. The character switches are in
    // the list too, so the next loop has to come after this one to overwrite them.
    for (int t : followFive)
        BlockFrame[t] = BlockFrame[5];

    static constexpr int characterBlocks[6] = {0,
                                               BlockType::CharacterSwitch1,
                                               BlockType::CharacterSwitch2,
                                               BlockType::CharacterSwitch3,
                                               BlockType::CharacterSwitch4,
                                               BlockType::CharacterSwitch5};
    for (int c = 1; c <= 5; ++c)
    {
        // Frame 4 lies beyond the running frames 0 to 3 and marks a character already in play;
        // BlockHit refuses the switch when it finds a frame above 3.
        if (s_characterInPlay(c))
            BlockFrame[characterBlocks[c]] = 4;
    }

    // One counter serves all five filters: frame 3 for counts 1 to 7, frame 2 for 8 to 15, then
    // frame 1 until the count restarts at 23. Filters of absent characters rest at frame 0.
    BlockFrame2[626]++;
    const int fc = BlockFrame2[626];
    int filterFrame;
    if (fc >= 23)
    {
        BlockFrame2[626] = 0;
        filterFrame = 1;
    }
    else if (fc >= 16)
        filterFrame = 1;
    else if (fc >= 8)
        filterFrame = 2;
    else if (fc >= 1)
        filterFrame = 3;
    else
        filterFrame = BlockFrame[626];
    static constexpr int filterBlocks[6] = {0,
                                            BlockType::CharacterFilter1,
                                            BlockType::CharacterFilter2,
                                            BlockType::CharacterFilter3,
                                            BlockType::CharacterFilter4,
                                            BlockType::CharacterFilter5};
    for (int c = 1; c <= 5; ++c)
        BlockFrame[filterBlocks[c]] = s_characterInPlay(c) ? filterFrame : 0;

    s_frames(30, 7, 3);
    s_frames(55, 7, 3);

    s_frames(88, 7, 3);
    BlockFrame[170] = BlockFrame[88];

    s_frames(109, 3, 7);
    s_frames(371, 7, 7);

    s_frames(379, 11, 3);
    BlockFrame[380] = BlockFrame[381] = BlockFrame[382] = BlockFrame[379];

    BlockFrame2[530]++;
    {
        const int c = BlockFrame2[530];
        static constexpr int wave[6] = {0, 1, 2, 3, 2, 1};
        // Stopping at 48 keeps the index inside the table: (48 - 1) / 8 is 5, its last entry.
        if (c > 48)
        {
            BlockFrame[530] = 0;
            BlockFrame2[530] = 0;
        }
        else if (c >= 1)
            BlockFrame[530] = wave[(c - 1) / 8];
    }

    if (LevelEditor && !TestLevel)
        BlockFrame[458] = 5;
    else
    {
        // The frame walks towards 5 while a player is a statue and back to 0 afterwards, one step
        // every fourth update, so the full way takes 20. A change midway turns it round from where
        // it stands.
        const bool climb = s_someoneStoned();
        const int target = climb ? 5 : 0;
        if (BlockFrame[458] == target)
            BlockFrame2[458] = 0;
        else
        {
            BlockFrame2[458]++;
            if (BlockFrame2[458] > 3)
            {
                BlockFrame2[458] = 0;
                BlockFrame[458] += climb ? 1 : -1;
            }
        }
    }
}

void UpdateBlocks()
{
    // While NPCs are frozen, the frames, respawn timers, shakes and the switch timer all stand
    // still.
    if (FreezeNPCs)
        return;

    BlockFrames();

    if (BattleMode)
        s_battleRespawn();

    // iBlocks is read afresh each round, so a block queued during the pass is still visited in it.
    for (int i = 1; i <= iBlocks; ++i)
    {
        g_blockPassCursor = i;
        const int b = iBlock[i];
        if (b == 0)
            continue; // an entry queued again later in this pass

        Block_t& blk = Block[b];
        if (blk.Hidden)
        {
            blk.ShakeCounter = 0;
            blk.ShakeOffset = 0;
        }

        if (blk.ShakeCounter != 0)
            s_animate(b);

        Block_t& now = Block[b];
        const int step = now.ShakeCounter;
        if ((step == 54 || step == 28) && now.RapidHit > 0 && now.Special > 0)
        {
            // The counter has to be 0 before the call, since BlockHit turns away a block that is
            // still shaking. The repeat counts as a hit by no player; a downward shake, ending at
            // 44, is not repeated.
            now.ShakeCounter = 0;
            BlockHit(b, false, 0);
            Block[b].RapidHit--;
        }
        else if (step == 54 || step == 28 || step == 44)
            now.ShakeCounter = 0;

        if (Block[b].ShakeOffset != 0)
            s_strike(b);

        Block_t& last = Block[b];
        // Despite its name the flag is acted on at the block's next visit, even in mid-shake. It
        // is cleared whatever happens, so a block that still has contents survives this hit.
        if (last.BreakAfterShake)
        {
            last.BreakAfterShake = false;
            const int t = last.Type;
            if (last.Special < 1 &&
                (t == BlockType::HardBreakable1 || t == BlockType::HardBreakable2 || t == BlockType::Brick ||
                 t == BlockType::HardBreakable3 || t == BlockType::HardBreakable4 ||
                 t == BlockType::SwordBreakable || t == BlockType::BrickAlt))
                KillBlock(b, true);
        }
    }
    // Outside the pass, 0 makes queueBlockUpdate refuse a block that is already queued.
    g_blockPassCursor = 0;

    // Drops empty entries and settled blocks by moving the last entry into the gap. Going
    // backwards, that entry has been checked already: with five entries, dropping the third moves
    // the fifth to 3 and leaves four.
    for (int i = iBlocks; i >= 1; --i)
    {
        const int b = iBlock[i];
        if (b != 0 && Block[b].ShakeCounter != 0)
            continue;
        iBlock[i] = iBlock[iBlocks];
        iBlocks--;
        if (i <= iBlocks)
            blockQueueSetPosition(i);
    }

    s_switchTimer();
}
