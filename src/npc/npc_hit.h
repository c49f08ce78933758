#pragma once
// The hit entry's context and the per-family rules it dispatches to.
//
// A hit's "other party" is a player, an NPC or a block depending on who sent
// it. The plain NPCHit(A, B, S) derives the kind from the hit type; senders
// whose index is not the usual kind for that hit type (an NPC crushing with
// hit type 8) say so with NPCHitBy. Rules reach the other party only through
// the accessors below, which give nothing for a party of another kind, so an
// index is never read from the wrong array.

#include "globals/globals.h"
#include "globals/sfx.h"

enum class HitPartyKind : uint8_t
{
    None,
    Player,
    NPC,
    Block,
};

struct HitParty_t
{
    HitPartyKind kind = HitPartyKind::None;
    int index = 0;

    static HitParty_t none() { return {}; }
    static HitParty_t player(int p) { return {HitPartyKind::Player, p}; }
    // Slot 0 stands for "no striker" (a scratch record some senders fill first).
    static HitParty_t npc(int n) { return {HitPartyKind::NPC, n}; }
    // Block 0 is the scratch block of the ground pound.
    static HitParty_t block(int b) { return {HitPartyKind::Block, b}; }
};

// What a plain index means for hit type B: 1, 7, 8, 10 a player; 2, 6 a block;
// 3, 4, 5 an NPC; 9 and anything else nothing.
HitParty_t defaultHitParty(int B, int S);

// Applies hit type B from `by` to NPC A (NPCHit(A, B, S) is
// NPCHitBy(A, B, defaultHitParty(B, S))).
void NPCHitBy(int A, int B, HitParty_t by);

// Everything one call of the hit entry shares with the rule it dispatches to.
struct NPCHitCtx_t
{
    int A = 0;
    // The hit type as sent; never changed.
    int B = 0;
    // The hit type the common finish scores by; a rule sets it when the hit
    // "counts as" another type (0: no score, no spark).
    int countsAs = 0;
    HitParty_t by;
    // NPC A as it was before the rule ran; the finish compares against it.
    // A rule that changes the NPC's form itself may overwrite it.
    NPC_t entry;

    NPC_t& npc() const { return NPC[A]; }
    // The raw index of the other party, whatever its kind (for comparisons
    // such as "S is A" only after checking the kind).
    int s() const { return by.index; }

    bool byPlayer() const { return player() != nullptr; }
    bool byNPC() const { return striker() != nullptr; }
    bool byBlock() const { return block() != nullptr; }

    // Player[S] when the party is a player (slot 0 and numPlayers + 1 are the
    // scratch records some senders use), else nullptr.
    Player_t* player() const;
    // NPC[S] when the party is an NPC (slot 0 is the scratch striker), else nullptr.
    NPC_t* striker() const;
    // Block[S] when the party is a block, else nullptr.
    Block_t* block() const;

    // The striking NPC's type, 0 when the party is not an NPC.
    int strikerType() const;
    bool strikerIs(int type) const { return byNPC() && strikerType() == type; }
    // The party is the hit NPC itself (a self-inflicted hit).
    bool selfHit() const { return by.kind == HitPartyKind::NPC && by.index == A; }
    // Player[S].Direction for a player party, else 0.
    int playerDirection() const;
    // The index to keep in a field that names a player: S for a player party,
    // else 0 (an NPC's or block's index never goes into such a field).
    int playerIndex() const { return byPlayer() ? by.index : 0; }
};

// ---- Shared helpers for the family rules -----------------------------------

// Sound at NPC A.
void hitSound(const NPCHitCtx_t& c, int sound);
// Records kill type k (the hit is carried out later by the kill pass).
inline void hitKill(NPCHitCtx_t& c, int k)
{
    c.npc().Killed = k;
}
// The NPC jumps off the block that bumped it: SpeedY -5 and its bottom
// 0.01 above the block's top (no block party: only the speed).
void hitBounceOnBlock(NPCHitCtx_t& c);
// A block's bump from below: unless the NPC already rises faster than 4, the
// bump sound and hitBounceOnBlock; true when it bounced.
bool hitBumpUp(NPCHitCtx_t& c);
// The lava splash of NPCs that lava does not hurt (effect 74 near the bottom).
void hitLavaSplash(const NPCHitCtx_t& c);

// ---- Family rules ----------------------------------------------------------
// Each runs as step 6 of the entry for the types its family names; it may
// change NPC A and others, record a kill, and set c.countsAs.

// Freezing by an ice ball. Called before any check, only when B is 3, NPC A
// is neither type 263 nor 265 and the striker is an NPC of type 265. Returns
// true when the call ends there (the NPC was frozen or cannot be frozen);
// false lets the hit go on as an ordinary one (an NPC 8 pixels or smaller).
bool npcHitFreeze(NPCHitCtx_t& c);
// Type 263, the ice block.
void npcHitIceBlock(NPCHitCtx_t& c);
// Hit type 10 only: the sword's rule. Returns false for a type it does not
// name (the dispatch then goes on to the family rules).
bool npcHitSword(NPCHitCtx_t& c);
// Type 283, the bubble.
void npcHitBubble(NPCHitCtx_t& c);
// Bosses and multi-hit NPCs: 15, 39, 44, 86, 189, 200, 201, 203, 204, 205,
// 207, 208, 209, 210, 256, 257, 262, 267, 268, 280, 281.
void npcHitMultiHit(NPCHitCtx_t& c);

// Stompable enemies, walkers and shells (npc_hit_enemies.cpp).
bool isStompFamilyType(int type);
void npcHitStompable(NPCHitCtx_t& c);
// Items, exits, coins and bonus types (npc_hit_items.cpp): the named items,
// then the exit, coin and bonus fallbacks.
bool isItemFamilyType(int type);
void npcHitItem(NPCHitCtx_t& c);
// Projectiles, hazards and the remaining enemies (npc_hit_other.cpp).
bool isOtherFamilyType(int type);
void npcHitOther(NPCHitCtx_t& c);
