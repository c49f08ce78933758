#pragma once
// The NPC work queues: which NPCs the frame pass visits and which bookkeeping
// is pending. Code that changes a field deciding membership announces it with
// NPCQueues::update; the queues are never rebuilt by scanning the array.

#include <set>
#include <vector>

#include "globals/globals.h"

namespace NPCQueues
{

// NPCs the frame pass visits, walked in index order while it changes.
extern SafeSet<NPCRef_t> Active;
// Pending kills (duplicates allowed; the kill pass skips stale entries).
extern std::vector<NPCRef_t> Killed;
// NPCs whose record changed since the last frame pass.
extern std::vector<NPCRef_t> Unchecked;
// NPCs that must not be reset to their spawn state in this frame.
extern std::vector<NPCRef_t> NoReset;
// Temporary NPCs that belong to a player (vehicle passengers).
extern std::vector<NPCRef_t> PlayerTemp;
// NPCs counting down a battle-mode respawn delay.
extern std::set<NPCRef_t> RespawnDelay;

// Re-files NPC A in every queue from its current fields; an index beyond
// numNPCs (a freed slot) only leaves Active and RespawnDelay.
void update(NPCRef_t A);
void clear();

// Appends A to Unchecked unless it is there already since the queue was last
// emptied (a long freeze would otherwise add it once per frame).
void markUnchecked(NPCRef_t A);
// Empties Unchecked.
void clearUnchecked();

// Whether A belongs in Active.
bool check_active(NPCRef_t A);
// The types that are visited even while inactive.
bool check_active_type(NPCRef_t A);

} // namespace NPCQueues
