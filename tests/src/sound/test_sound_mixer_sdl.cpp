/*
 * The mixer layer over SDL_mixer, on SDL's dummy and disk audio drivers:
 * several streams at once, pausing exactly what played, finished notices
 * with their play numbers, and (on the disk driver) where a short sound's
 * output starts and how it is balanced.
 */
#include <SDL2/SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "chip_fixture.h"
#include "music_fixtures.h"
#include "sound/mixer/mixer_sdl.h"
#include "sound/sfx_clips.h"
#include "sound_fixture.h"
#include "support/log_capture.h"
#include "voc_fixture.h"

using namespace SoundTest;

namespace
{

// Checks the mixer layer and the sound code above it by what can be observed: return values,
// notices, log text and raw output files. The two fixtures split the work: one drives the mixer
// directly on an open device, the other builds an asset pack, lets InitSound load it and reads the
// results from the sound table and the log. The disk tests open their own device, wait until
// enough output has been written, close it and then measure the samples. In each of these set-ups
// SDL's audio subsystem starts before the device opens and quits after the device is closed. The
// notices collected here are shared by the whole process, so the fixture that uses them clears
// them first.
std::vector<std::pair<int, uint32_t>> s_notices;
void listener(int ch, uint32_t play)
{
    s_notices.emplace_back(ch, play);
}

// The first bar ends the path and a second bar ends the arguments, so "a.mid|x|y|z" gives "x" and
// drops the rest. A bar with nothing after it still counts as having arguments: "a.ogg|" differs
// from "a.ogg" only in hasArgs.
TEST(SoundMixerSplit, PathAndArguments)
{
    struct Case
    {
        const char* in;
        const char* path;
        const char* args;
        bool has;
    } cases[] = {{"a.ogg", "a.ogg", "", false},
                 {"a.ogg|", "a.ogg", "", true},
                 {"a.mid|s0;b58", "a.mid", "s0;b58", true},
                 {"a.mid|x|y|z", "a.mid", "x", true}};
    for (const auto& c : cases)
    {
        const MixerPathArgs_t pa = mixerSplitPathArgs(c.in);
        EXPECT_EQ(pa.path, c.path);
        EXPECT_EQ(pa.args, c.args);
        EXPECT_EQ(pa.hasArgs, c.has);
    }
}

// Covers a channel that is reused before its notice is collected. The play number, not the
// channel, tells the two plays apart.
TEST(SoundMixerMailbox, ANoticeNamesThePlayThatEnded)
{
    MixerFinishedMailbox box;
    box.reset();
    const uint32_t first = box.started(3);
    box.post(3);
    // Channel 3 starts again while the notice of its first play is still waiting. That notice must
    // keep the first number, or the new play would be reported as ended.
    const uint32_t second = box.started(3);
    EXPECT_TRUE(box.hasEnded(3, first));
    EXPECT_FALSE(box.hasEnded(3, second));
    std::vector<std::pair<int, uint32_t>> got;
    // One post gives one notice even though the channel was started twice, and draining empties
    // the box, so the second drain finds nothing.
    box.drain([&](int c, uint32_t p) { got.emplace_back(c, p); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::make_pair(3, first));
    got.clear();
    box.drain([&](int c, uint32_t p) { got.emplace_back(c, p); });
    EXPECT_TRUE(got.empty()) << "a notice is delivered once";
}

// Opens a real device for each test with 8 channels and routes finished notices into s_notices.
// Tests free their own music and chunks before TearDown closes the device.
class SoundMixerSdl : public ::testing::Test
{
protected:
    TestSupport::TempDir tmp;
    AbstractMixer_t& mix = sdlMixer();

    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_GE(mix.openAudio(44100, 0x8010, 2, 512), 0) << mix.getError();
        // The reserved-channel test depends on this count: with 6 of the 8 reserved, only channels
        // 6 and 7 are left to pick.
        mix.allocateChannels(8);
        s_notices.clear();
        mix.setChannelFinished(listener);
    }
    void TearDown() override
    {
        // The listener comes off before the device closes, so sounds cut short by the closing
        // cannot add notices.
        mix.setChannelFinished(nullptr);
        mix.closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(SoundMixerSdl, StreamsPlayAtOnceAndPauseResumesExactlyWhatPlayed)
{
    const std::string a = tmp.path() + "/a.wav", b = tmp.path() + "/b.wav", c = tmp.path() + "/c.wav";
    writeWav(a, 6.0);
    writeWav(b, 6.0);
    writeWav(c, 1.0);
    // The part from the bar on must not reach the file system, since the file on disk is plain
    // a.wav. The 6 second duration checked below shows that the right file was opened.
    MixerMusic_t* level = mix.loadMUS(a + "|ignored;args");
    MixerMusic_t* sfx = mix.loadMUS(b);
    MixerChunk_t* chunk = mix.loadWAV(c);
    ASSERT_TRUE(level && sfx && chunk) << mix.getError();
    EXPECT_NEAR(mix.musicDuration(level), 6.0, 0.01);

    ASSERT_EQ(mix.playMusic(level, -1), 0) << mix.getError();
    ASSERT_EQ(mix.playMusicStream(sfx, 0), 0) << mix.getError();
    EXPECT_TRUE(mix.playingMusicStream(level));
    EXPECT_TRUE(mix.playingMusicStream(sfx)) << "the second stream does not stop the first";

    // The loop count of -1 repeats the one-second chunk without end. Neither channel can therefore
    // finish by itself and add a notice that the count below does not expect.
    const int ch1 = mix.playChannelTimedVolume(-1, chunk, -1, -1, 64, 255, 0);
    const int ch2 = mix.playChannelTimedVolume(-1, chunk, -1, -1, 64);
    ASSERT_GE(ch1, 0);
    ASSERT_GE(ch2, 0);
    EXPECT_NE(ch1, ch2);
    mix.pause(ch2); // paused by the game before the window lost focus

    // Both streams were playing, so both must report paused here and neither after the matching
    // call with 0.
    mix.pauseAudio(1);
    EXPECT_TRUE(mix.pausedMusicStream(level));
    EXPECT_TRUE(mix.pausedMusicStream(sfx));
    mix.pauseAudio(0);
    EXPECT_FALSE(mix.pausedMusicStream(level));
    EXPECT_FALSE(mix.pausedMusicStream(sfx));
    mix.resume(ch2);

    // halting gives one notice per play, with the number of that play
    const uint32_t play1 = mix.playNumber(ch1);
    // The play number was read before this halt because the notice has to carry the number of the
    // play that ended, not of a later one.
    mix.haltChannel(ch1);
    // Notices are handed to the listener by this call, so the checks on s_notices have to come
    // after it. The other channel is not halted, hence exactly one notice.
    mix.pumpFinished();
    ASSERT_EQ(s_notices.size(), 1u);
    EXPECT_EQ(s_notices[0], std::make_pair(ch1, play1));

    mix.haltMusicStream(sfx);
    EXPECT_FALSE(mix.playingMusicStream(sfx));
    EXPECT_TRUE(mix.playingMusicStream(level));

    mix.freeMusic(sfx);
    mix.freeMusic(level);
    mix.freeChunk(chunk);
}

TEST_F(SoundMixerSdl, TheBuiltInClipsAreMidiTheMixerPlays)
{
    for (const SfxClip_t* clip : {&g_clipMessage, &g_clipGlass})
    {
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(clip->data), 4), "MThd");
        // The clip's size includes this extra byte, and the full size is passed to the loader
        // below. The reader therefore has to accept one byte after the end of the MIDI data.
        EXPECT_EQ(clip->data[clip->size - 1], 0) << "one zero byte follows the file";
        MixerMusic_t* m = mix.loadMUS_RW_ARG(SDL_RWFromConstMem(clip->data, static_cast<int>(clip->size)), 1,
                                             "s0;b58;e0;c1;");
        ASSERT_NE(m, nullptr) << mix.getError();
        ASSERT_EQ(mix.playMusicStream(m, 0), 0) << mix.getError();
        EXPECT_TRUE(mix.playingMusicStream(m));
        // Freed while still playing, and before the next clip loads, so each clip is judged on its
        // own.
        mix.freeMusic(m);
    }
}

// Modules, MIDI and chip files play through our decoders with their real
// track counts; a track the stream lacks is ignored; a crafted chip file
// fails to open with a reason; the formats SDL_mixer plays stay its own.
TEST_F(SoundMixerSdl, MultiTrackStreamsHaveTheirTracks)
{
    // The track count belongs to the format's decoder and not to the notes in use: the module has
    // notes on two channels and still reports 4, and the MIDI file reports 16.
    struct Case
    {
        const char* file;
        std::vector<uint8_t> bytes;
        int tracks;
    } cases[] = {{"a.mod", MusicFixture::fourChannelMod({true, true}), 4},
                 {"a.mid", MusicFixture::midiNotes({0, 9}, 2), 16},
                 {"a.vgm", ChipFixture::fourVoiceVgm(2), 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = tmp.path() + "/" + c.file;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        MixerMusic_t* m = mix.loadMUS(path + "|sm=1");
        ASSERT_NE(m, nullptr) << mix.getError();
        EXPECT_EQ(mix.getMusicTracks(m), c.tracks);
        EXPECT_EQ(mix.setMusicTrackMute(m, 1, 1), 0);
        // Tracks count from 0, so the count itself is the first number out of range. For the
        // module, 0 to 3 are valid and 4 gives -1.
        EXPECT_EQ(mix.setMusicTrackMute(m, c.tracks, 1), -1) << "a track outside the count is ignored";
        // The stream must count as playing from the start of the 200 ms fade, as the check follows
        // at once without waiting.
        ASSERT_EQ(mix.fadeInMusic(m, -1, 200), 0) << mix.getError();
        EXPECT_TRUE(mix.playingMusicStream(m));
        mix.pauseMusicStream(m);
        EXPECT_TRUE(mix.pausedMusicStream(m));
        mix.resumeMusicStream(m);
        mix.haltMusicStream(m);
        EXPECT_FALSE(mix.playingMusicStream(m));
        mix.freeMusic(m);
    }

    std::vector<uint8_t> crafted = ChipFixture::fourVoiceVgm(1);
    // This is the highest byte of the little-endian 32-bit clock at offset 0x0C. Setting it to 1
    // alone adds 16777216 Hz to what the lower three bytes hold.
    crafted[0x0F] = 0x01; // a 20 MHz sound generator
    const std::string bad = tmp.path() + "/bad.vgm";
    std::ofstream(bad, std::ios::binary)
        .write(reinterpret_cast<const char*>(crafted.data()), static_cast<std::streamsize>(crafted.size()));
    EXPECT_EQ(mix.loadMUS(bad), nullptr);
    // Only the word "clock" is looked for, so the message may be reworded as long as it names the
    // cause.
    EXPECT_NE(mix.getError().find("clock"), std::string::npos) << mix.getError();

    const std::string wav = tmp.path() + "/a.wav";
    writeWav(wav, 1.0);
    MixerMusic_t* plain = mix.loadMUS(wav);
    ASSERT_NE(plain, nullptr);
    // A format left to SDL_mixer has no separate tracks, which the layer reports as 0 and not as
    // an error.
    EXPECT_EQ(mix.getMusicTracks(plain), 0);
    mix.freeMusic(plain);
}

// A decoded stream kept over closing and opening the device plays again, as
// the level music and beside it.
TEST_F(SoundMixerSdl, ADecodedStreamPlaysAgainAfterTheDeviceReopens)
{
    const std::string path = tmp.path() + "/a.mod";
    const std::vector<uint8_t> bytes = MusicFixture::fourChannelMod({true});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    MixerMusic_t* level = mix.loadMUS(path);
    // Loading the same path twice must give two independent streams, since one plays as the level
    // music while the other plays beside it.
    MixerMusic_t* other = mix.loadMUS(path);
    ASSERT_TRUE(level && other) << mix.getError();
    mix.allocateChannels(100); // the streams' hidden channels lie beyond 100
    ASSERT_EQ(mix.playMusic(level, -1), 0) << mix.getError();
    ASSERT_EQ(mix.playMusicStream(other, 0), 0) << mix.getError();

    mix.closeAudio();
    ASSERT_GE(mix.openAudio(44100, 0x8010, 2, 512), 0) << mix.getError();
    mix.allocateChannels(4); // fewer channels: the hidden ones move
    // Closing the device ends both plays but leaves the handles valid. They are started again
    // below without being loaded again.
    EXPECT_FALSE(mix.playingMusicStream(level));
    EXPECT_FALSE(mix.playingMusicStream(other));
    // The order is the reverse of the first round: the other stream starts first, so that starting
    // the level music afterwards can be shown to leave it alone.
    ASSERT_EQ(mix.playMusicStream(other, 0), 0) << mix.getError();
    ASSERT_EQ(mix.playMusic(level, -1), 0) << mix.getError();
    EXPECT_TRUE(mix.playingMusicStream(level));
    EXPECT_TRUE(mix.playingMusicStream(other)) << "the level music does not stop the other stream";
    mix.freeMusic(other);
    mix.freeMusic(level);
}

TEST_F(SoundMixerSdl, ReservedChannelsAreNeverPickedAndTheLastFreeOneRunsOut)
{
    const std::string c = tmp.path() + "/c.wav";
    writeWav(c, 1.0);
    MixerChunk_t* chunk = mix.loadWAV(c);
    ASSERT_NE(chunk, nullptr);
    // Reserves channels 0 to 5. A request for any channel (-1) then gets 6, then 7, then -1 for
    // none left, as the chunks loop and give no channel back.
    mix.reserveChannels(6);
    EXPECT_EQ(mix.playChannelTimedVolume(-1, chunk, -1, -1, 10), 6);
    EXPECT_EQ(mix.playChannelTimedVolume(-1, chunk, -1, -1, 10), 7);
    EXPECT_EQ(mix.playChannelTimedVolume(-1, chunk, -1, -1, 10), -1);
    EXPECT_EQ(mix.playChannelTimedVolume(2, chunk, 0, -1, 10), 2) << "a named reserved channel plays";
    mix.freeChunk(chunk);
}

// The asset pack's sounds and music loaded through the SDL_mixer layer.
class SoundFilesOnSdl : public SoundFixture
{
protected:
    // The base fixture goes first because this one clears the mixer it may have set. No mixer is
    // named here, and the tests use g_mixer only after InitSound.
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        setMixer(nullptr);
    }
    void TearDown() override
    {
        // The base fixture cleans up while SDL's audio is still running. Quitting the subsystem
        // first would pull it away from under an open device.
        SoundFixture::TearDown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Joins byte strings given with their lengths. The length is needed because the strings contain
// zero bytes: measured as a C string, "OggS\0\x02" would end after 4 bytes and not 6.
std::vector<uint8_t> bytesOf(std::initializer_list<std::pair<const char*, size_t>> parts)
{
    std::vector<uint8_t> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.first, p.first + p.second);
    return v;
}

// Binary mode keeps the bytes unchanged on platforms that translate line ends. The stream is a
// temporary, so the file is closed and complete when the function returns.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A sound or music file that does not load is refused with the reason of the
// reader of its format, or "unknown format"; never with what another reader
// tried before said.
TEST_F(SoundFilesOnSdl, ARefusedFileGivesTheReasonOfItsFormatsReader)
{
    std::vector<uint8_t> cutWav;
    {
        const std::string whole = tmp.path() + "/whole.wav";
        writeWav(whole, 0.1);
        const std::string w = TestSupport::TempDir::read(whole);
        cutWav.assign(w.begin(), w.begin() + 30); // inside the format chunk
    }
    // the first page of a Vorbis stream, its identification packet cut short
    std::vector<uint8_t> cutOgg = bytesOf({{"OggS\0\x02", 6}});
    // The zeros fill the page header up to its segment table at byte 26. The table then announces
    // one segment of 30 bytes, but only the 12 bytes of id follow, so the packet ends 18 bytes
    // early.
    cutOgg.resize(26, 0);
    cutOgg.insert(cutOgg.end(), {1, 30});
    const std::vector<uint8_t> id = bytesOf({{"\x01vorbis\0\0\0\0\x01", 12}});
    cutOgg.insert(cutOgg.end(), id.begin(), id.end());
    std::vector<uint8_t> noise(4000);
    // A fixed seed makes the noise the same on every run, so it cannot by chance begin like a
    // known format on one run and not on another.
    uint32_t seed = 12345;
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    // The header is complete and announces one track. That track's chunk gives its length as 256
    // bytes, and the file ends right there, which is the overrun the expected reason names.
    const std::vector<uint8_t> cutMidi = bytesOf({{"MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\x01\0", 22}});

    struct Case
    {
        const char* file;
        std::vector<uint8_t> bytes;
        bool asSound;
        const char* soundReason; // null: loads as a sound
        const char* musicReason; // the start of it
    } cases[] = {
        {"tone16.voc", VocFixture::tone(16), true, nullptr,
         "VOC: not a music format (it plays as a sound only)"},
        {"tone8.voc", VocFixture::tone(8), true, nullptr,
         "VOC: not a music format (it plays as a sound only)"},
        {"cut.wav", cutWav, true, "WAV: ", "WAV: "},
        {"cut.ogg", cutOgg, true, "OGG: ", "OGG: "},
        // our own reader of the music; SDL_mixer's sample loader takes what it can of it
        {"cut.mid", cutMidi, false, nullptr, "MIDI: A MIDI chunk runs past the end of the file"},
        {"noise.bin", noise, true, "unknown format", "unknown format"},
    };
    std::string sounds = "[sound-main]\ntotal=" + std::to_string(std::size(cases)) + "\n";
    std::string music = "[music-main]\ntotal-level=" + std::to_string(std::size(cases)) + "\n";
    // Cases are numbered from 1 to match the section names in the ini files. A case that is not
    // used as a sound keeps its number, so cut.mid leaves a gap at sound 5 while level music 5
    // exists.
    int n = 0;
    for (const Case& c : cases)
    {
        n++;
        writeFile(packFile(std::string("sound/") + c.file), c.bytes);
        writeFile(packFile(std::string("music/") + c.file), c.bytes);
        if (c.asSound)
            sounds += "[sound-" + std::to_string(n) + "]\nfile=" + c.file + "\n";
        music += "[level-music-" + std::to_string(n) + "]\nfile=" + c.file + "\n";
    }
    writeText(packFile("sounds.ini"), sounds);
    writeText(packFile("music.ini"), music);

    // Capturing has to begin before open and InitSound, because the sound errors are logged while
    // the pack loads.
    TestSupport::LogCapture log(Qel_LogLevel::Warning);
    open();
    InitSound();
    std::vector<bool> loaded;
    for (int i = 1; i <= static_cast<int>(std::size(cases)); i++)
    {
        loaded.push_back(sound.count(i) != 0);
        // Music errors appear only when a track is opened, so every track is played once. A
        // refused track must not keep the following ones from being tried.
        PlayMusic("music" + std::to_string(i), 0);
    }
    Audio::StopMusic();
    QuitSondrel();
    // The text is copied once after shutdown, so anything logged while quitting is covered too,
    // including by the ModPlug check at the end.
    const std::string text = log.text();

    n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        n++;
        // Loading is expected only for a file used as a sound with no reason given: true for the
        // two VOC tones, false for the cut WAV and OGG, the noise and the gap at 5.
        EXPECT_EQ(loaded[static_cast<size_t>(n - 1)], c.asSound && !c.soundReason);
        if (c.soundReason)
        {
            // The whole path is part of the expected line, which ties the reason to this file.
            // Searching for a substring lets the given reason be just the beginning, such as "WAV:
            // ".
            const std::string line = "ERROR: SFX '" + packFile(std::string("sound/") + c.file) +
                                     "' loading error: " + c.soundReason;
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
        const std::string line =
            "Music '" + packFile(std::string("music/") + c.file) + "' opening error: " + c.musicReason;
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // Guards against a stale message: the name of a reader that merely tried the file earlier must
    // not show up anywhere in the log.
    EXPECT_EQ(text.find("ModPlug"), std::string::npos) << text;
}

// VOC sounds of every common kind load and play through the layer's own
// reader, also as a level's own sound; one of a kind it does not read is
// refused with what it is.
TEST_F(SoundFilesOnSdl, VocSoundsOfEveryCommonBlockPlayOrAreRefusedWithWhatTheyHold)
{
    using namespace VocFixture;
    const Bytes bytes8(400, 0x90);
    const Bytes bytes16 = pcm16({100, -100, 200, -200, 300, -300, 400, -400});
    // Wraps the blocks in the file header and the zero byte that ends a VOC file. With no blocks,
    // the result is a well-formed file without sound, which is the empty.voc case.
    const auto file = [](std::initializer_list<Bytes> blocks) { return cat({header(), cat(blocks), {0}}); };
    // The refused files are valid in structure, so the codec alone decides: adpcm.voc differs from
    // the sound data in blocks.voc only in its second argument, 1 instead of 0. The expected
    // reason also names the block type that was refused.
    struct Case
    {
        const char* file;
        Bytes bytes;
        const char* reason; // null: plays
    } cases[] = {
        {"tone8.voc", tone(8), nullptr},
        {"tone16.voc", tone(16), nullptr},
        {"stereo8.voc", file({block(8, cat({le(65536 - 5805, 2), {0, 1}})), soundData(0, 0, bytes8)}),
         nullptr},
        {"stereo16.voc", file({newSoundData(22050, 16, 2, 4, bytes16)}), nullptr},
        {"alaw.voc", file({newSoundData(8000, 8, 1, 6, bytes8)}), nullptr},
        {"mulaw.voc", file({newSoundData(8000, 8, 1, 7, bytes8)}), nullptr},
        {"blocks.voc",
         file({block(5, {'x', 0}), soundData(131, 0, bytes8), block(3, cat({le(800, 2), {131}})),
               block(4, le(1, 2)), block(6, le(3, 2)), block(2, bytes8), block(7, {})}),
         nullptr},
        {"adpcm.voc", file({soundData(131, 1, bytes8)}),
         "VOC: 4-bit ADPCM samples are not supported (block type 1)"},
        {"adpcm16.voc", file({newSoundData(22050, 4, 1, 0x200, bytes8)}),
         "VOC: 4-bit ADPCM of 16-bit samples are not supported (block type 9)"},
        {"empty.voc", file({}), "VOC: the file holds no sound data"},
    };
    std::string sounds = "[sound-main]\ntotal=" + std::to_string(std::size(cases)) + "\n";
    int n = 0;
    for (const Case& c : cases)
    {
        writeFile(packFile(std::string("sound/") + c.file), c.bytes);
        sounds += "[sound-" + std::to_string(++n) + "]\nfile=" + c.file + "\n";
    }
    writeText(packFile("sounds.ini"), sounds);
    writeText(packFile("music.ini"), "");

    // the sound of the issue, replacing sound 1 in a level's own folder
    const std::string episode = tmp.mkdirs("episode") + "/";
    const std::string level = tmp.mkdirs("episode/level") + "/";
    writeFile(level + "own.voc", tone(16));
    writeText(level + "sounds.ini", "[sound-1]\nfile=own.voc\n");

    TestSupport::LogCapture log(Qel_LogLevel::Warning);
    open();
    InitSound();
    // Plays one sound and tells whether exactly one channel is busy. Everything is stopped first,
    // so a sound left from the previous case cannot be counted in its place.
    const auto playsAlone = [](int A)
    {
        StopAllSounds();
        SoundPause[A] = 0;
        Audio::PlaySound(A, -1);
        int playing = 0;
        for (int ch = 0; ch < c_mixerChannels; ch++)
            playing += g_mixer->playing(ch);
        return playing == 1;
    };
    n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        n++;
        if (!c.reason)
        {
            // The entry is looked up with count before it is indexed, so a number that failed to
            // load is never read through sound[n].
            const bool loaded = sound.count(n) && sound[n].chunk;
            EXPECT_TRUE(loaded) << log.text();
            // A sound that did not load has already failed the check above. Playing it as well
            // would only add a second, misleading failure.
            if (loaded)
            {
                EXPECT_TRUE(playsAlone(n));
            }
            continue;
        }
        EXPECT_EQ(sound.count(n), 0u);
        const std::string line =
            "ERROR: SFX '" + packFile(std::string("sound/") + c.file) + "' loading error: " + c.reason;
        EXPECT_NE(log.text().find(line), std::string::npos) << line << "\n" << log.text();
    }

    FileNamePath = episode;
    g_dirEpisode.setCurDir(episode);
    // The level folder has to be set before LoadCustomSound, which finds the sounds.ini there. Its
    // [sound-1] section replaces the pack's tone8.voc with own.voc, as the custom path checked
    // below shows.
    g_dirCustom.setCurDir(level);
    LoadCustomSound();
    EXPECT_TRUE(sound[1].isCustom) << log.text();
    EXPECT_EQ(sound[1].customPath, level + "own.voc");
    EXPECT_TRUE(playsAlone(1));
    StopAllSounds();
}

// The disk driver writes the mixed output to a file as fast as it can. The
// sample: a 10 ms burst, 100 ms of silence, then a 200 ms tone.
TEST(SoundMixerDisk, AShortSoundStartsOnTimeAndKeepsItsBalance)
{
    // The environment is set before SDL's audio starts, since that is when the driver is chosen.
    // With a delay of 0 the output is not paced to real time.
    TestSupport::TempDir tmp;
    const std::string out = tmp.path() + "/out.raw";
    tmp.setEnv("SDL_AUDIODRIVER", "disk");
    tmp.setEnv("SDL_DISKAUDIOFILE", out);
    tmp.setEnv("SDL_DISKAUDIODELAY", "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    AbstractMixer_t& mix = sdlMixer();
    ASSERT_GE(mix.openAudio(44100, 0x8010, 2, 512), 0) << mix.getError();
    mix.allocateChannels(8);

    const std::string c = tmp.path() + "/c.wav";
    {
        const int rate = 44100;
        // 31 hundredths of a second are 13671 samples: 441 of burst, 4410 left at zero, and the
        // tone from 4851 on for 8820.
        std::vector<int16_t> pcm(static_cast<size_t>(rate * 31 / 100), 0);
        for (int i = 0; i < rate / 100; ++i)
            pcm[i] = static_cast<int16_t>(16000 * std::sin(2.0 * M_PI * 1000.0 * i / rate));
        // The quarter-sample shift keeps the tone from starting at exactly zero. Burst and tone
        // both pass 1000 at their second sample, at about 2272 and 2835, so the distance between
        // their starts stays 4851.
        for (size_t i = rate * 11 / 100; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(16000 * std::sin(2.0 * M_PI * 1000.0 * (i + 0.25) / rate));
        std::ofstream f(c, std::ios::binary);
        const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
        // Eleven 32-bit words make the 44-byte header, and 36 + bytes is the size that remains
        // after the first two of them. The samples take 27342 bytes.
        const uint32_t hdr[] = {0x46464952, 36 + bytes, 0x45564157, 0x20746d66, 16,   0x00010001,
                                44100,      88200,      0x00100002, 0x61746164, bytes};
        f.write(reinterpret_cast<const char*>(hdr), sizeof(hdr));
        f.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    }
    MixerChunk_t* chunk = mix.loadWAV(c);
    ASSERT_NE(chunk, nullptr) << mix.getError();

    // Gives the size of the output so far, or 0 while there is no file yet. The file is opened
    // anew on each call because the device keeps adding to it.
    const auto bytesNow = [&]() -> long
    {
        FILE* f = std::fopen(out.c_str(), "rb");
        if (!f)
            return 0;
        std::fseek(f, 0, SEEK_END);
        const long n = std::ftell(f);
        std::fclose(f);
        return n;
    };
    // The device has been writing silence since it opened, so the position is noted before the
    // play starts and the earlier output is skipped.
    const long startBytes = bytesNow();
    ASSERT_GE(mix.playChannelTimedVolume(-1, chunk, 0, -1, 128, 255, 64), 0);

    // wait for the output, not for time: one second of it past the start
    const long want = startBytes + 44100L * 4;
    // If the device stalls, the loop gives up after 20 seconds and the size check below fails,
    // instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (bytesNow() < want && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Closing the device ends the writing, so the file read below is complete and no longer grows.
    mix.closeAudio();
    mix.freeChunk(chunk);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    const std::string data = TestSupport::TempDir::read(out);
    ASSERT_GE(static_cast<long>(data.size()), want);
    // Rounds down to a whole stereo frame of 4 bytes, for example 1026 to 1024. Starting inside a
    // frame would swap left and right or split samples.
    const int16_t* s = reinterpret_cast<const int16_t*>(data.data() + (startBytes & ~3L));
    const long frames = (static_cast<long>(data.size()) - (startBytes & ~3L)) / 4;
    long burst = -1, tone = -1;
    double sumL = 0, sumR = 0;
    for (long i = 0; i < frames; ++i)
    {
        const int l = s[2 * i], r = s[2 * i + 1];
        // Loudness is judged on the left side only, as the right one is played at 64 of 255. The
        // tone is not looked for until 541 frames after the burst began, because the burst's own
        // waves cross the limit many times in its 441 frames.
        const bool loud = std::abs(l) > 1000;
        if (burst < 0 && loud)
            burst = i;
        else if (burst >= 0 && tone < 0 && loud && i > burst + 441 + 100)
            tone = i;
        sumL += double(l) * l;
        sumR += double(r) * r;
    }
    ASSERT_GE(burst, 0) << "the sound reached the output";
    // the tone follows the burst 110 ms later, to the sample
    EXPECT_NEAR(static_cast<double>(tone - burst), 4851.0, 3.0);
    ASSERT_GT(sumR, 0.0);
    // left at full volume, right at a quarter: the power ratio is about 16
    EXPECT_NEAR(sumL / sumR, 16.0, 2.0);
}

// A stream of our decoders is written in the device's own sample format and
// channel count: the disk driver's output of a one-note module, read back in
// that format, holds the note at a plausible level around the format's zero.
TEST(SoundMixerDisk, ADecodedStreamFollowsTheDevicesFormat)
{
    struct Case
    {
        uint16_t format;
        int channels;
    } cases[] = {{AUDIO_S16SYS, 2}, {AUDIO_F32SYS, 1}, {AUDIO_U8, 2}, {AUDIO_S32SYS, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        TestSupport::TempDir tmp;
        const std::string out = tmp.path() + "/out.raw";
        tmp.setEnv("SDL_AUDIODRIVER", "disk");
        tmp.setEnv("SDL_DISKAUDIOFILE", out);
        // A buffer of 512 frames lasts about 11.6 ms at 44100 Hz. Waiting 2 ms for each keeps the
        // output well ahead of real time without letting it run freely.
        tmp.setEnv("SDL_DISKAUDIODELAY", "2");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        AbstractMixer_t& mix = sdlMixer();
        ASSERT_GE(mix.openAudio(44100, c.format, c.channels, 512), 0) << mix.getError();
        MixerSpec_t spec;
        // The device has to have taken exactly the requested format and channel count, as the
        // samples are decoded below by those values and not by what the file says.
        ASSERT_TRUE(mix.querySpec(spec));
        ASSERT_EQ(spec.format, c.format);
        ASSERT_EQ(spec.channels, c.channels);
        const std::string mod = tmp.path() + "/a.mod";
        const std::vector<uint8_t> bytes = MusicFixture::fourChannelMod({true});
        std::ofstream(mod, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        MixerMusic_t* m = mix.loadMUS(mod);
        ASSERT_NE(m, nullptr) << mix.getError();
        // SDL keeps the sample width in the format value itself. 16-bit stereo gives 2 bytes per
        // sample and 4 per frame, 32-bit float mono 4 and 4, 8-bit stereo 1 and 2.
        const int sampleBytes = SDL_AUDIO_BITSIZE(c.format) / 8;
        const long frameBytes = sampleBytes * c.channels;
        const auto bytesNow = [&out]
        {
            std::ifstream f(out, std::ios::binary | std::ios::ate);
            return f ? static_cast<long>(f.tellg()) : 0L;
        };
        // what was mixed before the play started is silence: the window
        // begins a tenth of a second after it
        const long from = (bytesNow() / frameBytes + 4410) * frameBytes;
        ASSERT_EQ(mix.playMusic(m, -1), 0) << mix.getError();

        // wait for output, not for time: a quarter second of it
        const long want = from + 11025L * frameBytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (bytesNow() < want && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        mix.freeMusic(m);
        mix.closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);

        const std::string data = TestSupport::TempDir::read(out);
        ASSERT_GE(static_cast<long>(data.size()), want);
        double loudest = 0.0;
        // Walks through single samples, not frames, because the peak may be in either channel.
        // Each format is scaled to the range -1 to 1, with 128 as the zero of unsigned 8-bit.
        for (long i = from; i + sampleBytes <= want; i += sampleBytes)
        {
            const char* p = data.data() + i;
            double v = 0.0;
            if (c.format == AUDIO_S16SYS)
                v = *reinterpret_cast<const int16_t*>(p) / 32768.0;
            else if (c.format == AUDIO_F32SYS)
                v = *reinterpret_cast<const float*>(p);
            else if (c.format == AUDIO_U8)
                v = (static_cast<uint8_t>(*p) - 128) / 128.0;
            else
                v = *reinterpret_cast<const int32_t*>(p) / 2147483648.0;
            // The integer formats cannot go past 1 after scaling, so this limit has effect on the
            // float format, where wrongly written bytes could read as huge values.
            ASSERT_LE(std::abs(v), 1.0);
            loudest = std::max(loudest, std::abs(v));
        }
        EXPECT_GT(loudest, 0.02) << "the note reached the output";
        // Samples written in another format would tend to read as noise near full scale, which the
        // lower limit alone would accept as sound.
        EXPECT_LT(loudest, 0.9) << "at the level it has, not noise from a wrong format";
    }
}

} // namespace
