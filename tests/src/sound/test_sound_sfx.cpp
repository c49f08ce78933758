/*
 * Sound effects: which sound starts on which frame, the remaps and
 * fallbacks, panning by position, the menu form and the built-in clips.
 */
#include "graphics/screens/screens.h"
#include "sound_fixture.h"

using namespace SoundTest;

namespace
{

// Writes 110 short numbered files, enough to cover the remapped numbers from 94 to 104 with
// entries of their own. A remap seen in the tests is therefore a choice and not a missing file.
class SoundSfx : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        writeNumberedSounds(110, 0.05);
        open();
        InitSound();
        rec.clearCalls();
    }
};

TEST_F(SoundSfx, ReplayDelayDecidesOnWhichFrameASoundStartsAgain)
{
    struct Case
    {
        int sound;
        int delay;
    } cases[] = {{2, 12}, {5, 30}, {9, 4}, {31, 20}, {96, 4}, {1, 4}, {60, 4}};
    for (const auto& c : cases)
    {
        // Delays left by the case before would hold back the start on frame 0 and shift the whole
        // list. The counters are used from 1 to 200.
        for (int i = 1; i <= 200; ++i)
            SoundPause[i] = 0;
        std::vector<int> frames;
        // The last frame is included, so three starts fit. Sound 2 with a delay of 12 starts on
        // frame 0, UpdateSound counts 12 down to 0 by frame 12, and the third start falls on frame
        // 24.
        for (int frame = 0; frame <= 2 * c.delay; ++frame)
        {
            Audio::PlaySound(c.sound);
            // started() gives the sounds begun since its last call, so one start is not counted
            // again on the next frame.
            if (!started().empty())
                frames.push_back(frame);
            UpdateSound();
        }
        EXPECT_EQ(frames, (std::vector<int>{0, c.delay, 2 * c.delay})) << "sound " << c.sound;
    }
}

TEST_F(SoundSfx, RemapsFallbacksAndTheDelayOfTheSoundPlayed)
{
    Audio::PlaySound(95); // "use-new-ice-sfx" off: 95 sounds as 9
    EXPECT_EQ(started(), std::vector<int>{9});
    // The delay belongs to the number that sounded. If it were stored under 95, a direct request
    // for 9 could start again at once.
    EXPECT_EQ(SoundPause[9], 4);
    EXPECT_EQ(SoundPause[95], 0);

    Audio::PlaySound(94);  // iceball off: 18
    Audio::PlaySound(102); // iceball off: 82
    EXPECT_EQ(started(), (std::vector<int>{18, 82}));

    g_config.sfx_modern.value = false;
    Audio::PlaySound(101);
    Audio::PlaySound(5);
    EXPECT_EQ(started(), (std::vector<int>{63, 5}));
    g_config.sfx_modern.value = true;

    // beyond the declared set: the fallback, or nothing
    writeText(packFile("sounds.ini"), "[sound-main]\ntotal=100\n[sound-82]\nfile=s82.wav\n");
    UnloadSound();
    InitSound();
    rec.clearCalls();
    // Sound 82 started earlier in this test and no UpdateSound has run since. A delay left on it
    // could silence the fallback that is about to be checked.
    for (int i = 1; i <= 200; ++i)
        SoundPause[i] = 0;
    Audio::PlaySound(104);
    Audio::PlaySound(150);
    EXPECT_EQ(started(), std::vector<int>{82});
}

