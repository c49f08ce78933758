// "controls.ini": written on a first run, read back by an independent INI
// reader (Python's configparser), the layout of older versions, and the
// limits on what an edited file may ask for.
#include "control/controls.h"
#include "control/input_joystick.h"
#include "control/input_keyboard.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "support/temp_dir.h"

#include "AppPath/app_path.h"
#include "support/test_folders.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{

// Runs Python's configparser over a file and prints "group.key=value" for
// each name asked, or "group.key=<missing>".
std::string readWithConfigParser(const std::string& path, const std::string& names)
{
    // With interpolation off a percent sign in a value is plain text, and strict=False tolerates
    // repeated groups or keys. Names split at the first dot only, so a group name must not contain
    // one. The fallback covers a missing group as well as a missing key.
    const std::string script = "import configparser,sys\n"
                               "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
                               "c.read(sys.argv[1])\n"
                               "for n in sys.argv[2].split():\n"
                               "  g,k=n.split('.',1)\n"
                               "  v=c.get(g,k,fallback='<missing>')\n"
                               "  print(n+'='+v)\n";
    const std::string scriptPath = path + ".check.py";
    FILE* f = std::fopen(scriptPath.c_str(), "w");
    if (!f)
        return "<no script>";
    std::fputs(script.c_str(), f);
    std::fclose(f);

    // The quotes keep the space-separated names together as one argument, which the script splits
    // itself. No argument may contain a single quote.
    const std::string cmd = "python3 '" + scriptPath + "' '" + path + "' '" + names + "'";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return "<no python>";
    char buf[256];
    // A line longer than the buffer arrives in pieces, which the appending joins again.
    while (std::fgets(buf, sizeof(buf), p))
        out += buf;
    pclose(p);
    std::remove(scriptPath.c_str());
    return out;
}

// Gives the tests a private user folder and one player on the first screen. Controls::Init is left
// to start(), so a test can place its files first, or call start() a second time to act out a
// restart.
class ControlsConfig : public ::testing::Test
{
protected:
    TestSupport::TempDir tmp;
    // Indexed by scancode, 1 for held. start() hands the array over once, and tests press keys by
    // writing to it afterwards, so it has to live as long as the input types do.
    uint8_t keys[SDL_NUM_SCANCODES] = {};

    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0)
            << SDL_GetError();
        TestSupport::useTestUserFolder(tmp);

        resetScreensForTesting();
        InitScreens();
        Screens_AssignPlayer(1, Screens[0]);
        numPlayers = 1;
        GameMenu = GameOutro = LevelEditor = false;
    }

    void TearDown() override
    {
        // The input types are shut down while SDL is still running, since they may use its
        // devices.
        Controls::Quit();
        AppPathManager::resetForTesting();
        SDL_Quit();
    }

    void start()
    {
        Controls::Init();
        // Must follow Init, which creates the type that keyboard() looks up.
        keyboard()->setKeyboardStateForTesting(keys, SDL_NUM_SCANCODES);
    }

    static Controls::InputMethodType_Keyboard* keyboard()
    {
        // Relies on the keyboard being registered first and the joystick second. at() throws if
        // start() has not run, and the cast gives null if another type sits here.
        return dynamic_cast<Controls::InputMethodType_Keyboard*>(Controls::g_InputMethodTypes.at(0));
    }

    static Controls::InputMethodType* joystick() { return Controls::g_InputMethodTypes.at(1); }

    static std::string controlsFile() { return AppPathManager::settingsControlsFileSTD(); }

    void writeFile(const std::string& path, const std::string& text)
    {
        FILE* f = std::fopen(path.c_str(), "w");
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
};

