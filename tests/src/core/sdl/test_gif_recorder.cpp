// The GIF recorder on the SDL renderer (dummy driver): the record key's
// toggles and their sounds, the capture pace, the frame queue and its limits,
// the file read back with giflib, names that are never reused, failures that
// end a recording cleanly; the frame warnings of both mask flags.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "AppPath/app_path.h"
#include "core/events.h"
#include "core/gif_recorder.h"
#include "core/sdl/events_sdl.h"
#include "core/screenshot.h"
#include "core/video_sink.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "sdl_fixture.h"
#include "support/file_size_limit.h"
#include "support/stale_files.h"
#include "support/temp_dir.h"

namespace
{

std::vector<int> s_sounds;
std::vector<std::string> s_texts;

std::tm fixedTime()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 19;
    t.tm_hour = 12;
    t.tm_min = 30;
    t.tm_sec = 5;
    return t;
}

void noThread(GifRecorder&) {}

bool s_quitAsked = false;

bool isTemporary(const std::string& path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".tmp") == 0;
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

struct GifFrames
{
    bool ok = false;
    int count = 0;
    std::vector<int> delays;
    //! The first frame's pixel at a place, red lowest.
    std::vector<GifColorType> firstPixels;
};

GifFrames readGif(const std::string& path)
{
    GifFrames r;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif)
        return r;
    if (DGifSlurp(gif) == GIF_OK)
    {
        r.ok = true;
        r.count = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; i++)
        {
            GraphicsControlBlock gcb{};
            DGifSavedExtensionToGCB(gif, i, &gcb);
            r.delays.push_back(gcb.DelayTime);
        }
        if (gif->ImageCount > 0)
        {
            const SavedImage& img = gif->SavedImages[0];
            const int n = img.ImageDesc.Width * img.ImageDesc.Height;
            for (int p = 0; p < n; p++)
                r.firstPixels.push_back(img.ImageDesc.ColorMap->Colors[img.RasterBits[p]]);
        }
    }
    DGifCloseFile(gif, &err);
    return r;
}

class GifRecorderTest : public SdlRenderTest
{
protected:
    TestSupport::TempDir tmp;

    void SetUp() override
    {
        AppPathManager::resetForTesting();
        AppPathManager::setUserDirectory(tmp.join("user"));
        AppPathManager::initAppPath();
        // a name asked for in another second starts the same-second counter afresh
        Screenshots::s_localTime = []
        {
            std::tm t = fixedTime();
            t.tm_sec = 4;
            return t;
        };
        Screenshots::shoot_getTimedString("", "gif");
        Screenshots::s_localTime = fixedTime;
        s_sounds.clear();
        s_texts.clear();
        g_renderMenuSound = [](int s) { s_sounds.push_back(s); };
        g_renderText.print = [](const char* t, int, int, int, QzColor) { s_texts.emplace_back(t); };
        g_renderText.printScreenCenter = [](const char* t, int, int, QzColor) { s_texts.emplace_back(t); };
        SdlRenderTest::SetUp();
    }

    void TearDown() override
    {
        SdlRenderTest::TearDown(); // close() waits for a running recording
        GifRecorder::s_startThread = s_defaultStart;
        g_renderMenuSound = nullptr;
        g_renderText = RenderTextHooks_t();
        Screenshots::s_localTime = nullptr;
        XRender::g_BitmaskTexturePresent = false;
        g_ForceBitmaskMerge = false;
        AppPathManager::resetForTesting();
    }

    //! One game frame: the target cleared to a colour that says which frame it is, then presented.
    void present(int i)
    {
        beginFrame();
        m_render->renderRect(0, 0, 64, 48, QzColor(static_cast<uint8_t>(i * 7), 40, 200, 255), true);
        m_render->repaint();
    }

    static std::vector<std::string> gifs()
    {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(AppPathManager::gifRecordsDir(), ec))
            out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    //! Runs the encoder of a recording whose thread was held back, on this thread.
    static void encodeNow() { GifRecorder::processRecorder_action(AbstractRender_t::m_gif); }

    static void (*const s_defaultStart)(GifRecorder&);
};

void (*const GifRecorderTest::s_defaultStart)(GifRecorder&) = GifRecorder::s_startThread;

} // namespace

