/*
 * Music: which stream plays for a section, the special track and the world
 * map, its volume and fades, the groove track and the delayed start.
 */
#include "sound_fixture.h"

using namespace SoundTest;

namespace
{

// Builds a small pack and an episode folder on disk, loads the tables from them and empties the
// call log, so each test sees the calls of its own starts and stops.
class SoundMusic : public SoundFixture
{
protected:
    std::string level;

    void SetUp() override
    {
        SoundFixture::SetUp();
        for (const char* f : {"l1.ogg", "l2.ogg", "s1.ogg", "s2.ogg", "w1.ogg"})
            writeText(packFile(std::string("music/") + f), "x");
        writeText(packFile("sounds.ini"), "");
        writeText(packFile("music.ini"),
                  "[music-main]\ntotal-level=2\ntotal-world=1\ntotal-special=2\nlevel-custom-music-id=24\n"
                  "[level-music-1]\nfile=l1.ogg\n[level-music-2]\nfile=l2.ogg\nskelb-mode-track=1\n"
                  "[world-music-1]\nfile=w1.ogg\n"
                  "[special-music-1]\nfile=s1.ogg\n[special-music-2]\nfile=s2.ogg\n");
        level = tmp.mkdirs("episode") + "/";
        writeText(level + "custom.ogg", "x");
        // The recorder reports three tracks for custom.ogg, which puts its groove track 2 in
        // range. It reports one for l2.ogg, whose groove track 1 from music.ini is then past the
        // end, as tracks count from 0.
        rec.tracksByPath[level + "custom.ogg"] = 3;
        rec.tracksByPath[pack + "music/l2.ogg"] = 1;
        open();
        InitSound();
        FileNamePath = level;
        FileName = "lvl";
        bgMusic[0] = 1;
        // 24 is the level-custom-music-id written to music.ini above, so section 1 takes its file
        // from CustomMusic[1] and not from the table. The other two sections name table entries.
        bgMusic[1] = 24;
        CustomMusic[1] = "custom.ogg|sm=2";
        bgMusic[2] = 2;
        FreezeNPCs = false;
        VornSwitchTime = VornSwitchStop = 0;
        numPlayers = 1;
        Player[1].Mount = 0;
        rec.clearCalls();
    }

    // The cast holds because the fixture's recording mixer makes the streams. With nothing playing
    // the result is null, so tests assert on it before they read a field.
    RecordingMusic_t* current() { return static_cast<RecordingMusic_t*>(g_curMusic); }
};

TEST_F(SoundMusic, SectionSpecialAndWorldMusic)
{
    Audio::StartMusic(0);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->path, pack + "music/l1.ogg");
    EXPECT_TRUE(current()->onSlot);
    EXPECT_EQ(current()->loops, -1) << "music repeats forever";
    // music.ini gives no volume, so this is the default for level music. World music has its own
    // default, 64, checked further down.
    EXPECT_EQ(current()->volume, 52);
    EXPECT_EQ(musicName, "music1");
    EXPECT_EQ(curMusic, 1);

    Audio::StartMusic(-1);
    EXPECT_EQ(current()->path, pack + "music/s1.ogg");
    EXPECT_EQ(curMusic, -1);
    // The argument stays -1, yet the stream must change: FreezeNPCs picks the second special entry
    // at the moment of the start, and a repeated -1 is not skipped as already playing.
    FreezeNPCs = true;
    Audio::StartMusic(-1);
    EXPECT_EQ(current()->path, pack + "music/s2.ogg");
    EXPECT_EQ(musicName, "stmusic");
    FreezeNPCs = false;

    // a running switch keeps its music
    VornSwitchTime = 100;
    Audio::StartMusic(0);
    EXPECT_EQ(current()->path, pack + "music/s2.ogg");
    VornSwitchTime = 0;

    // With LevelSelect on, the argument is a world music number and not a section. Here 1 gives
    // w1.ogg, where section 1 would have given the custom file.
    LevelSelect = true;
    Audio::StartMusic(1, 500);
    EXPECT_EQ(current()->path, pack + "music/w1.ogg");
    EXPECT_EQ(current()->fadeInMs, 500);
    EXPECT_EQ(current()->volume, 64);
    EXPECT_EQ(curWorldMusic, 1);
    LevelSelect = false;