TEST_F(ControlsConfig, FirstRunWritesTheFileAtOnce)
{
    ASSERT_FALSE(std::filesystem::exists(controlsFile()));
    start();
    Controls::LoadConfig();
    ASSERT_TRUE(std::filesystem::exists(controlsFile()));

    const std::string got = readWithConfigParser(
        controlsFile(), "Keyboard.n-profiles Keyboard.default-profile-1 Keyboard.default-profile-4 "
                        "Keyboard.max-keyboards Keyboard.direct-text-entry Joystick.n-profiles "
                        "Joystick.default-profile-2 Keyboard-1.name");
    // Key names count players from 1, while the values are list positions counted from 0, so -1
    // means no default. With no profiles there is no Keyboard-1 group either.
    EXPECT_EQ(got, "Keyboard.n-profiles=0\n"
                   "Keyboard.default-profile-1=-1\n"
                   "Keyboard.default-profile-4=-1\n"
                   "Keyboard.max-keyboards=2\n"
                   "Keyboard.direct-text-entry=1\n"
                   "Joystick.n-profiles=0\n"
                   "Joystick.default-profile-2=-1\n"
                   "Keyboard-1.name=<missing>\n");
}

TEST_F(ControlsConfig, BindingsSurviveARestart)
{
    start();
    Controls::LoadConfig();

    // a keyboard player joins; the profile made for it gets a new jump key
    Controls::PollInputMethod();
    // Z goes down only after a first poll has seen the keyboard with no key held; the second poll
    // then returns the device.
    keys[SDL_SCANCODE_Z] = 1;
    Controls::InputMethod* m = Controls::PollInputMethod();
    ASSERT_NE(m, nullptr);
    auto* p = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(m->Profile);
    p->m_keys[Controls::PlayerControls::Jump] = SDL_SCANCODE_K;
    p->m_altMenuControls = true;
    p->Name = "Left hand";
    ASSERT_TRUE(Controls::SaveConfig());

    const std::string got = readWithConfigParser(
        controlsFile(), "Keyboard.n-profiles Keyboard.default-profile-1 Keyboard-1.name Keyboard-1.jump "
                        "Keyboard-1.drop2 Keyboard-1.alt-menu-controls Keyboard-1.cursor-up "
                        "Keyboard-1.cursor-up2 Keyboard-1.screenshot2");
    // The group Keyboard-1 is list position 0, hence default-profile-1=0. Jump is 14, the scancode
    // of K. An unset second key is written as -1, while the first cursor-up key is expected to
    // have no entry at all.
    EXPECT_EQ(got, "Keyboard.n-profiles=1\n"
                   "Keyboard.default-profile-1=0\n"
                   // the INI library writes texts in quotes
                   "Keyboard-1.name=\"Left hand\"\n"
                   "Keyboard-1.jump=14\n"
                   "Keyboard-1.drop2=229\n"
                   "Keyboard-1.alt-menu-controls=1\n"
                   "Keyboard-1.cursor-up=<missing>\n"
                   "Keyboard-1.cursor-up2=-1\n"
                   "Keyboard-1.screenshot2=59\n");

    // Shutting down discards the profiles in memory, so whatever the second start finds must have
    // come from the file.
    Controls::Quit();
    start();
    Controls::LoadConfig();
    const auto profiles = keyboard()->GetProfiles();
    ASSERT_EQ(profiles.size(), 1u);
    auto* back = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(profiles[0]);
    EXPECT_EQ(back->Name, "Left hand");
    EXPECT_EQ(back->m_keys[Controls::PlayerControls::Jump], SDL_SCANCODE_K);
    EXPECT_TRUE(back->m_altMenuControls);
    EXPECT_EQ(keyboard()->GetDefaultProfile(0), back);
}

