// The emulated NPC record. Writes that the NPC work queues must see go
// through pairs that file the NPC as the game's own code does.

#include "script/vesk/mem_blocks.h"
#include "script/vesk/mem_objects.h"

#include <algorithm>
#include <functional>

#include "globals/globals.h"
#include "main/trees/trees.h"
#include "npc/npc_queues.h"

namespace
{

// Lets scripts address an NPC as a flat record of 352 offsets. One static NPCMemory answers the
// location block, the crush counters and the respawn flags itself and sends other offsets to its
// base class, whose table holds member pointers and get/set pairs. The pairs with queue duties
// store the field first and then file the NPC's array index in NPCQueues, so that the queues are
// judged by the new state. A record outside the NPC array is changed in the same way but not
// filed.
constexpr int c_npcSize = 352;

// The NPC array's index of a record, or false for a record outside it (the
// queues then have nothing to file).
bool npcIndex(const NPC_t& n, int& index)
{
    // std::less orders pointers even when they belong to different arrays, where a bare < gives no
    // dependable answer; this matters for a record that is a copy elsewhere. Both
    // NPCScriptSlotFirst and maxNPCs count as inside.
    const NPC_t* first = &NPC[NPCScriptSlotFirst];
    const NPC_t* last = &NPC[maxNPCs];
    if (std::less<const NPC_t*>()(&n, first) || std::less<const NPC_t*>()(last, &n))
        return false;
    index = static_cast<int>(NPC.index_of(&n));
    return true;
}

void queueUnchecked(NPC_t& n)
{
    int i = 0;
    if (npcIndex(n, i))
        NPCQueues::markUnchecked(i);
}

// Active follows check_active; leaving it also asks for a check when asked.
void queueActive(NPC_t& n, bool uncheckWhenLeaving)
{
    int i = 0;
    if (!npcIndex(n, i))
        return;
    // Membership is decided afresh from check_active, so the caller must have stored its field
    // already; the value it wrote does not settle the outcome alone.
    if (NPCQueues::check_active(i))
        NPCQueues::Active.insert(i);
    else
    {
        NPCQueues::Active.erase(i);
        if (uncheckWhenLeaving)
            NPCQueues::markUnchecked(i);
    }
}

// The pair conventions: integers read and write by field type, 8-bit fields
// keep the low byte, flags and bools read 65535 or 0.
double intRead(int32_t s, FIELDTYPE t)
{
    // A narrow type can change the number: 300 read as FT_BYTE gives 44, and 70000 read as FT_WORD
    // gives 4464.
    switch (t)
    {
    case FT_BYTE:
        return memLow8(s);
    case FT_WORD:
        return memSext16(s);
    case FT_FLOAT:
        return static_cast<float>(s);
    default:
        return s;
    }
}

int32_t intWrite(double v, FIELDTYPE t)
{
    int32_t n = 0;
    // A value that cannot be narrowed is stored as 0, so the old field value is lost, not kept.
    if (!memNarrowByType(v, t, n))
        n = 0;
    return n;
}

double u8Read(uint8_t s, FIELDTYPE t)
{
    return t == FT_FLOAT ? static_cast<double>(static_cast<float>(s)) : s;
}

uint8_t u8Write(double v, FIELDTYPE t)
{
    // The low byte is kept without clamping: a DWORD of -1 becomes 255 and 256 becomes 0.
    return static_cast<uint8_t>(static_cast<uint32_t>(intWrite(v, t)));
}

// A flag pair over one bit of a flag byte, named by a member access.
#define VESK_FLAG_PAIR(name, expr)                                                                           \
    double name##Get(NPC_t& n, FIELDTYPE)                                                                    \
    {                                                                                                        \
        return memReadBool(n.expr);                                                                          \
    }                                                                                                        \
    void name##Set(NPC_t& n, double v, FIELDTYPE)                                                            \
    {                                                                                                        \
        n.expr = (v != 0.0);                                                                                 \
    }

// Each line defines a Get and Set pair used by buildTable. These bits sit inside nested flag
// members, which a pointer to an NPC_t member cannot name, and their writes touch no queue.
VESK_FLAG_PAIR(bounceOnLand, Flags2.BounceOnLand)
VESK_FLAG_PAIR(hitKills, Flags.DeathByBlockKills2)
VESK_FLAG_PAIR(legacyAI, Flags.IsBoss)
VESK_FLAG_PAIR(nearTalk, Flags.PlayerNearTalk)
VESK_FLAG_PAIR(loadedDontMove, Flags2.LoadedDontMove)
VESK_FLAG_PAIR(generatorReady, Flags.GeneratorReady)
VESK_FLAG_PAIR(turnAround, Flags.TurnAround)
VESK_FLAG_PAIR(blocked, Flags.Blocked)
VESK_FLAG_PAIR(noTurnBackSeen, Flags.NoTurnBackSeen)
#undef VESK_FLAG_PAIR

double playerTempGet(NPC_t& n, FIELDTYPE)
{
    return memReadBool(n.Flags.PlayerTemp);
}

void playerTempSet(NPC_t& n, double v, FIELDTYPE)
{
    const bool was = n.Flags.PlayerTemp;
    n.Flags.PlayerTemp = (v != 0.0);
    int i = 0;
    // The index is appended on the change from off to on, so setting the flag twice does not list
    // the NPC twice. Clearing it here leaves the entry in the list.
    if (!was && n.Flags.PlayerTemp && npcIndex(n, i))
        NPCQueues::PlayerTemp.push_back(i);
}

double respawnGet(NPC_t& n, FIELDTYPE t)
{
    return intRead(n.RespawnTimer, t);
}

void respawnSet(NPC_t& n, double v, FIELDTYPE t)
{
    n.RespawnTimer = intWrite(v, t);
    int i = 0;
    if (!npcIndex(n, i))
        return;
    // The queue mirrors the timer: a nonzero value, negative included, keeps the NPC listed and 0
    // takes it out.
    if (n.RespawnTimer != 0)
        NPCQueues::RespawnDelay.insert(i);
    else
        NPCQueues::RespawnDelay.erase(i);
}

double unscaledSpeedGet(NPC_t& n, FIELDTYPE t)
{
    return memReadFloat(n.UnscaledSpeedX, t);
}

void unscaledSpeedSet(NPC_t& n, double v, FIELDTYPE t)
{
    double d = 0.0;
    switch (t)
    {
    case FT_BYTE:
        d = memByteOf(v);
        break;
    case FT_WORD:
        d = memWordOf(v);
        break;
    case FT_DWORD:
        d = memIntOf(v);
        break;
    default:
        d = v;
        break;
    }
    const float f = memToFloat(d);
    // The finite test is made on the float, because a double such as 1e300 passes setValue's own
    // test and becomes infinite in single precision. A refusal leaves both the speed and the queue
    // untouched.
    if (!std::isfinite(f))
    {
        pLogRunWarning(MemMsg::notFinite, "NPC_t", 0x18);
        return;
    }
    n.UnscaledSpeedX = f;
    queueUnchecked(n);
}

double comboGet(NPC_t& n, FIELDTYPE t)
{
    return intRead(n.ScoreCombo, t);
}

void comboSet(NPC_t& n, double v, FIELDTYPE t)
{
    n.ScoreCombo = intWrite(v, t);
    queueUnchecked(n);
}

double swipeGet(NPC_t& n, FIELDTYPE t)
{
    return u8Read(n.SwipeCooldown, t);
}

void swipeSet(NPC_t& n, double v, FIELDTYPE t)
{
    n.SwipeCooldown = u8Write(v, t);
    queueUnchecked(n);
}

double generatorGet(NPC_t& n, FIELDTYPE)
{
    return memReadBool(n.Generator);
}

void generatorSet(NPC_t& n, double v, FIELDTYPE)
{
    n.Generator = (v != 0.0);
    queueActive(n, false);
}

double loadedDirGet(NPC_t& n, FIELDTYPE t)
{
    switch (t)
    {
    // The stored byte is signed, so a direction of -1 reads as 255 here and as -1 through the
    // other types.
    case FT_BYTE:
        return static_cast<uint8_t>(n.LoadedDirection);
    case FT_WORD:
    case FT_DWORD:
        return n.LoadedDirection;
    default:
        return static_cast<float>(n.LoadedDirection);
    }
}

// Float types lose their fraction toward zero, so 1.9 is stored as 1, and the low byte is then
// taken as signed, so 255 is stored as -1.
void loadedDirSet(NPC_t& n, double v, FIELDTYPE t)
{
    double d = 0.0;
    switch (t)
    {
    case FT_BYTE:
        d = memByteOf(v);
        break;
    case FT_WORD:
        d = memWordOf(v);
        break;
    case FT_DWORD:
        d = memIntOf(v);
        break;
    default:
        d = v;
        break;
    }
    // through single precision, truncated, the low byte kept
    n.LoadedDirection =
        static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(trunc32(memToFloat(d)))));
}

