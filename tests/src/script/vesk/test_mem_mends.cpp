// What no script may do through the emulated memory: reach past a record,
// store a non-number, size an array beyond its capacity, switch the game's
// mode, fill the disk with screenshots, put an index field out of its table,
// or flood the log.
#include "../../mechanics/mechanics_fixture.h"
#include "script_log.h"

#include <limits>

#include "globals/physics.h"
#include "Logger/log_run.h"
#include "script/vesk/memory.h"

namespace
{
// NaN compares unequal even to itself, so EXPECT_EQ cannot look for it in a field; the checks
// below look for the old value left in place instead.
constexpr double c_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double c_inf = std::numeric_limits<double>::infinity();

class ScriptMemMends : public MechanicsTest
{
protected:
    // opened first: what the tests make the layer log lands here
    ScriptLog log;

    // Runs again after each case of the index field test, so it has to give the same start every
    // time: player 1 with character and state 1, and NPC 1 at the origin. The log is a member and
    // stays open across these calls.
    void SetUp() override
    {
        MechanicsTest::SetUp();
        numPlayers = 1;
        Player[1].Character = 1;
        Player[1].State = 1;
        addNPC(0, 0);
        // Starts the layer's per-level state afresh, the screenshot ration among it, so requests
        // counted in an earlier test do not use up this one's.
        MemEmuLevelReset();
    }

    Player_t* P() { return &Player[1]; }
    NPC_t* N() { return &NPC[1]; }
};

// The hook takes no argument, so its count has to live outside the test that reads it; that test
// sets it to zero first.
int s_hookRuns = 0;
void countHook()
{
    s_hookRuns++;
}
} // namespace

