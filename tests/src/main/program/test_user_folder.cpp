// A user folder that cannot be made (the home folder is not writable): the
// layout falls back to the application folder, and the start-up says so once,
// in the log and in a message box; a usable folder is not mentioned.

#include <gtest/gtest.h>

#include <SDL2/SDL_messagebox.h>

#include <string>

#include "AppPath/app_path.h"
#include "AppPath/app_path_private.h"
#include "main/program/program_services.h"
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

} // namespace