TEST_F(GifRecorderTest, TheRecordKeyStartsAndSavesAnAnimatedGif)
{
    AbstractRender_t::toggleGifRecorder();
    ASSERT_TRUE(AbstractRender_t::recordInProcess());
    EXPECT_EQ(s_sounds, std::vector<int>({6}));

    // frames come every 15.6 ms of game time, captures every 40 ms
    constexpr int presents = 100;
    for (int i = 0; i < presents; i++)
        present(i);
    EXPECT_NE(std::find(s_texts.begin(), s_texts.end(), "REC"), s_texts.end());
    // on screen the indicator's disc covers the corner
    const uint32_t shown = at(readTarget(), 50, 40);
    EXPECT_NE(shown & 0xFFFFFF, (200u << 16) | (40u << 8) | ((99 * 7) & 0xFF));

    AbstractRender_t::toggleGifRecorder();
    EXPECT_EQ(s_sounds, std::vector<int>({6, 5}));
    m_render->close(); // waits for the file

    const auto files = gifs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(files[0]).filename().string(), "Scr_2026-12-19_12-30-05.gif");
    const GifFrames g = readGif(files[0]);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.count, presents * 15600015 / 40000000);
    EXPECT_TRUE(std::all_of(g.delays.begin(), g.delays.end(), [](int d) { return d == 4; }));

    // the indicator is drawn after the capture: the file has the frame only
    ASSERT_EQ(g.firstPixels.size(), 64u * 48u);
    const GifColorType at = g.firstPixels[40 * 64 + 50];
    EXPECT_EQ(at.Green, 40);
    EXPECT_EQ(at.Blue, 200);
}

// A still scene of a few colours, some of them on a handful of pixels only
// (a player and a block against the sky): the first frame has no frame before
// it to be corrected by, so it must come back in the screen's colours itself.
TEST_F(GifRecorderTest, TheFirstFrameOfAStillSceneHasTheScreensColours)
{
    auto scene = [this]
    {
        beginFrame();
        m_render->renderRect(0, 0, 64, 48, QzColor(140, 190, 240, 255), true); // sky
        m_render->renderRect(0, 40, 64, 8, QzColor(120, 80, 40, 255), true);   // ground
        m_render->renderRect(10, 30, 2, 3, QzColor(0, 0, 255, 255), true);     // player
        m_render->renderRect(30, 20, 2, 2, QzColor(255, 230, 0, 255), true);   // a block with contents
        m_render->renderRect(50, 25, 1, 2, QzColor(230, 0, 0, 255), true);     // a grow item
        m_render->renderRect(60, 4, 3, 1, QzColor(255, 255, 255, 255), true);  // cloud
    };
    scene();
    const std::vector<uint32_t> screen = readTarget();

    GifRecorder::s_startThread = noThread;
    AbstractRender_t::toggleGifRecorder();
    for (int i = 0; i < 9; i++)
    {
        scene();
        m_render->repaint();
    }
    AbstractRender_t::toggleGifRecorder();
    encodeNow();

    const auto files = gifs();
    ASSERT_EQ(files.size(), 1u);
    const GifFrames g = readGif(files[0]);
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.count, 3);
    ASSERT_EQ(g.firstPixels.size(), screen.size());
    int wrong = 0;
    for (size_t p = 0; p < screen.size(); p++)
    {
        const GifColorType c = g.firstPixels[p];
        const uint32_t got = c.Red | (c.Green << 8) | (c.Blue << 16);
        if (got != (screen[p] & 0xFFFFFFu) && wrong++ < 5)
            ADD_FAILURE() << "pixel " << p % 64 << "," << p / 64 << ": 0x" << std::hex << got << " for 0x"
                          << (screen[p] & 0xFFFFFFu);
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GifRecorderTest, CapturePaceFollowsGameTime)
{
    GifRecorder::s_startThread = noThread;
    AbstractRender_t::toggleGifRecorder();
    ASSERT_TRUE(AbstractRender_t::recordInProcess());
    Qel_VideoRecording* rec = AbstractRender_t::m_gif->recording.get();

    // presents: captures so far
    const std::pair<int, int> table[] = {{1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {8, 3}, {64, 24}, {128, 49}};
    int done = 0;
    for (const auto& row : table)
    {
        for (; done < row.first; done++)
            present(done);
        EXPECT_EQ(rec->frame_backlog(), row.second) << "after " << row.first << " presents";
    }

    AbstractRender_t::toggleGifRecorder();
    encodeNow();
}

TEST_F(GifRecorderTest, StoppingWritesEveryQueuedFrameAndTheBacklogIsBounded)
{
    GifRecorder::s_startThread = noThread;
    AbstractRender_t::toggleGifRecorder();
    Qel_VideoRecording* rec = AbstractRender_t::m_gif->recording.get();
    for (int i = 0; i < 26; i++)
        present(i);
    ASSERT_EQ(rec->frame_backlog(), 10);

    AbstractRender_t::toggleGifRecorder();
    // still saving: a toggle is refused with its sound and changes nothing
    AbstractRender_t::toggleGifRecorder();
    EXPECT_EQ(s_sounds, std::vector<int>({6, 5, 3}));
    present(26);
    EXPECT_EQ(rec->frame_backlog(), 10) << "no capture while saving";
    EXPECT_NE(std::find(s_texts.begin(), s_texts.end(), "SAVING"), s_texts.end());

    encodeNow();
    EXPECT_FALSE(AbstractRender_t::recordInProcess());
    auto files = gifs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readGif(files[0]).count, 10);

    // an encoder that falls behind: at most 65 frames wait, later ones are dropped
    AbstractRender_t::toggleGifRecorder();
    rec = AbstractRender_t::m_gif->recording.get();
    for (int i = 0; i < 300; i++)
        present(i);
    EXPECT_EQ(rec->frame_backlog(), GifRecorder::c_backlogLimit);
    AbstractRender_t::toggleGifRecorder();
    encodeNow();
    files = gifs();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(std::filesystem::path(files[1]).filename().string(), "Scr_2026-12-19_12-30-05_(1).gif")
        << "a second recording in the same second takes the next name";
    EXPECT_EQ(readGif(files[1]).count, GifRecorder::c_backlogLimit);
}