TEST_F(SoundSfx, BlockedLevelStartClonedPlayersAndTheMenu)
{
    BlockSound();
    // The block lasts ten frames. Sound 1 is asked for and refused on frames 0 to 9, the tenth
    // UpdateSound lifts the block, and the refused requests neither extend it nor leave a delay
    // behind.
    for (int f = 0; f < 10; ++f)
    {
        Audio::PlaySound(1);
        EXPECT_TRUE(started().empty()) << "frame " << f;
        UpdateSound();
    }
    Audio::PlaySound(1);
    EXPECT_EQ(started(), std::vector<int>{1});

    g_ClonedPlayerMode = true;
    // Sound 10 has not played in this test, so its silence comes from the mode and not from a
    // leftover replay delay.
    Audio::PlaySound(10);
    EXPECT_TRUE(started().empty());
    g_ClonedPlayerMode = false;

    GameMenu = true;
    Audio::PlaySound(26);
    EXPECT_TRUE(started().empty()) << "gameplay sounds are silent in the menu";
    // The menu form passes the GameMenu check but still sets the replay delay, so a menu sound
    // cannot repeat on each frame either.
    PlaySoundMenu(26);
    EXPECT_EQ(started(), std::vector<int>{26});
    EXPECT_EQ(SoundPause[26], 8);
    GameMenu = false;

    Audio::PlaySound(300); // a number a script may pass: nothing, and no bad index
    EXPECT_TRUE(started().empty());
}

TEST_F(SoundSfx, VolumeSettingScalesAndZeroSilences)
{
    g_config.audio_sfx_volume.value = 50;
    Audio::PlaySound(1, 2, 100);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_NE(plays()[0].find("loops=2"), std::string::npos);
    // The requested 100 is scaled by the setting: 100 * 50 / 100 = 50. The loop count goes through
    // unchanged.
    EXPECT_NE(plays()[0].find("vol=50"), std::string::npos);
    rec.clearCalls();
    g_config.audio_sfx_volume.value = 0;
    // A different sound from the one above, so the replay delay of sound 1 cannot be the reason
    // for the silence.
    Audio::PlaySound(3);
    EXPECT_TRUE(plays().empty());
    g_config.audio_sfx_volume.value = 100;
}

TEST_F(SoundSfx, WithoutASoundSetTheBuiltInClipsPlayEvenInTheMenu)
{
    UnloadSound();
    rec.clearCalls();
    GameMenu = true;
    // Sound 47 has a built-in clip and sound 3 has none, so two requests give one load and one
    // stream. The loop count of 1 tells which request it was.
    Audio::PlaySound(47, 1);
    Audio::PlaySound(3);
    GameMenu = false;
    ASSERT_EQ(rec.callsOf("loadMUS_RW_ARG").size(), 1u);
    const auto streams = rec.callsOf("playMusicStream");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NE(streams[0].find("loops=1"), std::string::npos) << "loops mean the same as for samples";
    // the clip frees itself once it has ended
    ASSERT_EQ(rec.liveMusic.size(), 1u);
    rec.finishMusic(*rec.liveMusic.begin());
    UpdateSound();
    EXPECT_TRUE(rec.liveMusic.empty());
}

// One viewport of 800 by 600 whose camera shows x 0..800, y 0..600 (or two
// halves of a split screen).
int s_viewports = 1;
// Fills out with the current viewports and returns how many there are. s_viewports selects the
// layout, since a plain function pointer cannot carry state of its own.
int viewportSource(SoundViewport_t* out, int& screenW)
{
    screenW = 800;
    if (s_viewports == 1)
    {
        out[0] = {0.0, 0.0, 800.0, 600.0, 0.0};
        return 1;
    }
    out[0] = {0.0, 0.0, 400.0, 600.0, 0.0};
    // The camera offset is negative: -2000 shows world x 2000 to 2400, drawn from screen x 400. A
    // source centred on 2200 thus appears at 600 on the 800 wide screen, right of the middle.
    out[1] = {-2000.0, 0.0, 400.0, 600.0, 400.0};
    return 2;
}

