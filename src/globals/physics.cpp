/*
 * Fills the global movement constants in one pass. SetupPhysics resets the whole record, assigns
 * the scalar fields and has fillTable expand compact rows into the tables by character and state.
 * Until it has run, the scalar fields are 0.
 */
#include "globals/physics.h"

Physics_t Physics;

namespace
{

// One row per character: the value of state 1, of state 2, and of states 3..7.
struct StateRow
{
    int state1, state2, rest;
};

void fillTable(PlayerStateTable_t& table, const StateRow (&rows)[5])
{
    // Characters count from 1 but rows from 0, hence c - 1 below. The height row {38, 60, 60} of
    // character 3 gives table[3][1] = 38 and 60 for states 2 to 7.
    for (int c = 1; c <= 5; c++)
    {
        const StateRow& r = rows[c - 1];
        table[c][1] = r.state1;
        table[c][2] = r.state2;
        for (int s = 3; s <= 7; s++)
            table[c][s] = r.rest;
    }
}

} // namespace

void SetupPhysics()
{
    // Must come first: it drops earlier changes to any field, and would wipe the constants if it
    // ran later.
    Physics = Physics_t();

    Physics.JumpFrames = 20;
    Physics.BlockBounceFrames = 25;
    Physics.PlayerBounceFrames = 22;
    Physics.StompBounceFrames = 22;
    Physics.SpringFrames = 55;
    // Upward speed is negative, while gravity and the fall limit are positive.
    Physics.JumpSpeed = -5.7f;
    Physics.RunSpeedLimit = 6.0f;
    Physics.WalkSpeedLimit = 3.0f;
    Physics.MaxFallSpeed = 12;
    Physics.Gravity = 0.4f;

    //                              char 1        char 2        char 3        char 4        char 5
    const StateRow height[5] = {{30, 54, 54}, {30, 60, 60}, {38, 60, 60}, {30, 50, 50}, {54, 54, 54}};
    const StateRow duck[5] = {{0, 30, 30}, {0, 30, 30}, {26, 30, 30}, {26, 30, 30}, {44, 44, 44}};
    const StateRow width[5] = {{24, 24, 24}, {24, 24, 24}, {24, 24, 24}, {24, 24, 24}, {22, 22, 22}};
    const StateRow grabX[5] = {{18, 18, 18}, {16, 18, 18}, {0, 0, 18}, {18, 18, 18}, {18, 18, 18}};
    const StateRow grabY[5] = {{-2, 16, 16}, {-4, 16, 16}, {0, 0, 16}, {-2, 16, 16}, {16, 16, 16}};
    fillTable(Physics.HitboxHeight, height);
    fillTable(Physics.DuckHeight, duck);
    fillTable(Physics.HitboxWidth, width);
    fillTable(Physics.GrabOffsetX, grabX);
    fillTable(Physics.GrabOffsetY, grabY);

    Physics.NPCActiveFrames = 180;
    Physics.NPCSpareFrames = 30;
    Physics.ShellSpeed = 7.1f;
    Physics.LegacySpeed = 11.0f;
    Physics.NPCSpeed1 = 1.2f;
    Physics.NPCSpeed2 = 1.0f;
    Physics.NPCSpeed3 = 1.8f;
    Physics.NPCGravityNow = 0.26f;
    Physics.NPCGravityBase = 0.26f;
    Physics.VornSwitchDuration = 777;
}
