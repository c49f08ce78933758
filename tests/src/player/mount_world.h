#pragma once
// The player world with the default NPC and block type tables, for the mount
// tests (the traits are restored afterwards).

#include "player_world.h"

#include "globals/setup_vars.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "main/trees/trees.h"

class MountWorld : public PlayerWorld
{
protected:
    RangeArr<NPCTraits_t, 0, maxNPCTypes> savedTraits;
    bool traitsSaved = false;

    // Also called inside tests to start afresh.
    void SetUp() override
    {
        PlayerWorld::SetUp();
        if (!traitsSaved)
            savedTraits = NPCTraits;
        traitsSaved = true;
        SetupVars();
        treeNPCClear();
        Coins = 0;
        Score = 0;
        for (int i = 1; i <= 200; i++)
            SoundPause[i] = 0;
    }
    void TearDown() override
    {
        NPCTraits = savedTraits;
        treeNPCClear();
        PlayerWorld::TearDown();
    }

    // An active NPC filed in the spatial table and the work queues.
    int addNPC(int type, double x, double y, double w = 32, double h = 32)
    {
        const int n = ++numNPCs;
        NPC[n] = NPC_t();
        NPC[n].Type = type;
        NPC[n].Active = true;
        NPC[n].TimeLeft = 100;
        NPC[n].Direction = 1;
        NPC[n].Location = newLoc(x, y, w, h);
        syncLayers_NPC(n);
        return n;
    }
};
