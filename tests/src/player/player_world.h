#pragma once
// A small world for the player tests: the arrays emptied, the physics and the
// settings at their defaults, one big section, recording back ends installed.

#include "support/recording_backends.h"
#include "globals/globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PlayerWorld : public ::testing::Test
{
protected:
    RecordingInstall rec;

    // Also called inside tests to start afresh (the settings back at their
    // defaults too).
    void SetUp() override;
    void TearDown() override;

    // Player A of the given character and state, standing with its feet at
    // feetY and its left edge at x, facing right, alive.
    Player_t& addPlayer(int character, int state, double x = 0, double feetY = 0);
    // A block filed in the spatial index.
    int addBlock(int type, double x, double y, double w = 32, double h = 32);
    int addWater(double x, double y, double w, double h, bool quicksand = false);
};

// Collects the phase trace of the player update while alive.
struct PhaseTrace
{
    struct Call
    {
        std::string phase;
        int player;
    };
    std::vector<Call> calls;

    PhaseTrace();
    ~PhaseTrace();
    // The phases of one player (or of none, 0), in order.
    std::vector<std::string> of(int player) const;
    std::vector<std::string> all() const;
};
