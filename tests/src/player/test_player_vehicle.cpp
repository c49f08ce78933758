// Leaving a mount (boot, flying vehicle, mount creature), the flying vehicle's
// flight with its one-frame NPC and what rides on it, and climbing out.

#include "mount_world.h"

#include "config/config.h"
#include "globals/physics.h"
#include "player/player.h"
#include "player/player_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// Checks how a player leaves a boot (Mount 1), a flying vehicle (2) or a mount creature (3), and
// how the vehicle carries its load while it flies. PlayerDismount turns the mount into an NPC and
// makes the player jump. Flitcar puts a one-frame NPC where the vehicle is and points the players
// on board at it; CleanupVehicleNPCs must follow, removing it and keeping the link in
// StandingOnVehicleOf for the next frame. PlayerVehicleDismountCheck decides whether a driver may
// climb out. The later fixtures build on Vehicle, and the last tests join these steps through
// UpdatePlayer.
class Dismount : public MountWorld
{
protected:
    // Player 1 of character `character`, state 2, on `mount` of `kind`, at x 10
    // with its feet at y 0, running right at 3.
    Player_t& mounted(int mount, int kind, int character = 1)
    {
        Player_t& p = addPlayer(character, 2, 10, 0);
        p.Mount = mount;
        p.MountType = kind;
        if (mount == 3)
            SkelbHeight(numPlayers);
        p.Location.SpeedX = 3;
        return p;
    }
};

TEST_F(Dismount, BootStaysBehindAndThePlayerJumps)
{
    struct Case
    {
        int kind, npcType, character;
        bool spin;
        int jumpForce;
    };
    const int frames = Physics.JumpFrames;
    // Character 2 gets 3 more jump frames than character 1, and leaving in a spin jump costs 6.
    // The kinds 9 and -2 lie outside the three boots, so they must fall back to type 35 instead of
    // picking some unrelated NPC type.
    const Case cases[] = {
        {1, 35, 1, false, frames},
        {2, 191, 1, false, frames},
        {3, 193, 2, false, frames + 3},
        {1, 35, 1, true, frames - 6},
        // a kind from a bad save or script leaves the first boot
        {9, 35, 1, false, frames},
        {-2, 35, 1, false, frames},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = mounted(1, c.kind, c.character);
        p.SpinJump = c.spin;
        p.MayFly = p.Flying = true;
        p.FlightTimer = 40;
        p.Location.Height = 60;
        // Top -60 with height 60 puts the feet at 0. The mounted height differs from the player's
        // own, so the checks below can tell whether the feet or the top stayed in place.
        p.Location.Y = -60;
        PlayerDismount(1);
        ASSERT_EQ(numNPCs, 1) << c.kind;
        const NPC_t& b = NPC[1];
        EXPECT_EQ(b.Type, c.npcType) << c.kind;
        EXPECT_TRUE(b.Active);
        EXPECT_EQ(b.Location.Width, 32);
        // The boot is 32 high and stands on the player's old foot line, 0 - 32. Across, it is
        // centred on the player and rounded down to a whole number.
        EXPECT_EQ(b.Location.Y, -32);
        EXPECT_EQ(b.Location.X, std::floor(10 + p.Location.Width / 2 - 16));
        EXPECT_EQ(b.Location.SpeedY, 1);
        EXPECT_DOUBLE_EQ(b.Location.SpeedX, 0.8 * 3);
        EXPECT_EQ(b.SpareTimer, 10);
        EXPECT_EQ(b.SparedPlayer, 1);
        EXPECT_EQ(p.Mount, 0);
        // Jumping off a boot is 0.6 stronger than a normal jump; negative speeds go up.
        EXPECT_DOUBLE_EQ(p.Location.SpeedY, Physics.JumpSpeed - 0.6);
        EXPECT_EQ(p.JumpForce, c.jumpForce) << c.kind;
        EXPECT_FALSE(p.MayFly || p.Flying);
        EXPECT_EQ(p.FlightTimer, 0);
        EXPECT_EQ(p.Location.Height, Physics.HitboxHeight[c.character][2]);
        // The player goes back to the normal hit box with the feet kept at 0, so the top moves.
        // Keeping the top instead would leave the feet above or below the ground.
        EXPECT_EQ(p.Location.Y + p.Location.Height, 0);
        EXPECT_EQ(rec.sound.played(), (std::vector<int>{1, 35}));
    }
}

