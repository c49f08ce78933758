#pragma once
// Script memory values: the field types a script names, the narrowing of a
// script number into each legacy width, and the conversions between a script
// value and the way this engine stores the emulated location.
//
// Every value crossing the script memory interface is a double. A narrowing is
// defined for every double (NaN and the infinities give 0), so no conversion
// here has undefined behaviour whatever a script passes.

#include <cstdint>

// The field type of a legacy location (a script names it by a letter).
enum FIELDTYPE : int32_t
{
    FT_INVALID = 0,
    FT_BYTE = 1,
    FT_WORD = 2,
    FT_DWORD = 3,
    FT_FLOAT = 4,
    FT_DFLOAT = 5,
};

// The operation of a memory write.
enum OPTYPE : int32_t
{
    OP_Assign = 0,
    OP_Add = 1,
    OP_Sub = 2,
    OP_Mult = 3,
    OP_Div = 4,
    OP_XOR = 5,
};

// The test of a memory comparison (the stored value against the script's).
enum COMPARETYPE : int32_t
{
    CMPT_EQUALS = 0,
    CMPT_GREATER = 1,
    CMPT_LESS = 2,
    CMPT_NOTEQ = 3,
};

// "Uint8" .. "Double", "<Invalid>" for any other value.
const char* FieldtypeToStr(FIELDTYPE t);

inline bool isValidFieldtype(FIELDTYPE t)
{
    return t >= FT_BYTE && t <= FT_DFLOAT;
}

// The script number reduced to a signed 64-bit integer: NaN and the
// infinities give 0, a magnitude of 2^63 or more is first reduced to its
// remainder by 2^63 (sign kept), then the value is truncated toward zero.
int64_t f2i_reduce(double v);

// The narrowings of a script value (only the low bits of the reduction stay).
template <class T> T f2i_cast(double v);
template <> inline uint8_t f2i_cast<uint8_t>(double v)
{
    return static_cast<uint8_t>(static_cast<uint64_t>(f2i_reduce(v)));
}
template <> inline uint16_t f2i_cast<uint16_t>(double v)
{
    return static_cast<uint16_t>(static_cast<uint64_t>(f2i_reduce(v)));
}
template <> inline int32_t f2i_cast<int32_t>(double v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(f2i_reduce(v))));
}
template <> inline float f2i_cast<float>(double v)
{
    return static_cast<float>(f2i_reduce(v));
}

// The byte, word (signed 16-bit) and int of a script value.
inline uint8_t memByteOf(double v)
{
    return f2i_cast<uint8_t>(v);
}
inline int32_t memWordOf(double v)
{
    return static_cast<int16_t>(f2i_cast<uint16_t>(v));
}
inline int32_t memIntOf(double v)
{
    return f2i_cast<int32_t>(v);
}

// Truncation toward zero to 32 bits; beyond 32 bits the low 32 bits of the
// 64-bit reduction, 0 for NaN and the infinities.
inline int32_t trunc32(double v)
{
    return f2i_cast<int32_t>(v);
}

// The one conversion of a script number into an integer argument for the
// whole script layer: truncation toward zero, saturation at the 32-bit
// limits, 0 for NaN. Inline: sprites and their hit boxes convert every
// coordinate of every step.
inline int32_t scriptToInt(double v)
{
    if (v != v)
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A double in single precision without undefined behaviour: beyond the float
// range it becomes the infinity of its sign.
float memToFloat(double v);

inline int32_t memLow8(int32_t v)
{
    return static_cast<int32_t>(static_cast<uint8_t>(static_cast<uint32_t>(v)));
}
inline int32_t memSext16(int32_t v)
{
    return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))));
}

// The kinds in which this engine holds an emulated location.
enum class MemKind : uint8_t
{
    none,
    dbl,
    flt,
    u8,
    s32,
    boolean,
    byteView,
    pair,
    text,
};

// Whether field type t is the one the stored kind expects.
bool memTypeMatches(MemKind kind, FIELDTYPE t);
// The phrase of a mismatch message ("Double expected", ...).
const char* memExpectedPhrase(MemKind kind);

// The value a script reads from a stored value with field type t (0 for a
// field type outside 1..5).
double memReadDouble(double s, FIELDTYPE t);
double memReadFloat(float s, FIELDTYPE t);
double memReadU8(uint8_t s, FIELDTYPE t);
double memReadS32(int32_t s, FIELDTYPE t);
double memReadBool(bool s);

// The stored value a script writes with field type t; false when nothing may
// be stored (a field type outside 1..5, or a float result that is not finite).
bool memWriteDouble(double v, FIELDTYPE t, double& out);
bool memWriteFloat(double v, FIELDTYPE t, float& out);
bool memWriteU8(double v, FIELDTYPE t, uint8_t& out);
bool memWriteS32(double v, FIELDTYPE t, int32_t& out);

// The whole number a counter field takes from v by field type: byte, word,
// int, the float narrowing truncated; false for other field types.
bool memNarrowByType(double v, FIELDTYPE t, int32_t& out);

// The new value of an arithmetic write (add .. xor) of v into a location that
// reads c; false when the location must stay unchanged (an integer division by
// zero, xor of a float or double, an operation or field type out of range).
bool memApplyOp(double c, double v, OPTYPE op, FIELDTYPE t, double& out);

// The comparison of a stored c with a script value v.
bool memCompare(double c, double v, COMPARETYPE cmp, FIELDTYPE t);
