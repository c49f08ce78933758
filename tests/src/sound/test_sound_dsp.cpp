/*
 * The echo and the reverb on raw buffers, and the switching of section
 * effects.
 */
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <random>

#include "sound/dsp/echo.h"
#include "sound/dsp/param_swap.h"
#include "sound/dsp/reverb.h"
#include "sound/dsp/sample_format.h"
#include "sound_fixture.h"

using namespace SoundTest;

namespace
{

// SDL sample format codes: the low byte is the sample width in bits, 0x0100 marks floating point,
// 0x1000 big-endian order and 0x8000 signed values. So 0x8010 goes with int16_t buffers and 0x8120
// with float ones on a little-endian machine.
const uint16_t c_formats[] = {0x0008, 0x8008, 0x0010, 0x1010, 0x8010, 0x9010, 0x8020, 0x9020, 0x8120, 0x9120};

// The place in the list is the register number, so the order of the values matters. A list shorter
// than the register set leaves the remaining registers as they were.
void setEcho(SpcEcho* e, std::initializer_list<int> regs)
{
    int i = 0;
    for (int v : regs)
        echoEffectSetReg(e, i++, v);
}

// The frame at which the echo of an impulse at frame 0 first comes back.
long firstRepeat(int rate)
{
    SpcEcho* e = echoEffectInit(rate, 0x8120, 2);
    // echo on, delay 6, no feedback, main volume 0 so only the echo path is
    // heard, echo volume 64, FIR: only the newest tap
    setEcho(e, {1, 6, 0, 0, 0, 64, 64, 0, 0, 0, 0, 0, 0, 0, 127});
    // Half a second is long enough for the 96 ms delay to come back inside one buffer, so the
    // effect needs to run only once.
    const long frames = rate / 2;
    std::vector<float> buf(static_cast<size_t>(frames * 2), 0.0f);
    buf[0] = buf[1] = 1.0f;
    // The length is in bytes, not samples or frames: four for each float. The -2 is SDL_mixer's
    // channel number for the final mixed output.
    spcEchoEffect(-2, buf.data(), static_cast<int>(buf.size() * 4), e);
    echoEffectFree(e);
    // Frame 0 holds the impulse itself, so the search starts at frame 1. It looks at the left
    // channel only, and -1 tells the caller that no repeat was found.
    for (long f = 1; f < frames; ++f)
    {
        if (std::fabs(buf[f * 2]) > 1e-4f)
            return f;
    }
    return -1;
}

TEST(SoundParamSwap, TheReaderAlwaysGetsTheNewestWholeBlock)
{
    // Both fields are given the same number in each published block, so a reader that got half of
    // one block and half of another would see them differ.
    struct Block
    {
        int a = 0, b = 0;
    };
    ParamSwap<Block> swap(Block{1, 1});
    EXPECT_EQ(swap.current().a, 1);
    swap.publish({2, 2});
    swap.publish({3, 3});
    EXPECT_TRUE(swap.hasFresh());
    EXPECT_EQ(swap.current().a, 3) << "an older block not yet read is skipped";
    EXPECT_FALSE(swap.hasFresh());
    EXPECT_EQ(swap.current().b, 3) << "no new block: the last one stays";
    // Here every publish is followed by a read, where the steps above let two blocks pile up
    // before one was taken.
    for (int i = 4; i < 20; ++i)
    {
        swap.publish({i, i});
        const Block& got = swap.current();
        EXPECT_EQ(got.a, i);
        EXPECT_EQ(got.b, i);
    }

    // a whole register set arrives at once
    SpcEcho* e = echoEffectInit(32000, 0x8120, 2);
    const int32_t regs[15] = {1, 6, 0, 0, 0, 64, 64, 0, 0, 0, 0, 0, 0, 0, 127};
    echoEffectSetRegs(e, regs);
    // 6400 stereo frames, a fifth of a second at 32000 Hz. The repeat expected at frame 3072 falls
    // well inside.
    std::vector<float> buf(32000 / 5 * 2, 0.0f);
    buf[0] = buf[1] = 1.0f;
    spcEchoEffect(-2, buf.data(), static_cast<int>(buf.size() * 4), e);
    echoEffectFree(e);
    EXPECT_EQ(buf[1], 0.0f) << "main volume 0";
    // 0.096 s * 32000 = 3072 frames; times 2 gives the index of that frame's left sample in the
    // interleaved buffer.
    EXPECT_GT(std::fabs(buf[3072 * 2]), 1e-4f);
}

TEST(SoundEcho, AnImpulseComesBackAfterTheDelay)
{
    // delay 6 is 96 ms at any rate (the ring rounds to a whole frame)
    EXPECT_NEAR(firstRepeat(44100), 0.096 * 44100, 1.0);
    EXPECT_NEAR(firstRepeat(48000), 0.096 * 48000, 1.0);
    // 0.096 * 32000 is a whole number of frames, so this rate can be checked exactly. At 44100 the
    // product is 4233.6, hence the tolerance of one frame above.
    EXPECT_EQ(firstRepeat(32000), 3072);
}

TEST(SoundEcho, SilentTapsLeaveOnlyTheMainVolumeAndBadSetupsPassThrough)
{
    SpcEcho* e = echoEffectInit(44100, 0x8010, 2);
    // Registers 3 and 4 are the left and right main volumes. With the eight taps at the end all 0,
    // 64 should halve the left channel to 5000 and 32 should quarter the right one to -2500.
    setEcho(e, {1, 4, 60, 64, 32, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<int16_t> buf(2000);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<int16_t>((i % 2 ? -1 : 1) * 10000);
    spcEchoEffect(-2, buf.data(), static_cast<int>(buf.size() * 2), e);
    echoEffectFree(e);
    // out = in * 128 * volume / 16384
    EXPECT_NEAR(buf[100], 10000 * 64 / 128.0, 2.0);
    EXPECT_NEAR(buf[101], -10000 * 32 / 128.0, 2.0);

    // Each row spoils one value and keeps the other two usable: the format, then the rate, then
    // the channel count.
    struct Bad
    {
        int rate;
        uint16_t format;
        int channels;
    } bad[] = {{44100, 0x1234, 2}, {2000, 0x8010, 2}, {44100, 0x8010, 11}};
    for (const auto& b : bad)
    {
        // A refused setup still hands back a state that has to be freed. Processing with it must
        // leave every byte of the buffer alone.
        SpcEcho* x = echoEffectInit(b.rate, b.format, b.channels);
        EXPECT_FALSE(echoEffectActive(x));
        std::vector<uint8_t> data(4096, 0x55), copy = data;
        spcEchoEffect(-2, data.data(), static_cast<int>(data.size()), x);
        EXPECT_EQ(data, copy);
        echoEffectFree(x);
    }
    spcEchoEffect(-2, nullptr, 0, nullptr); // a null state is ignored
}

TEST(SoundReverb, FullScaleNoiseStaysInRangeInEveryFormat)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (uint16_t fmt : c_formats)
    {
        const SampleCodec_t codec = sampleCodecFor(fmt);
        ASSERT_GT(codec.bytes, 0);
        FxReverb* r = reverbEffectInit(44100, fmt, 2);
        ASSERT_TRUE(reverbEffectActive(r));
        SoundFXReverb loud;
        loud.roomSize = 1.0f;
        loud.wetLevel = 1.0f;
        loud.dryLevel = 1.0f;
        reverbUpdateSetup(r, loud);
        const int frames = 4096;
        std::vector<uint8_t> buf(static_cast<size_t>(frames * 2 * codec.bytes));
        std::uniform_int_distribution<int> coin(0, 1);
        // The range checks alone would also pass on a silent buffer; this flag makes sure the
        // output really got to the limit.
        bool sawEnd = false;
        // The buffer is refilled on each pass but the reverb state is kept, so its tail builds up
        // over 8 * 4096 frames, about 0.74 s.
        for (int pass = 0; pass < 8; ++pass)
        {
            for (int i = 0; i < frames * 2; ++i)
                codec.write(buf.data() + i * codec.bytes, coin(rng) ? 1.0f : -1.0f);
            reverbEffect(-2, buf.data(), static_cast<int>(buf.size()), r);
            for (int i = 0; i < frames * 2; ++i)
            {
                const float v = codec.read(buf.data() + i * codec.bytes);
                const bool isFloat = (fmt & 0x0100) != 0;
                // Floating-point output may go beyond 1, so it is only required to be finite. For
                // integers the margin of 0.01 leaves room for one 8-bit step, 1/127 or about
                // 0.0079.
                if (!isFloat)
                {
                    // clamped, never wrapped round to the other end
                    EXPECT_GE(v, -1.01f) << std::hex << fmt;
                    EXPECT_LE(v, 1.01f) << std::hex << fmt;
                }
                EXPECT_TRUE(std::isfinite(v));
                sawEnd |= std::fabs(v) > 0.99f;
            }
        }
        EXPECT_TRUE(sawEnd) << "loud noise reaches full scale in format " << std::hex << fmt;
        reverbEffectFree(r);
    }
}

TEST(SoundReverb, FormatsRoundTripAndADrySetupChangesNothing)
{
    const float values[] = {0.0f, 0.5f, -0.5f, 0.25f, -0.75f, 0.9f};
    for (uint16_t fmt : c_formats)
    {
        const SampleCodec_t codec = sampleCodecFor(fmt);
        std::vector<uint8_t> buf(static_cast<size_t>(codec.bytes) * 6 * 40);
        for (int i = 0; i < 6 * 40; ++i)
            codec.write(buf.data() + i * codec.bytes, values[i % 6]);
        // The reverb's output is compared with this copy rather than with the ideal values, so the
        // rounding of the first write does not count against it.
        const std::vector<uint8_t> before = buf;
        for (int i = 0; i < 6 * 40; ++i)
        {
            // The size of one quantisation step: 1/127 for one byte, 1/32767 for two. Floats have
            // no such step and get only the small constant tolerance below.
            const float step =
                fmt & 0x0100 ? 0.0f : static_cast<float>(1.0 / (std::ldexp(1.0, 8 * codec.bytes - 1) - 1.0));
            EXPECT_NEAR(codec.read(buf.data() + i * codec.bytes), values[i % 6], step * 1.01f + 1e-6f)
                << std::hex << fmt;
        }

        // dry 0.5 (×2 = unity), no wet signal: the processing is a round trip
        FxReverb* r = reverbEffectInit(48000, fmt, 2);
        SoundFXReverb dry;
        dry.wetLevel = 0.0f;
        dry.dryLevel = 0.5f;
        reverbUpdateSetup(r, dry);
        reverbEffect(-2, buf.data(), static_cast<int>(buf.size()), r);
        reverbEffectFree(r);
        for (size_t i = 0; i < buf.size(); i += codec.bytes)
        {
            const float a = codec.read(before.data() + i), b = codec.read(buf.data() + i);
            // One 8-bit step is 1/127, about 0.00787, so single-byte formats may be off by one
            // step. The wider formats must agree within 0.0001, roughly three 16-bit steps.
            EXPECT_NEAR(a, b, codec.bytes == 1 ? 0.0079f : 1e-4f) << std::hex << fmt;
        }
    }
}

TEST(SoundReverb, MonoAveragesAVirtualPairAndFreezeKeepsTheTail)
{
    FxReverb* r = reverbEffectInit(44100, 0x8120, 1);
    ASSERT_TRUE(reverbEffectActive(r));
    std::vector<float> buf(8192, 0.0f);
    buf[0] = 1.0f;
    reverbEffect(-2, buf.data(), static_cast<int>(buf.size() * 4), r);
    double tail = 0.0;
    // The first 2000 samples are skipped so that the impulse itself, at sample 0, cannot pass for
    // a reverb tail.
    for (size_t i = 2000; i < buf.size(); ++i)
        tail += std::fabs(buf[i]);
    EXPECT_GT(tail, 0.0) << "the reverb answers the impulse";

    SoundFXReverb freeze;
    freeze.mode = 1.0f;
    // The freeze is set only after the impulse has gone through, so there is a tail in the state
    // to hold.
    reverbUpdateSetup(r, freeze);
    for (int pass = 0; pass < 20; ++pass)
    {
        // The input is cleared before each pass, otherwise the reverb would be fed its own output.
        // The sum below therefore covers the last pass only, more than three seconds after the
        // impulse.
        std::fill(buf.begin(), buf.end(), 0.0f);
        reverbEffect(-2, buf.data(), static_cast<int>(buf.size() * 4), r);
    }
    double frozen = 0.0;
    for (float v : buf)
        frozen += std::fabs(v);
    EXPECT_GT(frozen, tail * 0.1) << "a frozen reverb keeps ringing without input";
    reverbEffectFree(r);

    FxReverb* wide = reverbEffectInit(44100, 0x8120, 12);
    EXPECT_FALSE(reverbEffectActive(wide));
    reverbEffectFree(wide);
}

// Section switching through the sound tables' effects, on the recording mixer.
class SoundSections : public SoundFixture
{
protected:
    // The base set-up must come first because it installs the recording mixer that open() then
    // uses. Sections 1 to 3 each get a different kind of effect; register 1 of the echo is its
    // delay.
    void SetUp() override
    {
        SoundFixture::SetUp();
        open();
        s_sectionEffect[0] = SectionEffect_t();
        s_sectionEffect[1].fx = SoundFx_Echo;
        s_sectionEffect[1].echo.reg[1] = 6;
        s_sectionEffect[2].fx = SoundFx_Reverb;
        s_sectionEffect[3].fx = SoundFx_None;
        s_sectionEffect[3].spcEchoOff = true;
    }
    // The effects are taken off while the recording mixer is still installed, since the base class
    // puts the old one back. The section table is global and has to be emptied for the tests that
    // follow.
    void TearDown() override
    {
        Audio::ResetSoundFX();
        for (auto& e : s_sectionEffect)
            e = SectionEffect_t();
        SoundFixture::TearDown();
    }
};

TEST_F(SoundSections, EachSectionGetsItsEffect)
{
    UpdateSoundFX(1);
    EXPECT_TRUE(soundFxEchoActive());
    ASSERT_EQ(rec.effects.size(), 1u);
    // Kept to tell an update in place from a new echo: an unchanged argument means that the
    // registered effect still has the same state.
    void* firstEcho = rec.effects[0].arg;

    UpdateSoundFX(1); // the same kind again: only the registers change
    EXPECT_EQ(rec.effects.size(), 1u);
    EXPECT_EQ(rec.effects[0].arg, firstEcho);

    UpdateSoundFX(2);
    EXPECT_FALSE(soundFxEchoActive()) << "the echo goes before the reverb starts";
    EXPECT_TRUE(soundFxReverbActive());
    ASSERT_EQ(rec.effects.size(), 1u);

    UpdateSoundFX(3);
    EXPECT_TRUE(rec.effects.empty());
    EXPECT_TRUE(s_musicDisableSpcEcho);

    // Section 1 has an echo in the table, yet none may start now. The call must also clear the
    // flag that section 3 left set.
    g_config.sfx_audio_fx.value = false;
    UpdateSoundFX(1);
    EXPECT_TRUE(rec.effects.empty()) << "effects switched off";
    EXPECT_FALSE(s_musicDisableSpcEcho);
    g_config.sfx_audio_fx.value = true;

    // Brings the echo back first, so that the ignored switch to the reverb on the world map can be
    // seen.
    UpdateSoundFX(1);
    LevelSelect = true;
    UpdateSoundFX(2);
    EXPECT_TRUE(soundFxEchoActive()) << "the world map leaves the effect alone";
    LevelSelect = false;

    // the registered effect processes the output buffers
    std::vector<float> buf(1024, 0.5f);
    rec.runEffects(buf.data(), static_cast<int>(buf.size() * 4));
    EXPECT_NE(buf[0], 0.5f);

    Audio::ResetSoundFX();
    EXPECT_TRUE(rec.effects.empty());
    UpdateSoundFX(-1); // a bad section is ignored
    UpdateSoundFX(201);
}

// Script sounds: loaded once per path, recorded per channel, paused by the
// game and by their section.
TEST_F(SoundSections, ScriptSoundsByPath)
{
    const std::string ep = tmp.mkdirs("episode") + "/";
    g_dirEpisode.setCurDir(ep);
    writeWav(ep + "a.wav", 0.1);
    numPlayers = 1;
    Player[1].Section = 0;

    // Three plays of one file land on channels 0, 1 and 2: a plain one, one that pauses with the
    // game, and one tied to section 4 while the only player is in section 0.
    PlayExtSound(ep + "a.wav");
    PlayExtSound(ep + "a.wav", 0, 128, true);
    PlayExtSound(ep + "a.wav", 0, 128, false, 4);
    EXPECT_EQ(rec.callsOf("loadWAV").size(), 1u);
    EXPECT_EQ(soundExtPlayingCount(), 3u);
    EXPECT_TRUE(rec.channels[2].paused) << "no player is in section 4";

    // Only the play started with the pause argument set stops; the plain one on channel 0 goes on.
    SuspendExtSound(true);
    EXPECT_FALSE(rec.channels[0].paused);
    EXPECT_TRUE(rec.channels[1].paused);
    SuspendExtSound(false);
    Player[1].Section = 4;
    Audio::UpdateAudioSection(4);
    EXPECT_FALSE(rec.channels[2].paused);

    // a sound that ends by itself leaves the table; a newer play on the same
    // channel is not touched by the older play's notice
    rec.finishChannel(0);
    // This play takes the freed channel 0 before UpdateSound handles the end of the old one. Three
    // plays less the ended one plus this one is 3; a notice applied to the wrong play would give
    // 2.
    PlayExtSound(ep + "a.wav");
    UpdateSound();
    EXPECT_EQ(soundExtPlayingCount(), 3u);

    // Stopping goes by path, so one call ends all three plays.
    StopExtSound(ep + "a.wav");
    EXPECT_EQ(soundExtPlayingCount(), 0u);

    // outside the episode, or with the sound volume at 0: nothing
    writeWav(tmp.path() + "/outside.wav", 0.1);
    // Forgets the earlier load and plays of a.wav, so that the empty lists checked below speak
    // only for the refused requests.
    rec.clearCalls();
    PlayExtSound(tmp.path() + "/outside.wav");
    // This path begins with the episode folder but leads out of it, so comparing the start of the
    // text would not be enough.
    PlayExtSound(ep + "../outside.wav");
    // nor through a link out of it; a link inside it plays
    ASSERT_EQ(::symlink((tmp.path() + "/outside.wav").c_str(), (ep + "out.wav").c_str()), 0);
    ASSERT_EQ(::symlink("a.wav", (ep + "in.wav").c_str()), 0);
    PlayExtSound(ep + "out.wav");
    g_config.audio_sfx_volume.value = 0;
    // The file is already loaded, so for this request the missing "play" line is what shows the
    // refusal.
    PlayExtSound(ep + "a.wav");
    g_config.audio_sfx_volume.value = 100;
    EXPECT_TRUE(rec.callsOf("loadWAV").empty());
    EXPECT_TRUE(rec.callsOf("play").empty());
    PlayExtSound(ep + "in.wav");
    // The link has a path of its own and is loaded separately, although a.wav, which it points to,
    // is already in memory.
    EXPECT_EQ(rec.callsOf("loadWAV").size(), 1u);

    UnloadExtSounds();
    EXPECT_EQ(soundExtLoadedCount(), 0u);
}

} // namespace
