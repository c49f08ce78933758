// Our decoders of multi-track music (modules, MIDI, chip files) through the
// one interface the mixer uses: the real track counts, a mute that takes away
// exactly that track's sound, a restart for loops, and broken or crafted
// files refused with a reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chip_fixture.h"
#include "music_fixtures.h"
#include "sound/mixer/music_decoder.h"

namespace
{

constexpr int c_rate = 44100;

struct Kind
{
    const char* name;
    MusicDecoderKind kind;
    std::vector<uint8_t> file;
    int tracks;              // the count the decoder must give
    int probe;               // the track muted in the test
    std::vector<int> others; // the other tracks that sound
    bool exactRestart;       // a restart gives the very samples of the start
};

std::vector<Kind> kinds()
{
    return {
        {"module",
         MusicDecoderKind::Module,
         MusicFixture::fourChannelMod({true, true, true, true}),
         4,
         2,
         {0, 1, 3},
         true},
        {"midi", MusicDecoderKind::Midi, MusicFixture::midiNotes({0, 1, 2}, 2), 16, 1, {0, 2}, false},
        {"chip", MusicDecoderKind::Chip, ChipFixture::fourVoiceVgm(2), 4, 0, {1, 2, 3}, true},
    };
}

std::unique_ptr<MusicDecoder> open(const std::vector<uint8_t>& file)
{
    std::string error;
    auto d = openMusicDecoder(file.data(), file.size(), c_rate, std::string(), error);
    EXPECT_TRUE(d) << error;
    return d;
}

std::vector<int16_t> renderWith(const std::vector<uint8_t>& file, const std::vector<int>& muted,
                                size_t frames)
{
    auto d = open(file);
    if (!d)
        return {};
    for (int t : muted)
        EXPECT_TRUE(d->setTrackMute(t, true));
    std::vector<int16_t> out(frames * 2, 0);
    out.resize(d->render(out.data(), frames) * 2);
    return out;
}

} // namespace

TEST(MusicDecoders, TrackCountsAndOutOfRangeTracks)
{
    for (const Kind& k : kinds())
    {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(musicDecoderKind(k.file.data(), k.file.size()), k.kind);
        auto d = open(k.file);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->trackCount(), k.tracks);
        EXPECT_FALSE(d->setTrackMute(-1, true));
        EXPECT_FALSE(d->setTrackMute(d->trackCount(), true));
    }
}

// What muting a track takes away is that track alone: the full sound minus
// the sound without the track equals the track on its own, within 2 % of its
// loudness (the decoders mix linearly).
TEST(MusicDecoders, MutingATrackChangesThatTrackOnly)
{
    const size_t frames = c_rate / 2;
    for (const Kind& k : kinds())
    {
        SCOPED_TRACE(k.name);
        std::vector<int> allButProbe = k.others;
        std::vector<int> all = k.others;
        all.push_back(k.probe);
        const std::vector<int16_t> full = renderWith(k.file, {}, frames);
        const std::vector<int16_t> without = renderWith(k.file, {k.probe}, frames);
        const std::vector<int16_t> alone = renderWith(k.file, allButProbe, frames);
        const std::vector<int16_t> none = renderWith(k.file, all, frames);
        ASSERT_EQ(full.size(), frames * 2);
        ASSERT_EQ(without.size(), full.size());
        ASSERT_EQ(alone.size(), full.size());
        ASSERT_EQ(none.size(), full.size());
        long long worst = 0;
        long long loud = 0;
        for (size_t i = 0; i < full.size(); ++i)
        {
            const long long diff = static_cast<long long>(full[i]) - without[i] - alone[i] + none[i];
            worst = std::max(worst, diff < 0 ? -diff : diff);
            loud = std::max(loud, static_cast<long long>(alone[i] < 0 ? -alone[i] : alone[i]));
        }
        EXPECT_GT(loud, 300) << "the track sounds on its own";
        EXPECT_LT(worst, loud / 50) << "muting the track changed more than the track";
    }
}

TEST(MusicDecoders, ARestartPlaysTheSongFromItsStartWithItsMutes)
{
    for (const Kind& k : kinds())
    {
        SCOPED_TRACE(k.name);
        auto d = open(k.file);
        ASSERT_TRUE(d);
        d->setTrackMute(k.probe, true); // and a mute holds over the restart
        std::vector<int16_t> first(4096 * 2), again(4096 * 2), skip(c_rate * 2);
        ASSERT_EQ(d->render(first.data(), 4096), 4096u);
        d->render(skip.data(), c_rate);
        ASSERT_TRUE(d->restart());
        ASSERT_EQ(d->render(again.data(), 4096), 4096u);
        if (k.exactRestart)
            EXPECT_EQ(first, again);
        else // the notes of the pass before ring over
            EXPECT_NE(std::count(again.begin(), again.end(), int16_t(0)),
                      static_cast<std::ptrdiff_t>(again.size()));
    }
}

