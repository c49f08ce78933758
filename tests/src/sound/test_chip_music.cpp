// Chip music decoded through libgme: the voices as tracks, muting one voice
// changes only its part of the sound, and broken files are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chip_fixture.h"
#include "sound/mixer/chip_music.h"

namespace
{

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
