#include "music_fixtures.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace MusicFixture
{

namespace
{

void putBe16(std::vector<uint8_t>& v, size_t at, unsigned x)
{
    v[at] = static_cast<uint8_t>(x >> 8);
    v[at + 1] = static_cast<uint8_t>(x);
}

void append(std::vector<uint8_t>& v, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        v.push_back(static_cast<uint8_t>(b));
}

} // namespace

std::vector<uint8_t> fourChannelMod(const std::vector<bool>& notes, int rows)
{
    constexpr size_t c_samples = 31;
    constexpr size_t c_sampleHeader = 30;
    constexpr size_t c_loopBytes = 64;
    std::vector<uint8_t> v(20 + c_samples * c_sampleHeader + 2 + 128 + 4, 0);
    std::memcpy(v.data(), "fixture", 7);
    // sample 1: a square wave that loops for ever
    const size_t s1 = 20;
    std::memcpy(v.data() + s1, "square", 6);
    putBe16(v, s1 + 22, c_loopBytes / 2); // length in words
    v[s1 + 25] = 48;                      // volume
    putBe16(v, s1 + 26, 0);               // loop start
    putBe16(v, s1 + 28, c_loopBytes / 2); // loop length
    for (size_t s = 1; s < c_samples; ++s)
        putBe16(v, 20 + s * c_sampleHeader + 28, 1); // the empty samples do not loop
    const size_t order = 20 + c_samples * c_sampleHeader;
    v[order] = 1;        // one position
    v[order + 1] = 0x7F; // no restart
    std::memcpy(v.data() + order + 2 + 128, "M.K.", 4);

    // one pattern: every marked channel starts its note on the first row;
    // a pattern break ends the song after `rows` rows
    static const unsigned c_periods[4] = {428, 339, 285, 214};
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    for (size_t c = 0; c < 4 && c < notes.size(); ++c)
    {
        if (!notes[c])
            continue;
        uint8_t* cell = pattern.data() + c * 4;
        cell[0] = static_cast<uint8_t>(c_periods[c] >> 8);
        cell[1] = static_cast<uint8_t>(c_periods[c]);
        cell[2] = 0x10; // sample 1, no effect
    }
    if (rows < 64)
    {
        uint8_t* cell = pattern.data() + static_cast<size_t>(rows - 1) * 16 + 3 * 4;
        cell[2] = static_cast<uint8_t>(cell[2] | 0x0D); // pattern break
    }
    v.insert(v.end(), pattern.begin(), pattern.end());
    for (size_t i = 0; i < c_loopBytes; ++i)
        v.push_back(i < c_loopBytes / 2 ? 0x50 : 0xB0);
    return v;
}

std::vector<uint8_t> midiNotes(const std::vector<int>& channels, int seconds)
{
    constexpr int c_division = 96; // ticks a quarter note; at 120 a minute, 192 a second
    std::vector<uint8_t> track;
    append(track, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}); // 120 quarter notes a minute
    for (int c : channels)
        append(track, {0x00, 0xC0 | c, 80}); // a square lead, it holds its note
    for (int c : channels)
        append(track, {0x00, 0x90 | c, 48 + 7 * c, 100});
    const unsigned held = static_cast<unsigned>(seconds) * 2 * c_division;
    bool first = true;
    for (int c : channels)
    {
        if (first)
            append(track, {static_cast<int>(0x80 | ((held >> 14) & 0x7F)),
                           static_cast<int>(0x80 | ((held >> 7) & 0x7F)), static_cast<int>(held & 0x7F)});
        else
            track.push_back(0x00);
        first = false;
        append(track, {0x80 | c, 48 + 7 * c, 0});
    }
    append(track, {0x00, 0xFF, 0x2F, 0x00});

    std::vector<uint8_t> v = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, c_division};
    append(v, {'M', 'T', 'r', 'k'});
    const size_t n = track.size();
    append(v, {static_cast<int>(n >> 24 & 0xFF), static_cast<int>(n >> 16 & 0xFF),
               static_cast<int>(n >> 8 & 0xFF), static_cast<int>(n & 0xFF)});
    v.insert(v.end(), track.begin(), track.end());
    return v;
}

} // namespace MusicFixture
