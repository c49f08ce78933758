#pragma once
/*
 * Per-viewport-slot draw lists of a level frame: the NPC draw queues, filled
 * by the screens' NPC rule and walked plane by plane by the drawing, and the
 * block and background-object caches fetched around each slot's camera.
 */

#include <cstddef>
#include <cstdint>
#include <vector>

struct Screen_t;

// A fixed-capacity list of NPC indices; a push into a full queue is dropped.
template <size_t capacity> struct NPCDrawList_t
{
    uint16_t items[capacity];
    uint64_t count = 0;

    bool full() const { return count >= capacity; }
    bool push(uint16_t npc)
    {
        if (full())
            return false;
        items[count++] = npc;
        return true;
    }
    const uint16_t* begin() const { return items; }
    const uint16_t* end() const { return items + count; }
    static constexpr size_t max_size() { return capacity; }
};

struct NPC_Draw_Queue_t
{
    NPCDrawList_t<5000> back;
    NPCDrawList_t<5000> low;
    NPCDrawList_t<5000> frozen;
    NPCDrawList_t<5000> normal;
    NPCDrawList_t<20> chat;
    NPCDrawList_t<20> held;
    NPCDrawList_t<5000> front;
    NPCDrawList_t<20> dropped;
    // filled by the NPC screen rule itself, not by add()
    NPCDrawList_t<32> warning;

    // empties all nine queues
    void reset();
    // files the NPC into at most one queue, plus `chat` when it shows the talk sign
    void add(uint16_t npc);
    // ascending NPC index in every queue
    void sort();
};

constexpr int c_drawSlots = 4;

extern NPC_Draw_Queue_t NPC_Draw_Queue[c_drawSlots];

// The queues of viewport slot 0..3; any other slot is a fatal internal error.
NPC_Draw_Queue_t& drawQueueOfSlot(int slot);


// ---- Block and background-object caches ----

extern bool g_drawBlocks_valid[c_drawSlots];
extern bool g_drawBGOs_valid[c_drawSlots];

// Refreshes the caches of `slot` for the screen's viewport slot + 1 when its
// camera left the cached area (shrunk by the layers' speed) or they were invalidated.
void s_UpdateDrawItems(Screen_t& screen, int slot);
void clearDrawBlocksCache();
void clearDrawBGOsCache();

const std::vector<uint16_t>& drawMainBlocks(int slot);
const std::vector<uint16_t>& drawLavaBlocks(int slot);
const std::vector<uint16_t>& drawSizableBlocks(int slot);
const std::vector<uint16_t>& drawBGOs(int slot);

// Back to the program's start state (tests).
void resetDrawCaches();