double typeGet(NPC_t& n, FIELDTYPE t)
{
    return intRead(n.Type, t);
}

// Declared ahead because buildTable needs its address, while its body needs s_emuNPC, which can be
// defined only after the class.
void typeSet(NPC_t& n, double v, FIELDTYPE t);

double killedGet(NPC_t& n, FIELDTYPE t)
{
    return intRead(n.Killed, t);
}

void killedSet(NPC_t& n, double v, FIELDTYPE t)
{
    const bool was = n.Killed != 0;
    n.Killed = intWrite(v, t);
    int i = 0;
    // A change between two nonzero codes adds no second entry; the NPC is listed on the step from
    // 0.
    if (!was && n.Killed != 0 && npcIndex(n, i))
        NPCQueues::Killed.push_back(i);
}

double activeGet(NPC_t& n, FIELDTYPE)
{
    return memReadBool(n.Active);
}

void activeSet(NPC_t& n, double v, FIELDTYPE)
{
    n.Active = (v != 0.0);
    // This is the one setter that also asks for a check when the NPC leaves the Active queue; the
    // generator, just-activated and type setters pass false.
    queueActive(n, true);
}

double justActivatedGet(NPC_t& n, FIELDTYPE t)
{
    return u8Read(n.JustActivated, t);
}