    Audio::StartMusic(500); // a section no level has: silence, and no bad index
    EXPECT_EQ(current(), nullptr);
    // musicPlaying records that music was asked for, not that a stream exists, so it stays true
    // while g_curMusic is null. Muting relies on the same difference.
    EXPECT_TRUE(musicPlaying);
}

TEST_F(SoundMusic, CustomSectionMusicWithItsGrooveTrack)
{
    g_config.audio_music_volume.value = 50;
    Audio::StartMusic(1);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->path, level + "custom.ogg");
    EXPECT_EQ(current()->args, "sm=2");
    EXPECT_EQ(current()->volume, 26) << "52 of 128 at half volume";
    EXPECT_EQ(current()->mutedTracks, std::set<int>{2}) << "the groove waits for a rider";

    // Two things must hold for the groove to sound: mount 3 and sfx_pet_beat on. UpdateSkelbMusic
    // compares them with the playing stream, so a change in either takes effect at that call and
    // without a restart.
    Player[1].Mount = 3;
    Audio::UpdateSkelbMusic();
    EXPECT_TRUE(current()->mutedTracks.empty());
    g_config.sfx_pet_beat.value = false;
    Audio::UpdateSkelbMusic();
    EXPECT_EQ(current()->mutedTracks, std::set<int>{2});
    g_config.sfx_pet_beat.value = true;

    // a table entry takes its groove track from the table only
    Audio::StartMusic(2);
    EXPECT_TRUE(current()->mutedTracks.empty()) << "track 1 of a one-track stream is no groove";

    // a custom name may not leave the level's folder, neither by its name nor by a link
    CustomMusic[1] = "../pack/music/l1.ogg";
    Audio::StartMusic(1);
    EXPECT_EQ(current(), nullptr);
    ASSERT_EQ(::symlink((pack + "music/l1.ogg").c_str(), (level + "linked.ogg").c_str()), 0);
    ASSERT_EQ(::symlink((pack + "music").c_str(), (level + "folder").c_str()), 0);
    // The first name is itself a link; the second is an ordinary file reached through a linked
    // folder. A check of the last path component alone would let the second one through.
    for (const char* name : {"linked.ogg", "folder/l1.ogg"})
    {
        CustomMusic[1] = name;
        Audio::StartMusic(1);
        EXPECT_EQ(current(), nullptr) << name;
    }
}

TEST_F(SoundMusic, VolumeSettingFadesAndStops)
{
    Audio::StartMusic(0);
    g_config.audio_music_volume.value = 25;
    UpdateMusicVolume();
    // 52 at a setting of 25 gives 52 * 25 / 100 = 13, applied to the stream that is already
    // playing.
    EXPECT_EQ(current()->volume, 13);

    // muted: the request is remembered and nothing plays
    g_config.audio_music_volume.value = 0;
    UpdateMusicVolume();
    EXPECT_EQ(current(), nullptr);
    EXPECT_TRUE(musicPlaying);
    g_config.audio_music_volume.value = 100;
    UpdateMusicVolume();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->path, pack + "music/l1.ogg");
    EXPECT_EQ(current()->volume, 52);

    // fade out: the stream stays until the next start, a stop does nothing
    Audio::FadeOutMusic(300);
    EXPECT_EQ(current()->fadeOutMs, 300);
    EXPECT_FALSE(musicPlaying);
    RecordingMusic_t* faded = current();
    // The next start frees the faded stream, so its serial is copied while the pointer is still
    // valid. Reading faded->serial after StartMusic(2) would touch freed memory.
    const int fadedSerial = faded->serial;
    Audio::StopMusic();
    EXPECT_EQ(current(), faded);
    Audio::StartMusic(2);
    EXPECT_FALSE(rec.musicAlive(fadedSerial));

    PauseMusic();
    EXPECT_TRUE(current()->paused);
    ResumeMusic();
    EXPECT_FALSE(current()->paused);
    Audio::StopMusic();
    EXPECT_EQ(current(), nullptr);
    EXPECT_FALSE(musicPlaying);
}