TEST_F(GifRecorderTest, AnExistingFileIsNeverReplaced)
{
    ASSERT_TRUE(std::filesystem::create_directories(AppPathManager::gifRecordsDir()) ||
                std::filesystem::is_directory(AppPathManager::gifRecordsDir()));
    const std::string taken = AppPathManager::gifRecordsDir() + "Scr_2026-12-19_12-30-05.gif";
    writeFile(taken, "an earlier recording");

    GifRecorder::s_startThread = noThread;
    AbstractRender_t::toggleGifRecorder();
    for (int i = 0; i < 6; i++)
        present(i);
    AbstractRender_t::toggleGifRecorder();
    encodeNow();

    EXPECT_EQ(TestSupport::TempDir::read(taken), "an earlier recording");
    auto files = gifs();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(readGif(files[1]).count, 2);

    // a file that takes the recording's name while it runs (another program's
    // recording of the same second) keeps its place too
    AbstractRender_t::toggleGifRecorder();
    for (int i = 0; i < 6; i++)
        present(i);
    const std::string meanwhile = AppPathManager::gifRecordsDir() + "Scr_2026-12-19_12-30-05_(2).gif";
    writeFile(meanwhile, "another program's recording");
    AbstractRender_t::toggleGifRecorder();
    encodeNow();
    EXPECT_EQ(TestSupport::TempDir::read(meanwhile), "another program's recording");
    files = gifs();
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(std::filesystem::path(files[3]).filename().string(), "Scr_2026-12-19_12-30-05_(3).gif");
    EXPECT_EQ(readGif(files[3]).count, 2);
}

// Until it ends, a recording is only a temporary file (a killed program
// leaves no cut GIF under a recording's name); stopped with the record key or
// by the quit event it ends as a whole GIF under its name, nothing else left.
TEST_F(GifRecorderTest, ARecordingIsATemporaryUntilItEndsWhole)
{
    enum class Stop
    {
        RecordKey,
        QuitEvent
    };
    struct Case
    {
        Stop stop;
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {Stop::RecordKey, "the record key", "Scr_2026-12-19_12-30-05.gif"},
        {Stop::QuitEvent, "the quit event", "Scr_2026-12-19_12-30-05_(1).gif"},
    };
    g_eventHooks.quit = [] { s_quitAsked = true; };
    for (const Case& c : cases)
    {
        GifRecorder::s_startThread = c.stop == Stop::RecordKey ? noThread : s_defaultStart;
        AbstractRender_t::toggleGifRecorder();
        ASSERT_TRUE(AbstractRender_t::recordInProcess()) << c.name;
        for (int i = 0; i < 9; i++)
            present(i);
        std::vector<std::string> files = gifs();
        ASSERT_FALSE(files.empty()) << c.name;
        EXPECT_TRUE(isTemporary(files.back())) << c.name << ": " << files.back();
        EXPECT_EQ(std::filesystem::path(files.back()).filename().string().rfind(std::string(c.file) + ".", 0),
                  0u)
            << c.name << ": written beside its name, " << files.back();

        if (c.stop == Stop::RecordKey)
        {
            AbstractRender_t::toggleGifRecorder();
            encodeNow();
        }
        else
        {
            SDL_Event quit;
            SDL_zero(quit);
            quit.type = SDL_QUIT;
            ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
            s_quitAsked = false;
            EventsSDL().doEvents();
            ASSERT_TRUE(s_quitAsked);
            m_render->close(); // the program closes its renderer as it ends
        }

        files = gifs();
        ASSERT_FALSE(files.empty()) << c.name;
        EXPECT_TRUE(std::none_of(files.begin(), files.end(), isTemporary)) << c.name << ": " << files.back();
        EXPECT_EQ(std::filesystem::path(files.back()).filename().string(), c.file) << c.name;
        const GifFrames g = readGif(files.back());
        EXPECT_TRUE(g.ok) << c.name;
        EXPECT_EQ(g.count, 3) << c.name;
    }
    g_eventHooks.quit = nullptr;
}