void justActivatedSet(NPC_t& n, double v, FIELDTYPE t)
{
    n.JustActivated = u8Write(v, t);
    queueActive(n, false);
}

double noHitGet(NPC_t& n, FIELDTYPE t)
{
    return u8Read(n.NoHitTimer, t);
}

void noHitSet(NPC_t& n, double v, FIELDTYPE t)
{
    n.NoHitTimer = u8Write(v, t);
    queueUnchecked(n);
}

class NPCMemory : public RuvoObjectMemoryEmulator<NPC_t, c_npcSize>
{
public:
    NPCMemory() : RuvoObjectMemoryEmulator<NPC_t, c_npcSize>("NPC_t") { buildTable(); }

    double getValue(NPC_t& obj, int32_t offset, FIELDTYPE t) override
    {
        // Bad offsets and types go straight to the base class, so the special ranges below can
        // rely on an offset within the record.
        if (offset < 0 || offset >= c_npcSize || t == FT_INVALID)
            return RuvoObjectMemoryEmulator::getValue(obj, offset, t);

        if (offset >= 0x78 && offset <= 0xA7)
            return memLocationBlock().getValue(obj.Location, offset - 0x78, t);
        // The read warns and then goes on to the base class for its result, whereas the matching
        // write warns and stops.
        if (offset >= 0xB8 && offset <= 0xD7)
            warn("MemEmu: Attempt to read NPC address 0x%x (removed part of DefaultLocation)", offset);
        if (offset == 0x126 || offset == 0x128)
            return memReadBool(obj.RespawnAllowed[offset == 0x126 ? 0 : 1]);

        if (offset >= 0x0A && offset <= 0x13)
        {
            if ((offset & 1) == 0)
            {
                // Even offsets hold the counters two bytes apart: 0x0E gives (0x0E - 0x0A) / 2 =
                // 2, which is Side3. Odd ones fall between two counters, so they warn and take the
                // base path.
                const uint8_t c = memPinchGet(obj.Pinched, (offset - 0x0A) / 2);
                return t == FT_FLOAT ? static_cast<double>(static_cast<float>(c)) : c;
            }
            warn("MemEmu: Attempt to read NPC address 0x%x (invalid byte hacking)", offset);
        }

        return RuvoObjectMemoryEmulator::getValue(obj, offset, t);
    }