TEST_F(Dismount, BootSpeedReadsTheScratchRecordNotTheRiddenNPC)
{
    // kept: the ridden NPC is forgotten before the boot's speed is taken
    Player_t& p = mounted(1, 1);
    // StandingOnNPC is 0 by the time the speed is worked out, so the lookup lands on NPC[0]. The
    // boot gets 0.8 * (3 - 1) = 1.6; the ridden NPC's speed of 2 would give 0.8.
    NPC[0].Location.SpeedX = 1;
    p.StandingOnNPC = addNPC(1, 0, 0);
    NPC[p.StandingOnNPC].Location.SpeedX = 2;
    PlayerDismount(1);
    EXPECT_DOUBLE_EQ(NPC[numNPCs].Location.SpeedX, 0.8 * (3 - 1));
    EXPECT_EQ(p.StandingOnNPC, 0);
}

TEST_F(Dismount, CreatureStaysBehindAndTheRiderJumpsUnlessInWater)
{
    struct Case
    {
        int kind, npcType;
        bool wet;
    };
    // Kind 4 comes twice, dry and wet, to show that water changes the rider's jump but not the NPC
    // left behind. Kinds 12 and 0 are outside the list and fall back to type 95.
    const Case cases[] = {
        {1, 95, false},
        {2, 98, false},
        {3, 99, false},
        {4, 100, false},
        {5, 148, false},
        {6, 149, false},
        {7, 150, false},
        {8, 228, false},
        {4, 100, true},
        // a kind from a bad save or script leaves the first colour
        {12, 95, false},
        {0, 95, false},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = mounted(3, c.kind);
        p.Wet = c.wet ? 2 : 0;
        p.Location.SpeedY = 1.5;
        const double top = p.Location.Y;
        PlayerDismount(1);
        ASSERT_EQ(numNPCs, 1) << c.kind;
        const NPC_t& m = NPC[1];
        EXPECT_EQ(m.Type, c.npcType) << c.kind;
        EXPECT_EQ(m.Location.Y, -32);
        // The rider is 24 wide, so the creature is centred at 10 + 12 - 16 = 6.
        EXPECT_EQ(m.Location.X, std::floor(10 + 12 - 16));
        // A fixed speed, not taken over from the rider, who was falling at 1.5 and running at 3.
        EXPECT_EQ(m.Location.SpeedY, 0.5);
        EXPECT_EQ(m.Location.SpeedX, 0);
        EXPECT_EQ(m.SparedPlayer, 1);
        EXPECT_EQ(p.Mount, 0);
        // Unlike with the boot, the top stays in place and only the height goes back to the
        // player's own.
        EXPECT_EQ(p.Location.Y, top);
        EXPECT_EQ(p.Location.Height, Physics.HitboxHeight[1][2]);
        EXPECT_EQ(rec.sound.count(SoundCall_t::UpdateSkelbMusic), 1);
        if (c.wet)
        {
            // In water there is no jump: the rider keeps the falling speed and no sound is played,
            // though the creature still stays behind and the music is still updated.
            EXPECT_EQ(p.Location.SpeedY, 1.5);
            EXPECT_TRUE(rec.sound.played().empty());
        }
        else
        {
            EXPECT_DOUBLE_EQ(p.Location.SpeedY, Physics.JumpSpeed - 0.6);
            EXPECT_EQ(rec.sound.played(), std::vector<int>{1});
        }
    }
}

