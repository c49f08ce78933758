/*
 * The default asset pack through the real mixer (SDL's dummy driver): every
 * sound and music entry it declares loads, and a level's music and sounds
 * start.
 */
#include "IniProcessing/ini_processing.h"
#include "sound/mixer/mixer_sdl.h"
#include "sound/mixer/music_decoder.h"
#include "sound_fixture.h"

using namespace SoundTest;

namespace
{

// Runs against real files and real decoding, so a failure here can come from the pack's contents
// as well as from the code.
class SoundPack : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // This replaces the recording mixer and has to come before InitSondrel, which opens the
        // device through whichever mixer is set.
        setMixer(nullptr); // the SDL_mixer layer
        AppPath = std::string(VELTRANE_PACK_DIR) + "/";
        FileNamePath = AppPath;
        InitSondrel();
        ASSERT_TRUE(g_mixerLoaded);
        // The tests read channel counters straight after PlaySound, so no worker thread may stand
        // between the request and the start.
        EndSfxThread();
        InitSound();
    }
};

TEST_F(SoundPack, EverySoundAndMusicEntryOfThePackLoads)
{
    // The test reads the ini on its own, so the loader's table is compared with what the file
    // declares and not with itself. The totals agree as long as the pack stays within the loader's
    // limit of 200 sounds.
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
        // The count comes before sound[n], because indexing a map adds an empty entry for a
        // missing key and would hide the failed load.
        ASSERT_EQ(sound.count(static_cast<int>(n)), 1u) << "sound " << n << " (" << file << ")";
        EXPECT_TRUE(sound[n].chunk || sound[n].music) << "sound " << n;
    }

    ASSERT_FALSE(music.empty());
    for (const auto& kv : music)
    {
        // The path may still carry arguments after a bar, and loadMUS takes it in that form. Each
        // stream is freed within its turn of the loop, so they do not pile up.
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
    // Sums the start counters of the mixer's channels. A start raises the sum by one whichever
    // channel it lands on, so the test need not know how channels are picked.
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

// The groove level's sections play the pack's module, MIDI file and chip
// stream through our decoders; the first two name their drum track as the
// groove, and that track sounds.
TEST_F(SoundPack, TheGrooveLevelPlaysItsMultiTrackMusic)
{
    const std::string folder = AppPath + "levels/";
    std::ifstream level(folder + "groove-meadow.lvlx");
    ASSERT_TRUE(level.good());
    std::vector<std::string> files;
    for (std::string line; std::getline(level, line);)
    {
        const size_t at = line.find("MF:\"");
        // Section lines start with SC: and hold the music name in quotes after MF:. With the match
        // at 10 the name starts at 14, and a closing quote at 19 gives 19 - 10 - 4 = 5 characters,
        // as in a.mid.
        if (line.rfind("SC:", 0) == 0 && at != std::string::npos)
            files.push_back(line.substr(at + 4, line.find('"', at + 4) - at - 4));
    }
    // The count must be exact before the loop, which indexes the three expected rows by file
    // number.
    ASSERT_EQ(files.size(), 3u);

    struct Expect
    {
        int tracks;
        int groove;
    } expect[] = {{4, 3}, {16, 9}, {4, -1}};
    FileNamePath = folder;
    FileName = "groove-meadow";
    for (size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(files[i]);
        bgMusic[i] = 24;
        CustomMusic[i] = files[i];
        Audio::StartMusic(static_cast<int>(i));
        ASSERT_NE(g_curMusic, nullptr) << g_mixer->getError();
        EXPECT_TRUE(g_mixer->playingMusicStream(g_curMusic));
        EXPECT_EQ(g_mixer->getMusicTracks(g_curMusic), expect[i].tracks);
        int groove = -1;
        processPathArgs(files[i], folder, folder, &groove);
        EXPECT_EQ(groove, expect[i].groove);
        if (groove < 0)
            continue;

        const std::string bytes = TestSupport::TempDir::read(folder + mixerSplitPathArgs(files[i]).path);
        // A new decoder for each call makes both renders start at the beginning of the piece, so a
        // difference can come from the mute alone and not from the position.
        const auto render = [&](bool muteGroove)
        {
            std::string error;
            auto d = openMusicDecoder(bytes.data(), bytes.size(), 44100, std::string(), error);
            EXPECT_TRUE(d) << error;
            // Two seconds of stereo: 88200 frames, or 176400 samples. The groove must sound within
            // that time, or the two buffers would be equal and the test would fail.
            std::vector<int16_t> out(44100 * 2 * 2);
            if (d)
            {
                d->setTrackMute(groove, muteGroove);
                d->render(out.data(), 44100 * 2);
            }
            return out;
        };
        EXPECT_NE(render(false), render(true)) << "the groove track sounds";
    }
    Audio::StopMusic();
}

} // namespace
