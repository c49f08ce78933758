// "controls.ini": the profiles of every input type read, the players' input
// methods bound to them and the controls updated a few frames; what is saved
// must read back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>

#include "AppPath/app_path.h"
#include "IniProcessing/ini_processing.h"
#include "control/controls.h"
#include "control/input_keyboard.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{

uint8_t s_keys[SDL_NUM_SCANCODES] = {};

// The profiles as the program saves them: written into a fresh file.
std::string saved()
{
    const std::string path = FuzzFiles::folder() + "saved.ini";
    std::remove(path.c_str());
    IniProcessing out(path);
    Controls::SaveConfig(&out);
    if (!out.writeIniFile())
        std::abort();
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
            std::abort();
        AppPathManager::setUserDirectory(FuzzFiles::folder() + "user");
        AppPathManager::initAppPath();
        resetScreensForTesting();
        InitScreens();
        Screens_AssignPlayer(1, Screens[0]);
        Screens_AssignPlayer(2, Screens[0]);
        numPlayers = 2;
        Controls::Init();
        // the input types go before the lists that hold them are destroyed
        std::atexit(Controls::Quit);
        auto* keyboard =
            dynamic_cast<Controls::InputMethodType_Keyboard*>(Controls::g_InputMethodTypes.at(0));
        if (keyboard)
            keyboard->setKeyboardStateForTesting(s_keys, SDL_NUM_SCANCODES);
        return true;
    }();
    (void)s_init;

    IniProcessing ini(reinterpret_cast<const char*>(data), size);
    if (!ini.isOpened())
        return 0;
    Controls::LoadConfig(&ini);
    for (Controls::InputMethodType* t : Controls::g_InputMethodTypes)
    {
        if (!t->GetProfiles().empty())
            FuzzReached::mark();
    }

    // every key held in turn while the players' methods poll their profiles
    for (int frame = 0; frame < 8; frame++)
    {
        s_keys[(frame * 37 + size) % SDL_NUM_SCANCODES] = 1;
        Controls::Update(false);
    }
    for (uint8_t& k : s_keys)
        k = 0;

    // the profiles written out read back to the same file
    const std::string first = saved();
    IniProcessing again(first.data(), first.size());
    Controls::LoadConfig(&again);
    if (saved() != first)
        std::abort();
    return 0;
}