TEST_F(Dismount, CreatureSpitsWhatItHoldsFirst)
{
    Player_t& p = mounted(3, 1);
    const int shell = addNPC(5, 100, -100);
    // Effect 6 and MouthNPC are the two halves of the hold. Both must be cleared while
    // dismounting, or the shell would stay in its held state with no creature holding it.
    NPC[shell].Effect = 6;
    p.MouthNPC = shell;
    PlayerDismount(1);
    EXPECT_EQ(p.MouthNPC, 0);
    EXPECT_EQ(NPC[shell].Effect, 0);
    // The creature is the last NPC in the table, so the shell keeps its slot and its index stays
    // good.
    EXPECT_EQ(NPC[numNPCs].Type, 95);
}

TEST_F(Dismount, VehicleStartsFromAFreshRecordAndCarriesItsLoadOver)
{
    // Turned on for this test only, so the handling of what lies on the vehicle is part of the
    // check; it is turned off again at the end.
    g_config.fix_vehicle_item_loss = true;
    SpecialFrame[2] = 1;
    Player_t& p = mounted(2, 0);
    p.Direction = -1;
    // The fractions are deliberate: the vehicle NPC must land on the whole numbers 100 and 50,
    // while parts of the driver's and riders' positions are worked out from other values.
    p.Location = newLoc(100.4, 50.7, 128, 128);
    p.Location.SpeedX = -2;
    // riders: a plain item, its type-50 shot and a solid key
    const int item = addNPC(22, 120, 18.7);
    const int shot = addNPC(50, 160, 18.7);
    const int key = addNPC(31, 200, 18.7);
    for (const int n : {item, shot, key})
    {
        NPC[n].RiderPlayer = 1;
        NPC[n].RiderOffsetY = 32;
        NPC[n].Special = 4;
        NPC[n].Location.SpeedY = 2;
    }
    // the next slot still holds an earlier NPC's fields
    NPC_t& stale = NPC[4];
    // The three riders take slots 1 to 3, so the vehicle will go into slot 4. These leftovers
    // would make it a hidden, killed generator if the slot were reused without being reset.
    stale.Type = 1;
    stale.Frame = 7;
    stale.Special = 9;
    stale.Projectile = true;
    stale.Generator = true;
    stale.Hidden = true;
    stale.Killed = 3;
    stale.Layer = 4;
    stale.Text = 5;
    stale.RiderPlayer = 2;
    stale.Location.SpeedY = 6;
    // a partner overlapping where the driver lands, another standing on the vehicle
    Player_t& partner = addPlayer(1, 1, 150, 0);
    Player_t& standing = addPlayer(1, 1, 300, 50);
    standing.StandingOnVehicleOf = 1;

    PlayerDismount(1);

    ASSERT_EQ(numNPCs, 4);
    const NPC_t& v = NPC[4];
    EXPECT_EQ(v.Type, 56);
    // The frame is taken from SpecialFrame[2], set to 1 above, and not from the 7 left in the
    // slot.
    EXPECT_EQ(v.Frame, 1);
    EXPECT_EQ(v.Special, 0);
    EXPECT_FALSE(v.Projectile || v.Generator || v.Hidden);
    EXPECT_EQ(v.Killed, 0);
    // The reset record does not start at zero everywhere: Layer and Text begin at 255 and 0xFFFF,
    // so filling the slot with zeros would not do.
    EXPECT_EQ(v.Layer, 255);
    EXPECT_EQ(v.Text, 0xFFFF);
    EXPECT_EQ(v.RiderPlayer, 0);
    EXPECT_TRUE(v.Active);
    EXPECT_EQ(v.Location.X, 100);
    EXPECT_EQ(v.Location.Y, 50);
    EXPECT_EQ(v.Location.Width, 128);
    EXPECT_EQ(v.Location.SpeedY, 0);
    EXPECT_EQ(v.SparedPlayer, 1);

    const double w = Physics.HitboxWidth[1][2], h = Physics.HitboxHeight[1][2];
    EXPECT_EQ(p.Mount, 0);
    EXPECT_EQ(p.Location.Width, w);
    // The driver is centred using the unrounded 100.4, but stands on the rounded top, 50. With a
    // width of 24 the left edge is 100.4 + 64 - 12 = 152.4.
    EXPECT_DOUBLE_EQ(p.Location.X, 100.4 + 64 - int(w) / 2);
    EXPECT_EQ(p.Location.Y, 50 - h);
    EXPECT_DOUBLE_EQ(p.Location.SpeedY, Physics.JumpSpeed - 0.4);
    EXPECT_EQ(p.DismountTimer, 30);
    EXPECT_TRUE(p.CharSwitchFlag && p.UnDuckFlag && p.ContactFlag);

    // The partner at x 150 overlaps the spot where the driver appears, so it is lifted until its
    // feet rest on the driver's head.
    EXPECT_EQ(partner.Location.Y + partner.Location.Height, p.Location.Y);
    // The passenger's link moves from the driver's number to the index of the new NPC. Leaving the
    // old link set would tie the passenger to a vehicle this player no longer drives.
    EXPECT_EQ(standing.StandingOnNPC, 4);
    EXPECT_EQ(standing.StandingOnVehicleOf, 0);

    EXPECT_EQ(NPC[item].RiderPlayer, 0);
    EXPECT_EQ(NPC[item].RiderOffsetY, 0);
    // The item is put 0.1 above the rounded top, at 17.9, and cut loose from the vehicle with its
    // speed cleared.
    EXPECT_DOUBLE_EQ(NPC[item].Location.Y, 50 - 0.1 - 32);
    EXPECT_EQ(NPC[item].Location.SpeedY, 0);
    EXPECT_EQ(NPC[item].Special, 0);
    EXPECT_FALSE(NPC[item].Projectile);
    // The three riders end differently: the plain item has Special cleared, the shot is removed,
    // and the key keeps its Special of 4 and becomes a projectile.
    EXPECT_EQ(NPC[shot].Killed, 9);
    EXPECT_TRUE(NPC[key].Projectile);
    EXPECT_EQ(NPC[key].Special, 4);
    EXPECT_EQ(rec.sound.played(), (std::vector<int>{1, 35}));
    g_config.fix_vehicle_item_loss = false;
    SpecialFrame[2] = 0;
}

