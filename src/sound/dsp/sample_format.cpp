/*
 * The sample codecs (see sample_format.h).
 */
#include <cmath>
#include <cstring>

#include "sound/dsp/sample_format.h"

namespace
{

// Truncates toward zero and clamps into [lo, hi].
int64_t toInt(double v, int64_t lo, int64_t hi)
{
    // Has to come first: NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (!(v == v)) // NaN
        return 0;
    // The limits are compared as doubles before the cast, since casting a value outside the
    // integer's range is undefined.
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<int64_t>(v);
}

uint16_t get16(const uint8_t* p, bool big)
{
    return big ? static_cast<uint16_t>((p[0] << 8) | p[1]) : static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void put16(uint8_t* p, uint16_t v, bool big)
{
    p[big ? 1 : 0] = static_cast<uint8_t>(v & 0xFF);
    p[big ? 0 : 1] = static_cast<uint8_t>(v >> 8);
}

// Built byte by byte, so the pointer needs no alignment and the result does not depend on the
// host's byte order.
uint32_t get32(const uint8_t* p, bool big)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(p[big ? 3 - i : i]) << (8 * i);
    return v;
}

void put32(uint8_t* p, uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i)
        p[big ? 3 - i : i] = static_cast<uint8_t>(v >> (8 * i));
}

float readU8(const uint8_t* p)
{
    // Silence is 128 and 255 reads as exactly 1.0; byte 0 falls slightly below -1.0, at -128/127.
    return (static_cast<float>(p[0]) - 128.0f) / 127.0f;
}
void writeU8(uint8_t* p, float x)
{
    // The inverse of readU8 with the fraction cut off: 0.5 gives 191.5 and is stored as 191, and
    // 2.0 is clamped to 255.
    p[0] = static_cast<uint8_t>(toInt(128.0 + 127.0 * x, 0, 255));
}
float readS8(const uint8_t* p)
{
    return static_cast<float>(static_cast<int8_t>(p[0])) / 127.0f;
}
void writeS8(uint8_t* p, float x)
{
    p[0] = static_cast<uint8_t>(static_cast<int8_t>(toInt(127.0 * x, -128, 127)));
}

template <bool big> float readU16(const uint8_t* p)
{
    return (static_cast<float>(get16(p, big)) - 32768.0f) / 32767.0f;
}
template <bool big> void writeU16(uint8_t* p, float x)
{
    put16(p, static_cast<uint16_t>(toInt(32768.0 + 32767.0 * x, 0, 65535)), big);
}
template <bool big> float readS16(const uint8_t* p)
{
    return static_cast<float>(static_cast<int16_t>(get16(p, big))) / 32767.0f;
}
template <bool big> void writeS16(uint8_t* p, float x)
{
    // Full scale is symmetric: -1.0 gives -32767, and -32768 is reached only by values beyond full
    // scale.
    put16(p, static_cast<uint16_t>(static_cast<int16_t>(toInt(32767.0 * x, -32768, 32767))), big);
}
template <bool big> float readS32(const uint8_t* p)
{
    // Divided in double because a float cannot hold every 32-bit integer; rounding then happens
    // once, at the end.
    return static_cast<float>(static_cast<double>(static_cast<int32_t>(get32(p, big))) / 2147483647.0);
}
template <bool big> void writeS32(uint8_t* p, float x)
{
    const int64_t v = toInt(2147483647.0 * static_cast<double>(x), INT32_MIN, INT32_MAX);
    put32(p, static_cast<uint32_t>(static_cast<int32_t>(v)), big);
}
template <bool big> float readF32(const uint8_t* p)
{
    const uint32_t v = get32(p, big);
    float f;
    // Copies the bit pattern, as a pointer cast would break the aliasing rules. Float samples are
    // neither scaled nor clamped in either direction.
    std::memcpy(&f, &v, 4);
    return f;
}
template <bool big> void writeF32(uint8_t* p, float x)
{
    uint32_t v;
    std::memcpy(&v, &x, 4);
    put32(p, v, big);
}

} // namespace

SampleCodec_t sampleCodecFor(uint16_t format)
{
    // The formats wider than a byte come in pairs that differ only in 0x1000, which is set for
    // big-endian.
    switch (format)
    {
    case 0x0008:
        return {readU8, writeU8, 1};
    case 0x8008:
        return {readS8, writeS8, 1};
    case 0x0010:
        return {readU16<false>, writeU16<false>, 2};
    case 0x1010:
        return {readU16<true>, writeU16<true>, 2};
    case 0x8010:
        return {readS16<false>, writeS16<false>, 2};
    case 0x9010:
        return {readS16<true>, writeS16<true>, 2};
    case 0x8020:
        return {readS32<false>, writeS32<false>, 4};
    case 0x9020:
        return {readS32<true>, writeS32<true>, 4};
    case 0x8120:
        return {readF32<false>, writeF32<false>, 4};
    case 0x9120:
        return {readF32<true>, writeF32<true>, 4};
    default:
        // Null functions and a size of 0. Callers must test bytes before using the codec, as
        // reverbEffectInit does.
        return {};
    }
}
