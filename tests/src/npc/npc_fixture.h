#pragma once
// A level of one big section with one player far away, for the NPC tests.
#include "../mechanics/mechanics_fixture.h"

#include "globals/physics.h"
#include "main/trees/trees.h"

class NPCTest : public MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        SetupPhysics();
        numSections = 1;
        level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
        numPlayers = 1;
        Player[1].Location = testBox(-5000, -5000, 24, 30);
        Player[1].Section = 0;
        Player[1].Direction = 1;
        VornSwitchTime = VornSwitchStop = 0;
        BlocksSorted = true;
        CoinMode = false;
        LevelMacro = 0;
        BeltDirection = 1;
    }

    // An awake NPC of the type at (x, y), filed in the spatial table.
    static int awake(double x, double y, int type, int direction = 1)
    {
        const int n = addNPC(x, y, 0, type);
        NPC[n].Active = true;
        NPC[n].TimeLeft = 100;
        NPC[n].Direction = direction;
        NPC[n].LoadedDirection = int8_t(direction);
        treeNPCUpdate(n);
        return n;
    }
};
