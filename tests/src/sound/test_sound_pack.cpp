/*
 * The default asset pack through the real mixer (SDL's dummy driver): every
 * sound and music entry it declares loads, and a level's music and sounds
 * start.
 */
#include "IniProcessing/ini_processing.h"
#include "sound/mixer/mixer_sdl.h"
#include "sound_fixture.h"

using namespace SoundTest;

namespace
{

class SoundPack : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        setMixer(nullptr); // the SDL_mixer layer
        AppPath = std::string(VELTRANE_PACK_DIR) + "/";
        FileNamePath = AppPath;
        InitSondrel();
        ASSERT_TRUE(g_mixerLoaded);
        EndSfxThread();
        InitSound();
    }
};

TEST_F(SoundPack, EverySoundAndMusicEntryOfThePackLoads)
{
    IniProcessing ini(AppPath + "sounds.ini");
    ASSERT_TRUE(ini.isOpened());
    unsigned total = 0;
    ini.beginGroup("sound-main");
    ini.read("total", total, 0u);
    ini.endGroup();
    ASSERT_GT(total, 0u);
    EXPECT_EQ(g_totalSounds, total);
    for (unsigned n = 1; n <= total; ++n)
    {
        std::string file;
        ini.beginGroup("sound-" + std::to_string(n));
        ini.read("file", file, std::string());
        ini.endGroup();
        if (file.empty())
            continue;
        ASSERT_EQ(sound.count(static_cast<int>(n)), 1u) << "sound " << n << " (" << file << ")";
        EXPECT_TRUE(sound[n].chunk || sound[n].music) << "sound " << n;
    }

    ASSERT_FALSE(music.empty());
    for (const auto& kv : music)
    {
        MixerMusic_t* m = g_mixer->loadMUS(kv.second.path);
        EXPECT_NE(m, nullptr) << kv.first << ": " << g_mixer->getError();
        g_mixer->freeMusic(m);
    }
}

TEST_F(SoundPack, ALevelSectionPlaysItsMusicAndSoundsStart)
{
    bgMusic[0] = 1;
    Audio::StartMusic(0);
    ASSERT_NE(g_curMusic, nullptr);
    EXPECT_TRUE(g_mixer->playingMusicStream(g_curMusic));
    const auto plays = []
    {
        uint32_t n = 0;
        for (int c = 0; c < c_mixerChannels; ++c)
            n += g_mixer->playNumber(c);
        return n;
    };
    const uint32_t before = plays();
    Audio::PlaySound(1);
    Audio::PlaySound(2);
    EXPECT_EQ(plays(), before + 2) << "both sounds started on a channel";
    StopAllSounds();
    Audio::StopMusic();
}

} // namespace
