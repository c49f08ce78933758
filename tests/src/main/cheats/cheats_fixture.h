/*
 * Prepares a small, repeatable game world in which cheats can be typed and their effects
 * inspected. SetUp brings the global state to known values in dependency order: settings and
 * physics first, then screens and the section, then the cheat lists, and last one player. Tests
 * add players or input slots, feed text through type(), and read the recorded sounds or the
 * globals. Nearly all the state is global, so SetUp clears it itself and doesn't rely on the test
 * before.
 */
#pragma once
// A small world for the cheat tests: the arrays emptied, the physics and the
// tables at their defaults, one big section, the local screen, the lists
// built from the default game information, recording back ends installed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "core/render.h"
#include "support/recording_backends.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/setup_vars.h"
#include "graphics/screens/screens.h"
#include "main/cheats/cheats.h"
#include "main/game_info/game_info.h"
#include "main/game_main/asset_loading.h"
#include "main/status_screens/quick_reconnect.h"
#include "main/trees/trees.h"
#include "mechanics/level_world.h"

namespace CheatsTest
{
// A device slot that only counts as bound.
class FakeMethod : public Controls::InputMethod
{
public:
    explicit FakeMethod(const std::string& name) { Name = name; }
    // Reports success without touching the controls, so the slot never looks lost.
    bool Update(int, Controls_t&, CursorControls_t&, EditorControls_t&,
                std::array<int, Controls::Hotkeys::n_buttons>&) override
    {
        return true;
    }
};

class CheatsFixture : public ::testing::Test
{
protected:
    // As a member it is constructed before SetUp and destroyed after TearDown, so it exists
    // throughout both.
    RecordingInstall rec;

    void SetUp() override
    {
        ConfigResetAll();
        initAll();
        resetLevelWorld();
        SetupPhysics();
        SizableBlocks();
        SetupVars();
        seedRandom(1);
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();

        numSections = 1;
        level[0] = SpeedlessLocation_t();
        // The section runs from -20000 to 20000 both ways, with the players near its middle.
        level[0].X = -20000;
        level[0].Y = -20000;
        level[0].Width = 40000;
        level[0].Height = 40000;

        GameMenu = GameOutro = LevelSelect = LevelEditor = BattleMode = false;
        Cheater = false;
        GodMode = MultiHop = SuperSpeed = FlyForever = CoinMode = FlameThrower = MarshalK = false;
        GrabAll = ShadowMode = WalkAnywhere = false;
        // Players are numbered from 1, so the loop includes maxPlayers itself.
        for (int A = 0; A <= maxPlayers; A++)
            Player[A] = Player_t();
        LevelMacro = LevelMacroCounter = LevelMacroWhich = 0;
        EndLevel = false;
        g_ClonedPlayerMode = false;
        SingleCoop = 0;

        g_gameInfo = GameInfo();
        // Comes after the game information is replaced, because the lists are built from it.
        cheats_reset();
        cheats_clearBuffer();

        Controls::ClearInputMethods();
        QuickReconnectScreen::g_active = false;
        numPlayers = 0;
        addPlayer(1, 1, 0);
        // Done last, so that played() holds only sounds from the test itself.
        rec.sound.calls.clear();
    }

    void TearDown() override
    {
        Controls::ClearInputMethods();
        QuickReconnectScreen::g_active = false;
        treeLevelCleanAll();
        ConfigResetAll();
    }

    // Sends the text one character at a time, as typing would.
    static void type(const std::string& text)
    {
        for (char c : text)
            CheatCode(c);
    }

    // Player A (the next one) standing with its feet at y 0, alive, shown on
    // the local screen.
    Player_t& addPlayer(int character, int state, double x)
    {
        const int A = ++numPlayers;
        Player_t& p = Player[A];
        p = Player_t();
        p.Character = character;
        p.State = state;
        p.Direction = 1;
        // The size comes from the physics tables, so SetupPhysics must have run. A Y of minus the
        // height then puts the feet at 0.
        p.Location.Width = Physics.HitboxWidth[character][state];
        p.Location.Height = Physics.HitboxHeight[character][state];
        p.Location.X = x;
        p.Location.Y = -p.Location.Height;
        // Sets only the count; the screen's player list isn't filled in here.
        l_screen->playerCount = numPlayers;
        return p;
    }

    static void addSlots(int n)
    {
        // Names start at slot0 on each call, so a second call repeats them.
        for (int i = 0; i < n; i++)
            Controls::g_InputMethods.push_back(new FakeMethod("slot" + std::to_string(i)));
    }

    static std::vector<std::string> slotNames()
    {
        std::vector<std::string> out;
        // An empty slot becomes "-", which keeps the others at their positions.
        for (const Controls::InputMethod* m : Controls::g_InputMethods)
            out.push_back(m ? m->Name : std::string("-"));
        return out;
    }

    std::vector<int> played() const { return rec.sound.played(); }
};
} // namespace CheatsTest
