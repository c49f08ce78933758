/*
 * Converts between the doubles that scripts pass and the typed fields of a record, and does
 * arithmetic and comparison as if the values had a given field type. The read functions convert a
 * stored value to the requested type; the write functions convert a script value and return false
 * when it must not be stored, which the record emulator checks before it touches the field.
 * Nothing here keeps state or logs, so a refusal shows only in the return value.
 */
#include "script/vesk/mem_values.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "globals/location.h"
#include "script/vesk/script_ops.h"

namespace
{
constexpr double c_two63 = 9223372036854775808.0;

// Equality of two script values as the old engine tested it (both scaled and
// rounded), kept for every value that the scaling cannot overflow.
bool equalDouble(double a, double b)
{
    // 9.0e12 * 1e6 is 9.0e18, under 2^63, which is about 9.22e18. Larger values, infinity and NaN
    // take the plain test, where NaN equals nothing, not even itself.
    constexpr double limit = 9.0e12; // |x| * 1e6 stays below 2^63
    if (std::isfinite(a) && std::isfinite(b) && std::fabs(a) < limit && std::fabs(b) < limit)
        return fEqual(a, b);
    return a == b;
}

bool equalFloat(float a, float b)
{
    constexpr float limit = 9.0e14f; // |x| * 1e4 stays below 2^63
    if (std::isfinite(a) && std::isfinite(b) && std::fabs(a) < limit && std::fabs(b) < limit)
        return fEqual(a, b);
    return a == b;
}

// 32-bit arithmetic with wrap-around (no signed overflow).
int32_t wrapOp(int32_t a, int32_t b, OPTYPE op)
{
    // Unsigned arithmetic wraps modulo 2^32 where signed overflow would be undefined: 2147483647 +
    // 1 gives -2147483648. Division would fall to the default and yield 0, so memApplyOp handles
    // OP_Div before it calls this.
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    uint32_t r = 0;
    switch (op)
    {
    case OP_Add:
        r = ua + ub;
        break;
    case OP_Sub:
        r = ua - ub;
        break;
    case OP_Mult:
        r = ua * ub;
        break;
    case OP_XOR:
        r = ua ^ ub;
        break;
    default:
        break;
    }
    return static_cast<int32_t>(r);
}
} // namespace

const char* FieldtypeToStr(FIELDTYPE t)
{
    switch (t)
    {
    case FT_BYTE:
        return "Uint8";
    case FT_WORD:
        return "SInt16";
    case FT_DWORD:
        return "SInt32";
    case FT_FLOAT:
        return "Float";
    case FT_DFLOAT:
        return "Double";
    default:
        return "<Invalid>";
    }
}

int64_t f2i_reduce(double v)
{
    // Casting NaN, infinity or a value outside int64_t is undefined in C++, so these are dealt
    // with before the cast.
    if (!std::isfinite(v))
        return 0;
    // The remainder keeps the sign of v and is smaller than 2^63 in size: 2^63 + 2048 reduces to
    // 2048.
    if (std::fabs(v) >= c_two63)
        v = std::fmod(v, c_two63);
    return static_cast<int64_t>(v);
}

