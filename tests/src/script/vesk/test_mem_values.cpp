// Script memory values: the narrowings, the write and read conversions of
// each stored kind, the operations and comparisons, and the address window.
#include "../../mechanics/mechanics_fixture.h"
#include "script_log.h"

#include <cmath>
#include <limits>

#include "globals/physics.h"
#include "script/vesk/memory.h"

namespace
{
constexpr double c_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double c_inf = std::numeric_limits<double>::infinity();
// 2^63 is the first double past the int64_t range. -2^63 still fits, but its low 32 bits are all
// zero.
constexpr double c_two63 = 9223372036854775808.0;

// Fixture for the tests that touch game memory. They reach a record by pointer and byte offset, or
// a global by its address, then check the named field or the logged text.
class ScriptMemValues : public MechanicsTest
{
protected:
    // opened first: what the tests make the layer log lands here
    ScriptLog log;

    // Some tests call this again for each table row, so it must be repeatable. It puts the counts
    // back to one player and one NPC and overwrites that NPC with a default one, so no row sees
    // what an earlier row wrote there.
    void SetUp() override
    {
        MechanicsTest::SetUp();
        numPlayers = 1;
        numNPCs = 1;
        NPC[1] = NPC_t();
        MemEmuLevelReset();
    }

    // Slot 1 is the single player that SetUp counts; N() does the same for the single NPC.
    Player_t* P() { return &Player[1]; }
    NPC_t* N() { return &NPC[1]; }
};
} // namespace

// Each value goes through the 32-bit, byte and word narrowings, which must give a fixed answer
// even where a plain C++ cast would be undefined. NaN and the infinities give 0, and other values
// lose their fraction and keep their low bits.
TEST(ScriptMemNarrowing, IsDefinedForEveryDouble)
{
    struct Case
    {
        double v;
        int32_t int32;
        uint8_t byte;
        uint16_t word;
    };
    // The fraction goes first, toward zero: -2.9 becomes -2, whose low 8 bits are 254 and low 16
    // bits 65534. 70000 as a word is 70000 - 65536 = 4464, and as a byte 112. 1e19 is beyond
    // int64_t, yet its low 32 bits survive: they are 0x89E80000, or -1981284352 as a signed value,
    // with a zero low word and byte.
    const Case cases[] = {
        {c_nan, 0, 0, 0},          {c_inf, 0, 0, 0},
        {-c_inf, 0, 0, 0},         {c_two63, 0, 0, 0},
        {-c_two63, 0, 0, 0},       {1e19, -1981284352, 0, 0},
        {-1e19, 1981284352, 0, 0}, {2.9, 2, 2, 2},
        {-2.9, -2, 254, 65534},    {300, 300, 44, 300},
        {70000, 70000, 112, 4464}, {2147483648.0, std::numeric_limits<int32_t>::min(), 0, 0},
        {4294967301.0, 5, 5, 5},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(trunc32(c.v), c.int32) << c.v;
        EXPECT_EQ(f2i_cast<int32_t>(c.v), c.int32) << c.v;
        EXPECT_EQ(f2i_cast<uint8_t>(c.v), c.byte) << c.v;
        EXPECT_EQ(f2i_cast<uint16_t>(c.v), c.word) << c.v;
    }
    // With a float target there is no cut to 32 bits, so the larger remainder shows: 1e19 - 2^63 =
    // 776627963145224192, then rounded to float.
    EXPECT_EQ(f2i_cast<float>(1e19), static_cast<float>(776627963145224192LL));
    EXPECT_EQ(f2i_cast<float>(c_nan), 0.0f);
}

