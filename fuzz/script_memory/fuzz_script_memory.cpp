// Script memory accesses of every form, built from the bytes: any address or
// offset, any value bits, operation and field type, on a live player and NPC.
// None may crash, reach past a record or leave a non-number in a field.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "globals/globals.h"
#include "npc/npc_queues.h"
#include "script/vesk/memory.h"

#include "fuzz_reached.h"

#include "fuzz_reached.h"

namespace
{

// Takes the input apart from the front. Reads past the end yield zeros, so the last step can be
// cut short anywhere and still make a complete access.
struct Reader
{
    const uint8_t* p;
    size_t n;

    bool more() const { return n > 0; }
    // Once n is 0 the pointer stays put, so data is never read beyond its size.
    uint8_t byte()
    {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    uint16_t word() { return static_cast<uint16_t>((byte() << 8) | byte()); }
    // An odd kind takes eight raw bytes as the bits of a double, so NaN and infinities can come
    // out. An even kind gives a signed 16-bit number, in quarters when bit 1 is set: kind 2 with
    // word 0xFFFE is -2 * 0.25 = -0.5.
    double value()
    {
        const uint8_t kind = byte();
        if (kind & 1)
        {
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | byte();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        return static_cast<int16_t>(word()) * ((kind & 2) ? 0.25 : 1.0);
    }
};

// Kinds below 200 stay between one below memGlobalFirst and one above memGlobalLast, to try both
// edges; the rest build any 64-bit address.
int64_t globalAddress(Reader& r)
{
    const uint8_t kind = r.byte();
    if (kind < 200)
        return memGlobalFirst + (r.word() % (memGlobalLast - memGlobalFirst + 3)) - 1;
    int64_t a = 0;
    // The shift is done unsigned because shifting a negative or overflowing signed value may be
    // undefined.
    for (int i = 0; i < 8; ++i)
        a = static_cast<int64_t>((static_cast<uint64_t>(a) << 8) | r.byte());
    return a;
}

// The remainder keeps its sign, giving -511 to 511: -513 becomes -1, an offset before the record.
int32_t recordOffset(Reader& r)
{
    return static_cast<int16_t>(r.word()) % 512;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    numPlayers = 1;
    Player[1] = Player_t();
    // Must start within 1 to 5, or the check after the first step could trap without a bad write.
    Player[1].Character = 1;
    Player[1].State = 1;
    numNPCs = 1;
    NPC[1] = NPC_t();
    NPC[1].Type = 1;
    NPCQueues::clear();

    int steps = 0;
    // Player and NPC are not reset between steps, so later accesses work on what earlier ones
    // wrote.
    while (r.more() && steps++ < 512)
    {
        FuzzReached::mark();
        FuzzReached::mark();
        const uint8_t head = r.byte();
        // Head 5 gives form 2 and action 1, a CheckMem on the NPC.
        const int form = head % 3;
        const int action = (head / 3) % 3;
        // The signed remainder runs from -7 to 7, so negative enum values are tried too: byte 0xFF
        // gives -1.
        const auto op = static_cast<OPTYPE>(static_cast<int8_t>(r.byte()) % 8);
        const auto t = static_cast<FIELDTYPE>(static_cast<int8_t>(r.byte()) % 8);
        const auto cmp = static_cast<COMPARETYPE>(op);

        if (form == 0)
        {
            const int64_t a = globalAddress(r);
            // Read even for GetMem, which ignores it, so the action does not change how many bytes
            // a step takes.
            const double v = r.value();
            if (action == 0)
                MemAssign(a, v, op, t);
            else if (action == 1)
                (void)CheckMem(a, v, cmp, t);
            else
                (void)GetMem(a, t);
        }
        else if (form == 1)
        {
            const int32_t off = recordOffset(r);
            const double v = r.value();
            if (action == 0)
                MemAssign(&Player[1], off, v, op, t);
            else if (action == 1)
                (void)CheckMem(&Player[1], off, v, cmp, t);
            else
                (void)GetMem(&Player[1], off, t);
        }
        else
        {
            const int32_t off = recordOffset(r);
            const double v = r.value();
            if (action == 0)
                MemAssign(&NPC[1], off, v, op, t);
            else if (action == 1)
                (void)CheckMem(&NPC[1], off, v, cmp, t);
            else
                (void)GetMem(&NPC[1], off, t);
        }

        // what a script wrote stays a number and an index stays in its table
        if (!std::isfinite(Player[1].Location.X) || !std::isfinite(NPC[1].Location.X) ||
            Player[1].Character < 1 || Player[1].Character > 5 || NPC[1].Type < 0 ||
            NPC[1].Type > maxNPCTypes || numNPCs < 0 || numNPCs > maxNPCs)
            __builtin_trap();
    }
    MemEmuLevelReset();
    return 0;
}
