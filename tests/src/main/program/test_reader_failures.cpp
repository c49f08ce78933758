// Every reader of outside files against the files that cannot be read as
// they are named: a folder, an empty file, a file the system refuses to open
// and a file over the limit of what is read. Each says what is wrong, at
// warning level, and goes on without it: no critical report, no crash, no
// wait for gigabytes to be read.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "config/config_files.h"
#include "control/controls.h"
#include "fontman/raster_font.h"
#include "globals/globals.h"
#include "Graphics/graphics_funcs.h"
#include "main/game_flow/episode_select.h"
#include "save_filedata.h"
#include "main/game_flow/gameplay_timer.h"
#include "main/game_flow/save_slot_files.h"
#include "main/game_info/game_info.h"
#include "main/language/language.h"
#include "main/level_file/level_load.h"
#include "main/translate/translate.h"
#include "main/translate/translate_episode.h"
#include "main/world_file/world_load.h"
#include "graphics/scene_gfx/custom_config.h"
#include "editor/editor_custom.h"
#include "main/episode_list/episode_list.h"
#include "main/game_flow/fail_counter.h"
#include "main/recording/record.h"
#include "sound/sound.h"
#include "support/recording_mixer.h"
#include "script/vesk/autocode_manager.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace
{

// Crosses a table of readers with four kinds of file that cannot be read, and judges each pair by
// what lands in the log. For each pair the test lays out a fresh temporary folder, points the
// program's paths into it, asks the reader's place for a path, has make put the bad file there,
// and calls read under a log capture. The place is asked after the paths are set because some
// readers get their location from the path manager. The captured text is then searched line by
// line for a warning that names the file.
enum class Bad
{
    folder,
    empty,
    refused,
    tooLarge,
};

// The text goes into the trace of each pair, so that a failed check tells which kind of file it
// was.
const char* name(Bad b)
{
    switch (b)
    {
    case Bad::folder:
        return "a folder";
    case Bad::empty:
        return "an empty file";
    case Bad::refused:
        return "a file the system refuses to open";
    case Bad::tooLarge:
        return "a file of 2 GiB";
    }
    // None of the four values gets here; it gives the function a result on the path past the
    // switch.
    return "";
}

// Puts the bad file at the path.
void make(Bad b, const std::string& path)
{
    // The ASSERT macros leave with a plain return, so this function has to be void. The folder
    // above the path must be there before any of the cases runs.
    switch (b)
    {
    case Bad::folder:
        // mkdir makes only the last part of the path and fails when something already has that
        // name.
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        break;
    case Bad::empty:
        // Opening for writing and closing again without a write leaves a file of length zero.
        if (FILE* f = std::fopen(path.c_str(), "wb"))
            std::fclose(f);
        break;
    case Bad::refused:
    {
        // a socket is there as a file, and no one may open it, root neither
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a fixed array inside the address. The strict comparison keeps one byte for
        // the terminating null that strcpy writes, so a temporary folder with too long a name
        // fails here instead of running over the array.
        ASSERT_LT(path.size(), sizeof(address.sun_path));
        std::strcpy(address.sun_path, path.c_str());
        // bind is what creates the entry in the file system. The entry stays after the descriptor
        // is closed, so the reader still finds something at the path.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path;
        ::close(fd);
        break;
    }
    case Bad::tooLarge:
    {
        // holes only: no disk space is used
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // 0x80000000 is 2147483648 bytes, exactly 2 GiB and one more than a signed 32-bit integer
        // can hold. ftruncate lengthens the file without writing any data.
        ASSERT_EQ(::ftruncate(fd, INT64_C(0x80000000)), 0);
        ::close(fd);
        break;
    }
    }
}

// One row of the table. Place and read are separate calls because the bad file has to be made
// between them.
struct Reader
{
    const char* what;
    // the file's place, in the test's folder or where the program keeps it
    std::function<std::string(const std::string& root)> place;
    // reads the file at that place
    std::function<void(const std::string& root, const std::string& path)> read;
    // an empty file holds nothing to read (else it holds the defaults, or nothing to do)
    bool emptyIsAnError = false;
    // an empty file is a run that fails at once, reported as such (a replay that diverges)
    bool emptyFailsTheRun = false;
};

// A place in the test's folder
std::function<std::string(const std::string&)> at(const char* rel)
{
    // The lambda keeps the pointer, not a copy of the text, so rel must outlive it; the string
    // literals passed here do. With the root /tmp/t, "ep/map.wld" gives /tmp/t/ep/map.wld.
    return [rel](const std::string& root) { return root + "/" + rel; };
}

// A warning line of the log names the file and holds the text.
bool warns(const std::string& log, const std::string& file, const std::string& text)
{
    size_t at = 0;
    while (at < log.size())
    {
        size_t end = log.find('\n', at);
        // A last line without a line break runs to the end of the log; the next start is then past
        // the size, which ends the loop.
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(at, end - at);
        // All three texts must be on the same line, so a warning about another file does not count
        // for this one.
        if (line.find("[Warning]") != std::string::npos && line.find(file) != std::string::npos &&
            line.find(text) != std::string::npos)
            return true;
        at = end + 1;
    }
    return false;
}

// Both the place and the read of the save slot row build their episode here, so the bad file lies
// where the reader looks. The slash at the end of WorldPath is part of the value.
SelectWorld_t episodeAt(const std::string& root)
{
    SelectWorld_t episode;
    episode.WorldPath = root + "/ep/";
    episode.WorldFile = "map.wld";
    return episode;
}

} // namespace