// What a recording cut short by a kill left (a temporary of a process that is
// gone) is removed when the next recording starts; a temporary another
// running program may still be writing, and other files, stay.
TEST_F(GifRecorderTest, TheNextRecordingRemovesWhatAKilledOneLeft)
{
    const std::string folder = AppPathManager::gifRecordsDir();
    std::filesystem::create_directories(folder);
    const std::string stale = "Scr_2026-12-19_11-00-00.gif." + TestSupport::deadProcessId() + "-0.tmp";
    const std::vector<std::string> kept = {
        "Scr_2026-12-19_11-00-01.gif." + std::to_string(::getpid()) + "-9.tmp", "Scr_2026-12-19_11-00-02.gif",
        "notes.gif." + TestSupport::deadProcessId() + "-0.tmp"};
    // (nothing changed them for a while: their writers have stopped; the
    // one of this process is being written)
    writeFile(folder + stale, "GIF89a");
    TestSupport::ageFile(folder + stale);
    for (const std::string& name : kept)
    {
        writeFile(folder + name, "keep");
        if (name.find("." + std::to_string(::getpid()) + "-") == std::string::npos)
            TestSupport::ageFile(folder + name);
    }

    GifRecorder::s_startThread = noThread;
    AbstractRender_t::toggleGifRecorder();
    EXPECT_FALSE(std::filesystem::exists(folder + stale)) << "removed as the recording starts";
    for (int i = 0; i < 3; i++)
        present(i);
    AbstractRender_t::toggleGifRecorder();
    encodeNow();

    std::vector<std::string> expected;
    for (const std::string& name : kept)
        expected.push_back(folder + name);
    expected.push_back(folder + "Scr_2026-12-19_12-30-05.gif");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(gifs(), expected);
    for (const std::string& name : kept)
        EXPECT_EQ(TestSupport::TempDir::read(folder + name), "keep") << name;
}

TEST_F(GifRecorderTest, FailuresEndTheRecordingAndPlayGoesOn)
{
    // the folder cannot be made: a file stands where it should be
    {
        std::filesystem::path folder = AppPathManager::gifRecordsDir();
        std::filesystem::create_directories(folder.parent_path().parent_path());
        std::string f = AppPathManager::gifRecordsDir();
        if (!f.empty() && f.back() == '/')
            f.pop_back();
        writeFile(f, "not a folder");
        AbstractRender_t::toggleGifRecorder();
        EXPECT_FALSE(AbstractRender_t::recordInProcess());
        s_texts.clear();
        present(0);
        // the failure is shown on screen, not only logged
        ASSERT_FALSE(s_texts.empty());
        EXPECT_EQ(s_texts.back().rfind("GIF recording not saved: ", 0), 0u) << s_texts.back();
        EXPECT_NE(s_texts.back().find(f), std::string::npos) << s_texts.back();
        std::filesystem::remove(f);
    }

    // the disk fills up while frames are written: the file is removed, the game goes on
    GifRecorder::s_startThread = noThread;
    AbstractRender_t::toggleGifRecorder();
    ASSERT_TRUE(AbstractRender_t::recordInProcess());
    for (int i = 0; i < 40; i++)
        present(i);
    {
        TestSupport::FileSizeLimit limit(4000);
        ASSERT_TRUE(limit.ok());
        AbstractRender_t::toggleGifRecorder();
        encodeNow();
    }
    EXPECT_FALSE(AbstractRender_t::recordInProcess());
    EXPECT_TRUE(gifs().empty()) << "no broken file is left";
    s_texts.clear();
    present(41);
    ASSERT_FALSE(s_texts.empty());
    EXPECT_EQ(s_texts.back().rfind("GIF recording not saved: File too large", 0), 0u) << s_texts.back();
    // the notice's few seconds pass
    while (drawWriteNotice())
    {
    }

    // the target changes size while recording: the recording stops and is saved
    GifRecorder::s_startThread = s_defaultStart;
    AbstractRender_t::toggleGifRecorder();
    for (int i = 0; i < 6; i++)
        present(i);
    XRender::TargetW = 80;
    m_render->updateViewport();
    EXPECT_TRUE(AbstractRender_t::recordStopping() || !AbstractRender_t::recordInProcess());
    m_render->close();
    const auto files = gifs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readGif(files[0]).count, 2);
}

