/*
 * The mount's groove track through the real mixer: a section's module whose
 * groove channel alone holds a note, played by the sound code on SDL's disk
 * driver. The groove sounds while a player rides the mount creature with
 * "sfx-pet-beat" on, and is silent when the setting is off or nobody rides.
 */
#include <SDL2/SDL.h>
#include <chrono>
#include <cstdio>
#include <thread>

#include "music_fixtures.h"
#include "sound/mixer/mixer_sdl.h"
#include "sound_fixture.h"

using namespace SoundTest;

namespace
{

class SoundGroove : public SoundFixture
{
protected:
    std::string out;

    void SetUp() override
    {
        SoundFixture::SetUp();
        out = tmp.path() + "/out.raw";
        tmp.setEnv("SDL_AUDIODRIVER", "disk");
        tmp.setEnv("SDL_DISKAUDIOFILE", out);
        // a few times faster than real time, so the output stays small
        tmp.setEnv("SDL_DISKAUDIODELAY", "2");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        setMixer(&sdlMixer());
        g_config.audio_sample_rate.value = 44100;
        g_config.audio_format.value = 0x8010;
        g_config.audio_channels.value = 2;
        g_config.audio_buffer_size.value = 512;
        writeText(packFile("sounds.ini"), "");
        writeText(packFile("music.ini"), "[music-main]\nlevel-custom-music-id=24\n");
        open();
        InitSound();
        const std::string level = tmp.mkdirs("episode") + "/";
        const std::vector<uint8_t> mod = MusicFixture::fourChannelMod({false, false, true, false});
        std::FILE* f = std::fopen((level + "groove.mod").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(mod.data(), 1, mod.size(), f);
        std::fclose(f);
        FileNamePath = level;
        FileName = "lvl";
        bgMusic[0] = 24;
        CustomMusic[0] = "groove.mod|sm=2";
        VornSwitchTime = VornSwitchStop = 0;
        numPlayers = 1;
        Player[1].Mount = 0;
        g_config.sfx_pet_beat.value = true;
    }

    void TearDown() override
    {
        SoundFixture::TearDown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    long bytesNow() const
    {
        std::FILE* f = std::fopen(out.c_str(), "rb");
        if (!f)
            return 0;
        std::fseek(f, 0, SEEK_END);
        const long n = std::ftell(f);
        std::fclose(f);
        return n;
    }

    // The loudest sample of a quarter second of output that is mixed after
    // now (a tenth of a second later, so the change has passed the device's
    // buffers). This waits for output, not for time.
    int loudestFromNow()
    {
        const long from = (bytesNow() & ~3L) + 4410 * 4;
        const long to = from + 44100L;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (bytesNow() < to && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        std::vector<int16_t> window(static_cast<size_t>(to - from) / 2);
        std::FILE* f = std::fopen(out.c_str(), "rb");
        if (!f)
            return -1;
        const bool read = std::fseek(f, from, SEEK_SET) == 0 &&
                          std::fread(window.data(), 2, window.size(), f) == window.size();
        std::fclose(f);
        if (!read)
            return -1;
        int loudest = 0;
        for (int16_t s : window)
            loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        return loudest;
    }
};

TEST_F(SoundGroove, TheGrooveTrackFollowsTheMount)
{
    Audio::StartMusic(0);
    ASSERT_NE(g_curMusic, nullptr) << g_mixer->getError();
    EXPECT_EQ(g_mixer->getMusicTracks(g_curMusic), 4);
    EXPECT_EQ(loudestFromNow(), 0) << "nobody rides: the groove is muted";

    Player[1].Mount = 3;
    Audio::UpdateSkelbMusic();
    EXPECT_GT(loudestFromNow(), 1000) << "a rider unmutes the groove";

    g_config.sfx_pet_beat.value = false;
    Audio::UpdateSkelbMusic();
    EXPECT_EQ(loudestFromNow(), 0) << "the setting off mutes it";

    g_config.sfx_pet_beat.value = true;
    Audio::UpdateSkelbMusic();
    EXPECT_GT(loudestFromNow(), 1000);
    Player[1].Mount = 0;
    Audio::UpdateSkelbMusic();
    EXPECT_EQ(loudestFromNow(), 0) << "dismounted: muted again";
}

} // namespace
