// A user folder that cannot be made (the home folder is not writable): the
// layout falls back to the application folder, and the start-up says so once,
// in the log and in a message box; a usable folder is not mentioned. Where the
// platform cannot show the box, the log says why and the text comes on the
// game's own message screen once the first mode's screen is up.

#include <gtest/gtest.h>

#include <SDL2/SDL_messagebox.h>

#include <cstdio>
#include <string>

#include "AppPath/app_path.h"
#include "AppPath/app_path_private.h"
#include "gameplay/modal.h"
#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "main/program/program_services.h"
#include "main/recording/record.h"
#include "support/log_capture.h"
#include "support/null_platform.h"
#include "support/temp_dir.h"

namespace
{

class UserFolder : public ::testing::Test
{
protected:
    TestSupport::TempDir tmp;
    std::string app;

    // a home folder under which nothing can be made, whoever runs the test
    void unwritableHome()
    {
        tmp.write("file", "not a folder");
        tmp.setEnv("XDG_DATA_HOME", tmp.join("file/xdg"));
        AppPathManager::initAppPath();
    }

    void SetUp() override
    {
        AppPathManager::resetForTesting();
        app = tmp.mkdirs("app") + "/";
        AppPathP::setApplicationPathForTesting(app);
    }
    void TearDown() override
    {
        AppPathManager::resetForTesting();
        AppPathP::setApplicationPathForTesting(std::string());
    }
};

TEST_F(UserFolder, AFolderThatCannotBeMadeIsReportedOnceOnScreenAndInTheLog)
{
    struct Case
    {
        const char* name;
        bool usable;
    };
    for (const Case& c : {Case{"a writable home", true}, Case{"a home under a plain file", false}})
    {
        SCOPED_TRACE(c.name);
        AppPathManager::resetForTesting();
        // no folder can be made below a plain file, whoever runs the test
        tmp.write("file", "not a folder");
        const std::string xdg = c.usable ? tmp.join("xdg") : tmp.join("file/xdg");
        tmp.setEnv("XDG_DATA_HOME", xdg);
        AppPathManager::initAppPath();

        NullPlatform_t platform;
        TestSupport::LogCapture log(Qel_LogLevel::Warning);
        reportUnusableUserFolder();
        const std::string logged = log.text();
        if (c.usable)
        {
            EXPECT_EQ(AppPathManager::userAppDirSTD(), xdg + "/Veltrane/");
            EXPECT_TRUE(AppPathManager::unusableUserDirectory().empty());
            EXPECT_TRUE(platform.msgBox.boxes.empty());
            EXPECT_EQ(logged.find("user folder"), std::string::npos) << logged;
            continue;
        }
        EXPECT_EQ(AppPathManager::userAppDirSTD(), app);
        EXPECT_EQ(AppPathManager::unusableUserDirectory(), xdg + "/Veltrane");
        ASSERT_EQ(platform.msgBox.boxes.size(), 1u);
        const NullMsgBox_t::Box& box = platform.msgBox.boxes[0];
        EXPECT_EQ(box.flags, unsigned(SDL_MESSAGEBOX_WARNING));
        EXPECT_NE(box.message.find(xdg + "/Veltrane"), std::string::npos) << box.message;
        EXPECT_NE(box.message.find(app), std::string::npos) << box.message;
        EXPECT_NE(logged.find("[Warning]: The user folder \"" + xdg + "/Veltrane\" cannot be made"),
                  std::string::npos)
            << logged;
    }
}

// The game's message screen as the modes open it: what it showed.
class ShownScreens : public ModalBackend_t
{
public:
    struct Shown
    {
        int code, type;
        std::string title, text;
    };
    std::vector<Shown> shown;
    int pauseGame(int code, int) override
    {
        shown.push_back({code, g_MessageType, MessageTitle, MessageText});
        // closed at once, as the screen clears what it showed
        MessageTitle.clear();
        MessageText.clear();
        g_MessageType = 0;
        return 0;
    }
    void messageBox(const std::string&, const std::string&) override {}
};

TEST_F(UserFolder, ABoxThePlatformCannotShowIsLoggedAndComesOnTheGamesOwnScreen)
{
    unwritableHome();
    NullPlatform_t platform;
    platform.msgBox.failure = "No message system available";
    ShownScreens screens;
    setModalBackend(&screens);

    TestSupport::LogCapture log(Qel_LogLevel::Warning);
    reportUnusableUserFolder();
    ASSERT_EQ(platform.msgBox.boxes.size(), 1u) << "the box was asked for";
    const std::string text = platform.msgBox.boxes[0].message;
    EXPECT_TRUE(screens.shown.empty()) << "no screen of the game's is up yet";

    // the main menu's first frame is the first screen of a start
    GameIsActive = true;
    GameMenu = true;
    ProgramModes_t modes;
    modes.menuLoop();
    GameMenu = false;
    GameIsActive = false;

    ASSERT_EQ(screens.shown.size(), 1u);
    EXPECT_EQ(screens.shown[0].code, int(PAUSE_MESSAGE));
    EXPECT_EQ(screens.shown[0].type, 2) << "a warning";
    EXPECT_EQ(screens.shown[0].title, "Veltrane: no user folder");
    EXPECT_EQ(screens.shown[0].text, text);
    EXPECT_TRUE(XMsgBox::takeUnshown().empty()) << "shown once";
    setModalBackend(nullptr);

    const std::string logged = log.text();
    EXPECT_NE(
        logged.find("[Warning]: The user folder \"" + tmp.join("file/xdg") + "/Veltrane\" cannot be made"),
        std::string::npos)
        << logged;
    EXPECT_NE(logged.find("[Warning]: The message box \"Veltrane: no user folder\" could not be shown: No "
                          "message system available"),
              std::string::npos)
        << logged;
}

// A start straight into a level or onto the world map shows them there; a
// level that is recorded keeps them, as a screen of its own would put frames
// into the record that its replay would not have.
TEST_F(UserFolder, UnshownBoxesComeInTheFirstFrameOfEachModeButARecordedLevel)
{
    NullPlatform_t platform;
    platform.msgBox.failure = "No message system available";
    struct Case
    {
        const char* name;
        void (ProgramModes_t::*loop)();
        bool recorded;
        size_t shown;
    };
    const Case cases[] = {
        {"the world map", &ProgramModes_t::worldLoop, false, 1},
        {"a level", &ProgramModes_t::levelLoop, false, 1},
        {"a recorded level", &ProgramModes_t::levelLoop, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShownScreens screens;
        setModalBackend(&screens);
        XMsgBox::simpleMsgBox(SDL_MESSAGEBOX_ERROR, "Sound opening error", "no device");
        if (c.recorded)
            Record::record_file = std::tmpfile();
        ProgramModes_t modes;
        GameIsActive = true;
        (modes.*c.loop)();
        GameIsActive = false;
        Record::reset();
        setModalBackend(nullptr);
        ASSERT_EQ(screens.shown.size(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(screens.shown[0].type, 3) << "an error";
            EXPECT_EQ(screens.shown[0].text, "no device");
        }
        EXPECT_EQ(XMsgBox::takeUnshown().size(), 1u - c.shown);
    }
}

} // namespace