    void setValue(NPC_t& obj, int32_t offset, double value, FIELDTYPE t) override
    {
        if (offset < 0 || offset >= c_npcSize || t == FT_INVALID || !std::isfinite(value))
            return RuvoObjectMemoryEmulator::setValue(obj, offset, value, t);

        if (offset >= 0x78 && offset <= 0xA7)
        {
            // The block setter does not tell which field it changed, so a copy of the old location
            // is needed to see whether the box moved. The tree update is kept for that case, while
            // the unchecked mark is made for a speed as well.
            const Location_t before = obj.Location;
            memLocationBlock().setValue(obj.Location, offset - 0x78, value, t);
            int i = 0;
            if (npcIndex(obj, i))
            {
                NPCQueues::markUnchecked(i);
                // a speed or an unchanged box leaves the index as it is
                const Location_t& l = obj.Location;
                if (l.X != before.X || l.Y != before.Y || l.Width != before.Width ||
                    l.Height != before.Height)
                    treeNPCUpdate(i);
            }
            return;
        }
        if (offset >= 0xB8 && offset <= 0xD7)
        {
            warn("MemEmu: Attempt to set NPC address 0x%x (removed part of DefaultLocation)", offset);
            return;
        }
        if (offset == 0x126 || offset == 0x128)
        {
            obj.RespawnAllowed[offset == 0x126 ? 0 : 1] = (value != 0.0);
            int i = 0;
            if (value == 0.0 && npcIndex(obj, i))
                NPCQueues::NoReset.push_back(i);
            return;
        }

        if (offset >= 0x0A && offset <= 0x13)
        {
            int32_t n = 0;
            if (!memNarrowByType(value, t, n))
                n = 0;
            // The counters are two bits wide, so the value is clamped and not cut: 4 becomes 3,
            // where its low two bits would give 0, and -1 becomes 0.
            const uint8_t c = static_cast<uint8_t>(std::min(3, std::max(0, n)));
            if ((offset & 1) == 0)
                memPinchSet(obj.Pinched, (offset - 0x0A) / 2, c);
            else
                warn("MemEmu: Attempt to set NPC address 0x%x to %d (invalid byte hacking)", offset, int(c));
            return;
        }

        RuvoObjectMemoryEmulator::setValue(obj, offset, value, t);
    }

