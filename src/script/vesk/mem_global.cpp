// The emulated global addresses of the old engine and the three script
// memory operations built on the emulators.

#include "script/vesk/memory.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "config/config.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "graphics/hud/credits.h"
#include "layers/events.h"
#include "main/game_flow/episode_select.h"
#include "main/game_main/game_main.h"
#include "script/vesk/helpers.h"
#include "script/vesk/mem_objects.h"
#include "script/vesk/mem_record.h"
#include "Logger/log_run.h"

namespace
{

// Where the value of one address lives.
struct GlobalValue_t
{
    // Selects the member below that is in use: the pointer of the matching type, or the get and
    // set functions for pair. A text or none entry uses no pointer, so nothing may be dereferenced
    // before the kind is known.
    MemKind kind = MemKind::none;
    double* d = nullptr;
    float* f = nullptr;
    int* i = nullptr;
    bool* b = nullptr;
    double (*get)(FIELDTYPE) = nullptr;
    void (*set)(double, FIELDTYPE) = nullptr;
    // a counter that sizes an array: the highest value it may take
    int (*capacity)() = nullptr;
};

int s_screenshots = 0;
int32_t s_lastScreenshotFrame = 0;

void readOnlyWrite(const char* label, double v, FIELDTYPE t)
{
    pLogRunWarning("Attempt to write the read-only field at %s with value %g as %s", label, v,
                   FieldtypeToStr(t));
}

// Looks up an address exactly and converts between the script's double and the typed variable
// behind it. There is no byte-wise access: 0xB2C5A8 finds Coins, while 0xB2C5A9 has no entry, so a
// read of it warns and gives 0 and a write warns and changes nothing.
class RuvoMemoryEmulator
{
public:
    RuvoMemoryEmulator() { buildTable(); }

    double getValue(int64_t address, FIELDTYPE t)
    {
        if (t == FT_INVALID)
        {
            warn("MemEmu: Requested value of invalid type: <Global> 0x%llx", ull(address));
            return 0.0;
        }
        const auto it = m_table.find(address);
        if (it == m_table.end())
        {
            warn("MemEmu: Unknown %s address to read: <Global> 0x%llx", FieldtypeToStr(t), ull(address));
            return 0.0;
        }
        const GlobalValue_t& e = it->second;
        // Pairs come before the type check because their getters decide what a field type means;
        // apart from livesGet they ignore it.
        if (e.kind == MemKind::pair)
            return e.get(t);
        if (e.kind == MemKind::text)
            return 0.0;
        // A mismatch is reported but not refused: the switch below still reads the variable by its
        // own kind and converts it to the requested field type.
        if (!memTypeMatches(e.kind, t))
            warn("MemEmu: Read type missmatched at 0x%llx (%s, %s actually)", ull(address),
                 memExpectedPhrase(e.kind), FieldtypeToStr(t));
        switch (e.kind)
        {
        case MemKind::dbl:
            return memReadDouble(*e.d, t);
        case MemKind::flt:
            return memReadFloat(*e.f, t);
        case MemKind::s32:
            return memReadS32(*e.i, t);
        case MemKind::boolean:
            return memReadBool(*e.b);
        default:
            return 0.0;
        }
    }