TEST_F(Dismount, NoMountNoChange)
{
    Player_t& p = addPlayer(1, 2, 10, 0);
    // A copy, not a reference, so it keeps the values from before the call.
    const Player_t before = p;
    PlayerDismount(1);
    EXPECT_EQ(numNPCs, 0);
    EXPECT_EQ(p.Location.SpeedY, before.Location.SpeedY);
    EXPECT_TRUE(rec.sound.played().empty());
}

// A driver and a way to press buttons, shared by the flight, climbing out and full update tests.
class Vehicle : public MountWorld
{
protected:
    Player_t& driver(double x = 100, double y = 50)
    {
        Player_t& p = addPlayer(1, 2, 0, 0);
        p.Mount = 2;
        p.Location = newLoc(x, y, 128, 128);
        return p;
    }
    static void buttons(Player_t& p, const char* held)
    {
        Controls_t& c = p.Controls;
        // All four directions are released first, so a call replaces the earlier buttons instead
        // of adding to them, and an empty string lets go of everything. The |= below lets one
        // letter leave another's button alone: "LR" holds both.
        c.Left = c.Right = c.Up = c.Down = false;
        for (const char* k = held; *k; ++k)
        {
            c.Left |= *k == 'L';
            c.Right |= *k == 'R';
            c.Up |= *k == 'U';
            c.Down |= *k == 'D';
        }
    }
    // One frame of flight followed by the end-of-update cleanup.
    static void fly()
    {
        Flitcar();
        CleanupVehicleNPCs();
    }
};