TEST_F(SoundSfx, PanningFollowsThePositionRelativeToTheScreen)
{
    setSoundViewportSource(viewportSource);
    struct Case
    {
        int views;
        int l, t, r, b;
        int left, right;
    } cases[] = {
        {1, 390, 290, 410, 310, 255, 255},   // over the centre
        {1, 100, 300, 132, 332, 255, 194},   // in view, left of the centre
        {1, 1600, 300, 1632, 332, 20, 28},   // far to the right
        {1, -400, 300, -368, 332, 94, 62},   // left of the view
        {1, 390, -2000, 410, -1980, 4, 4},   // far above
        {2, 2190, 290, 2210, 310, 191, 255}, // seen only in the right half
        {2, 190, 290, 210, 310, 255, 191},   // seen only in the left half
    };
    // The result depends on the rectangle's centre: 390 to 410 and 290 to 310 give 400, 300, the
    // middle of the view, and full volume on both sides. The two split-screen rows mirror each
    // other.
    for (const auto& c : cases)
    {
        s_viewports = c.views;
        uint8_t l = 0, r = 0;
        Sound_ResolveSpatialMod(l, r, c.l, c.t, c.r, c.b);
        EXPECT_EQ(l, c.left) << c.l << "," << c.t;
        EXPECT_EQ(r, c.right) << c.l << "," << c.t;
    }

    // The last cases left two viewports set. The rectangle below is the second case again, so the
    // same 255 and 194 must now reach the mixer.
    s_viewports = 1;
    Audio::PlaySoundSpatial(7, 100, 300, 132, 332);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_NE(plays()[0].find("pan=255,194"), std::string::npos) << plays()[0];
    rec.clearCalls();

    g_config.sfx_spatial_audio.value = false;
    // This rectangle gave 20 and 28 above. With the setting off, position is ignored and both
    // sides are full.
    Audio::PlaySoundSpatial(8, 1600, 300, 1632, 332);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_NE(plays()[0].find("pan=255,255"), std::string::npos);
    g_config.sfx_spatial_audio.value = true;
    // The source is shared by the whole program, so it is taken out again before a test that goes
    // through the real screens.
    setSoundViewportSource(nullptr);
}

TEST_F(SoundSfx, PositionedSoundsAreHeardThroughTheLocalScreen)
{
    resetScreensForTesting();
    InitScreens();
    Screens_AssignPlayer(1, Screens[0]);
    l_screen = &Screens[0];
    l_screen->Type = ScreenTypes_Single;
    l_screen->W = 800;
    vScreen_t& v = l_screen->vScreen(1);
    v.X = -1000.0; // the camera shows x 1000..1800
    v.Y = 0.0;
    v.Width = 800.0;
    v.Height = 600.0;
    // The source's centre is 1400 and the camera offset -1000, so it lies at 400, the middle of
    // the 800 wide view. Equal sides show that the offset is added with the right sign.
    Audio::PlaySoundSpatial(7, 1390, 290, 1410, 310);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_NE(plays()[0].find("pan=255,255"), std::string::npos) << plays()[0];
    resetScreensForTesting();
}

TEST_F(SoundSfx, DedicatedChannelsAndStopAll)
{
    writeText(packFile("sounds.ini"), "[sound-main]\ntotal=2\n[sound-1]\nfile=s1.wav\nsingle-channel=true\n"
                                      "[sound-2]\nfile=s2.wav\n");
    UnloadSound();
    InitSound();
    rec.clearCalls();
    // Called directly, because PlaySound would drop the second start of sound 1 while its replay
    // delay runs.
    PlaySfx_Blocking(1, 0, 128, 255, 255);
    PlaySfx_Blocking(1, 0, 128, 255, 255);
    PlaySfx_Blocking(2, 0, 128, 255, 255);
    const auto p = plays();
    ASSERT_EQ(p.size(), 3u);
    // rfind with position 0 tests for a prefix. The space after the number matters: without it,
    // "play 1" would also match channel 10.
    EXPECT_EQ(p[0].rfind("play 0 ", 0), 0u);
    EXPECT_EQ(p[1].rfind("play 0 ", 0), 0u) << "the single-channel sound restarts on its channel";
    EXPECT_EQ(p[2].rfind("play 1 ", 0), 0u) << "other sounds never take a reserved channel";
    StopAllSounds();
    EXPECT_FALSE(rec.playing(0));
    EXPECT_FALSE(rec.playing(1));
}

} // namespace