// scriptToInt clamps where trunc32 wraps. An infinity becomes the nearest int32_t limit instead of
// 0, and 1e10 becomes the maximum instead of its low 32 bits. NaN gives 0 in both, and fractions
// are dropped toward zero in both.
TEST(ScriptMemNarrowing, ScriptIntegersSaturate)
{
    struct Case
    {
        double v;
        int32_t out;
    };
    const Case cases[] = {
        {c_nan, 0},
        {c_inf, std::numeric_limits<int32_t>::max()},
        {-c_inf, std::numeric_limits<int32_t>::min()},
        {1e10, std::numeric_limits<int32_t>::max()},
        {-1e10, std::numeric_limits<int32_t>::min()},
        {2147483647.5, std::numeric_limits<int32_t>::max()},
        {-2147483648.0, std::numeric_limits<int32_t>::min()},
        {-2.9, -2},
        {2.9, 2},
        {-0.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scriptToInt(c.v), c.out) << c.v;
}

// A write converts twice: first to the field type the script names, then to the type of the field
// that stores it. The table pairs both so that the order of the two steps shows in the result.
TEST_F(ScriptMemValues, WritesConvertByStoredKind)
{
    // one location of each stored kind
    enum Kind
    {
        Dbl,
        Flt,
        U8,
        S32,
        Bool
    };
    struct Case
    {
        Kind kind;
        FIELDTYPE t;
        double v;
        // Expected content after the write, held as a double because that represents the values of
        // every kind exactly; a bool counts as 0 or 1.
        double stored;
    };
    // A word is signed, so 40000 is stored as 40000 - 65536 = -25536, while a byte is unsigned, so
    // -1 becomes 255 in a 32-bit field. Through FT_FLOAT, 16777217 rounds to 16777216 before it
    // reaches the integer. 3e9 wraps to 3e9 - 2^32 = -1294967296. A bool tests for nonzero without
    // dropping the fraction, so 0.5 sets it.
    const Case cases[] = {
        {Dbl, FT_WORD, 70000, 4464},
        {Dbl, FT_DWORD, 2.9, 2},
        {Dbl, FT_FLOAT, 0.1, static_cast<float>(0.1)},
        {Dbl, FT_DFLOAT, 0.1, 0.1},
        {Flt, FT_WORD, 40000, -25536},
        {Flt, FT_DWORD, -2.9, -2},
        {Flt, FT_FLOAT, 0.1, static_cast<float>(0.1)},
        {Flt, FT_DFLOAT, 0.1, static_cast<float>(0.1)},
        {U8, FT_BYTE, 300, 44},
        {U8, FT_WORD, 70000, 112},
        {U8, FT_DWORD, -1, 255},
        {U8, FT_FLOAT, 257.9, 1},
        {U8, FT_DFLOAT, 511, 255},
        {S32, FT_BYTE, 300, 44},
        {S32, FT_BYTE, -1, 255},
        {S32, FT_WORD, 70000, 4464},
        {S32, FT_WORD, 40000, -25536},
        {S32, FT_DWORD, 2.9, 2},
        {S32, FT_DWORD, -2.9, -2},
        {S32, FT_FLOAT, 16777217.0, 16777216},
        {S32, FT_DFLOAT, 3e9, -1294967296},
        {Bool, FT_BYTE, 3, 1},
        {Bool, FT_DFLOAT, 0.5, 1},
        {Bool, FT_WORD, 0, 0},
        {Bool, FT_DWORD, -0.0, 0},
    };
    for (const auto& c : cases)
    {
        // A byte write can leave the higher bits of a 32-bit field alone, so each row needs a
        // fresh start or leftovers from the row before would show up in its result.
        SetUp();
        // Bool rows start from false, so those that expect true pass only if the write took
        // effect.
        P()->AirJumpReady = (c.kind != Bool);
        switch (c.kind)
        {
        case Dbl:
            MemAssign(P(), 0x124, c.v, OP_Assign, c.t);
            EXPECT_EQ(P()->Effect2, c.stored) << c.v << " as " << FieldtypeToStr(c.t);
            break;
        case Flt:
            MemAssign(P(), 0x20, c.v, OP_Assign, c.t);
            EXPECT_EQ(P()->FloatSpeed, static_cast<float>(c.stored)) << c.v << " as " << FieldtypeToStr(c.t);
            break;
        case U8:
            MemAssign(N(), 0x04, c.v, OP_Assign, c.t);
            EXPECT_EQ(N()->Quicksand, c.stored) << c.v << " as " << FieldtypeToStr(c.t);
            break;
        case S32:
            MemAssign(P(), 0x16, c.v, OP_Assign, c.t);
            EXPECT_EQ(P()->Hearts, c.stored) << c.v << " as " << FieldtypeToStr(c.t);
            break;
        case Bool:
            MemAssign(P(), 0x00, c.v, OP_Assign, c.t);
            EXPECT_EQ(P()->AirJumpReady, c.stored != 0) << c.v << " as " << FieldtypeToStr(c.t);
            break;
        }
    }
}

// The stored value is first taken as its own type, then narrowed to the type asked for. Reads
// change nothing, so the fields are set once and shared by the whole table.
TEST_F(ScriptMemValues, ReadsConvertByStoredKind)
{
    P()->Effect2 = -1.5;
    P()->FloatSpeed = 300.5f;
    N()->Quicksand = 200;
    P()->Hearts = -2;
    P()->AirJumpReady = true;
    struct Case
    {
        int32_t offset; // a player offset, or an NPC one when npc is set
        bool npc;
        FIELDTYPE t;
        double read;
    };
    // -1.5 read as an integer is -1, cut toward zero. Hearts at -2 reads as 254 through a byte but
    // stays -2 through a word. The unsigned 200 never turns negative. A true bool in a record
    // reads as 65535 whatever the type, even as a byte.
    const Case cases[] = {
        {0x124, false, FT_WORD, -1},     {0x124, false, FT_DWORD, -1},    {0x124, false, FT_FLOAT, -1.5},
        {0x124, false, FT_DFLOAT, -1.5}, {0x20, false, FT_WORD, 300},     {0x20, false, FT_DWORD, 300},
        {0x20, false, FT_FLOAT, 300.5},  {0x20, false, FT_DFLOAT, 300.5}, {0x04, true, FT_BYTE, 200},
        {0x04, true, FT_WORD, 200},      {0x04, true, FT_DWORD, 200},     {0x04, true, FT_FLOAT, 200},
        {0x04, true, FT_DFLOAT, 200},    {0x16, false, FT_BYTE, 254},     {0x16, false, FT_WORD, -2},
        {0x16, false, FT_DWORD, -2},     {0x16, false, FT_FLOAT, -2},     {0x16, false, FT_DFLOAT, -2},
        {0x00, false, FT_BYTE, 65535},   {0x00, false, FT_WORD, 65535},   {0x00, false, FT_DWORD, 65535},
        {0x00, false, FT_FLOAT, 65535},  {0x00, false, FT_DFLOAT, 65535},
    };
    for (const auto& c : cases)
    {
        const double got = c.npc ? GetMem(N(), c.offset, c.t) : GetMem(P(), c.offset, c.t);
        EXPECT_EQ(got, c.read) << std::hex << c.offset << " as " << FieldtypeToStr(c.t);
    }

    // a 32-bit value beyond 16 bits read as a word keeps its low 16 bits
    P()->Hearts = 70000;
    EXPECT_EQ(GetMem(P(), 0x16, FT_WORD), 4464);
}

TEST_F(ScriptMemValues, ByteAccessOfWholeFieldsAtGlobalAddresses)
{
    // a record's first offset gives a byte view with Uint8; a global address
    // holds the whole value, so the byte narrowing applies
    struct Case
    {
        int64_t address;
        bool isDouble;
        double v;
        double stored;
    };
    // The whole variable is replaced by the narrowed byte: 300 leaves 44 in it, and -2.5 is cut to
    // -2 and leaves 254.
    const Case cases[] = {
        {0xB2D6BC, true, 300, 44}, // the cursor's X, a double
        {0xB2D6BC, true, -1, 255},
        {0xB2C6F8, false, 300, 44}, // gravity, a float
        {0xB2C6F8, false, -2.5, 254},
    };
    for (const auto& c : cases)
    {
        MemAssign(c.address, c.v, OP_Assign, FT_BYTE);
        const double got = c.isDouble ? SharedCursor.X : Physics.Gravity;
        EXPECT_EQ(got, c.stored) << c.v;
    }
    SharedCursor.X = -1.5;
    Physics.Gravity = 300.5f;
    // Reads narrow the same way: -1.5 becomes -1 and then 255, and 300.5 becomes 300 and then 44.
    EXPECT_EQ(GetMem(0xB2D6BC, FT_BYTE), 255);
    EXPECT_EQ(GetMem(0xB2C6F8, FT_BYTE), 44);
    // Physics is a global that outlives this test, so it is set up again after gravity was
    // overwritten.
    SetupPhysics();
}

// True is 65535 in both places, but a global's value is narrowed again to the requested type: the
// low 8 bits give 255, and the low 16 bits read as signed give -1. A 32-bit read has room for
// 65535 unchanged.
TEST_F(ScriptMemValues, GlobalBooleansNarrowOnceMoreButRecordBooleansDoNot)
{
    GodMode = true;
    EXPECT_EQ(GetMem(0xB2C8C0, FT_BYTE), 255);
    EXPECT_EQ(GetMem(0xB2C8C0, FT_WORD), -1);
    EXPECT_EQ(GetMem(0xB2C8C0, FT_DWORD), 65535);
    P()->Dead = true;
    for (FIELDTYPE t : {FT_BYTE, FT_WORD, FT_DWORD, FT_FLOAT, FT_DFLOAT})
        EXPECT_EQ(GetMem(P(), 0x13C, t), 65535) << FieldtypeToStr(t);
    // GodMode is a global too, so it must not stay on for later tests.
    GodMode = false;
}

// The field type sets the width and sign of the arithmetic, and the operand is narrowed to it
// before the operation. Overflow wraps, and an unusable divisor, operation or field type leaves
// the field as it was.
TEST_F(ScriptMemValues, OperationsByFieldType)
{
    enum Loc
    {
        Int,   // player hearts
        Float, // player hover speed
        Double // player second effect value
    };
    struct Case
    {
        const char* what;
        Loc loc;
        FIELDTYPE t;
        OPTYPE op;
        double start, v, result;
    };
    const double third = 1.0 / 3.0;
    // Byte 250 + 10 = 260 wraps to 4, and 255 / 2 is 127 because bytes are unsigned. 0x1FF + 1
    // touches just the low byte, giving 0x100 rather than 0x200. A divisor of 256 is 0 as a byte,
    // 65536 is 0 as a word and 0.5 is 0 as an int, so these divisions are skipped. The most
    // negative value divided by -1 does not fit its type and must come back unchanged.
    const Case cases[] = {
        {"byte add wraps", Int, FT_BYTE, OP_Add, 250, 10, 4},
        {"byte subtract wraps", Int, FT_BYTE, OP_Sub, 5, 10, 251},
        {"byte multiply wraps", Int, FT_BYTE, OP_Mult, 20, 20, 144},
        {"byte divide", Int, FT_BYTE, OP_Div, 200, 3, 66},
        {"byte divides unsigned", Int, FT_BYTE, OP_Div, 255, 2, 127},
        {"byte write keeps the high byte", Int, FT_BYTE, OP_Add, 0x1FF, 1, 0x100},
        {"byte xor", Int, FT_BYTE, OP_XOR, 0xF0, 0xFF, 0x0F},
        {"byte divisor narrowing to 0", Int, FT_BYTE, OP_Div, 50, 256, 50},
        {"word add wraps", Int, FT_WORD, OP_Add, 32767, 1, -32768},
        {"word divide -32768 by -1", Int, FT_WORD, OP_Div, -32768, -1, -32768},
        {"word divide truncates", Int, FT_WORD, OP_Div, -100, 7, -14},
        {"word xor", Int, FT_WORD, OP_XOR, 0x0F0F, 0x00FF, 0x0FF0},
        {"word divisor narrowing to 0", Int, FT_WORD, OP_Div, 50, 65536, 50},
        {"int add wraps", Int, FT_DWORD, OP_Add, 2147483647, 1, -2147483648.0},
        {"int multiply wraps", Int, FT_DWORD, OP_Mult, 65536, 65536, 0},
        {"int divide most negative by -1", Int, FT_DWORD, OP_Div, -2147483648.0, -1, -2147483648.0},
        {"int divide truncates", Int, FT_DWORD, OP_Div, 7, -2, -3},
        {"int divisor truncating to 0", Int, FT_DWORD, OP_Div, 7, 0.5, 7},
        {"int subtract", Int, FT_DWORD, OP_Sub, 3, 10, -7},
        {"float add", Float, FT_FLOAT, OP_Add, 1.5, 2.25, 3.75},
        {"float divide in single precision", Float, FT_FLOAT, OP_Div, 1, 3, static_cast<float>(1.0f / 3.0f)},
        {"float xor does nothing", Float, FT_FLOAT, OP_XOR, 1.5, 3, 1.5},
        {"double divide", Double, FT_DFLOAT, OP_Div, 1, 3, third},
        {"double multiply", Double, FT_DFLOAT, OP_Mult, 1.5, -2, -3},
        {"double xor does nothing", Double, FT_DFLOAT, OP_XOR, 1.5, 3, 1.5},
        {"divide by zero does nothing", Double, FT_DFLOAT, OP_Div, 1.5, 0, 1.5},
        {"divide by minus zero does nothing", Int, FT_DWORD, OP_Div, 9, -0.0, 9},
        {"operation above 5 does nothing", Int, FT_DWORD, static_cast<OPTYPE>(6), 9, 1, 9},
        {"field type 0 does nothing", Int, FT_INVALID, OP_Assign, 9, 1, 9},
        {"field type above 5 with an operation does nothing", Int, static_cast<FIELDTYPE>(6), OP_Add, 9, 1,
         9},
    };
    for (const auto& c : cases)
    {
        SetUp();
        double got = 0;
        switch (c.loc)
        {
        case Int:
            P()->Hearts = static_cast<int32_t>(c.start);
            MemAssign(P(), 0x16, c.v, c.op, c.t);
            got = P()->Hearts;
            break;
        case Float:
            P()->FloatSpeed = static_cast<float>(c.start);
            MemAssign(P(), 0x20, c.v, c.op, c.t);
            got = P()->FloatSpeed;
            break;
        case Double:
            P()->Effect2 = c.start;
            MemAssign(P(), 0x124, c.v, c.op, c.t);
            got = P()->Effect2;
            break;
        }
        EXPECT_EQ(got, c.result) << c.what;
    }
}

// Skipped operations are silent, unlike type mismatches and bad addresses, which log a line
// starting with MemEmu.
TEST_F(ScriptMemValues, DivisionByZeroAndXorLogNothing)
{
    P()->Hearts = 4;
    MemAssign(P(), 0x16, 0, OP_Div, FT_WORD);
    // 0.5 is nonzero as passed but 0 once cut to a word, so the zero check has to hold after
    // narrowing as well.
    MemAssign(P(), 0x16, 0.5, OP_Div, FT_WORD);
    P()->Effect2 = 2;
    MemAssign(P(), 0x124, 1, OP_XOR, FT_DFLOAT);
    EXPECT_EQ(P()->Hearts, 4);
    EXPECT_EQ(P()->Effect2, 2);
    EXPECT_EQ(log.count("MemEmu"), 0u) << log.text();
}

// The stored value is read as the given field type and then compared. Floating types allow a small
// difference for equality, and unknown comparison or field types give false even when both sides
// are 1.
TEST_F(ScriptMemValues, Comparisons)
{
    struct Case
    {
        const char* what;
        bool isDouble; // the double location, else the 32-bit one
        double stored;
        COMPARETYPE cmp;
        FIELDTYPE t;
        double v;
        bool result;
    };
    // As doubles, values 1e-7 apart are equal and values about 1e-6 apart are not, while floats
    // accept 1e-5. The sign follows the field type: a stored -1 is 255 as a byte and so greater
    // than 100, and 40000 is -25536 as a word and so less than 0. NaN makes greater, less and
    // equals all false.
    const Case cases[] = {
        {"double equal within 1e-6", true, 1.0, CMPT_EQUALS, FT_DFLOAT, 1.0000001, true},
        {"double differ at 1e-6", true, 1.0, CMPT_EQUALS, FT_DFLOAT, 1.000001, false},
        {"double not equal", true, 1.0, CMPT_NOTEQ, FT_DFLOAT, 1.000001, true},
        {"float equal within 1e-4", true, 1.0, CMPT_EQUALS, FT_FLOAT, 1.00001, true},
        {"byte greater compares unsigned", false, 200, CMPT_GREATER, FT_BYTE, 100, true},
        {"byte -1 is 255", false, -1, CMPT_GREATER, FT_BYTE, 100, true},
        {"word compares signed", false, 40000, CMPT_LESS, FT_WORD, 0, true},
        {"int less", false, -5, CMPT_LESS, FT_DWORD, -4, true},
        {"int greater", false, -5, CMPT_GREATER, FT_DWORD, -4, false},
        {"greater with NaN", true, 1.0, CMPT_GREATER, FT_DFLOAT, c_nan, false},
        {"less with NaN", true, 1.0, CMPT_LESS, FT_DFLOAT, c_nan, false},
        {"NaN is never equal", true, 1.0, CMPT_EQUALS, FT_DFLOAT, c_nan, false},
        {"huge values compare without scaling", true, 1e300, CMPT_EQUALS, FT_DFLOAT, 1e300, true},
        {"comparison type 4", false, 1, static_cast<COMPARETYPE>(4), FT_DWORD, 1, false},
        {"field type 0", false, 1, CMPT_EQUALS, FT_INVALID, 1, false},
        {"field type 6", false, 1, CMPT_EQUALS, static_cast<FIELDTYPE>(6), 1, false},
    };
    for (const auto& c : cases)
    {
        if (c.isDouble)
        {
            P()->Effect2 = c.stored;
            EXPECT_EQ(CheckMem(P(), 0x124, c.v, c.cmp, c.t), c.result) << c.what;
        }
        else
        {
            P()->Hearts = static_cast<int32_t>(c.stored);
            EXPECT_EQ(CheckMem(P(), 0x16, c.v, c.cmp, c.t), c.result) << c.what;
        }
    }
}

// 0xB2E000 still belongs to the window, so reading it reports an unknown address; one step
// further, the report is out-of-range instead. Both reads return 0, so only the log tells them
// apart.
TEST_F(ScriptMemValues, TheGlobalWindowIncludesBothEnds)
{
    EXPECT_EQ(GetMem(0xB2E000, FT_DWORD), 0);
    EXPECT_EQ(GetMem(0xB2E001, FT_DWORD), 0);
    EXPECT_EQ(GetMem(0xB24FFF, FT_DWORD), 0);
    // An out-of-range read returns 0, yet comparing such an address with 0 is false: the check
    // fails outright rather than comparing that 0.
    EXPECT_FALSE(CheckMem(0xB2E001, 0, CMPT_EQUALS, FT_DWORD));
    MemAssign(0xB24FFF, 1, OP_Assign, FT_DWORD);
    MemAssign(-5, 1, OP_Assign, FT_DWORD);
    const std::string text = log.text();
    EXPECT_NE(text.find("MemEmu: Unknown SInt32 address to read: <Global> 0xb2e000"), std::string::npos)
        << text;
    EXPECT_NE(text.find("MemEmu: GetMem Requested value of out-of-range global address: 0xb2e001"),
              std::string::npos);
    EXPECT_NE(text.find("MemEmu: GetMem Requested value of out-of-range global address: 0xb24fff"),
              std::string::npos);
    EXPECT_NE(text.find("MemEmu: CheckMem Requested value of out-of-range global address: 0xb2e001"),
              std::string::npos);
    EXPECT_NE(text.find("MemEmu: MemAssign Requested value of out-of-range global address: 0xb24fff"),
              std::string::npos);
    // The address is logged as 64-bit two's complement, so -5 appears as 0xfffffffffffffffb.
    EXPECT_NE(
        text.find("MemEmu: MemAssign Requested value of out-of-range global address: 0xfffffffffffffffb"),
        std::string::npos);
}

// A mismatch between the requested type and the expected one is only a report: the read still
// returns the converted value and the write still lands.
TEST_F(ScriptMemValues, MismatchesAreReportedAndTheAccessGoesOn)
{
    P()->Hearts = 0x1234;
    N()->Quicksand = 7;
    EXPECT_EQ(GetMem(N(), 0x04, FT_BYTE), 7);
    MemAssign(P(), 0x124, 2, OP_Assign, FT_DWORD);
    EXPECT_EQ(P()->Effect2, 2);
    numNPCs = 3;
    EXPECT_EQ(GetMem(0xB2595A, FT_WORD), 3);
    EXPECT_EQ(GetMem(0xB2595A, FT_FLOAT), 3);
    // Chosen so that the two low bytes differ: the byte read must return the lowest, 0x34.
    numNPCs = 0x1234;
    EXPECT_EQ(GetMem(0xB2595A, FT_BYTE), 0x34);
    const std::string text = log.text();
    EXPECT_NE(
        text.find("MemEmu: Read type missmatched at 0xb2595a (SInt16 or SInt32 expected, Uint8 actually)"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("MemEmu: Read type missmatched at NPC_t 0x4 (SInt16 expected, Uint8 actually)"),
              std::string::npos);
    EXPECT_NE(
        text.find("MemEmu: Write type missmatched at Player_t 0x124 (Double expected, SInt32 actually)"),
        std::string::npos);
    EXPECT_NE(
        text.find("MemEmu: Read type missmatched at 0xb2595a (SInt16 or SInt32 expected, Float actually)"),
        std::string::npos);
    // A word is one of the types this address expects, so the FT_WORD read above must leave no
    // mismatch line.
    EXPECT_EQ(text.find("Read type missmatched at 0xb2595a (SInt16 or SInt32 expected, SInt16"),
              std::string::npos);
}