    void setValue(int64_t address, double v, FIELDTYPE t)
    {
        if (t == FT_INVALID)
        {
            warn("MemEmu: Passed value of invalid type: <Global> 0x%llx", ull(address));
            return;
        }
        const auto it = m_table.find(address);
        if (it == m_table.end())
        {
            warn("MemEmu: Unknown %s address to write: 0x%llx", FieldtypeToStr(t), ull(address));
            return;
        }
        // This test stands before the branches on kind, so pair setters and flags are covered too.
        // Without it a NaN, which compares unequal to 0.0, would switch a flag on.
        if (!std::isfinite(v))
        {
            warn("MemEmu: Refused to write a value that is not a finite number at 0x%llx", ull(address));
            return;
        }
        const GlobalValue_t& e = it->second;
        if (e.kind == MemKind::pair)
        {
            e.set(v, t);
            return;
        }
        if (e.kind == MemKind::text)
            return;
        if (!memTypeMatches(e.kind, t))
            warn("MemEmu: Write type missmatched at 0x%llx (%s, %s actually)", ull(address),
                 memExpectedPhrase(e.kind), FieldtypeToStr(t));

        // Flags accept a nonzero value of whatever size, so 0.5 sets one, and they are stored
        // before the field type is tested, since no narrowing depends on it.
        if (e.kind == MemKind::boolean)
        {
            *e.b = (v != 0.0);
            return;
        }
        if (!isValidFieldtype(t))
            return;

        switch (e.kind)
        {
        case MemKind::dbl:
            if (!memWriteDouble(v, t, *e.d))
                warn("MemEmu: Refused to write a value that is not a finite number at 0x%llx", ull(address));
            return;
        case MemKind::flt:
        {
            float out = 0.0f;
            if (!memWriteFloat(v, t, out))
                warn("MemEmu: Refused to write a value that is not a finite number at 0x%llx", ull(address));
            else
                *e.f = out;
            return;
        }
        case MemKind::s32:
        {
            int32_t out = 0;
            if (!memWriteS32(v, t, out))
                return;
            // A count beyond its array would send the loops that use it past the end, so it is
            // refused whole instead of clamped. The limit is asked for at the moment of the write
            // because capBackgrounds and capLocked depend on the current value of the other count.
            if (e.capacity && (out < 0 || out > e.capacity()))
            {
                warn("MemEmu: Refused to set the counter at 0x%llx to %d (valid from 0 to %d)", ull(address),
                     out, e.capacity());
                return;
            }
            *e.i = out;
            return;
        }
        default:
            return;
        }
    }

private:
    static unsigned long long ull(int64_t a) { return static_cast<unsigned long long>(a); }

    template <class... Args> static void warn(const char* format, Args... args)
    {
        pLogRunWarning(format, args...);
    }

    // an address inserted twice keeps its first entry
    void insert(int64_t a, const GlobalValue_t& v) { m_table.emplace(a, v); }

    // The overloads of insert derive the kind from the pointer's type, so buildTable needs no tags
    // and an entry cannot disagree with the variable it points to.
    void insert(int64_t a, double* p)
    {
        GlobalValue_t v;
        v.kind = MemKind::dbl;
        v.d = p;
        insert(a, v);
    }
    void insert(int64_t a, float* p)
    {
        GlobalValue_t v;
        v.kind = MemKind::flt;
        v.f = p;
        insert(a, v);
    }
    void insert(int64_t a, int* p, int (*capacity)() = nullptr)
    {
        GlobalValue_t v;
        v.kind = MemKind::s32;
        v.i = p;
        v.capacity = capacity;
        insert(a, v);
    }
    void insert(int64_t a, bool* p)
    {
        GlobalValue_t v;
        v.kind = MemKind::boolean;
        v.b = p;
        insert(a, v);
    }
    // The pointer is not kept, as this interface carries numbers: the entry reads as 0 and ignores
    // writes, but its address counts as known and raises no unknown-address warning.
    void insert(int64_t a, std::string*)
    {
        GlobalValue_t v;
        v.kind = MemKind::text;
        insert(a, v);
    }
    void insert(int64_t a, double (*get)(FIELDTYPE), void (*set)(double, FIELDTYPE))
    {
        GlobalValue_t v;
        v.kind = MemKind::pair;
        v.get = get;
        v.set = set;
        insert(a, v);
    }
    // The cheat buffer's text pair: the numeric interface reads 0 and writes nothing.
    void insertTextPair(int64_t a)
    {
        GlobalValue_t v;
        v.kind = MemKind::text;
        insert(a, v);
    }

    void buildTable();