TEST(GifVideoSink, LimitsAndBacklog)
{
    Qel_VideoSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.pitch = 16;
    Qel_VideoSink sink(spec);
    auto frame = []
    {
        Qel_VideoFrame f;
        f.pixels.assign(32, 1);
        return f;
    };
    EXPECT_EQ(sink.enqueue_frame(frame(), -1), 0) << "a negative limit appends nothing";
    EXPECT_EQ(sink.enqueue_frame(frame(), 2), 1);
    EXPECT_EQ(sink.enqueue_frame(frame(), 2), 2);
    EXPECT_EQ(sink.enqueue_frame(frame(), 2), 2) << "full: dropped";
    EXPECT_EQ(sink.frame_backlog(), 2);
    EXPECT_EQ(sink.dequeue_frame().pixels.size(), 32u);
    EXPECT_EQ(sink.frame_backlog(), 1);

    // a large target: the byte budget lowers the limit
    Qel_VideoSpec big = spec;
    big.width = 8192;
    big.height = 4096;
    big.pitch = 4 * 8192;
    EXPECT_EQ(Qel_VideoSink(big).limit_in_force(65), 2);
    big.height = 8192;
    big.width = 16384;
    big.pitch = 4 * 16384;
    EXPECT_EQ(Qel_VideoSink(big).limit_in_force(65), 1) << "one frame may always wait";
    EXPECT_EQ(Qel_VideoSink(spec).limit_in_force(65), 65);

    EXPECT_FALSE(Qel_new_recording_GIF(spec)->spec().has_audio);
}

TEST_F(GifRecorderTest, AudioChunksGoOnlyToARecordingWithSound)
{
    uint8_t data[7] = {1, 2, 3, 4, 5, 6, 7};
    store_audio_chunk(AbstractRender_t::m_gif, data, 7); // nothing recording: nothing happens
    GifRecorder::s_startThread = noThread;
    AbstractRender_t::toggleGifRecorder();
    store_audio_chunk(AbstractRender_t::m_gif, data, 7);
    EXPECT_FALSE(AbstractRender_t::m_gif->recording->has_audio()) << "a GIF has no sound";

    Qel_VideoSpec spec;
    spec.has_audio = true;
    Qel_VideoSink sink(spec);
    Qel_AudioChunk c;
    c.data.assign(data, data + 6);
    sink.enqueue_audio(std::move(c));
    ASSERT_TRUE(sink.has_audio());
    EXPECT_EQ(sink.dequeue_audio().data.size(), 6u);

    AbstractRender_t::toggleGifRecorder();
    encodeNow();
}

TEST_F(GifRecorderTest, FrameWarningsOfTheMaskFlags)
{
    struct Case
    {
        bool present, force;
        const std::string* text;
    };
    const Case cases[] = {
        {false, false, nullptr},
        {true, false, &g_gameStrings.warningBitmaskFallback},
        {false, true, &g_gameStrings.warningBitmaskEnforced},
        {true, true, &g_gameStrings.warningBitmaskFallback},
    };
    for (const Case& c : cases)
    {
        XRender::g_BitmaskTexturePresent = c.present;
        g_ForceBitmaskMerge = c.force;
        s_texts.clear();
        present(0);
        if (c.text)
            EXPECT_EQ(s_texts, std::vector<std::string>({*c.text}));
        else
            EXPECT_TRUE(s_texts.empty());
    }
}
