/*
 * The sound and music tables: what the asset pack declares, how files are
 * found and loaded, and what an episode or level folder replaces and gives
 * back.
 */
#include "sound_fixture.h"

#include <algorithm>
#include <vector>

#include <unistd.h>

#include "gameplay/host.h"
#include "support/recording_backends.h"

using namespace SoundTest;

namespace
{

class SoundTables : public SoundFixture
{
protected:
    // An empty text still creates the file. That differs from a missing ini: absent keys then read
    // as 0, while without the file the built-in ids are used.
    void writePack(const std::string& soundsIni, const std::string& musicIni)
    {
        writeText(packFile("sounds.ini"), soundsIni);
        writeText(packFile("music.ini"), musicIni);
    }
};

TEST_F(SoundTables, LongFilesStreamShortOnesLoadWholeAndMissingOnesAreCounted)
{
    writeWav(packFile("sound/short.wav"), 1.0);
    writeWav(packFile("sound/long.wav"), 6.0);
    // The three lengths stand on both sides of the limit and exactly on it: 1 second loads whole,
    // 6 streams, and 5 streams too, so the limit itself counts as long.
    writeWav(packFile("sound/edge.wav"), 5.0);
    writePack("[sound-main]\ntotal=5\n"
              "[sound-1]\nfile=short.wav\n"
              "[sound-2]\nfile=long.wav\n"
              "[sound-3]\nfile=edge.wav\n"
              "[sound-4]\nfile=missing.wav\n"
              "[sound-5]\nsilent=true\n",
              "");
    open();
    InitSound();

    ASSERT_EQ(g_totalSounds, 5u);
    EXPECT_NE(sound[1].chunk, nullptr);
    EXPECT_EQ(sound[1].music, nullptr);
    EXPECT_EQ(sound[2].chunk, nullptr);
    EXPECT_NE(sound[2].music, nullptr);
    EXPECT_NE(sound[3].music, nullptr) << "5 seconds is already long";
    // Checked with count, since sound[4] would create the very entry that must not exist.
    EXPECT_EQ(sound.count(4), 0u) << "a file that fails to load leaves no entry";
    EXPECT_TRUE(sound[5].isSilent);
    // the summary box was due, and the count starts again afterwards
    EXPECT_EQ(g_errorsSfx, 0);
    // Only short.wav became a chunk: two files stream, one is missing and the silent entry needs
    // no file.
    EXPECT_EQ(rec.liveChunks, 1);
}

TEST_F(SoundTables, NamesThatLeaveTheFolderOrNameNoRegularFileAreRefused)
{
    writeWav(packFile("sound/ok.wav"), 0.5);
    // The outside file exists and could be loaded, so the missing entries 2 and 3 show a refused
    // path, relative in one case and absolute in the other.
    writeWav(tmp.path() + "/outside.wav", 0.5);
    // A folder with a sound file's name: it exists inside the pack, but is not a regular file.
    tmp.mkdirs("pack/sound/folder.wav");
    writePack("[sound-main]\ntotal=4\n"
              "[sound-1]\nfile=ok.wav\n"
              "[sound-2]\nfile=../../outside.wav\n"
              "[sound-3]\nfile=" +
                  tmp.path() +
                  "/outside.wav\n"
                  "[sound-4]\nfile=folder.wav\n",
              "[music-main]\ntotal-level=2\n"
              "[level-music-1]\nfile=../x.ogg\n"
              "[level-music-2]\nfile=ok.ogg|t=1\n");
    open();
    InitSound();
    EXPECT_EQ(sound.count(1), 1u);
    EXPECT_EQ(sound.count(2), 0u);
    EXPECT_EQ(sound.count(3), 0u);
    EXPECT_EQ(sound.count(4), 0u);
    EXPECT_EQ(music.count("music1"), 0u);
    ASSERT_EQ(music.count("music2"), 1u);
    // The arguments stay on the stored path, to be split off when the stream is loaded. No ok.ogg
    // is written here, so a music entry does not need its file at this stage.
    EXPECT_EQ(music["music2"].path, pack + "music/ok.ogg|t=1");
}

// A file of the pack may be a link to elsewhere in the pack, not out of it.
TEST_F(SoundTables, FilesLinkedOutOfThePackAreRefused)
{
    writeWav(packFile("sound/ok.wav"), 0.5);
    writeWav(tmp.path() + "/outside.wav", 0.5);
    writeWav(tmp.path() + "/outside.ogg", 0.5);
    ASSERT_EQ(::symlink((tmp.path() + "/outside.wav").c_str(), packFile("sound/out.wav").c_str()), 0);
    // A relative target is resolved from the link's own folder, so in.wav leads to ok.wav beside
    // it and stays within the pack.
    ASSERT_EQ(::symlink("ok.wav", packFile("sound/in.wav").c_str()), 0);
    // The entry for this link carries arguments, so the path check has to look at out.ogg without
    // the "|t=1" behind it.
    ASSERT_EQ(::symlink((tmp.path() + "/outside.ogg").c_str(), packFile("music/out.ogg").c_str()), 0);
    writePack("[sound-main]\ntotal=2\n"
              "[sound-1]\nfile=out.wav\n"
              "[sound-2]\nfile=in.wav\n",
              "[music-main]\ntotal-level=1\n"
              "[level-music-1]\nfile=out.ogg|t=1\n");
    open();
    InitSound();
    EXPECT_EQ(sound.count(1), 0u);
    EXPECT_EQ(sound.count(2), 1u);
    EXPECT_EQ(music.count("music1"), 0u);
}

// Off the loader (a reload from the options) the tables report their
// progress from the reload's start, up to every sound loaded; on the loader
// the loading screen is redrawn instead.
TEST_F(SoundTables, AReloadReportsItsProgress)
{
    // Static, because the callbacks below capture nothing and could not reach ordinary locals.
    // They outlive a run of the test, hence the clearing.
    static std::vector<float> s_done;
    static std::vector<uint32_t> s_starts;
    static int s_redraws;
    s_done.clear();
    s_starts.clear();
    s_redraws = 0;
    g_soundLoadUi.progress = [](uint32_t start, float done, const std::string&)
    {
        s_starts.push_back(start);
        s_done.push_back(done);
    };
    g_soundLoadUi.redraw = [] { s_redraws++; };
    writeNumberedSounds(4, 0.1);
    open();
    RecordingHost host;
    // The clock stands at 5000, so each progress report must carry that value as the start of the
    // reload.
    host.now = 5000;
    setHostBackend(&host);

    InitSound();
    // The host is a local object, so the global pointer to it has to be cleared before the test
    // ends.
    setHostBackend(nullptr);
    ASSERT_FALSE(s_done.empty());
    EXPECT_FLOAT_EQ(s_done.front(), 0.01f);
    EXPECT_FLOAT_EQ(s_done.back(), 1.0f);
    // The order is checked from the second report on. The first is a fixed 0.01 given at the
    // start, and the next one may be lower.
    EXPECT_TRUE(std::is_sorted(s_done.begin() + 1, s_done.end()));
    EXPECT_EQ(std::count(s_starts.begin(), s_starts.end(), 5000u), static_cast<long>(s_starts.size()));
    EXPECT_EQ(s_redraws, 0);

    s_done.clear();
    LoadingInProcess = true;
    InitSound();
    LoadingInProcess = false;
    EXPECT_TRUE(s_done.empty());
    EXPECT_GT(s_redraws, 0);
    // The callbacks are global. Left in place, they would also be called by later tests that load
    // sounds.
    g_soundLoadUi = SoundLoadUi_t();
}

TEST_F(SoundTables, TotalsAreClampedAndSingleChannelSoundsLeaveChannelsFree)
{
    writeWav(packFile("sound/a.wav"), 0.2);
    std::string ini = "[sound-main]\ntotal=100000\n";
    // Each of the 200 sounds asks for a channel of its own. Channels are handed out from 0 in
    // order of number until only c_minFreeChannels are left, and sounds after that get -1 and
    // share the free ones.
    for (int n = 1; n <= 200; ++n)
        ini += "[sound-" + std::to_string(n) + "]\nfile=a.wav\nsingle-channel=true\n";
    // 4000000000 fits an unsigned 32-bit value but is above the signed maximum of 2147483647. Read
    // as signed it could turn negative and slip under the limit.
    writePack(ini, "[music-main]\ntotal-level=4000000000\n");
    open();
    InitSound();
    EXPECT_EQ(g_totalSounds, 200u);
    EXPECT_EQ(g_totalMusicLevel, 1000u);
    EXPECT_EQ(g_reservedChannels, c_mixerChannels - c_minFreeChannels);
    EXPECT_EQ(sound[1].channel, 0);
    EXPECT_EQ(sound[200].channel, -1);
    EXPECT_EQ(rec.reserved, c_mixerChannels - c_minFreeChannels);
}

TEST_F(SoundTables, MusicTableAliasesVolumesAndCustomIds)
{
    writePack("", "[music-main]\ntotal-level=2\ntotal-world=1\ntotal-special=4\nworld-custom-music-id=9\n"
                  "[level-music-1]\nfile=l1.ogg\nskelb-mode-track=3\n"
                  "[level-music-2]\nfile=\n"
                  "[world-music-1]\nfile=w1.ogg\n"
                  "[special-music-1]\nfile=s1.ogg\n[special-music-2]\nfile=s2.ogg\n"
                  "[special-music-3]\nfile=s3.ogg\n[special-music-4]\nfile=s4.ogg\n");
    open();
    InitSound();
    EXPECT_EQ(g_customLvlMusicId, 0) << "a missing key reads as 0";
    EXPECT_EQ(g_customWldMusicId, 9);
    EXPECT_EQ(music["music1"].volume, 52);
    EXPECT_EQ(music["music1"].skelbTrack, 3);
    // An empty file name counts as no entry, although total-level covers the number.
    EXPECT_EQ(music.count("music2"), 0u);
    EXPECT_EQ(music["wmusic1"].volume, 64);
    // The first three special entries are stored under names of their own; the fourth is stored as
    // smusic with its number.
    EXPECT_EQ(music["smusic"].path, pack + "music/s1.ogg");
    EXPECT_EQ(music["stmusic"].path, pack + "music/s2.ogg");
    EXPECT_EQ(music["tmusic"].path, pack + "music/s3.ogg");
    EXPECT_EQ(music["smusic4"].path, pack + "music/s4.ogg");
}

TEST_F(SoundTables, MissingIniFilesFallBackToBuiltInIds)
{
    open();
    // A value left from an earlier load. It must be overwritten, so the 24 below is known to come
    // from InitSound.
    g_customLvlMusicId = 1;
    InitSound();
    EXPECT_EQ(g_customLvlMusicId, 24);
    EXPECT_EQ(g_customWldMusicId, 17);
    EXPECT_EQ(g_totalSounds, 0u);
}

TEST(SoundPathArgs, PlaceholdersAndGrooveTrack)
{
    MusicRoot = "/pack/music/";
    struct Case
    {
        const char* in;
        const char* out;
        int groove;
    } cases[] = {
        {"a.ogg", "a.ogg", -1},
        {"a.ogg|", "a.ogg|", -1},
        {"{e}a.ogg|x={e};y={d};z={r}", "{e}a.ogg|x=/ep/;y=/ep/lvl/;z=/pack/music/", -1},
        {"a.mid|sm=2;t=1", "a.mid|sm=2;t=1", 2},
        {"a.mid|sm=2;sm=5", "a.mid|sm=2;sm=5", 5},
        {"a.mid|x|dropped", "a.mid|x", -1},
        {"a.mid|sm=", "a.mid|sm=", -1},
    };
    // Placeholders are replaced only behind the bar, so {e} in the file name stays as it is. A
    // second bar ends the arguments, the last of several sm keys wins, and an empty one gives no
    // groove track.
    for (const auto& c : cases)
    {
        // 99 is a value the function does not return for these cases, so a result of -1 proves
        // that it was written and not left over.
        int groove = 99;
        EXPECT_EQ(processPathArgs(c.in, "/ep/", "/ep/lvl/", &groove), c.out) << c.in;
        EXPECT_EQ(groove, c.groove) << c.in;
    }
}

// An episode with two levels: the episode replaces sound 1 and a music entry,
// the first level's own folder replaces sound 2 and another music entry.
class SoundOverlays : public SoundTables
{
protected:
    std::string episode;
    std::string level;