    // The type pair refuses what no NPC type table holds.
    bool typeInBounds(int32_t value) const { return inBounds(0xE2, 0xE2, value); }

private:
    // A field that a work queue depends on goes in as a pair. With a plain member pointer its
    // write would still be stored, but the queue would not learn of it.
    void buildTable()
    {
        using N = NPC_t;
        insert(0x04, &N::Quicksand);
        insert(0x06, respawnGet, respawnSet);
        insert(0x08, bounceOnLandGet, bounceOnLandSet);
        insert(0x18, unscaledSpeedGet, unscaledSpeedSet);
        insert(0x1C, &N::Wet);
        insert(0x20, hitKillsGet, hitKillsSet);
        insert(0x22, &N::SlopeBlock);
        insert(0x24, comboGet, comboSet);
        insert(0x26, swipeGet, swipeSet);
        insert(0x28, &N::Shadow);
        insert(0x40, &N::Hidden);
        insert(0x42, legacyAIGet, legacyAISet);
        insert(0x44, nearTalkGet, nearTalkSet);
        insert(0x46, &N::Friendly);
        insert(0x48, &N::DontMove);
        insert(0x4A, loadedDontMoveGet, loadedDontMoveSet);
        insert(0x50, &N::ConveyorSpeed);
        insert(0x5C, &N::ConveyorSpeed2);
        insert(0x60, &N::RiderPlayer);
        insert(0x62, &N::RiderOffsetY);
        insert(0x64, generatorGet, generatorSet);
        insert(0x68, &N::GeneratorPeriod);
        insert(0x6C, &N::GeneratorTimer);
        insert(0x70, &N::GeneratorDirection);
        insert(0x72, &N::GeneratorEffect);
        insert(0x74, generatorReadyGet, generatorReadySet);
        insert(0x76, playerTempGet, playerTempSet);
        insert(0xA8, &N::LoadedX);
        insert(0xB0, &N::LoadedY);
        insert(0xD8, loadedDirGet, loadedDirSet);
        insert(0xDC, &N::LoadedType);
        insert(0xDE, &N::LoadedSpecial);
        insert(0xE0, &N::LoadedSpecial2);
        insert(0xE2, typeGet, typeSet);
        insert(0xE4, &N::Frame);
        insert(0xE8, &N::FrameCount);
        insert(0xEC, &N::Direction);
        insert(0xF0, &N::Special);
        insert(0xF8, &N::Special2);
        insert(0x100, &N::Special3);
        insert(0x108, &N::Special4);
        insert(0x110, &N::Special5);
        insert(0x120, turnAroundGet, turnAroundSet);
        insert(0x122, killedGet, killedSet);
        insert(0x124, activeGet, activeSet);
        insert(0x12A, &N::TimeLeft);
        insert(0x12C, &N::CarrierPlayer);
        insert(0x12E, &N::SpareTimer);
        insert(0x130, &N::SparedPlayer);
        insert(0x132, &N::OwnerPlayer);
        insert(0x134, &N::StateCode);
        insert(0x136, &N::Projectile);
        insert(0x138, &N::Effect);
        insert(0x13C, &N::Effect2);
        insert(0x144, &N::EffectArg2);
        insert(0x146, &N::Section);
        insert(0x148, &N::Damage);
        insert(0x14C, justActivatedGet, justActivatedSet);
        insert(0x14E, &N::SwitchBlock);
        insert(0x150, &N::TempBlock);
        insert(0x152, blockedGet, blockedSet);
        insert(0x154, noTurnBackSeenGet, noTurnBackSeenSet);
        insert(0x156, noHitGet, noHitSet);

        // Index fields: a value outside the tables and arrays they index
        // would end the program at the next use.
        limit(0xE2, 0, maxNPCTypes); // type (checked by its pair)
        limit(0xDC, 0, maxNPCTypes); // default type
        limit(0x146, 0, maxSections);
        limit(0x12C, 0, maxPlayers); // holding player
        limit(0x130, 0, maxPlayers); // spared player
        limit(0x132, 0, maxPlayers); // last thrower
        limit(0x22, 0, maxBlockSlots);
        limit(0x150, 0, maxBlockSlots);
    }
};

NPCMemory s_emuNPC;

void typeSet(NPC_t& n, double v, FIELDTYPE t)
{
    const int32_t type = intWrite(v, t);
    // A refused type changes neither the field nor the queues. An accepted one is stored before
    // queueActive, so that check_active judges the NPC by its new type.
    if (!s_emuNPC.typeInBounds(type))
        return;
    n.Type = type;
    queueActive(n, false);
}

} // namespace

double memNPCGet(NPC_t& n, int32_t offset, FIELDTYPE t)
{
    return s_emuNPC.getValue(n, offset, t);
}

// The way in for MemAssign on NPCs; a refusal is not reported to the caller, as there is no return
// value.
void memNPCSet(NPC_t& n, int32_t offset, double value, FIELDTYPE t)
{
    s_emuNPC.setValue(n, offset, value, t);
}