TEST_F(ControlsConfig, OlderLayoutInTheMainSettingsFile)
{
    // No controls.ini exists here, so loading falls back to the main settings file. Only the group
    // of player 1 is given, which must yield one profile and not an empty second one.
    writeFile(AppPathManager::settingsFileSTD(), "[player-1-keyboard]\njump=7\ndrop=8\n\n[main]\nx=1\n");
    start();
    Controls::LoadConfig();

    const auto profiles = keyboard()->GetProfiles();
    ASSERT_EQ(profiles.size(), 1u) << "the group of player 2 is missing";
    auto* k = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(profiles[0]);
    EXPECT_EQ(k->m_keys[Controls::PlayerControls::Jump], 7);
    EXPECT_EQ(k->m_keys[Controls::PlayerControls::Drop], 8);
    // An untouched profile has Right Shift as its second drop key. Since the old file sets drop to
    // 8, that extra key must go, leaving -1.
    EXPECT_EQ(k->m_keys2[Controls::PlayerControls::Drop], -1)
        << "a changed drop key does not keep Right Shift";
    EXPECT_EQ(k->Name, "Keyboard 1");
    EXPECT_FALSE(std::filesystem::exists(controlsFile())) << "reading the old layout writes nothing";
}

TEST_F(ControlsConfig, MissingGroupsAreSkippedAndDefaultsReferToTheLoadedList)
{
    // Three groups are announced but Joystick-2 is absent, so the loaded list is Pad One at 0 and
    // Pad Three at 1. default-profile-1=1 therefore means Pad Three, not the missing second group.
    writeFile(controlsFile(), "[Joystick]\nn-profiles=3\ndefault-profile-1=1\ndefault-profile-2=5\n"
                              "last-profile-1-0300abcd=0\n"
                              "[Joystick-1]\nname=Pad One\n[Joystick-3]\nname=Pad Three\nold-joystick=1\n"
                              "[Keyboard-1]\nname=Solo\n");
    start();
    Controls::LoadConfig();

    const auto pads = joystick()->GetProfiles();
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0]->Name, "Pad One");
    EXPECT_EQ(pads[1]->Name, "Pad Three");
    EXPECT_FALSE(dynamic_cast<Controls::InputMethodProfile_Joystick*>(pads[1])->m_controllerProfile);
    EXPECT_EQ(joystick()->GetDefaultProfile(0), pads[1]);
    EXPECT_EQ(joystick()->GetDefaultProfile(1), nullptr) << "index 5 is out of range";
    auto* jt = dynamic_cast<Controls::InputMethodType_Joystick*>(joystick());
    // The key drops the "last-profile-" prefix, and its value 0 is again a position in the loaded
    // list.
    EXPECT_EQ(jt->rememberedProfile("1-0300abcd"), pads[0]);

    // without "n-profiles" the keyboard still reads its groups 1 and 2
    ASSERT_EQ(keyboard()->GetProfiles().size(), 1u);
    EXPECT_EQ(keyboard()->GetProfiles()[0]->Name, "Solo");
}

TEST_F(ControlsConfig, CountsFromTheFileAreClamped)
{
    // Two billion still fits a 32-bit int, so it parses as a valid number and only a limit keeps
    // the loader from trying that many groups. The 9 is cut to 4, and -7 reads nothing although
    // Joystick-1 exists.
    writeFile(controlsFile(), "[Keyboard]\nn-profiles=2000000000\nmax-keyboards=9\n"
                              "[Keyboard-1]\nname=A\n"
                              "[Joystick]\nn-profiles=-7\n[Joystick-1]\nname=B\n");
    start();
    Controls::LoadConfig();
    EXPECT_EQ(keyboard()->GetProfiles().size(), 1u);
    EXPECT_EQ(keyboard()->maxKeyboards(), 4);
    EXPECT_TRUE(joystick()->GetProfiles().empty()) << "a negative count reads nothing";
}

TEST_F(ControlsConfig, FailedWriteIsReportedAndLeavesWhatWasThere)
{
    // A folder that is not empty sits where the file belongs. It cannot be replaced by a file even
    // with full permissions, so the failure does not depend on who runs the test.
    std::filesystem::create_directories(controlsFile() + "/keep");
    start();
    EXPECT_FALSE(Controls::SaveConfig());
    EXPECT_TRUE(std::filesystem::is_directory(controlsFile() + "/keep"));
    // Looks at the settings folder itself, where a leftover from the failed save would lie beside
    // the target.
    for (const auto& e : std::filesystem::directory_iterator(AppPathManager::settingsRoot()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "no temporary file left";
}

} // namespace
