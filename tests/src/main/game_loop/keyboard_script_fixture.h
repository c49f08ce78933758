// The program's frames as its mode loop runs them, with the real keyboard
// fed from a key array: the test's script is called where the devices are
// read each frame (where the recorder syncs in the program), and holds the
// keys of the next reading; the program's front end, modal loop, modes and
// level flow run around it.
#pragma once

#include "game_loop_fixture.h"

#include <SDL2/SDL_scancode.h>

#include <cstring>

#include "AppPath/app_path.h"
#include "control/input_keyboard.h"
#include "main/game_loop/pause_loop.h"
#include "main/program/program_services.h"
#include "support/test_folders.h"

namespace
{

// the keys the keyboard reads as held
uint8_t s_keys[SDL_NUM_SCANCODES];

class KeyboardScriptTest : public GameLoopTest
{
protected:
    ProgramModes_t modes;
    ProgramLevelFlow_t programFlow;

    // `feed` runs at each reading of the devices
    explicit KeyboardScriptTest(void (*feed)()) : m_feed(feed) {}

    void SetUp() override
    {
        GameLoopTest::SetUp();
        TestSupport::useTestUserFolder(dir);
        Controls::Init();
        Controls::Quit();
        std::memset(s_keys, 0, sizeof(s_keys));
        auto* kb = new Controls::InputMethodType_Keyboard();
        kb->setKeyboardStateForTesting(s_keys, SDL_NUM_SCANCODES);
        Controls::g_InputMethodTypes.push_back(kb);
        Controls::g_hooks.recordSync = m_feed;

        installFrontEndSeams();
        setModalBackend(&pauseLoopModal());
        setGameModes(&modes);
        setLevelFlow(&programFlow);
    }

    void TearDown() override
    {
        Controls::g_hooks.recordSync = nullptr;
        Controls::Quit();
        setGameModes(nullptr);
        removeFrontEndSeams();
        GameLoopTest::TearDown();
        AppPathManager::resetForTesting();
    }

private:
    void (*m_feed)();
};

} // namespace