TEST_F(SoundMusic, DelayedStartPlaysOnlyTheLastRequest)
{
    setMusicStartDelay();
    Audio::StartMusic(0);
    // While the delay is set, a start is stored and not played, and a later one overwrites it
    // together with its fade time. The single playMusic call counted below shows that section 0
    // never began.
    Audio::StartMusic(2, 250);
    EXPECT_EQ(current(), nullptr);
    EXPECT_TRUE(Audio::delayMusicIsSet());
    delayedMusicStart();
    EXPECT_FALSE(Audio::delayMusicIsSet());
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->path, pack + "music/l2.ogg");
    EXPECT_EQ(rec.callsOf("playMusic").size(), 1u);

    // l2.ogg is still playing at this point. Dropping the stored request for section 0 must leave
    // that stream alone, so the path checked at the end is the old one.
    setMusicStartDelay();
    Audio::StartMusic(0);
    delayedMusicReset();
    delayedMusicStart();
    EXPECT_EQ(current()->path, pack + "music/l2.ogg") << "a reset request is forgotten";
}

TEST_F(SoundMusic, RestartComesBackWithTheMusicThatPlayed)
{
    Audio::StartMusic(0);
    g_config.audio_sample_rate.value = 48000;
    RestartSondrel();
    ASSERT_TRUE(g_mixerLoaded);
    EXPECT_EQ(rec.asked.rate, 48000);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->path, pack + "music/l1.ogg");

    Audio::StopMusic();
    RestartSondrel();
    EXPECT_EQ(current(), nullptr) << "silence stays silence";
}

TEST_F(SoundMusic, DeviceStartUpOutcomes)
{
    QuitSondrel();
    EXPECT_FALSE(SfxThreadRunning());

    // The device may grant other values than were asked for. The obtained fields must carry the
    // granted ones, here a rate of 48000.
    rec.grant = {48000, 0x8010, 2, 1024};
    open();
    EXPECT_EQ(g_config.audio_sample_rate.obtained, 48000);
    EXPECT_EQ(g_audioObtained.format, 0x8010);
    QuitSondrel();

    rec.failOpen = true;
    InitSondrel();
    EXPECT_FALSE(g_mixerLoaded);
    // With no mixer loaded, both calls have to return without effect, since the game goes on
    // calling them when the device could not be opened.
    Audio::PlaySound(1);
    Audio::StartMusic(0);
    EXPECT_EQ(current(), nullptr);
    rec.failOpen = false;

    g_config.audio_enable.value = false;
    // The log is emptied first, so that finding it empty after InitSondrel proves that disabled
    // audio makes no mixer call, not even an attempt to open.
    rec.clearCalls();
    InitSondrel();
    EXPECT_FALSE(g_mixerLoaded);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(SfxThreadRunning());
    g_config.audio_enable.value = true;

    EXPECT_STREQ(audio_format_to_string(0x8120), "F32-LE");
    EXPECT_STREQ(audio_format_to_string(0x1234), "<unknown>");
}

TEST_F(SoundMusic, StartUpSoundPlaysOnceAndFreesItself)
{
    writeWav(packFile("sound/start.wav"), 0.2);
    std::string ini = "[sound-main]\ntotal=29\n[sound-29]\nfile=start.wav\n";
    // The tables are not loaded again after this write, so PlayInitSound has to read sounds.ini by
    // itself to find entry 29.
    writeText(packFile("sounds.ini"), ini);
    PlayInitSound();
    const auto s = rec.callsOf("playMusicStream");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NE(s[0].find("loops=0"), std::string::npos);
    // Other streams may be alive too, so the test compares counts before and after. The stream is
    // freed by UpdateSound once it has ended, and one less shows that nothing else went with it.
    const size_t live = rec.liveMusic.size();
    for (RecordingMusic_t* m : rec.liveMusic)
    {
        if (m->path == pack + "sound/start.wav")
            rec.finishMusic(m);
    }
    UpdateSound();
    EXPECT_EQ(rec.liveMusic.size(), live - 1);
}

} // namespace