TEST_F(Vehicle, AccelerationBrakingAndLimits)
{
    struct Case
    {
        const char* held;
        double speedX, speedY;
        int frames;
        double wantX, wantY;
    };
    // Sideways, coasting loses 0.05 a frame, pushing from rest adds 0.1 and braking takes 0.25.
    // Upward gains are 0.1, downward ones 0.2, and coasting there loses 0.1. With opposite buttons
    // held, Left and Up win. The rows of 100 frames test the limits: 10 downward is reached after
    // 50 frames at 0.2, and 4 in the other directions after about 40 at 0.1.
    const Case cases[] = {
        {"", 1, 0, 1, 0.95, 0},    {"L", 1, 0, 1, 0.75, 0},  {"R", -1, 0, 1, -0.75, 0},
        {"L", 0, 0, 1, -0.1, 0},   {"LR", 0, 0, 1, -0.1, 0}, {"", 0.15, -0.05, 1, 0, 0},
        {"U", 0, 1, 1, 0, 0.7},    {"U", 0, 0, 1, 0, -0.1},  {"D", 0, -1, 1, 0, -0.6},
        {"D", 0, 0, 1, 0, 0.2},    {"UD", 0, 0, 1, 0, -0.1}, {"", 0, 0.5, 1, 0, 0.4},
        {"", 0, -0.5, 1, 0, -0.4}, {"", 0, 0.05, 1, 0, 0},   {"R", 0, 0, 100, 4, 0},
        {"L", 0, 0, 100, -4, 0},   {"D", 0, 0, 100, 0, 10},  {"U", 0, 0, 100, 0, -4},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = driver();
        buttons(p, c.held);
        p.Location.SpeedX = c.speedX;
        p.Location.SpeedY = c.speedY;
        for (int i = 0; i < c.frames; i++)
            fly();
        EXPECT_NEAR(p.Location.SpeedX, c.wantX, 1e-9) << c.held << " " << c.speedX;
        EXPECT_NEAR(p.Location.SpeedY, c.wantY, 1e-9) << c.held << " " << c.speedY;
    }
}

TEST_F(Vehicle, CoastingStopsWithinTheDeadZone)
{
    Player_t& p = driver();
    p.Location.SpeedX = 1;
    int frames = 0;
    // The limit of 50 frames ends the loop even if the vehicle never comes to rest.
    while (p.Location.SpeedX != 0 && frames < 50)
    {
        const double before = p.Location.SpeedX;
        fly();
        ++frames;
        if (p.Location.SpeedX != 0)
            ASSERT_NEAR(p.Location.SpeedX, before - 0.05, 1e-9);
        else
            ASSERT_LE(before, 0.2 + 1e-9);
    }
    // Going from 1 to 0.2 takes 16 frames at 0.05 each, and the last step drops straight to 0. The
    // range allows for rounding at the edge of the dead zone.
    EXPECT_GE(frames, 16);
    EXPECT_LE(frames, 18);
}

TEST_F(Vehicle, ControlsWaitWhileThePlayerIsInAnEffect)
{
    Player_t& p = driver();
    buttons(p, "RD");
    p.Location.SpeedX = 1;
    p.Effect = 1;
    Flitcar();
    EXPECT_EQ(p.Location.SpeedX, 1);
    // the stand-in does not move ahead while the player is held
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Location.X, 100);
    EXPECT_EQ(NPC[1].Location.SpeedX, 0);
    CleanupVehicleNPCs();
}