TEST_F(ScriptMemMends, NegativeOffsetsAreOutOfRange)
{
    // The field at offset 0 is true and reads as 65535, so a read at -1 that slipped to the start
    // of the record would not give 0.
    P()->AirJumpReady = true;
    EXPECT_EQ(GetMem(P(), -1, FT_BYTE), 0);
    MemAssign(P(), -2, 1, OP_Assign, FT_WORD);
    MemAssign(N(), -1000000, 1, OP_Assign, FT_WORD);
    EXPECT_FALSE(CheckMem(N(), -1, 0, CMPT_NOTEQ, FT_WORD));
    // Reading the log closes it, so this comes after the last memory access. Offsets are printed
    // as unsigned 32-bit numbers: -1 becomes 0xffffffff, and -1000000 becomes 2^32 - 1000000,
    // which is 0xfff0bdc0.
    const std::string text = log.text();
    EXPECT_NE(text.find("MemEmu: Requested value of out-of-range address: Player_t 0xffffffff"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MemEmu: Requested value of out-of-range address: Player_t 0xfffffffe"),
              std::string::npos);
    EXPECT_NE(text.find("MemEmu: Requested value of out-of-range address: NPC_t 0xfff0bdc0"),
              std::string::npos);
}

TEST_F(ScriptMemMends, NonFiniteValuesAreRefused)
{
    for (double v : {c_nan, c_inf, -c_inf})
    {
        P()->AirJumpReady = false;
        P()->Effect2 = 1.5;
        Coins = 4;
        MemAssign(P(), 0x00, v, OP_Assign, FT_WORD); // NaN would count as true
        MemAssign(P(), 0x124, v, OP_Assign, FT_DFLOAT);
        // For an operation the result counts: 1.5 plus infinity is infinity and 1.5 plus NaN is
        // NaN, so Effect2 has to stay at 1.5.
        MemAssign(P(), 0x124, v, OP_Add, FT_DFLOAT);
        MemAssign(P(), 0xC0, v, OP_Assign, FT_DFLOAT);
        MemAssign(N(), 0x78, v, OP_Assign, FT_DFLOAT);
        MemAssign(N(), 0x18, v, OP_Assign, FT_FLOAT);
        MemAssign(0xB2C5A8, v, OP_Assign, FT_DWORD);
        MemAssign(0xB2C5AC, v, OP_Assign, FT_FLOAT);
        EXPECT_FALSE(P()->AirJumpReady);
        EXPECT_EQ(P()->Effect2, 1.5);
        EXPECT_EQ(P()->Location.X, 0);
        EXPECT_EQ(N()->Location.X, 0);
        EXPECT_EQ(N()->UnscaledSpeedX, 0);
        EXPECT_EQ(Coins, 4);
    }
    // an operation whose result is no finite number writes nothing either
    P()->Effect2 = 1e300;
    // Both operands are finite, but 1e600 is far above the largest double, about 1.8e308, so the
    // product is infinite.
    MemAssign(P(), 0x124, 1e300, OP_Mult, FT_DFLOAT);
    EXPECT_EQ(P()->Effect2, 1e300);
    P()->FloatSpeed = 1;
    // 1e39 is a finite double, but the field is a float and those end near 3.4e38. The value has
    // to be judged as the field would hold it.
    MemAssign(P(), 0x20, 1e39, OP_Assign, FT_FLOAT);
    EXPECT_EQ(P()->FloatSpeed, 1.0f);
    Physics.Gravity = 0.4f;
    // The access type is a double here and could carry 1e39; the float behind the address still
    // decides.
    MemAssign(0xB2C6F8, 1e39, OP_Assign, FT_DFLOAT);
    EXPECT_EQ(Physics.Gravity, 0.4f);
    const std::string text = log.text();
    EXPECT_NE(text.find("MemEmu: Refused to write a value that is not a finite number at Player_t 0x124"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MemEmu: Refused to write a value that is not a finite number at 0xb2c5a8"),
              std::string::npos);
}

TEST_F(ScriptMemMends, ArrayCountersStayWithinTheirArrays)
{
    struct Case
    {
        int64_t address;
        int* counter;
        // The highest count accepted, which for the events is one above their constant.
        int capacity;
    };
    const Case cases[] = {
        {0xB2595A, &numNPCs, maxNPCs},
        {0xB25956, &numBlock, maxBlocks},
        {0xB258E2, &numWarps, maxWarps},
        {0xB25700, &numWater, maxWater},
        {0xB2595E, &numPlayers, maxPlayers},
        {0xB2D710, &numEvents, maxEvents + 1},
        {0xB257A4, &numTiles, maxTiles},
        {0xB257A6, &numScenes, maxScenes},
        {0xB258E0, &numWorldPaths, maxWorldPaths},
        {0xB25960, &numWorldLevels, maxWorldLevels},
        {0xB25980, &numWorldMusic, maxWorldMusic},
    };
    for (const auto& c : cases)
    {
        *c.counter = 5;
        MemAssign(c.address, c.capacity + 1, OP_Assign, FT_DWORD);
        EXPECT_EQ(*c.counter, 5) << std::hex << c.address;
        MemAssign(c.address, -1, OP_Assign, FT_DWORD);
        EXPECT_EQ(*c.counter, 5) << std::hex << c.address;
        // 5 + 65535 is 65540. Cut to 16 bits that would be a harmless looking 4, so the counter
        // staying at 5 shows that the full sum is checked.
        MemAssign(c.address, 65535, OP_Add, FT_DWORD);
        EXPECT_EQ(*c.counter, 5) << std::hex << c.address;
        *c.counter = 5;
        MemAssign(c.address, 3, OP_Assign, FT_WORD);
        EXPECT_EQ(*c.counter, 3) << "lowering a count is taken";
        // The capacity itself is still valid; only the count after it is refused.
        MemAssign(c.address, c.capacity, OP_Assign, FT_DWORD);
        EXPECT_EQ(*c.counter, c.capacity) << std::hex << c.address;
        *c.counter = 0;
    }

    // the lock entries share the background objects' array
    numLocked = 0;
    // The two counters together may reach 10000: beside 100 background objects 9900 locks fit and
    // 9901 do not. With the 9900 in place, a 101st background object is refused in turn.
    numBackground = 100;
    MemAssign(0xB250D6, 9901, OP_Assign, FT_DWORD);
    EXPECT_EQ(numLocked, 0);
    MemAssign(0xB250D6, 9900, OP_Assign, FT_DWORD);
    EXPECT_EQ(numLocked, 9900);
    MemAssign(0xB25958, 101, OP_Assign, FT_DWORD);
    EXPECT_EQ(numBackground, 100);
    numLocked = 0;
    // With no locks the background objects may use the whole array, but still not one entry more.
    MemAssign(0xB25958, maxBackgrounds + 1, OP_Assign, FT_DWORD);
    EXPECT_EQ(numBackground, 100);
    numBackground = numLocked = 0;

    EXPECT_NE(
        log.text().find("MemEmu: Refused to set the counter at 0xb2595a to 5001 (valid from 0 to 5000)"),
        std::string::npos);
}

TEST_F(ScriptMemMends, ScreenshotRequestsAreRationed)
{
    TakeScreen = false;
    CommonFrame = 1000;
    int honoured = 0;
    // One request in every frame for 1300 frames. Since honoured requests lie at least 65 frames
    // apart, the gap alone would let 20 through, so the loop can show a level limit of up to 20.
    for (int frame = 0; frame < 65 * 20; frame++, CommonFrame++)
    {
        MemAssign(0xB2504C, 1, OP_Assign, FT_WORD);
        if (TakeScreen)
        {
            honoured++;
            TakeScreen = false; // the frame took it
        }
    }
    EXPECT_EQ(honoured, memScreenshotsPerLevel);

    // The level's ration is spent by now; the reset is what makes the next request succeed.
    MemEmuLevelReset();
    MemAssign(0xB2504C, 1, OP_Assign, FT_WORD);
    EXPECT_TRUE(TakeScreen);
    TakeScreen = false;
    // The gap is measured from the last honoured request: 64 frames later is too early, 65 is
    // enough. The refused attempt in between does not start the wait again.
    CommonFrame += 64;
    MemAssign(0xB2504C, 1, OP_Assign, FT_WORD);
    EXPECT_FALSE(TakeScreen);
    CommonFrame += 1;
    MemAssign(0xB2504C, 1, OP_Assign, FT_WORD);
    EXPECT_TRUE(TakeScreen);
    // Writing 0 withdraws a request and is not rationed, so it works directly after an honoured
    // one.
    MemAssign(0xB2504C, 0, OP_Assign, FT_WORD);
    EXPECT_FALSE(TakeScreen);
    EXPECT_NE(log.text().find("MemEmu: Refused a screenshot request at 0x00B2504C"), std::string::npos);
}

TEST_F(ScriptMemMends, FrameSettingsGoThroughTheScriptLayer)
{
    ConfigResetAll();
    s_hookRuns = 0;
    // The hooks go in after the reset and the zeroing, so the two runs expected below come from
    // the two memory writes.
    g_options.frame_skip.on_change = countHook;
    g_options.unlimited_framerate.on_change = countHook;

    MemAssign(0xB2C684, 1, OP_Assign, FT_WORD);
    EXPECT_TRUE(g_config.frame_skip);
    EXPECT_EQ(g_config.frame_skip.level, ConfigSetLevel::script);
    // A flag that is set reads back as 65535, all 16 bits on, and not as the 1 that was written.
    EXPECT_EQ(GetMem(0xB2C684, FT_DWORD), 65535);
    MemAssign(0xB2C8BE, 1, OP_Assign, FT_BYTE);
    EXPECT_TRUE(g_config.unlimited_framerate);
    EXPECT_EQ(g_config.unlimited_framerate.level, ConfigSetLevel::script);
    EXPECT_EQ(s_hookRuns, 2);
    // the user's file is not touched: the user layer still holds its own value
    EXPECT_FALSE(g_config_game_user.frame_skip);

    ConfigResetAll();
}

TEST_F(ScriptMemMends, IndexFieldsRefuseValuesOutsideTheirTables)
{
    struct Case
    {
        bool npc;
        int32_t offset;
        double refused;
        double taken;
    };
    // The limits differ by field: 0xF0 takes 1 to 5, so both 6 and 0 are refused, while 0x2C takes
    // -1 but not -2. Each refused value is paired with one from inside the range, so a field that
    // refuses everything fails too.
    const Case cases[] = {
        {false, 0xF0, 6, 5},      {false, 0xF0, 0, 1},        {false, 0x112, 8, 7},
        {false, 0x112, 0, 2},     {false, 0x108, 4, 3},       {false, 0x108, -1, 0},
        {false, 0x15A, 201, 200}, {false, 0x154, 5001, 5000}, {false, 0x176, -1, 0},
        {false, 0xB8, 5001, 12},  {false, 0x2C, -2, -1},      {false, 0xBA, 201, 200},
        {false, 0x48, -1, 25000}, {false, 0x15E, 2001, 2000}, {false, 0x158, 301, 300},
        {true, 0xE2, 301, 300},   {true, 0xE2, -1, 0},        {true, 0xDC, 301, 5},
        {true, 0x146, 201, 200},  {true, 0x12C, 201, 200},    {true, 0x130, 255, 1},
        {true, 0x132, 201, 4},    {true, 0x22, -1, 25000},    {true, 0x150, 30000, 12},
    };
    for (const auto& c : cases)
    {
        const double before = c.npc ? GetMem(N(), c.offset, FT_DWORD) : GetMem(P(), c.offset, FT_DWORD);
        if (c.npc)
            MemAssign(N(), c.offset, c.refused, OP_Assign, FT_DWORD);
        else
            MemAssign(P(), c.offset, c.refused, OP_Assign, FT_DWORD);
        const double after = c.npc ? GetMem(N(), c.offset, FT_DWORD) : GetMem(P(), c.offset, FT_DWORD);
        EXPECT_EQ(after, before) << std::hex << c.offset << " refuses " << c.refused;
        if (c.npc)
            MemAssign(N(), c.offset, c.taken, OP_Assign, FT_DWORD);
        else
            MemAssign(P(), c.offset, c.taken, OP_Assign, FT_DWORD);
        const double taken = c.npc ? GetMem(N(), c.offset, FT_DWORD) : GetMem(P(), c.offset, FT_DWORD);
        EXPECT_EQ(taken, c.taken) << std::hex << c.offset << " takes " << c.taken;
        // The accepted value is still in the record; without a new start it would become the next
        // case's starting value.
        SetUp();
    }

    // a byte written into the character's high byte makes 257: refused
    P()->Character = 1;
    MemAssign(P(), 0xF1, 1, OP_Assign, FT_BYTE);
    EXPECT_EQ(P()->Character, 1);
    // Adding 1 to the whole word gives 2, so the refused byte has left nothing behind in the
    // field.
    MemAssign(P(), 0xF0, 1, OP_Add, FT_WORD);
    EXPECT_EQ(P()->Character, 2);
    EXPECT_NE(log.text().find("MemEmu: Refused to set Player_t 0xf1 to 257 (valid from 1 to 5)"),
              std::string::npos);
}

TEST_F(ScriptMemMends, RepeatedWarningsAreWrittenOnceAndCountedAtTheRunsEnd)
{
    // Time stands still unless the test moves it, so the log's limit of lines per second can be
    // kept out of the result.
    struct StepClock : LogRunClock_t
    {
        uint64_t ms = 0;
        uint64_t milliseconds() const override { return ms; }
    } clock;
    LogRun_setClock(&clock);
    for (int i = 0; i < 25; i++)
        GetMem(P(), 0x16, FT_FLOAT); // a mismatch every time
    for (int i = 0; i < 3; i++)
        GetMem(P(), 0x08, FT_FLOAT); // another location
    // a script walking through endless addresses stays bounded too (a
    // second apart, so the cap of lines a second does not decide here)
    for (int64_t a = 0; a < 10000; a++)
    {
        clock.ms += 1000;
        GetMem(a, FT_DWORD);
    }
    // A level reset does not end a run: the count of 25 has to survive it and come out at the
    // LogRun_end that follows.
    MemEmuLevelReset();
    LogRun_end();
    // A new run has seen nothing yet, so the same mismatch is written again. It occurs once here,
    // and the second LogRun_end adds no repeat line for it.
    GetMem(P(), 0x16, FT_FLOAT);
    LogRun_end();
    // The clock is a local of this test, so the log must let go of it before the function returns.
    LogRun_setClock(nullptr);

    const std::string mismatch = "Read type missmatched at Player_t 0x16 (";
    const std::string text = log.text();
    size_t n = 0;
    for (size_t at = text.find(mismatch); at != std::string::npos; at = text.find(mismatch, at + 1))
        n++;
    // once in the first run, its count at that run's end, once in the next run
    EXPECT_EQ(n, 3u) << text;
    EXPECT_NE(text.find("Repeated 25 times in this run: MemEmu: Read type missmatched at Player_t 0x16"),
              std::string::npos);
    EXPECT_NE(text.find("Repeated 3 times in this run: MemEmu: Read type missmatched at Player_t 0x8"),
              std::string::npos);
    EXPECT_NE(text.find("more messages beyond 4096 different ones were not written in this run"),
              std::string::npos);
    size_t lines = 0;
    for (char ch : text)
        lines += (ch == '\n');
    // The cap of 4096 different messages leaves about a hundred lines for the repeat counts and
    // the rest; without it the walk over 10000 addresses could go far beyond this.
    EXPECT_LT(lines, 4200u);
}
