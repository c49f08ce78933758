// The editor in the running program, worked as a user works it: the editor's
// frame as the mode loop runs it, the real modal loop over it, the real
// keyboard fed from a key array and the pointer from a script, moved only
// when the script moves it (as the platform reports a motion).
#pragma once

#include "keyboard_script_fixture.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "main/game_flow/episode_select.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "main/level_file/level_load.h"
#include "main/world_file/world_load.h"
#include "graphics/level_draw/world_map_draw.h"

namespace
{

// One entry per reading of the devices: 'R' Return held, 'E' Escape held,
// '>' Right held, 'C' the pointer's primary button held, '.' nothing, a digit
// n the pointer moved to stop n of s_stops (nothing held); the last entry
// repeats.
std::string s_script;
size_t s_at = 0;
double s_pointerX = 0, s_pointerY = 0;
std::vector<std::pair<double, double>> s_stops;
// where the pointer was last reported
double s_fedX = -1, s_fedY = -1;
// message boxes opened, and whether one is open now
int s_boxes = 0;
bool s_boxOpen = false;

char entry(size_t at)
{
    return s_script.empty() ? '.' : s_script[std::min(at, s_script.size() - 1)];
}

void holdKeys(char c)
{
    s_keys[SDL_SCANCODE_RETURN] = c == 'R';
    s_keys[SDL_SCANCODE_ESCAPE] = c == 'E';
    s_keys[SDL_SCANCODE_RIGHT] = c == '>';
}

// Called as the devices are read: the pointer of this reading, the keys of
// the next one (the keyboard reads its array before this).
void feedScript()
{
    const bool open = GamePaused == PAUSE_MESSAGE;
    s_boxes += open && !s_boxOpen;
    s_boxOpen = open;
    const char c = entry(s_at);
    if (c >= '0' && c <= '9' && static_cast<size_t>(c - '0') < s_stops.size())
    {
        s_pointerX = s_stops[static_cast<size_t>(c - '0')].first;
        s_pointerY = s_stops[static_cast<size_t>(c - '0')].second;
    }
    SharedCursor.X = s_pointerX;
    SharedCursor.Y = s_pointerY;
    SharedCursor.Move = s_pointerX != s_fedX || s_pointerY != s_fedY;
    s_fedX = s_pointerX;
    s_fedY = s_pointerY;
    SharedCursor.Primary = c == 'C';
    s_at++;
    holdKeys(entry(s_at));
    // a box that never closes fails the test instead of hanging it
    if (s_at > 2000)
        GameIsActive = false;
}

// A point of the panel (its buttons' top left on the 640-pixel panel) on the
// 800-pixel target, inside the button.
std::pair<double, double> panelPoint(int x, int y)
{
    return {80 + x + 16, y + 16};
}

// the texts the panel's render passes print, while a test reads them
std::vector<std::string>* s_printed = nullptr;

void notePrinted(const std::string& text)
{
    if (s_printed)
        s_printed->push_back(text);
}

class EditorFrameTest : public KeyboardScriptTest
{
protected:
    EditorFrameTest() : KeyboardScriptTest(feedScript) {}

    void SetUp() override
    {
        KeyboardScriptTest::SetUp();
        s_script.clear();
        s_at = 0;
        s_stops.clear();
        s_fedX = s_fedY = -1;
        s_boxes = 0;
        s_boxOpen = false;

        installEditorSeams();
        std::filesystem::create_directories(dir.join("tmp"));
        dir.setEnv("TMPDIR", dir.join("tmp"));
    }

    void TearDown() override
    {
        s_printed = nullptr;
        removeEditorSeams();
        LevelEditor = false;
        WorldEditor = false;
        TestLevel = false;
        MagicHand = false;
        Backup_FullFileName.clear();
        KeyboardScriptTest::TearDown();
    }

    // Every text the panel prints from here on goes into `into`.
    void readPanelTexts(std::vector<std::string>& into)
    {
        s_printed = &into;
        g_editorHooks.panelPrinted = notePrinted;
    }

    // The level at `level` open in the editor as the editor opens it.
    void openInEditor(const std::string& level)
    {
        LevelEditor = true;
        WorldEditor = false;
        TestLevel = false;
        ASSERT_TRUE(OpenLevel(level)) << MessageText;
        numPlayers = 0;
        editorScreen = EditorScreen();
        editorScreen.ResetCursor();
        EditorBackup();
        modes.editorSetup();
    }

    // The world map at `world` open in the world editor as the editor opens it.
    void openWorldInEditor(const std::string& world)
    {
        LevelEditor = true;
        WorldEditor = true;
        ASSERT_TRUE(OpenWorld(world)) << MessageText;
        editorScreen = EditorScreen();
        editorScreen.ResetCursor();
        modes.editorSetup();
    }

    // Clicks on buttons of the open panel (their top left), one after another.
    void clickPanel(const std::vector<std::pair<int, int>>& buttons)
    {
        editorScreen.active = true;
        editorScreen.last_mode = EditorCursor.Mode;
        s_stops.clear();
        std::string script;
        for (const auto& b : buttons)
        {
            script += std::to_string(s_stops.size()) + ".C..";
            s_stops.push_back(panelPoint(b.first, b.second));
        }
        runEditor(script);
    }

    // A click in the view with the panel closed.
    void clickView(std::pair<double, double> at)
    {
        editorScreen.active = false;
        editorScreen.last_mode = EditorCursor.Mode;
        s_stops = {at};
        runEditor("0.C...");
    }

    // Runs before each editor frame, as the frame driver pumps the window's
    // events before it (nothing by default).
    virtual void beforeFrame() {}

    // Editor frames until the script has been read to its end (and two more).
    void runEditor(const std::string& script)
    {
        s_script = script;
        s_at = 0;
        holdKeys(entry(0));
        while (GameIsActive && LevelEditor && s_at < s_script.size() + 2)
        {
            beforeFrame();
            if (!GameIsActive)
                break;
            // the editor's frame as the mode loop runs it (its drawing ends a
            // program without a display, so the test draws the level itself)
            modes.editorUpdate();
            UpdateBlocks();
            UpdateEffects();
            if (WorldEditor)
                UpdateGraphics2(false);
            else
                UpdateGraphics(false);
            updateScreenFaders();
        }
    }

    void leaveTheTest()
    {
        CmdLineSetup_t setup;
        LevelBeatCode = -1;
        testRunLevelEnd(setup);
        modes.editorSetup();
    }
};

} // namespace