    std::unordered_map<int64_t, GlobalValue_t> m_table;
};

// ---- the value pairs ----

double gamePausedGet(FIELDTYPE)
{
    return memReadBool(GamePaused != 0);
}
void gamePausedSet(double v, FIELDTYPE t)
{
    readOnlyWrite("0x00B250E2 (GamePaused)", v, t);
}

double blocksSortedGet(FIELDTYPE)
{
    return 65535.0;
}
void blocksSortedSet(double v, FIELDTYPE t)
{
    readOnlyWrite("0x00B2C894 (BlocksSorted)", v, t);
}

// The mode flags only the game flow may change: a script that switched them
// would leave the mode loop in a state no code path builds.
double levelEditorGet(FIELDTYPE)
{
    return memReadBool(LevelEditor);
}
void levelEditorSet(double v, FIELDTYPE t)
{
    readOnlyWrite("0x00B25134 (LevelEditor)", v, t);
}
double gameOutroGet(FIELDTYPE)
{
    return memReadBool(GameOutro);
}
void gameOutroSet(double v, FIELDTYPE t)
{
    readOnlyWrite("0x00B2C89C (GameOutro)", v, t);
}
double battleModeGet(FIELDTYPE)
{
    return memReadBool(BattleMode);
}
void battleModeSet(double v, FIELDTYPE t)
{
    readOnlyWrite("0x00B2D740 (BattleMode)", v, t);
}

// A script may ask for screenshots, but not fill the disk with them.
double takeScreenGet(FIELDTYPE)
{
    return memReadBool(TakeScreen);
}
// Withdrawing a request succeeds without giving its slot back, and asking again while one is
// pending costs nothing, because both cases return before the counters are touched.
void takeScreenSet(double v, FIELDTYPE)
{
    if (v == 0.0)
    {
        TakeScreen = false;
        return;
    }
    if (TakeScreen)
        return;
    // After a level reset the stored frame is 0 and belongs to no screenshot, so the distance is
    // tested once one has been granted.
    const bool tooSoon = s_screenshots > 0 && CommonFrame - s_lastScreenshotFrame < memScreenshotFrames;
    if (s_screenshots >= memScreenshotsPerLevel || tooSoon)
    {
        pLogRunWarning(
            "MemEmu: Refused a screenshot request at 0x00B2504C (at most %d in a level, %d frames apart)",
            memScreenshotsPerLevel, memScreenshotFrames);
        return;
    }
    s_screenshots++;
    s_lastScreenshotFrame = CommonFrame;
    TakeScreen = true;
}

// The two settings go through the script's settings layer and run the
// option's hook, as a change from the menus would.
double frameSkipGet(FIELDTYPE)
{
    return memReadBool(g_config.frame_skip);
}
void frameSkipSet(double v, FIELDTYPE)
{
    ConfigChangeSentinel sentinel(ConfigSetLevel::script);
    g_config.frame_skip = (v != 0.0);
}
double unlimitedFramerateGet(FIELDTYPE)
{
    return memReadBool(g_config.unlimited_framerate);
}
void unlimitedFramerateSet(double v, FIELDTYPE)
{
    ConfigChangeSentinel sentinel(ConfigSetLevel::script);
    g_config.unlimited_framerate = (v != 0.0);
}

// Gives the one number scripts see as lives, from g_100s in the modern system and from the Lives
// float otherwise. The result is clamped, so 140 is seen as 99 and -5 as 0.
int32_t livesCounter()
{
    int32_t n = g_config.modern_lives_system ? trunc32(static_cast<float>(g_100s)) : trunc32(Lives);
    return std::min(99, std::max(0, n));
}

double livesGet(FIELDTYPE t)
{
    const int32_t n = livesCounter();
    switch (t)
    {
    case FT_BYTE:
        return memLow8(n);
    case FT_WORD:
        return memSext16(n);
    case FT_FLOAT:
        return static_cast<float>(n);
    default:
        return n;
    }
}

// Updates g_100s in both systems, and Lives as well when the modern one is off. A value that
// cannot be narrowed falls back to the current count, which in the modern system leaves g_100s as
// it was.
void livesSet(double v, FIELDTYPE t)
{
    const int32_t current = livesCounter();
    int32_t n = current;
    if (!memNarrowByType(v, t, n))
        n = current;

    // Byte and word writes store the narrowed n and DWORD the integer form, while the float types
    // keep a fraction such as 2.5. A double too large for single precision turns infinite in
    // memToFloat and leaves Lives alone.
    if (!g_config.modern_lives_system)
    {
        switch (t)
        {
        case FT_BYTE:
        case FT_WORD:
            Lives = static_cast<float>(n);
            break;
        case FT_DWORD:
            Lives = static_cast<float>(memIntOf(v));
            break;
        case FT_FLOAT:
        case FT_DFLOAT:
        {
            const float f = memToFloat(v);
            if (std::isfinite(f))
                Lives = f;
            break;
        }
        default:
            break;
        }
    }

    // the part of the counter within 0..99 becomes n
    const int64_t within = std::min(99, std::max(0, g_100s));
    // What lies beyond 0..99 is kept: with g_100s at 140, writing 5 gives 140 + 5 - 99 = 46, and
    // at -20 it gives -15. The sum is taken in 64 bits and clamped, so an extreme count cannot
    // overflow the int.
    const int64_t next = int64_t(g_100s) + int64_t(n) - within;
    g_100s = static_cast<int>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, next)));
}