    void SetUp() override
    {
        SoundTables::SetUp();
        writeWav(packFile("sound/one.wav"), 0.3);
        writeWav(packFile("sound/two.wav"), 0.3);
        writePack(
            "[sound-main]\ntotal=3\n[sound-1]\nfile=one.wav\n[sound-2]\nfile=two.wav\n",
            "[music-main]\ntotal-level=2\n[level-music-1]\nfile=m1.ogg\n[level-music-2]\nfile=m2.ogg\n");
        episode = tmp.mkdirs("episode") + "/";
        level = tmp.mkdirs("episode/level1") + "/";
        // The ini asks for epone.wav, so the file is found although the case differs. The stored
        // customPath must have the spelling on disk.
        writeWav(episode + "EpOne.wav", 0.3);
        // Sound 250 is beyond the pack's total of 3. An episode can replace what the pack
        // declares, but it cannot add to it.
        writeText(episode + "sounds.ini", "[sound-1]\nfile=epone.wav\n[sound-250]\nfile=epone.wav\n");
        writeText(episode + "music.ini", "[level-music-1]\nfile=epm1.ogg\n");
        writeWav(level + "lvtwo.wav", 0.3);
        writeText(level + "Sounds.ini",
                  "[sound-2]\nfile=lvtwo.wav\n[sound-3]\nfile=lvtwo.wav\n"
                  "[fx-cave]\nfx=echo\ndelay=3\n"
                  "[section-fx-0]\ncustom-fx=cave\n[section-fx-1]\nfx=reverb\nroom-size=0.9\n"
                  "[section-fx-2]\ncustom-fx=nothing\nfx=echo\n");
        writeText(level + "music.ini", "[level-music-2]\nfile=lvm2.ogg\n");
        open();
        InitSound();
        FileNamePath = episode;
    }