float memToFloat(double v)
{
    // A finite double beyond the float range must not reach the cast, whose result would be
    // undefined. The infinity returned instead is what memWriteDouble and memWriteFloat detect and
    // refuse. NaN fails both comparisons and stays NaN.
    if (v > static_cast<double>(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (v < -static_cast<double>(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// Decides only whether the emulator logs a mismatch; the access goes on to the conversion either
// way. A u8 field counts as a word, so even FT_BYTE draws a warning there.
bool memTypeMatches(MemKind kind, FIELDTYPE t)
{
    switch (kind)
    {
    case MemKind::dbl:
        return t == FT_DFLOAT;
    case MemKind::flt:
        return t == FT_FLOAT;
    case MemKind::u8:
        return t == FT_WORD;
    case MemKind::s32:
        return t == FT_WORD || t == FT_DWORD;
    case MemKind::boolean:
        return t == FT_BYTE || t == FT_WORD;
    case MemKind::byteView:
        return t == FT_BYTE;
    default:
        return true;
    }
}

const char* memExpectedPhrase(MemKind kind)
{
    switch (kind)
    {
    case MemKind::dbl:
        return "Double expected";
    case MemKind::flt:
        return "Float expected";
    case MemKind::u8:
        return "SInt16 expected";
    case MemKind::s32:
        return "SInt16 or SInt32 expected";
    case MemKind::boolean:
        return "Sint16 or Uint8 as boolean expected";
    case MemKind::byteView:
        return "byte expected";
    default:
        return "";
    }
}

// Integer types wrap instead of clamping: 70000 read as FT_WORD is 70000 - 65536 = 4464. An
// FT_BYTE read of a double through the record tables takes a raw byte of the field and does not
// come here.
double memReadDouble(double s, FIELDTYPE t)
{
    switch (t)
    {
    case FT_BYTE:
        return memLow8(trunc32(s));
    case FT_WORD:
        return memSext16(trunc32(s));
    case FT_DWORD:
        return trunc32(s);
    case FT_FLOAT:
        return memToFloat(s);
    case FT_DFLOAT:
        return s;
    default:
        return 0.0;
    }
}

double memReadFloat(float s, FIELDTYPE t)
{
    switch (t)
    {
    case FT_BYTE:
        return memLow8(trunc32(s));
    case FT_WORD:
        return memSext16(trunc32(s));
    case FT_DWORD:
        return trunc32(s);
    case FT_FLOAT:
    case FT_DFLOAT:
        return s;
    default:
        return 0.0;
    }
}

double memReadU8(uint8_t s, FIELDTYPE t)
{
    // 0 to 255 fits each field type, so no narrowing is needed.
    return isValidFieldtype(t) ? static_cast<double>(s) : 0.0;
}

double memReadS32(int32_t s, FIELDTYPE t)
{
    switch (t)
    {
    case FT_BYTE:
        return memLow8(s);
    case FT_WORD:
        return memSext16(s);
    case FT_DWORD:
    case FT_DFLOAT:
        return s;
    case FT_FLOAT:
        // A float has 24 bits of precision, so 16777217 reads as 16777216.
        return static_cast<float>(s);
    default:
        return 0.0;
    }
}

double memReadBool(bool s)
{
    // The same number for every type. It can be written back, since writeScalar takes any non-zero
    // value as true, and memCompare finds it equal to -1 as FT_WORD.
    return s ? 65535.0 : 0.0;
}

// On false the caller must not store out, which may already hold infinity.
bool memWriteDouble(double v, FIELDTYPE t, double& out)
{
    switch (t)
    {
    case FT_BYTE:
        out = memByteOf(v);
        return true;
    case FT_WORD:
        out = memWordOf(v);
        return true;
    case FT_DWORD:
        out = memIntOf(v);
        return true;
    case FT_FLOAT:
        out = memToFloat(v);
        return std::isfinite(out);
    case FT_DFLOAT:
        out = v;
        return std::isfinite(out);
    default:
        return false;
    }
}

bool memWriteFloat(double v, FIELDTYPE t, float& out)
{
    switch (t)
    {
    case FT_BYTE:
        out = memByteOf(v);
        return true;
    case FT_WORD:
        out = static_cast<float>(memWordOf(v));
        return true;
    case FT_DWORD:
        out = static_cast<float>(memIntOf(v));
        return true;
    case FT_FLOAT:
    case FT_DFLOAT:
        // Even FT_DFLOAT can fail here because the field is a float: 1e39 is above FLT_MAX, about
        // 3.4e38.
        out = memToFloat(v);
        return std::isfinite(out);
    default:
        return false;
    }
}

// Returns false only for an unknown type, with out untouched. NaN and infinity are not refused
// here; setValue turns them away earlier.
bool memWriteS32(double v, FIELDTYPE t, int32_t& out)
{
    switch (t)
    {
    case FT_BYTE:
        out = memByteOf(v);
        return true;
    case FT_WORD:
        out = memWordOf(v);
        return true;
    case FT_DWORD:
    case FT_DFLOAT:
        out = trunc32(v);
        return true;
    case FT_FLOAT:
        out = trunc32(f2i_cast<float>(v));
        return true;
    default:
        return false;
    }
}

bool memWriteU8(double v, FIELDTYPE t, uint8_t& out)
{
    int32_t wide = 0;
    if (t == FT_BYTE)
    {
        out = memByteOf(v);
        return true;
    }
    if (!memWriteS32(v, t, wide))
        return false;
    // Keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
    out = static_cast<uint8_t>(static_cast<uint32_t>(wide));
    return true;
}

// Serves state that is not a plain member, such as the pinch slots of PlayerMemory, which clamps
// the result itself. On false out keeps its old content.
bool memNarrowByType(double v, FIELDTYPE t, int32_t& out)
{
    switch (t)
    {
    case FT_BYTE:
        out = memByteOf(v);
        return true;
    case FT_WORD:
        out = memWordOf(v);
        return true;
    case FT_DWORD:
    case FT_DFLOAT:
        out = trunc32(v);
        return true;
    case FT_FLOAT:
        out = trunc32(f2i_cast<float>(v));
        return true;
    default:
        return false;
    }
}

// Combines the current value c with the operand v. Returns false, with out unchanged, for an
// unknown operation or type, an integer division by zero and an XOR of floating-point types.
bool memApplyOp(double c, double v, OPTYPE op, FIELDTYPE t, double& out)
{
    if (op < OP_Add || op > OP_XOR || !isValidFieldtype(t))
        return false;

    const int32_t a = trunc32(c);
    const int32_t b = trunc32(v);

    switch (t)
    {
    case FT_BYTE:
        // Division narrows both operands first because their high bits would change the quotient;
        // the other operations can be narrowed afterwards, so 250 + 10 = 260 gives 4.
        if (op == OP_Div)
        {
            const uint8_t d = static_cast<uint8_t>(static_cast<uint32_t>(b));
            if (d == 0)
                return false;
            out = static_cast<uint8_t>(static_cast<uint32_t>(a)) / d;
            return true;
        }
        out = memLow8(wrapOp(a, b, op));
        return true;

    case FT_WORD:
        if (op == OP_Div)
        {
            const int32_t d = memSext16(b);
            // Tested after narrowing: 65536 is not 0 in 32 bits but is 0 as a word.
            if (d == 0)
                return false;
            // -32768 / -1 gives 32768 in 32 bits, -32768 again in 16
            out = memSext16(memSext16(a) / d);
            return true;
        }
        out = memSext16(wrapOp(a, b, op));
        return true;

    case FT_DWORD:
        if (op == OP_Div)
        {
            if (b == 0)
                return false;
            // The one quotient that does not fit int32_t; C++ leaves it undefined and x86 traps on
            // it.
            if (a == std::numeric_limits<int32_t>::min() && b == -1)
                out = a; // wraps, as 32-bit hardware division would
            else
                out = a / b;
            return true;
        }
        out = wrapOp(a, b, op);
        return true;

    case FT_FLOAT:
    {
        if (op == OP_XOR)
            return false;
        // Computed in single precision, so 16777216 + 1 stays 16777216. Division by zero is not
        // refused here: 1 / 0 gives infinity, which setValue rejects if the result is written to a
        // field.
        const float fc = memToFloat(c);
        const float fv = memToFloat(v);
        float r = 0.0f;
        if (op == OP_Add)
            r = fc + fv;
        else if (op == OP_Sub)
            r = fc - fv;
        else if (op == OP_Mult)
            r = fc * fv;
        else
            r = fc / fv;
        out = r;
        return true;
    }

    case FT_DFLOAT:
        if (op == OP_XOR)
            return false;
        if (op == OP_Add)
            out = c + v;
        else if (op == OP_Sub)
            out = c - v;
        else if (op == OP_Mult)
            out = c * v;
        else
            out = c / v;
        return true;

    default:
        return false;
    }
}

// Narrows both sides to the type before comparing: 256 equals 0 as FT_BYTE, and 65535 equals -1 as
// FT_WORD. An unknown comparison or type gives false, even when the test is for inequality.
bool memCompare(double c, double v, COMPARETYPE cmp, FIELDTYPE t)
{
    if (cmp < CMPT_EQUALS || cmp > CMPT_NOTEQ)
        return false;

    switch (t)
    {
    case FT_BYTE:
        return scriptCompare<uint8_t>(static_cast<uint8_t>(static_cast<uint32_t>(trunc32(c))),
                                      static_cast<uint8_t>(static_cast<uint32_t>(trunc32(v))), cmp);
    case FT_WORD:
        return scriptCompare<int32_t>(memSext16(trunc32(c)), memSext16(trunc32(v)), cmp);
    case FT_DWORD:
        return scriptCompare<int32_t>(trunc32(c), trunc32(v), cmp);
    case FT_FLOAT:
    {
        const float fc = memToFloat(c);
        const float fv = memToFloat(v);
        // Equality and inequality share the rounded test, so exactly one of them holds for a given
        // pair. The ordering comparisons pass the unrounded values to scriptCompare.
        if (cmp == CMPT_EQUALS)
            return equalFloat(fc, fv);
        if (cmp == CMPT_NOTEQ)
            return !equalFloat(fc, fv);
        return scriptCompare<float>(fc, fv, cmp);
    }
    case FT_DFLOAT:
        if (cmp == CMPT_EQUALS)
            return equalDouble(c, v);
        if (cmp == CMPT_NOTEQ)
            return !equalDouble(c, v);
        return scriptCompare<double>(c, v, cmp);
    default:
        return false;
    }
}
