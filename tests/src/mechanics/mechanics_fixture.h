/*
 * Resets the global level state before each test and offers helpers that append objects to it. A
 * helper takes the next slot, fills it and then registers it with the layer code, so the mechanics
 * under test can find it by layer or position. A test changes further fields through the returned
 * index. A derived fixture that overrides SetUp has to call this one first, then add its own
 * values.
 */
#pragma once
// A clean level for the mechanics tests: the level's world emptied (with no
// events counted), fresh tables, the recording back ends installed and the
// settings at their defaults.

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_update.h"
#include "support/recording_backends.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "mechanics/layer_registry.h"
#include "mechanics/level_world.h"
#include "npc/npc_queues.h"
#include "main/trees/trees.h"

inline Location_t testBox(double x, double y, double w, double h, double sx = 0, double sy = 0)
{
    Location_t l;
    l.X = x;
    l.Y = y;
    l.Width = w;
    l.Height = h;
    l.SpeedX = sx;
    l.SpeedY = sy;
    return l;
}

class MechanicsTest : public ::testing::Test
{
protected:
    // Built with the fixture, so it is in place before SetUp runs. A test that calls SetUp again
    // keeps the same object, and SetUp itself zeroes only two of its counters, so check what else
    // was recorded before relying on it.
    RecordingInstall rec;

    void SetUp() override
    {
        ConfigResetAll();
        // The static makes SetupVars run once per process, not once per test. A test that changes
        // a table should put it back itself.
        static bool once = false;
        if (!once)
        {
            SetupVars();
            once = true;
        }
        resetLevelWorld();
        // the reset's own requests are not the test's
        rec.scene.blockInvalidations = rec.scene.bgoInvalidations = 0;
        numEvents = 0;
        recentlyTriggeredEvents.clear();
        numPlayers = 0;
        // Slot 0 is reset too, since hits without a player pass 0 as the player number.
        for (int p = 0; p <= 4; ++p)
            Player[p] = Player_t();
        FreezeNPCs = false;
        GameMenu = LevelEditor = BattleMode = GameOutro = false;
        Score = 0;
        Lives = 3;
    }

    // Blocks count from 1, so the raised count is the new index. Layer and location must be set
    // before the sync call, which files the block by them. There must be room left in the array.
    static int addBlock(double x, double y, uint8_t layer = 0, int type = 1)
    {
        const int b = ++numBlock;
        Block[b] = Block_t();
        Block[b].Type = type;
        Block[b].LoadedType = type;
        Block[b].Layer = layer;
        Block[b].Location = testBox(x, y, 32, 32);
        syncLayersTrees_Block(b);
        return b;
    }

    static int addNPC(double x, double y, uint8_t layer = 0, int type = 1)
    {
        const int n = ++numNPCs;
        NPC[n] = NPC_t();
        NPC[n].Type = type;
        NPC[n].LoadedType = type;
        NPC[n].Layer = layer;
        NPC[n].Location = testBox(x, y, 32, 32);
        NPC[n].LoadedX = x;
        NPC[n].LoadedY = y;
        syncLayers_NPC(n);
        return n;
    }

    // Locks sit behind the ordinary objects in one array. With two ordinary objects and one lock
    // in slot 3, a new ordinary object moves the lock to slot 4 and takes slot 3. An index
    // returned earlier for a lock is then out of date.
    static int addBGO(double x, double y, uint8_t layer = 0, int type = 1, bool locked = false)
    {
        int i;
        if (locked)
            i = numBackground + (++numLocked);
        else
        {
            // an ordinary object goes before the locks
            ++numBackground;
            // Runs from the end down, so each lock is copied before its slot is overwritten.
            for (int j = numBackground + numLocked; j > numBackground; --j)
                Background[j] = Background[j - 1];
            i = numBackground;
        }
        Background[i] = Background_t();
        Background[i].Type = type;
        Background[i].Layer = layer;
        Background[i].Location = SpeedlessLocation_t{x, y, 32, 32};
        syncLayers_AllBGOs();
        return i;
    }

    // Layers count from 0, unlike blocks and NPCs, so the old count is the new index.
    static int addLayer(const char* name)
    {
        const int L = numLayers++;
        Layer[L] = Layer_t();
        Layer[L].Name = name;
        return L;
    }
};