TEST_F(Vehicle, OneFrameStandInWherePlayersStand)
{
    Player_t& p = driver();
    buttons(p, "R");
    p.Section = 0;
    // A push from a block, which has to reach the passengers separately from the vehicle's own
    // speed.
    p.BlockPush = 2;
    Player_t& riding = addPlayer(1, 1, 150, 50);
    riding.StandingOnVehicleOf = 1;
    Player_t& growing = addPlayer(1, 1, 200, 20);
    growing.StandingOnVehicleOf = 1;
    growing.Effect = 1;
    Player_t& elsewhere = addPlayer(1, 1, 400, 0);
    elsewhere.StandingOnVehicleOf = 7;

    Flitcar();
    ASSERT_EQ(numNPCs, 1);
    const NPC_t& v = NPC[1];
    EXPECT_EQ(v.Type, 56);
    EXPECT_TRUE(v.Flags.PlayerTemp);
    // TypeParam names the driver, which is how the cleanup knows whose vehicle the passengers
    // stood on.
    EXPECT_EQ(v.TypeParam, 1);
    EXPECT_TRUE(v.Active);
    EXPECT_EQ(v.TimeLeft, 100);
    EXPECT_DOUBLE_EQ(v.Location.X, 100.1);
    EXPECT_EQ(v.Location.Width, 128);
    EXPECT_EQ(riding.StandingOnNPC, 1);
    // A normal passenger gets only the push here, 150 + 2; the vehicle's speed is not added in
    // this step.
    EXPECT_EQ(riding.Location.X, 152);
    EXPECT_EQ(growing.StandingOnNPC, 1);
    // A passenger in an effect is placed on the vehicle's top and gets both the push and the speed
    // at once, 200 + 2 + 0.1 = 202.1.
    EXPECT_EQ(growing.Location.Y, 50 - growing.Location.Height);
    EXPECT_DOUBLE_EQ(growing.Location.X, 200 + 2 + 0.1);
    EXPECT_EQ(elsewhere.StandingOnNPC, 0);

    // The cleanup removes it and remembers whose vehicle they stood on.
    CleanupVehicleNPCs();
    EXPECT_EQ(numNPCs, 0);
    EXPECT_EQ(riding.StandingOnVehicleOf, 1);
    EXPECT_EQ(growing.StandingOnVehicleOf, 1);

    // In cloned-player mode everyone on any vehicle follows every vehicle.
    g_ClonedPlayerMode = true;
    // The player linked to vehicle 7 was passed over before; with the mode on, that link counts
    // for player 1's vehicle as well.
    Flitcar();
    EXPECT_EQ(elsewhere.StandingOnNPC, 1);
    CleanupVehicleNPCs();
    g_ClonedPlayerMode = false;
}

TEST_F(Vehicle, NoStandInWhenTheNPCTableIsFull)
{
    Player_t& p = driver();
    Player_t& riding = addPlayer(1, 1, 150, 50);
    riding.StandingOnVehicleOf = 1;
    riding.StandingOnNPC = 33;
    numNPCs = maxNPCs;
    Flitcar();
    EXPECT_EQ(numNPCs, maxNPCs);
    EXPECT_EQ(riding.StandingOnNPC, 0);
    numNPCs = 0;
    (void)p;
}

TEST_F(Vehicle, RidingNPCsMoveWithTheVehicleWhileSupported)
{
    Player_t& p = driver();
    buttons(p, "R");
    p.Location.SpeedX = 1;
    p.Location.SpeedY = 0;
    p.BlockPush = 0.5;
    // on the vehicle's top, and one floating high above it
    const int on = addNPC(22, 130, 50 - 32);
    // RiderPlayer names the driver and RiderOffsetY gives the height of the rider's top above the
    // vehicle's, so 32 means an item of that height lying directly on it.
    NPC[on].RiderPlayer = 1;
    NPC[on].RiderOffsetY = 32;
    // Its bottom edge is at -50, a gap of 100 above the vehicle's top, so it counts as unsupported
    // and loses its link.
    const int high = addNPC(22, 180, 50 - 132);
    NPC[high].RiderPlayer = 1;
    NPC[high].RiderOffsetY = 132;

    Flitcar();
    const double speed = 1.1;
    // The frame's Right press comes first, raising the speed from 1 to 1.1, and then the rider
    // moves by speed plus push: 130 + 1.1 + 0.5 = 131.6.
    EXPECT_DOUBLE_EQ(NPC[on].Location.X, 130 + speed + 0.5);
    EXPECT_DOUBLE_EQ(NPC[on].Location.Y, 50 + 0 + 0.1 - 32);
    EXPECT_EQ(NPC[on].TimeLeft, 100);
    EXPECT_EQ(NPC[on].RiderPlayer, 1);
    EXPECT_EQ(NPC[high].RiderPlayer, 0);
    EXPECT_EQ(NPC[high].RiderOffsetY, 0);
    CleanupVehicleNPCs();
}