    // Both folders have to be set before LoadCustomSound, which reads the episode's entries and
    // then the level's. Entering another level goes through the same three steps without an unload
    // in between.
    void enterLevel(const std::string& customDir)
    {
        g_dirEpisode.setCurDir(episode);
        g_dirCustom.setCurDir(customDir);
        LoadCustomSound();
    }
};

TEST_F(SoundOverlays, EpisodeAndLevelEntriesReplaceAndComeBack)
{
    // The default chunks are kept by pointer, so the later checks prove that the same objects come
    // back and were not loaded a second time.
    MixerChunk_t* default1 = sound[1].chunk;
    MixerChunk_t* default2 = sound[2].chunk;

    enterLevel(level);
    EXPECT_TRUE(sound[1].isCustom);
    EXPECT_EQ(sound[1].customPath, episode + "EpOne.wav");
    EXPECT_EQ(sound[1].chunkOrig, default1);
    EXPECT_TRUE(sound[2].isCustom);
    EXPECT_EQ(sound.count(3), 0u) << "an undeclared sound is not added";
    EXPECT_EQ(sound.count(250), 0u);
    EXPECT_EQ(music["music1"].path, episode + "epm1.ogg");
    EXPECT_EQ(music["music2"].path, level + "lvm2.ogg");
    EXPECT_TRUE(g_customSoundsInDataFolder);
    EXPECT_EQ(s_sectionEffect[0].fx, SoundFx_Echo);
    // Register 1 holds the delay=3 from the named group fx-cave, which section 0 reaches through
    // custom-fx.
    EXPECT_EQ(s_sectionEffect[0].echo.reg[1], 3);
    EXPECT_EQ(s_sectionEffect[0].echo.reg[2], 30) << "keys not given take their defaults";
    EXPECT_EQ(s_sectionEffect[1].fx, SoundFx_Reverb);
    EXPECT_FLOAT_EQ(s_sectionEffect[1].reverb.roomSize, 0.9f);
    EXPECT_EQ(s_sectionEffect[2].fx, SoundFx_Echo) << "an unknown named effect reads the group's own keys";

    // the next level has no folder of its own: the level's entries go, the
    // episode's come back
    rec.clearCalls();
    enterLevel(tmp.mkdirs("episode/level2") + "/");
    EXPECT_FALSE(sound[2].isCustom);
    // The default was kept in chunkOrig while the level's file was in use, so it returns without a
    // load.
    EXPECT_EQ(sound[2].chunk, default2);
    EXPECT_TRUE(sound[1].isCustom);
    EXPECT_EQ(music["music2"].path, pack + "music/m2.ogg");
    EXPECT_EQ(music["music1"].path, episode + "epm1.ogg");
    // Section effects belong to the level that declared them and must not carry over into the next
    // one.
    EXPECT_EQ(s_sectionEffect[0].fx, SoundFx_None);

    // a third level: the episode's unchanged sound is not loaded again
    rec.clearCalls();
    // The episode's sound is in use before and after this change of level, so its chunk is kept.
    // The log was emptied just above, so a single reload would show.
    enterLevel(tmp.mkdirs("episode/level3") + "/");
    EXPECT_TRUE(rec.callsOf("loadWAV").empty());

    UnloadCustomSound();
    EXPECT_FALSE(sound[1].isCustom);
    EXPECT_EQ(sound[1].chunk, default1);
    EXPECT_EQ(music["music1"].path, pack + "music/m1.ogg");
}

TEST_F(SoundOverlays, AFailedCustomFileKeepsTheDefault)
{
    // This overwrites the ini from SetUp, so sound 1 has a replacement that cannot be loaded. The
    // default must not be given up before the new file has loaded.
    writeText(episode + "sounds.ini", "[sound-1]\nfile=nothere.wav\n");
    MixerChunk_t* default1 = sound[1].chunk;
    enterLevel(tmp.mkdirs("episode/plain") + "/");
    EXPECT_FALSE(sound[1].isCustom);
    EXPECT_EQ(sound[1].chunk, default1);
}

TEST_F(SoundOverlays, AnEpisodeNameCannotReachOutsideTheEpisode)
{
    // two.wav exists in the pack, so the default stays because the path leaves the episode folder
    // and not because the file is missing.
    writeText(episode + "sounds.ini", "[sound-1]\nfile=../pack/sound/two.wav\n");
    enterLevel(tmp.mkdirs("episode/plain") + "/");
    EXPECT_FALSE(sound[1].isCustom);
}

} // namespace