TEST(MusicDecoders, ASongEndsAndRendersNoMore)
{
    // a module of 8 rows lasts about a second, the MIDI file and the chip stream one
    const std::vector<std::vector<uint8_t>> files = {MusicFixture::fourChannelMod({true}, 8),
                                                     MusicFixture::midiNotes({0}, 1),
                                                     ChipFixture::fourVoiceVgm(1)};
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.size());
        auto d = open(file);
        ASSERT_TRUE(d);
        std::vector<int16_t> out(c_rate * 2);
        size_t total = 0;
        for (int i = 0; i < 4; ++i)
            total += d->render(out.data(), c_rate);
        EXPECT_GT(total, static_cast<size_t>(c_rate / 2));
        EXPECT_LT(total, static_cast<size_t>(c_rate * 3));
        EXPECT_EQ(d->render(out.data(), c_rate), 0u);
    }
}

// Broken and crafted files: refused with a reason, never a crash. The VGM and
// AY cases are inputs on which the chip library ends the process.
TEST(MusicDecoders, BrokenAndCraftedFilesAreRefused)
{
    auto bytes = [](std::initializer_list<int> b)
    {
        std::vector<uint8_t> v;
        for (int x : b)
            v.push_back(static_cast<uint8_t>(x));
        return v;
    };
    std::vector<uint8_t> mod = MusicFixture::fourChannelMod({true, true});
    std::vector<uint8_t> modCut(mod.begin(), mod.begin() + 1084 + 100);
    std::vector<uint8_t> midi = MusicFixture::midiNotes({0}, 1);
    std::vector<uint8_t> midiLong = midi;
    midiLong[21] = 0x7F; // the track's length runs past the end
    std::vector<uint8_t> midiNoTrack(midi.begin(), midi.begin() + 14);
    std::vector<uint8_t> midiNoTiming = midi;
    midiNoTiming[12] = midiNoTiming[13] = 0;
    std::vector<uint8_t> vgm = ChipFixture::fourVoiceVgm(1);
    std::vector<uint8_t> vgmFastClock = vgm;
    vgmFastClock[0x0F] = 0x01; // a 20 MHz sound generator
    std::vector<uint8_t> vgmNoEnd(vgm.begin(), vgm.end() - 1);
    std::vector<uint8_t> vgmFmWithoutClock = vgm;
    vgmFmWithoutClock.insert(vgmFmWithoutClock.begin() + 0x40, {0x52, 0x28, 0x00});
    std::vector<uint8_t> nsf(0x88, 0);
    std::memcpy(nsf.data(), "NESM\x1A", 5);
    nsf[6] = 1;
    nsf[0x6E] = 60; // the play routine 16 000 times a second
    std::vector<uint8_t> gbs(0x80, 0);
    std::memcpy(gbs.data(), "GBS\x01", 4);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"a module cut inside its patterns", modCut},
        {"a MIDI track longer than the file", midiLong},
        {"a MIDI file without a track", midiNoTrack},
        {"a MIDI file without timing", midiNoTiming},
        {"a VGM stream with a chip clock no chip has", vgmFastClock},
        {"a VGM stream without its end mark", vgmNoEnd},
        {"a VGM stream writing to a chip it has no clock for", vgmFmWithoutClock},
        {"a crafted VGM stream",
         bytes({0x56, 0x67, 0x6d, 0x20, 0x56, 0, 0,    0, 0x50, 1, 0, 0,    0x99, 0,    0,    0,   0,
                0x3c, 0,    0,    0,    9,    0, 0x10, 0, 0,    0, 0, 0,    0,    0,    0,    0,   0x0c,
                0,    0,    0,    0,    0,    0, 0,    0, 0,    0, 0, 0x50, 0x8e, 0,    0,    0,   0,
                0,    0x0c, 0,    0,    0,    0, 0,    0, 0,    0, 0, 0,    0,    0x50, 0x8e, 0x66})},
        {"an AY file pointing outside itself",
         bytes({'Z',  'X',  'A',  'Y',  'E',  'M',  'U',  'L',  0, 0x5a, 0x58, 0x41, 0x59, 0x45,
                0x4d, 0x55, 0x50, 0x4c, 0x41, 0x59, 0x45, 0x52, 0, 0,    0,    0,    0,    0})},
        {"an NSF file played faster than real ones", nsf},
        {"a GBS file", gbs},
        {"bytes of no format", bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'})},
    };
    for (const Case& c : cases)
    {
        std::string error;
        auto d = openMusicDecoder(c.file.data(), c.file.size(), c_rate, std::string(), error);
        if (d)
        {
            // a module cut short plays as far as it decodes
            std::vector<int16_t> out(4096 * 2);
            d->render(out.data(), 4096);
            EXPECT_EQ(std::string(c.what), "a module cut inside its patterns");
            continue;
        }
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(openMusicDecoder(nullptr, 0, c_rate, std::string(), error));
}

TEST(MusicDecoders, AChipFilesArgumentsChooseItsSong)
{
    const std::vector<uint8_t> vgm = ChipFixture::fourVoiceVgm(1);
    std::string error;
    EXPECT_TRUE(openMusicDecoder(vgm.data(), vgm.size(), c_rate, "0", error)) << error;
    EXPECT_TRUE(openMusicDecoder(vgm.data(), vgm.size(), c_rate, "sm=2;0", error)) << error;
    EXPECT_FALSE(openMusicDecoder(vgm.data(), vgm.size(), c_rate, "1", error)) << "a VGM stream has one song";
    EXPECT_FALSE(error.empty());
}