TEST_F(Vehicle, ARidingShooterFiresOneShotBesideIt)
{
    Player_t& p = driver();
    p.Controls.Run = true;
    const int gun = addNPC(49, 130, 50 - 32);
    NPC[gun].RiderPlayer = 1;
    NPC[gun].RiderOffsetY = 32;
    NPC[gun].Direction = -1;

    Flitcar();
    EXPECT_EQ(NPC[gun].Special, 1);
    // Special marks the shooter as having a shot out, and Special2 holds that shot's index. The
    // shot's Special2 points back, so each can find the other.
    const int shot = NPC[gun].Special2;
    ASSERT_GT(shot, gun);
    EXPECT_EQ(NPC[shot].Type, 50);
    EXPECT_EQ(NPC[shot].Special, 1);
    EXPECT_EQ(NPC[shot].Special2, gun);
    EXPECT_TRUE(NPC[shot].Projectile);
    EXPECT_EQ(NPC[shot].RiderPlayer, 1);
    // The shot goes on the side the shooter faces, so with Direction -1 it is 48 to the left. It
    // is compared with the shooter's present position, since the shooter moves with the vehicle.
    EXPECT_EQ(NPC[shot].Location.X, NPC[gun].Location.X - 48);
    EXPECT_EQ(NPC[shot].Location.Y, NPC[gun].Location.Y);
    const int count = numNPCs;
    CleanupVehicleNPCs();

    // Held Run keeps the same shot beside it.
    Flitcar();
    EXPECT_EQ(numNPCs, count);
    CleanupVehicleNPCs();
}

// Puts the driver at the origin with a fresh AltJump press and counts the bump sounds, which stand
// for refused attempts.
class ClimbOut : public Vehicle
{
protected:
    Player_t& pressing(bool lock)
    {
        g_config.fix_vehicle_altjump_lock = lock;
        Player_t& p = driver(0, 0);
        p.Controls.AltJump = true;
        p.AltJumpReleased = true;
        return p;
    }
    // Runs even when an ASSERT has ended the test early, so the setting does not carry over into
    // other tests.
    void TearDown() override
    {
        g_config.fix_vehicle_altjump_lock = false;
        Vehicle::TearDown();
    }
    // Sound 3 is played when the way out is blocked, so its count shows how many attempts were
    // made and refused.
    int bumps() const
    {
        const std::vector<int> played = rec.sound.played();
        return int(std::count(played.begin(), played.end(), 3));
    }
};

TEST_F(ClimbOut, FreeSpaceAboveLetsThePlayerOut)
{
    Player_t& p = pressing(true);
    PlayerVehicleDismountCheck(1);
    EXPECT_EQ(p.Mount, 0);
    EXPECT_EQ(NPC[numNPCs].Type, 56);
    EXPECT_EQ(bumps(), 0);
}

