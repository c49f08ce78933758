#pragma once
/*
 * The NPC draw queues of the viewport slots of the drawn screen, filled by the
 * NPC screen rules of the graphics logic pass and walked plane by plane by the
 * drawing, and the list of NPCs fading in after they appeared.
 */

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The NPCs fading in after they appeared on a screen without waking.
struct NPCIntroList_t
{
    int16_t npc[32] = {};
    int8_t frame[32] = {};
    uint8_t count = 0;

    // removes entry i; the last entry takes its place
    void remove(int i);
    // the entry of the NPC, or -1
    int find(int npc) const;
};

extern NPCIntroList_t g_npcIntro;

// The cheat that shows the logic screens (inactive NPCs are drawn translucent).
extern bool g_CheatLogicScreen;
