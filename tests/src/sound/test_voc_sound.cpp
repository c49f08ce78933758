// The mixer layer's reader of VOC sounds: what each kind of block gives, and
// the reasons of the files it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/mixer/voc_sound.h"
#include "voc_fixture.h"

using namespace VocFixture;

namespace
{

// Checks readVocSound against VOC files that the fixture builds in memory, block by block. One
// table lists inputs that must be read, with the rate, channel count and 16-bit samples each must
// give; the other lists inputs that must be refused, with the exact error text. The small helpers
// come in pairs: one writes the bytes of a sound, another the samples expected from it, so both
// sides of a row have to change together.
constexpr uint8_t c_8000Hz = 256 - 1000000 / 8000;
// The rate byte is 256 minus the sample period in microseconds: 4000 Hz has a period of 250, which
// gives 6, and 8000 Hz has 125, which gives 131.
constexpr uint8_t c_4000Hz = 256 - 1000000 / 4000;

// The closing zero byte is the terminator block, which has a type and no length. Rows that need a
// file without it, or with another header, call cat themselves.
Bytes file(std::initializer_list<Bytes> blocks)
{
    return cat({header(), cat(blocks), {0}});
}

// `n` samples counting up from 1 (or the value `x` for every one).
Bytes pcm8(int n, int x = -1)
{
    // Unsigned 8-bit samples are centred on 128, so 129 is the value 1. The count wraps after 100,
    // which keeps the largest byte at 228.
    Bytes v;
    for (int i = 0; i < n; i++)
        v.push_back(static_cast<uint8_t>(x < 0 ? 129 + i % 100 : x));
    return v;
}

// The samples that pcm8(n) must turn into: each byte less 128, times 256. Byte 129 becomes 256 and
// byte 228 becomes 25600, still within 16 bits. The wrap at 100 has to match the one in pcm8.
std::vector<int16_t> counted(int n)
{
    std::vector<int16_t> v;
    for (int i = 0; i < n; i++)
        v.push_back(static_cast<int16_t>((1 + i % 100) * 256));
    return v;
}

std::vector<int16_t> silence(int n)
{
    return std::vector<int16_t>(static_cast<size_t>(n), 0);
}

std::vector<int16_t> join(std::initializer_list<std::vector<int16_t>> parts)
{
    std::vector<int16_t> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST(VocSound, EveryCommonBlockGivesItsSamples)
{
    // The written length is 2 * 100 + 4 = 204 bytes, of which 12 are the block's own fields. That
    // leaves 192 bytes, or 96 samples, and the last 8 bytes stand where a block should begin; the
    // reader must neither play them nor fail on them.
    const Bytes tone16 = tone(16, 100);
    std::vector<int16_t> tone16Samples;
    for (int i = 0; i < 96; i++) // the converter's length leaves out the last four
        tone16Samples.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.3)));

    // Sums behind some rows: a silence block stores its length less one, so 99 gives 100 samples
    // and 1999 at 4000 Hz gives half a second. The extended block's rate comes to 256000000 / (2 *
    // 5805) = 22049.96, expected rounded to 22050, and it overrides the rate byte of the sound
    // data after it. A repeat count of 2 plays three times. In the stereo row with a half frame, 7
    // bytes hold one frame of 4, so the other 3 are dropped.
    struct Case
    {
        const char* name;
        Bytes bytes;
        int rate;
        int channels;
        std::vector<int16_t> samples;
    } cases[] = {
        {"8-bit PCM, unsigned",
         file({soundData(c_8000Hz, 0, {0x00, 0x80, 0xFF})}),
         8000,
         1,
         {-32768, 0, 32512}},
        {"16-bit, the length as converters write it", tone16, 8000, 1, tone16Samples},
        {"16-bit stereo",
         file({newSoundData(44100, 16, 2, 4, pcm16({1, -1, 300, -300}))}),
         44100,
         2,
         {1, -1, 300, -300}},
        // A-law: 0xD5 and 0x55 are the two smallest steps, 0xAA and 0x2A the largest
        {"A-law",
         file({newSoundData(8000, 8, 1, 6, {0xD5, 0x55, 0xAA, 0x2A})}),
         8000,
         1,
         {8, -8, 32256, -32256}},
        {"mu-law", file({newSoundData(8000, 8, 1, 7, {0xFF, 0x80, 0x00})}), 8000, 1, {0, 32124, -32124}},
        // rate = 256000000 / (channels * (65536 - time constant))
        {"extended block: stereo 8-bit at 22050 Hz",
         file({block(8, cat({le(65536 - 5805, 2), {0, 1}})), soundData(0, 0, {0x81, 0x7F, 0x82, 0x7E})}),
         22050,
         2,
         {256, -256, 512, -512}},
        {"silence, continuation, marker, text and a type it does not know",
         file({block(5, {'h', 'i', 0}), soundData(c_8000Hz, 0, pcm8(10)),
               block(3, cat({le(99, 2), {c_8000Hz}})), block(4, le(7, 2)), block(2, pcm8(10)),
               block(0x0A, {1, 2, 3})}),
         8000, 1, join({counted(10), silence(100), counted(10)})},
        // half a second at 4000 Hz before 16000 Hz samples is 8000 frames
        {"silence before the first samples takes their rate",
         file({block(3, cat({le(1999, 2), {c_4000Hz}})), newSoundData(16000, 16, 1, 4, pcm16({5}))}), 16000,
         1, join({silence(8000), {5}})},
        {"a repeat plays its blocks the count and once more",
         file({soundData(c_8000Hz, 0, pcm8(3)), block(6, le(2, 2)), block(2, pcm8(2)), block(7, {})}), 8000,
         1, join({counted(3), counted(2), counted(2), counted(2)})},
        {"repeats do not nest: an inner start is ignored and the first end closes the repeat",
         file({soundData(c_8000Hz, 0, pcm8(1, 10)), block(6, le(1, 2)), block(2, pcm8(1, 11)),
               block(6, le(5, 2)), block(2, pcm8(1, 12)), block(7, {}), block(2, pcm8(1, 13)), block(7, {})}),
         8000,
         1,
         {(10 - 128) * 256, (11 - 128) * 256, (12 - 128) * 256, (11 - 128) * 256, (12 - 128) * 256,
          (13 - 128) * 256}},
        {"a repeat for ever is heard once",
         file({soundData(c_8000Hz, 0, pcm8(3)), block(6, le(0xFFFF, 2)), block(2, pcm8(2)), block(7, {})}),
         8000, 1, join({counted(3), counted(2)})},
        {"a half frame at a block's end is dropped",
         file({newSoundData(8000, 16, 2, 4, cat({pcm16({1, 2, 3}), {9}}))}),
         8000,
         2,
         {1, 2}},
        {"a file cut short in its block plays what it holds",
         cat({header(), block(1, cat({{c_8000Hz, 0}, pcm8(4)}), 1000)}), 8000, 1, counted(4)},
        {"bytes after the sound that run past the end are not sound",
         cat({header(), soundData(c_8000Hz, 0, pcm8(4)), {1, 0xFF, 0xFF, 0x00, c_8000Hz, 0x05}}), 8000, 1,
         counted(4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VocSound_t sound;
        std::string error;
        // Fatal, because the checks below mean nothing without a sound; a failure here also ends
        // the loop, so later rows are not tried.
        ASSERT_TRUE(readVocSound(c.bytes.data(), c.bytes.size(), sound, error)) << error;
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        // Stereo samples are compared interleaved, left and right in turn.
        EXPECT_EQ(sound.samples, c.samples);
    }
}

TEST(VocSound, AFileItCannotReadIsRefusedWithTheReason)
{
    // The stored 0xFFFF means 65536 samples, and rate byte 0 means 1000000 / 256 = 3906 Hz, so one
    // block lasts almost 17 seconds. Repeated 65535 times it would run for about 305 hours, yet
    // ten minutes are passed within 36 rounds.
    const Bytes longSilence = block(3, cat({le(0xFFFF, 2), {0}}));
    Bytes manyMarkers;
    // Markers add no samples, so the limit on length cannot stop this file. 300 markers times
    // 65535 rounds make 19660500 blocks, above the limit of 16777216; 256 markers would make only
    // 16776960.
    for (int i = 0; i < 300; i++)
        manyMarkers = cat({manyMarkers, block(4, le(1, 2))});
    // Kept in a variable because the last row takes two iterators, which must come from the same
    // vector. Its 19 bytes end one short of the 20-byte signature.
    const Bytes head = header();
    // The two broken headers miss on either side: 0x400 points past the end of the file, and 4
    // points into the 26-byte header itself.
    struct Case
    {
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {file({soundData(c_8000Hz, 1, pcm8(8))}), "4-bit ADPCM samples are not supported (block type 1)"},
        {file({soundData(c_8000Hz, 2, pcm8(8))}), "2.6-bit ADPCM samples are not supported (block type 1)"},
        {file({soundData(c_8000Hz, 3, pcm8(8))}), "2-bit ADPCM samples are not supported (block type 1)"},
        {file({newSoundData(22050, 4, 1, 0x200, pcm8(8))}),
         "4-bit ADPCM of 16-bit samples are not supported (block type 9)"},
        {file({newSoundData(22050, 8, 1, 5, pcm8(8))}), "codec 5 samples are not supported (block type 9)"},
        {file({newSoundData(22050, 16, 1, 0, pcm8(8))}),
         "8-bit PCM samples of 16 bits are not supported (block type 9)"},
        {file({newSoundData(22050, 16, 3, 4, pcm16({1, 2, 3}))}), "3 channels are not supported"},
        {file({newSoundData(0, 16, 1, 4, pcm16({1}))}), "a sample rate of 0 Hz is not supported"},
        {file({soundData(c_8000Hz, 0, pcm8(2)), soundData(c_4000Hz, 0, pcm8(2))}),
         "the blocks differ in rate or channels (4000 Hz, 1 after 8000 Hz, 1)"},
        {file({block(2, pcm8(8))}), "sound data continues where no sound data came before"},
        {file({block(1, {c_8000Hz})}), "a block of type 1 is too short"},
        {file({}), "the file holds no sound data"},
        {file({block(3, cat({le(99, 2), {c_8000Hz}}))}), "the file holds no sound data"},
        {cat({header(0x400), soundData(c_8000Hz, 0, pcm8(2))}),
         "the header is broken (its first block lies outside the file)"},
        {cat({header(4), soundData(c_8000Hz, 0, pcm8(2))}),
         "the header is broken (its first block lies outside the file)"},
        // a few bytes that would hold hours of silence, or walk blocks for hours
        {file({soundData(0, 0, pcm8(1)), block(6, le(0xFFFE, 2)), longSilence, block(7, {})}),
         "the sound is longer than ten minutes or 64 MB of samples"},
        {file({soundData(0, 0, pcm8(1)), block(6, le(0xFFFE, 2)), manyMarkers, block(7, {})}),
         "the repeats run through more than 16777216 blocks"},
        {Bytes(head.begin(), head.begin() + 19), "not a VOC file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        VocSound_t sound;
        std::string error;
        // Not fatal, so the reason and the samples are still checked and the remaining rows still
        // run.
        EXPECT_FALSE(readVocSound(c.bytes.data(), c.bytes.size(), sound, error));
        EXPECT_EQ(error, c.reason);
        // Holds also where the fault comes after good data, as in the row whose second block
        // changes the rate: nothing of the first block may be left in the result.
        EXPECT_TRUE(sound.samples.empty());
    }
}

} // namespace