// ---- the capacities of the counters that size arrays ----

int capNPCs()
{
    return maxNPCs;
}
int capBlocks()
{
    return maxBlocks;
}
// the lock entries follow the regular background objects in one array
int capBackgrounds()
{
    // The limit is the room the lock entries leave: with Background.hi at 100 and 30 locks it is
    // 70, or maxBackgrounds if that is lower. A negative lock count is taken as 0 so that it
    // cannot widen the room.
    return std::min(maxBackgrounds, int(Background.hi) - std::max(0, numLocked));
}
int capLocked()
{
    // The mirror of capBackgrounds, so that the two counts written through here together stay
    // within Background.hi, whichever comes first.
    return int(Background.hi) - std::max(0, numBackground);
}
int capWarps()
{
    return maxWarps;
}
int capWater()
{
    return maxWater;
}
int capPlayers()
{
    return maxPlayers;
}
int capEvents()
{
    return maxEvents + 1;
}
int capTiles()
{
    return maxTiles;
}
int capScenes()
{
    return maxScenes;
}
int capWorldPaths()
{
    return maxWorldPaths;
}
int capWorldLevels()
{
    return maxWorldLevels;
}
int capWorldMusic()
{
    return maxWorldMusic;
}

// To add an address, pass a variable whose pointer type has an insert overload, or a pair when
// access needs a rule, and give a cap function to a count that sizes an array. The address must
// also lie between memGlobalFirst and memGlobalLast, or the entry points turn it away before the
// lookup.
void RuvoMemoryEmulator::buildTable()
{
    insert(0xB2504C, takeScreenGet, takeScreenSet);
    insert(0xB250D6, &numLocked, capLocked);
    insert(0xB250E2, gamePausedGet, gamePausedSet);
    insert(0xB25134, levelEditorGet, levelEditorSet);
    insert(0xB251E0, &numStars);
    insert(0xB25700, &numWater, capWater);
    insert(0xB25724, &StartLevel);
    insert(0xB25728, &NoMap);
    insert(0xB2572A, &RestartLevel);
    insert(0xB257A4, &numTiles, capTiles);
    insert(0xB257A6, &numScenes, capScenes);
    insert(0xB258E0, &numWorldPaths, capWorldPaths);
    insert(0xB258E2, &numWarps, capWarps);
    insert(0xB25956, &numBlock, capBlocks);
    insert(0xB25958, &numBackground, capBackgrounds);
    insert(0xB2595A, &numNPCs, capNPCs);
    insert(0xB2595E, &numPlayers, capPlayers);
    insert(0xB25960, &numWorldLevels, capWorldLevels);
    insert(0xB25980, &numWorldMusic, capWorldMusic);
    insert(0xB2C5A8, &Coins);
    insert(0xB2C5AC, livesGet, livesSet);
    insert(0xB2C624, &WorldName);
    insert(0xB2C62C, &VornSwitchTime);
    insert(0xB2C62E, &VornSwitchStop);
    insert(0xB2C630, &VornSwitchPlayer);
    insert(0xB2C684, frameSkipGet, frameSkipSet);
    insert(0xB2C6DC, &Physics.JumpFrames);
    insert(0xB2C6DE, &Physics.BlockBounceFrames);
    insert(0xB2C6E0, &Physics.PlayerBounceFrames);
    insert(0xB2C6E2, &Physics.StompBounceFrames);
    insert(0xB2C6E4, &Physics.SpringFrames);
    insert(0xB2C6E8, &Physics.JumpSpeed);
    insert(0xB2C6EC, &Physics.RunSpeedLimit);
    insert(0xB2C6F0, &Physics.WalkSpeedLimit);
    insert(0xB2C6F4, &Physics.MaxFallSpeed);
    insert(0xB2C6F8, &Physics.Gravity);
    insert(0xB2C860, &Physics.ShellSpeed);
    insert(0xB2C864, &Physics.LegacySpeed);
    insert(0xB2C868, &Physics.NPCSpeed1);
    insert(0xB2C86C, &Physics.NPCSpeed2);
    insert(0xB2C870, &Physics.NPCSpeed3);
    insert(0xB2C874, &Physics.NPCGravityNow);
    insert(0xB2C878, &Physics.NPCGravityBase);
    insert(0xB2C87C, &Physics.VornSwitchDuration);
    insert(0xB2C880, &MenuCursor);
    insert(0xB2C882, &MenuMode);
    insert(0xB2C894, blocksSortedGet, blocksSortedSet);
    insert(0xB2C896, &SingleCoop);
    insertTextPair(0xB2C898);
    insert(0xB2C89C, gameOutroGet, gameOutroSet);
    insert(0xB2C8A0, &CreditChop);
    insert(0xB2C8A4, &EndCredits);
    insert(0xB2C8A6, &curStars);
    insert(0xB2C8A8, &maxStars);
    insert(0xB2C8AA, &ShadowMode);
    insert(0xB2C8AC, &MultiHop);
    insert(0xB2C8AE, &SuperSpeed);
    insert(0xB2C8B0, &WalkAnywhere);
    insert(0xB2C8B2, &FlyForever);
    insert(0xB2C8B4, &FreezeNPCs);
    insert(0xB2C8B6, &MarshalK);
    insert(0xB2C8B8, &FlameThrower);
    insert(0xB2C8BA, &CoinMode);
    insert(0xB2C8BE, unlimitedFramerateGet, unlimitedFramerateSet);
    insert(0xB2C8C0, &GodMode);
    insert(0xB2C8C2, &GrabAll);
    insert(0xB2C8C4, &Cheater);
    insert(0xB2C8E4, &Score);
    insert(0xB2C906, &MaxWorldStars);
    insert(0xB2C908, &Debugger);
    insert(0xB2D6B8, &PlayerCharacter);
    insert(0xB2D6BA, &PlayerCharacter2);
    insert(0xB2D6BC, &SharedCursor.X);
    insert(0xB2D6C4, &SharedCursor.Y);
    insert(0xB2D6CC, &SharedCursor.Primary);
    insert(0xB2D6D0, &MenuMouseRelease);
    insert(0xB2D6D2, &SharedCursor.Move);
    insert(0xB2D710, &numEvents, capEvents);
    insert(0xB2D740, battleModeGet, battleModeSet);
}