TEST(ReaderFailures, EachReaderSaysWhatIsWrongAndGoesOn)
{
    setTranslationFontCheck([] { return TranslationFonts::Outline; });
    // The last two members of a row default to false. A single true at the end sets
    // emptyIsAnError; the recording row writes false, true to set only emptyFailsTheRun.
    const std::vector<Reader> readers = {
        {"level in the extended format", at("ep/level.lvlx"),
         [](const std::string&, const std::string& path) { OpenLevel(path); }, true},
        {"level in the legacy or the fork's format", at("ep/level.lvl"),
         [](const std::string&, const std::string& path) { OpenLevel(path); }, true},
        {"world map", at("ep/map.wld"), [](const std::string&, const std::string& path) { OpenWorld(path); },
         true},
        {"settings", [](const std::string&) { return AppPathManager::settingsFileSTD(); },
         [](const std::string&, const std::string& path) { OpenConfig(path); }},
        {"play-time counters", at("ep/timers1.ini"),
         [](const std::string&, const std::string& path) { readTimerFile(path); }},
        {"language file", at("pack/languages/veltrane_de.json"),
         [](const std::string&, const std::string& path)
         {
             TranslationKeyMap map;
             QuenzaTranslate().translateFile(path, map, "engine");
         },
         true},
        {"episode translation", at("ep/i18n/translation_de.json"),
         [](const std::string& root, const std::string&)
         {
             // The path is not handed to this reader: it works from FileNamePath and the current
             // language, which have to lead to the place named above, ep/i18n/translation_de.json.
             FileNamePath = root + "/ep/";
             XLanguage::CurrentLanguage = "de";
             XLanguage::CurrentLangDialect.clear();
             TranslateEpisode().loadLevelTranslation("level.lvl");
         },
         true},
        {"script file", at("ep/level/veskdll.txt"),
         [](const std::string&, const std::string& path) { gAutoMan.ReadFile(path, "veskdll.txt"); }},
        {"NPC configuration", at("ep/npc-1.txt"),
         [](const std::string&, const std::string& path) { LoadCustomNPC(1, path); }},
        {"player calibration", at("ep/tuxel-1.ini"),
         [](const std::string&, const std::string& path) { LoadCustomPlayer(1, 1, path); }},
        {"game information", at("pack/gameinfo.ini"),
         [](const std::string& root, const std::string&) { GameInfo().LoadGameInfo(root + "/pack/"); }},
        {"raster font", at("pack/fonts/a.font.ini"),
         [](const std::string&, const std::string& path) { RasterFont().loadFont(path); }},
        {"image", at("ep/block-1.png"),
         [](const std::string&, const std::string& path)
         {
             // An image that does load belongs to the caller and has to be closed; null leaves
             // nothing to free.
             if (FIBITMAP* image = GraphicsHelps::loadImage(path))
                 GraphicsHelps::closeImage(image);
         }},
        {"save slot",
         [](const std::string& root) { return slotFilePath(episodeAt(root), 1, c_slotSaveFile); },
         [](const std::string& root, const std::string&)
         {
             GamesaveData data;
             std::string path;
             readSaveSlot(episodeAt(root), 1, data, path);
         },
         true},
        {"controls", [](const std::string&) { return AppPathManager::settingsControlsFileSTD(); },
         [](const std::string&, const std::string&) { Controls::LoadConfig(); }},
        {"episode header for the menu", at("ep/map.wld"),
         [](const std::string& root, const std::string&)
         { s_LoadSingleWorld(root + "/ep/", "map.wld", false); },
         true},
        {"editor.ini", at("pack/editor.ini"),
         [](const std::string& root, const std::string&)
         {
             AppPath = root + "/pack/";
             EditorCustom::Load();
         }},
        {"fail counter", at("ep/fails-1.rip"),
         [](const std::string&, const std::string& path)
         {
             DeathCounter counter;
             counter.path = path;
             counter.TryLoadStats();
         }},
        {"recording", at("ep/run.rec"),
         [](const std::string& root, const std::string& path)
         {
             Record::LoadReplay(path, root + "/ep/level.lvlx");
             // The replay state is global, so it is cleared before the next pair runs.
             Record::reset();
         },
         false, true},
        {"sound table", at("pack/sounds.ini"),
         [](const std::string& root, const std::string&)
         {
             RecordingMixer_t mixer;
             AbstractMixer_t* old = setMixer(&mixer);
             AppPath = root + "/pack/";
             InitSondrel();
             InitSound();
             QuitSondrel();
             // The mixer is local to this lambda. The old one goes back in after the sound system
             // has quit, so that no pointer to the local one is left behind.
             setMixer(old);
         }},
    };

    for (const Reader& r : readers)
    {
        for (Bad b : {Bad::folder, Bad::empty, Bad::refused, Bad::tooLarge})
        {
            SCOPED_TRACE(std::string(r.what) + ", " + name(b));
            // A new folder for each pair: mkdir and bind would fail on a path left over from the
            // pair before.
            TestSupport::TempDir dir;
            for (const char* folder : {"ep/level", "ep/i18n", "pack/languages", "pack/fonts"})
                dir.mkdirs(folder);
            // The path manager keeps its state between pairs, so it is reset first and then led to
            // this pair's folders, before any place is asked.
            AppPathManager::resetForTesting();
            AppPathManager::setUserDirectory(dir.join("user"));
            AppPathManager::initAppPath();
            AppPathManager::setCurrentAssetPack("test", dir.join("pack") + "/");
            const std::string path = r.place(dir.path());
            make(b, path);
            TestSupport::LogCapture log;
            r.read(dir.path(), path);
            const std::string text = log.text();
            // A replay that diverges at once is reported as a failed run, so the checks for
            // critical and fatal lines below do not apply to it.
            if (b == Bad::empty && r.emptyFailsTheRun)
                continue;
            EXPECT_EQ(text.find("[Critical]"), std::string::npos) << text;
            EXPECT_EQ(text.find("[Fatal]"), std::string::npos) << text;
            // the warning names the file and what is wrong with it
            const std::string file = path.substr(path.find_last_of('/') + 1);
            // Null means that no warning is demanded, as for an empty settings file; the checks
            // for critical and fatal lines above have still been made.
            const char* says = b == Bad::folder     ? "folder"
                               : b == Bad::refused  ? ""
                               : b == Bad::tooLarge ? "2 GiB"
                               : r.emptyIsAnError   ? "empty"
                                                    : nullptr;
            if (says)
            {
                EXPECT_TRUE(warns(text, file, says)) << text;
            }
        }
    }
}
