#pragma once
// VOC files made by the tests, block by block.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace VocFixture
{

using Bytes = std::vector<uint8_t>;

inline void put(Bytes& v, uint32_t x, int bytes)
{
    for (int i = 0; i < bytes; i++)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

inline Bytes le(uint32_t x, int bytes)
{
    Bytes v;
    put(v, x, bytes);
    return v;
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes v;
    for (const Bytes& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// The file's header; its first block at `firstBlock`.
inline Bytes header(uint32_t firstBlock = 0x1A)
{
    const char magic[] = "Creative Voice File\x1A";
    Bytes v(magic, magic + 20);
    put(v, firstBlock, 2);
    put(v, 0x010A, 2);
    put(v, 0x1129, 2);
    return v;
}

// A block: its type, the length of its body (or `length` when given) and the body.
inline Bytes block(uint8_t type, const Bytes& body, int64_t length = -1)
{
    const uint32_t n = length < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(length);
    return cat(
        {{type, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16)}, body});
}

// Sound data of the older kind: the rate byte (rate 1000000 / (256 - divisor)) and the codec.
inline Bytes soundData(uint8_t divisor, uint8_t codec, const Bytes& samples)
{
    return block(1, cat({{divisor, codec}, samples}));
}

// Sound data of the newer kind, with the length as written.
inline Bytes newSoundData(uint32_t rate, int bits, int channels, uint16_t codec, const Bytes& samples,
                          int64_t length = -1)
{
    return block(9,
                 cat({le(rate, 4),
                      {static_cast<uint8_t>(bits), static_cast<uint8_t>(channels)},
                      le(codec, 2),
                      le(0, 4),
                      samples}),
                 length);
}

inline Bytes pcm16(std::initializer_list<int> values)
{
    Bytes v;
    for (int x : values)
        put(v, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(x))), 2);
    return v;
}

// A tone of `n` samples: 8-bit in a sound data block at 8000 Hz, or 16-bit in
// a newer block whose length counts the samples and only four bytes more, as
// sound converters write it (so that its last samples stand where the next
// block should begin).
inline Bytes tone(int bits, int n = 4000)
{
    Bytes samples;
    for (int i = 0; i < n; i++)
    {
        if (bits == 8)
            samples.push_back(static_cast<uint8_t>(128 + 60 * std::sin(i * 0.3)));
        else
            put(samples,
                static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.3)))),
                2);
    }
    const Bytes data = bits == 8 ? soundData(256 - 1000000 / 8000, 0, samples)
                                 : newSoundData(8000, 16, 1, 4, samples, 2 * n + 4);
    return cat({header(), data, {0}});
}

} // namespace VocFixture