// Constructed during static initialisation, when variables of other files may not be set up yet.
// That works because buildTable stores addresses and function pointers without reading a value.
RuvoMemoryEmulator s_emu;

bool inWindow(int64_t address)
{
    return address >= memGlobalFirst && address <= memGlobalLast;
}

// The arithmetic write common to every form: read, combine, write back.
template <class Get, class Set> void assignWith(double value, OPTYPE op, FIELDTYPE t, Get get, Set set)
{
    if (t == FT_INVALID)
        return;
    // Dividing by zero is dropped before the target is read, so it keeps its value.
    if (op == OP_Div && value == 0.0)
        return;
    // A plain assignment skips the read, and with it the warnings a read could raise; the setter
    // does the remaining checks.
    if (op == OP_Assign)
    {
        set(value);
        return;
    }
    if (op < OP_Add || op > OP_XOR || !isValidFieldtype(t))
        return;
    double next = 0.0;
    if (memApplyOp(get(), value, op, t, next))
        set(next);
}

} // namespace

// Adding 5 to a value of 10 reads 10 through getValue, combines to 15 and stores it through
// setValue, so compound writes obey the same refusals and capacities as plain ones. The change
// notice goes out even when the write is refused afterwards.
void MemAssign(int64_t address, double value, OPTYPE op, FIELDTYPE t)
{
    // a write may change any count or type the command helpers index
    scriptObjectsChanged();
    if (!inWindow(address))
    {
        pLogRunWarning("MemEmu: MemAssign Requested value of out-of-range global address: 0x%llx",
                       static_cast<unsigned long long>(address));
        return;
    }
    assignWith(
        value, op, t, [&] { return s_emu.getValue(address, t); },
        [&](double v) { s_emu.setValue(address, v, t); });
}