TEST_F(ClimbOut, WhatBlocksTheSpotAbove)
{
    struct Case
    {
        const char* what;
        bool block;
        int npcType;
        bool npcBlock;
        bool refused;
    };
    // A solid block or solid NPC refuses the exit. Another vehicle, or an NPC of a kind that rides
    // vehicles, does not, even with NpcBlock set; otherwise the driver's own cargo could shut them
    // in.
    const Case cases[] = {
        {"a solid block", true, 0, false, true},
        {"a solid NPC", false, 1, true, true},
        {"another vehicle", false, 56, true, false},
        {"a solid NPC that rides vehicles", false, 22, true, false},
        {"a see-through NPC", false, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = pressing(true);
        // The landing spot is x 52..76, y -54..0.
        if (c.block)
            addBlock(1, 40, -40, 64, 32);
        if (c.npcType)
        {
            NPCTraits[c.npcType].NpcBlock = c.npcBlock;
            // Covers x 40..104 and y -40..-8, well inside the landing spot, so each outcome
            // depends on the NPC's kind and not on a near miss.
            addNPC(c.npcType, 40, -40, 64, 32);
        }
        PlayerVehicleDismountCheck(1);
        EXPECT_EQ(p.Mount, c.refused ? 2 : 0) << c.what;
        EXPECT_EQ(bumps(), c.refused ? 1 : 0) << c.what;
    }
}

TEST_F(ClimbOut, HeldAltJumpRetriesOnlyWithoutTheLock)
{
    for (const bool lock : {true, false})
    {
        SetUp();
        Player_t& p = pressing(lock);
        addBlock(1, 40, -40, 64, 32);
        for (int i = 0; i < 3; i++)
            PlayerVehicleDismountCheck(1);
        // With the lock, the first of the three frames uses up the press and the other two do
        // nothing. Without it, each frame tries again and bumps.
        EXPECT_EQ(bumps(), lock ? 1 : 3) << lock;
        EXPECT_EQ(p.Mount, 2);
        // an attempt takes the jump mark; a frame without one gives it back
        EXPECT_EQ(p.JumpReleased, lock);
        // with the lock a release and a new press try again
        p.Controls.AltJump = false;
        // The frame with the button up arms AltJump again and makes no attempt, so JumpReleased
        // comes back in both modes. The next press then adds exactly one bump.
        PlayerVehicleDismountCheck(1);
        EXPECT_TRUE(p.JumpReleased);
        p.Controls.AltJump = true;
        PlayerVehicleDismountCheck(1);
        EXPECT_EQ(bumps(), lock ? 2 : 4) << lock;
    }
}

} // namespace

namespace
{

class VehicleUpdate : public Vehicle
{
};

TEST_F(VehicleUpdate, APartnerStandingOnTheVehicleRidesAlongThroughTheUpdate)
{
    Player_t& p = driver(0, 0);
    buttons(p, "R");
    Player_t& b = addPlayer(1, 2, 50, 0);
    b.Location.SpeedY = 1;
    for (int i = 0; i < 30; i++)
    {
        UpdatePlayer();
        ASSERT_EQ(Player[1].Mount, 2) << i;
    }
    // the partner stands on the vehicle's top and has moved with it
    EXPECT_NEAR(b.Location.Y + b.Location.Height, Player[1].Location.Y, 1e-6);
    // Gaining 0.1 a frame, the vehicle covers about 46 in 30 frames, so 10 is a loose bound that a
    // partner left behind would still miss.
    EXPECT_GT(b.Location.X, 50 + 10);
    EXPECT_EQ(b.StandingOnVehicleOf, 1);
    EXPECT_EQ(numNPCs, 0);
}

TEST_F(VehicleUpdate, ClimbingOutLeavesTheVehicleUnderItsPassengers)
{
    Player_t& p = driver(0, 0);
    // at the vehicle's left end, clear of where the driver climbs out (x 52..76)
    Player_t& b = addPlayer(1, 2, 4, 0);
    // A few frames let the partner land and be linked to the driver, which has to be in place
    // before the driver leaves.
    for (int i = 0; i < 5; i++)
        UpdatePlayer();
    ASSERT_EQ(b.StandingOnVehicleOf, 1);

    p.Controls.AltJump = true;
    p.AltJumpReleased = true;
    UpdatePlayer();
    EXPECT_EQ(p.Mount, 0);
    // the stand-in is gone, the vehicle stays as an NPC the partner stands on
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Type, 56);
    EXPECT_FALSE(NPC[1].Flags.PlayerTemp);
    EXPECT_EQ(b.StandingOnNPC, 1);
    EXPECT_EQ(b.StandingOnVehicleOf, 0);
    EXPECT_LT(p.Location.SpeedY, 0);
}

} // namespace
