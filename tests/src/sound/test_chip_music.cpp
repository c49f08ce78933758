// Chip music decoded through libgme: the voices as tracks, muting one voice
// changes only its part of the sound, and broken files are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chip_fixture.h"
#include "sound/mixer/chip_music.h"

namespace
{

void put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (size_t i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// A version 1.00 stream with clocks for the three frequency-modulation chips
// (that version's one clock, and the later fields a crafted file fills in),
// its commands, a wait and the end mark.
std::vector<uint8_t> oldFmVgm(const std::vector<uint8_t>& commands)
{
    std::vector<uint8_t> v(0x40, 0);
    std::memcpy(v.data(), "Vgm ", 4);
    put32(v, 0x08, 0x100);
    put32(v, 0x10, 3579545); // YM2413
    put32(v, 0x18, 44100);
    put32(v, 0x2C, 7670453); // YM2612
    put32(v, 0x30, 3579545); // YM2151
    for (uint8_t b : commands)
        v.push_back(b);
    for (uint8_t b : {0x61, 0x44, 0xAC, 0x66}) // wait a second, end
        v.push_back(b);
    put32(v, 0x04, static_cast<uint32_t>(v.size() - 4));
    return v;
}

std::vector<int16_t> renderAll(ChipMusicStream& s, size_t frames)
{
    std::vector<int16_t> out(frames * 2, 0);
    out.resize(s.render(out.data(), frames) * 2);
    return out;
}

std::vector<int16_t> renderWith(const std::vector<uint8_t>& file, const std::vector<int>& muted,
                                size_t frames)
{
    std::string error;
    auto s = ChipMusicStream::open(file.data(), file.size(), 44100, 0, error);
    EXPECT_TRUE(s) << error;
    if (!s)
        return {};
    for (int t : muted)
        EXPECT_TRUE(s->setTrackMute(t, true));
    return renderAll(*s, frames);
}

} // namespace

TEST(ChipMusic, VoicesAreTracksAndMuteOnTheirOwn)
{
    const std::vector<uint8_t> file = ChipFixture::fourVoiceVgm(2);
    ASSERT_TRUE(ChipMusicStream::isChipMusic(file.data(), file.size()));
    std::string error;
    auto s = ChipMusicStream::open(file.data(), file.size(), 44100, 0, error);
    ASSERT_TRUE(s) << error;
    EXPECT_GE(s->trackCount(), 4);

    // a track outside the count is ignored
    EXPECT_FALSE(s->setTrackMute(-1, true));
    EXPECT_FALSE(s->setTrackMute(s->trackCount(), true));

    const size_t frames = 22050;
    const std::vector<int16_t> all = renderWith(file, {}, frames);
    const std::vector<int16_t> noFirst = renderWith(file, {0}, frames);
    const std::vector<int16_t> onlyFirst = renderWith(file, {1, 2, 3}, frames);
    const std::vector<int16_t> none = renderWith(file, {0, 1, 2, 3}, frames);
    ASSERT_EQ(all.size(), frames * 2);
    EXPECT_NE(all, noFirst);
    EXPECT_NE(onlyFirst, none);

    // the voices add up: what muting voice 0 takes away is voice 0 alone
    long long worst = 0;
    long long loud = 0;
    for (size_t i = 0; i < all.size(); ++i)
    {
        const long long diff = static_cast<long long>(all[i]) - noFirst[i] - onlyFirst[i] + none[i];
        worst = std::max(worst, diff < 0 ? -diff : diff);
        loud = std::max(loud, static_cast<long long>(onlyFirst[i] < 0 ? -onlyFirst[i] : onlyFirst[i]));
    }
    EXPECT_GT(loud, 500);
    EXPECT_LT(worst, loud / 50) << "muting voice 0 changed more than voice 0";
}

TEST(ChipMusic, ASongEndsAndBrokenFilesAreRefused)
{
    const std::vector<uint8_t> file = ChipFixture::fourVoiceVgm(1);
    std::string error;
    auto s = ChipMusicStream::open(file.data(), file.size(), 44100, 0, error);
    ASSERT_TRUE(s) << error;
    std::vector<int16_t> out(44100 * 2 * 3);
    const size_t got = s->render(out.data(), 44100 * 3);
    EXPECT_LT(got, 44100u * 3);
    EXPECT_TRUE(s->ended());

    EXPECT_FALSE(ChipMusicStream::open(file.data(), file.size(), 44100, 1, error));
    EXPECT_FALSE(error.empty());

    const std::string text = "OggS not a chip file";
    EXPECT_FALSE(ChipMusicStream::isChipMusic(text.data(), text.size()));
    EXPECT_FALSE(ChipMusicStream::open(text.data(), text.size(), 44100, 0, error));
    EXPECT_FALSE(error.empty());

    // cut short at every length: refused or played as far as it decodes, never a crash
    for (size_t n = 0; n < file.size(); n += 7)
    {
        auto cut = ChipMusicStream::open(file.data(), n, 44100, 0, error);
        if (cut)
        {
            std::vector<int16_t> buf(4096 * 2);
            cut->render(buf.data(), 4096);
        }
    }
    EXPECT_FALSE(ChipMusicStream::open(nullptr, 0, 44100, 0, error));
}

TEST(ChipMusic, OldStreamsWriteOnlyToTheFmChipTheLibraryPicks)
{
    // before version 1.10 the library takes the chip from the first write to
    // one; a first write to the YM2151, which it does not play, leaves it no
    // chip, and a later write to another one ended the process inside it
    const std::vector<uint8_t> ym2413 = {0x51, 0x20, 0x10}, ym2612 = {0x52, 0x28, 0x00},
                               ym2612b = {0x53, 0x54, 0x7A}, ym2151 = {0x54, 0x08, 0x00};
    const auto cat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b)
    {
        for (uint8_t x : b)
            a.push_back(x);
        return a;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> commands;
        const char* refusal; // a word of the reason, none where it plays
    } cases[] = {
        // this build of the library has no YM2413 and says so
        {"YM2413 first, then the YM2612", cat(ym2413, ym2612), "YM2413"},
        {"YM2612 first, then the YM2413", cat(ym2612, ym2413), nullptr},
        {"the YM2151 after the YM2612", cat(ym2612b, ym2151), nullptr},
        {"the YM2151 alone", ym2151, nullptr},
        {"YM2151 first, then the YM2612", cat(ym2151, ym2612), "YM2151"},
        {"YM2151 first, then the YM2612's second port", cat(ym2151, ym2612b), "YM2151"},
        {"YM2151 first, then the YM2413", cat(ym2151, ym2413), "YM2151"},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> file = oldFmVgm(c.commands);
        std::string error;
        auto s = ChipMusicStream::open(file.data(), file.size(), 44100, 0, error);
        EXPECT_EQ(static_cast<bool>(s), c.refusal == nullptr) << c.what << ": " << error;
        if (s)
        {
            std::vector<int16_t> out(4096 * 2);
            EXPECT_GT(s->render(out.data(), 4096), 0u) << c.what;
        }
        else
        {
            EXPECT_NE(error.find(c.refusal ? c.refusal : "?"), std::string::npos) << c.what << ": " << error;
        }
    }

    // a later version gives each chip its own clock: the same stream plays
    std::vector<uint8_t> file = oldFmVgm(cat(ym2151, ym2612));
    put32(file, 0x08, 0x110);
    std::string error;
    EXPECT_TRUE(ChipMusicStream::open(file.data(), file.size(), 44100, 0, error)) << error;
}