// A null player is ignored without a warning, and the offset has no window test here: it goes to
// memPlayerGet and memPlayerSet as it came.
void MemAssign(Player_t* obj, int32_t offset, double value, OPTYPE op, FIELDTYPE t)
{
    // a write may change any count or type the command helpers index
    scriptObjectsChanged();
    if (!obj)
        return;
    assignWith(
        value, op, t, [&] { return memPlayerGet(*obj, offset, t); },
        [&](double v) { memPlayerSet(*obj, offset, v, t); });
}

void MemAssign(NPC_t* obj, int32_t offset, double value, OPTYPE op, FIELDTYPE t)
{
    // a write may change any count or type the command helpers index
    scriptObjectsChanged();
    if (!obj)
        return;
    assignWith(
        value, op, t, [&] { return memNPCGet(*obj, offset, t); },
        [&](double v) { memNPCSet(*obj, offset, v, t); });
}

// False covers failure as well as a failed comparison: outside the window even CMPT_NOTEQ gives
// false. An address inside the window but missing from the table reads as 0 and is compared as 0.
bool CheckMem(int64_t address, double value, COMPARETYPE cmp, FIELDTYPE t)
{
    if (!inWindow(address))
    {
        pLogRunWarning("MemEmu: CheckMem Requested value of out-of-range global address: 0x%llx",
                       static_cast<unsigned long long>(address));
        return false;
    }
    if (!isValidFieldtype(t) || cmp < CMPT_EQUALS || cmp > CMPT_NOTEQ)
        return false;
    return memCompare(s_emu.getValue(address, t), value, cmp, t);
}

bool CheckMem(Player_t* obj, int32_t offset, double value, COMPARETYPE cmp, FIELDTYPE t)
{
    if (!obj || !isValidFieldtype(t) || cmp < CMPT_EQUALS || cmp > CMPT_NOTEQ)
        return false;
    return memCompare(memPlayerGet(*obj, offset, t), value, cmp, t);
}

bool CheckMem(NPC_t* obj, int32_t offset, double value, COMPARETYPE cmp, FIELDTYPE t)
{
    if (!obj || !isValidFieldtype(t) || cmp < CMPT_EQUALS || cmp > CMPT_NOTEQ)
        return false;
    return memCompare(memNPCGet(*obj, offset, t), value, cmp, t);
}

double GetMem(int64_t address, FIELDTYPE t)
{
    if (!inWindow(address))
    {
        pLogRunWarning("MemEmu: GetMem Requested value of out-of-range global address: 0x%llx",
                       static_cast<unsigned long long>(address));
        return 0.0;
    }
    const double v = s_emu.getValue(address, t);
    // Some getters return the same number whatever the type, so the result is narrowed again:
    // blocksSortedGet gives 65535, which leaves here as 255 for FT_BYTE and -1 for FT_WORD.
    switch (t)
    {
    case FT_BYTE:
        return memLow8(trunc32(v));
    case FT_WORD:
        return memSext16(trunc32(v));
    case FT_DWORD:
        return trunc32(v);
    case FT_FLOAT:
        return memToFloat(v);
    default:
        return v;
    }
}

double GetMem(Player_t* obj, int32_t offset, FIELDTYPE t)
{
    return obj ? memPlayerGet(*obj, offset, t) : 0.0;
}

double GetMem(NPC_t* obj, int32_t offset, FIELDTYPE t)
{
    return obj ? memNPCGet(*obj, offset, t) : 0.0;
}

// Call this when a level starts, or the screenshot allowance of the previous one stays used up.
// With the count at 0 the spacing test is skipped, so the first request need not wait. The address
// table is unaffected.
void MemEmuLevelReset()
{
    s_screenshots = 0;
    s_lastScreenshotFrame = 0;
}
