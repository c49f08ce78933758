/*
 * A level of one or two players on the local screen, with the settings the
 * scene logic reads put back to their defaults and every sound recorded.
 */
#pragma once

#include "graphics/scene_logic/scene_hooks.h"

#include "config/config.h"
#include "support/recording_backends.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "mechanics/level_world.h"
#include "config/config_update.h"

#include <gtest/gtest.h>

#include <algorithm>

// Puts the global game state the scene logic works on into a known condition before each test,
// then gives helpers to build a scene in it. A test usually sets a section, adds players and only
// then sets up the screens or runs the logic.
class SceneFixture : public ::testing::Test
{
protected:
    RecordingSound sound;

    void SetUp() override
    {
        ConfigResetAll();
        setSoundBackend(&sound);
        g_sceneHooks = SceneLogicHooks_t();

        resetScreensForTesting();
        InitScreens();
        for (int i = 0; i <= 4; i++)
            Player[i] = Player_t();
        numPlayers = 0;
        GameMenu = GameOutro = LevelEditor = WorldEditor = LevelSelect = BattleMode = MagicHand = false;
        g_ClonedPlayerMode = false;
        SingleCoop = 0;
        resetLevelWorld();
        FreezeNPCs = false;
        for (int s = 0; s <= 2; s++)
            LevelChop[s] = 0;
        section(0, 0, 0, 8000, 600);
    }

    void TearDown() override
    {
        // The recorder is a member of this fixture, so it must be unhooked before it goes away.
        setSoundBackend(nullptr);
        g_sceneHooks = SceneLogicHooks_t();
        ConfigResetAll();
    }

    // left, top, right, bottom
    static void section(int s, double left, double top, double right, double bottom)
    {
        // In a section, Width and Height hold the right and bottom coordinates, not sizes.
        level[s].X = left;
        level[s].Y = top;
        level[s].Width = right;
        level[s].Height = bottom;
    }

    static void addPlayer(double x, double y, int sec = 0, int screen = 0)
    {
        // Raised first, so players start at slot 1. SetUp resets only slots 0 to 4, which leaves
        // room for four clean players.
        numPlayers++;
        Player_t& p = Player[numPlayers];
        p.Location.X = x;
        p.Location.Y = y;
        // The camera tests count on this size: a player's centre is at x + 16 and the feet are at
        // y + 64.
        p.Location.Width = 32;
        p.Location.Height = 64;
        p.Section = sec;
        Screens_AssignPlayer(numPlayers, Screens[screen]);
    }

    int soundsPlayed(int n) const
    {
        const std::vector<int> played = sound.played();
        return static_cast<int>(std::count(played.begin(), played.end(), n));
    }
};
