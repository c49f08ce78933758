// Players joining and leaving (every stored player index after a drop), the
// character switch, the one-player co-op hand-over and the drop-in.

#include "player_world.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "player/player.h"
#include "player/player_join.h"
#include "player/player_update.h"

#include <gtest/gtest.h>

namespace
{

// Tests how players enter, leave and change character, and what must stay consistent while they
// do. Players fill slots 1 to numPlayers without gaps, so a drop shifts the later ones down, and
// everything that stores a slot number or is indexed by one has to follow. SavedChar is indexed by
// character instead and carries a character's state from leaving or switching away to the next
// time it is played. SetUp clears these tables, and the recorder's scene and sound logs show which
// outside calls were made.
class Join : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        for (int c = 0; c <= 10; c++)
            SavedChar[c] = SavedChar_t();
        // The loop includes maxPlayers because player slots are counted from 1.
        for (int B = 0; B <= maxPlayers; B++)
            OwedMount[B] = OwedMountType[B] = BattleLives[B] = 0;
        VornSwitchPlayer = 0;
        rec.scene.viewports.clear();
        rec.scene.assignedPlayers.clear();
        rec.scene.droppedPlayers.clear();
        ViewportBox_t v;
        v.Y = -100; // the view's top edge is at world Y 100
        v.Width = 800;
        v.Height = 600;
        rec.scene.viewports[1] = v;
    }
};

// Where a reference to player r points after player A of n left.
int moved(int r, int A, int n)
{
    if (r == A)
        return 0;
    return (r > A && r <= n) ? r - 1 : r;
}

TEST_F(Join, DropRenumbersEveryStoredIndex)
{
    for (int n = 1; n <= 4; n++)
    {
        for (int A = 1; A <= n; A++)
        {
            SCOPED_TRACE("players " + std::to_string(n) + ", dropping " + std::to_string(A));
            SetUp();
            for (int B = 1; B <= n; B++)
            {
                Player_t& p = addPlayer(B, 2, 64.0 * B, 0);
                // The players point at each other in a ring: 1 to 2, 2 to 3 and the last back to
                // 1. Any drop therefore hits a reference to the player who leaves, and a lone
                // player points at itself.
                const int next = B % n + 1;
                p.HeldBonus = 10 + B;
                p.MouthPlayer = next;
                p.StandingOnVehicleOf = next;
                // Effect2 has different meanings under different effects; in the drop-in tests
                // below it is a height. Under effect 9 it is expected to be renumbered as a player
                // index.
                p.Effect = 9;
                p.Effect2 = next;
                // The offsets differ from table to table (none, 30, 20, and 10 for HeldBonus), so
                // a value copied from the wrong table or slot shows up.
                OwedMount[B] = B;
                OwedMountType[B] = 30 + B;
                BattleLives[B] = 20 + B;
                NPC_t& k = NPC[++numNPCs];
                k.RiderPlayer = k.CarrierPlayer = k.SparedPlayer = k.OwnerPlayer = uint8_t(B);
                k.JustActivated = uint8_t(B);
            }
            VornSwitchPlayer = n;

            DropPlayer(A);

            ASSERT_EQ(numPlayers, n - 1);
            for (int C = 1; C < n; C++)
            {
                // Finds the slot a remaining player came from. With 3 players and 2 dropped, slot
                // 1 is still old 1, whose reference to 2 is now 0, and slot 2 is old 3, whose
                // reference to 1 is unchanged.
                const int old = C < A ? C : C + 1;
                const int next = moved(old % n + 1, A, n);
                const Player_t& p = Player[C];
                EXPECT_EQ(p.HeldBonus, 10 + old) << C;
                EXPECT_EQ(p.MouthPlayer, next) << C;
                EXPECT_EQ(p.StandingOnVehicleOf, next) << C;
                EXPECT_EQ(p.Effect2, next) << C;
                EXPECT_EQ(OwedMount[C], old);
                EXPECT_EQ(OwedMountType[C], 30 + old);
                EXPECT_EQ(BattleLives[C], 20 + old);
            }
            EXPECT_EQ(Player[n].Character, 0) << "the freed slot is cleared";
            EXPECT_EQ(BattleLives[n], 0);
            for (int i = 1; i <= n; i++)
            {
                const NPC_t& k = NPC[i];
                const int want = moved(i, A, n);
                EXPECT_EQ(k.RiderPlayer, want) << i;
                EXPECT_EQ(k.CarrierPlayer, want) << i;
                EXPECT_EQ(k.SparedPlayer, want) << i;
                EXPECT_EQ(k.OwnerPlayer, want) << i;
                // This field differs from the other four: when its player leaves it falls back to
                // 1, not to 0.
                EXPECT_EQ(k.JustActivated, i == A ? 1 : want) << i;
            }
            EXPECT_EQ(VornSwitchPlayer, moved(n, A, n));
            // SavedChar is indexed by character, and A fits here because player B was created as
            // character B.
            EXPECT_EQ(SavedChar[A].HeldBonus, 10 + A);
            EXPECT_EQ(SavedChar[A].State, 2);
            EXPECT_EQ(SavedChar[A].Character, A);
            EXPECT_EQ(rec.scene.droppedPlayers, std::vector<int>{A});
        }
    }
}

TEST_F(Join, LeavingInALevelLetsGoAndReleasesRiders)
{
    addPlayer(1, 2, 0, 0);
    Player_t& a = addPlayer(2, 2, 100, 0);
    Player_t& b = addPlayer(3, 2, 200, 0);
    const int held = ++numNPCs;
    NPC[held].CarrierPlayer = 2;
    a.HoldingNPC = held;
    b.Effect = 10; // carried by player 2
    b.Effect2 = 2;

    DropPlayer(2);

    EXPECT_EQ(NPC[held].CarrierPlayer, 0);
    // Character 3 has moved down into slot 2, so it must be read there; the reference b still
    // names slot 3.
    EXPECT_EQ(Player[2].Character, 3);
    EXPECT_EQ(Player[2].Effect, 0) << "its carrier left";
    EXPECT_EQ(rec.sound.played().front(), 54);
    EXPECT_EQ(rec.scene.setupScreensCalls, 1);

    DropPlayer(0);
    // Two players are left by now, so 3 is out of range just as 0 is.
    DropPlayer(3);
    EXPECT_EQ(numPlayers, 2) << "indices outside the players are ignored";
}

TEST_F(Join, JoiningDropsOntoTheFirstLivingPlayer)
{
    Player_t& one = addPlayer(1, 2, 300, 500);
    one.Section = 0;
    Player_t& two = addPlayer(2, 2, 600, 400);
    SavedChar[3].HeldBonus = 9;
    SavedChar[3].State = 3;
    SavedChar[3].Hearts = 2;

    // nobody alive: onto player 1
    one.Dead = true;
    two.Dead = true;
    const int A = AddPlayer(3, 0);
    ASSERT_EQ(A, 3);
    const Player_t& p = Player[A];
    EXPECT_EQ(p.State, 3);
    EXPECT_EQ(p.HeldBonus, 9);
    EXPECT_EQ(p.Hearts, 2);
    EXPECT_TRUE(p.CanFloat);
    EXPECT_EQ(p.Effect, 6);
    // Effect2 is the Y at which the drop ends, measured at the player's top: player 1's feet are
    // at 500, so the height is taken off. The drop starts with the feet at the view's top edge,
    // world Y 100.
    EXPECT_DOUBLE_EQ(p.Effect2, 500 - p.Location.Height);
    EXPECT_DOUBLE_EQ(p.Location.Y, 100 - p.Location.Height);
    EXPECT_DOUBLE_EQ(p.Location.X + p.Location.Width / 2, one.Location.X + one.Location.Width / 2);
    EXPECT_EQ(rec.scene.assignedPlayers.back(), std::make_pair(3, 0));

    // player 2 alive: onto player 2; a never-played character starts small
    two.Dead = false;
    const int B = AddPlayer(4, 0);
    ASSERT_EQ(B, 4);
    // Row 4 of SavedChar is still as SetUp left it, so nothing from an earlier game is restored.
    EXPECT_EQ(Player[B].State, 1);
    EXPECT_EQ(Player[B].HeldBonus, 0);
    EXPECT_DOUBLE_EQ(Player[B].Effect2, 400 - Player[B].Location.Height);
}

TEST_F(Join, SavedMountKindOutsideItsRangeIsRefused)
{
    addPlayer(1, 2);
    SavedChar[2].State = 2;
    SavedChar[2].Mount = 3;
    // A kind out of range is replaced by 1 while the mount stays. A mount out of range, like the 9
    // below, is dropped altogether.
    SavedChar[2].MountType = 40;
    SavedChar[4].Mount = 9;
    SwapCharacter(1, 2, false);
    EXPECT_EQ(Player[1].Mount, 3);
    EXPECT_EQ(Player[1].MountType, 1);
    SwapCharacter(1, 4, false);
    EXPECT_EQ(Player[1].Mount, 0);
    SwapCharacter(1, 9, false);
    EXPECT_EQ(Player[1].Character, 4) << "no such character";
}

TEST_F(Join, SwitchRoundTripKeepsEachCharactersState)
{
    Player_t& p = addPlayer(1, 3, 0, 0);
    p.HeldBonus = 14;
    p.Hearts = 2;

    // The switch stores character 1's state, bonus and hearts in its own row and loads row 2,
    // which is blank, hence state 1 and no bonus.
    SwapCharacter(1, 2, false);
    EXPECT_EQ(p.Character, 2);
    EXPECT_EQ(p.State, 1);
    EXPECT_EQ(p.HeldBonus, 0);
    EXPECT_EQ(p.ImmuneTimer, 50);
    EXPECT_EQ(numEffects, 1);
    EXPECT_DOUBLE_EQ(p.Location.Y + p.Location.Height, 0) << "feet kept";

    // Changes character 2 while it is in play, to show that switching back saves the current state
    // and not the one it was loaded with.
    p.State = 2;
    SwapCharacter(1, 1, false);
    EXPECT_EQ(p.State, 3);
    EXPECT_EQ(p.HeldBonus, 14);
    EXPECT_EQ(p.Hearts, 2);
    EXPECT_EQ(SavedChar[2].State, 2);

    // on the world map: no immunity and no effect
    LevelSelect = true;
    // Zeroed so that the count below shows the map switch alone.
    numEffects = 0;
    SwapCharacter(1, 2, false);
    EXPECT_EQ(p.ImmuneTimer, 0);
    EXPECT_EQ(numEffects, 0);
}

TEST_F(Join, SwitchByBlockWaitsAndKeepsY)
{
    Player_t& p = addPlayer(1, 1, 0, 0);
    const double y = p.Location.Y;
    SavedChar[2].State = 2;
    SwapCharacter(1, 2, true);
    EXPECT_EQ(p.Effect, 8);
    EXPECT_EQ(p.Effect2, 14);
    EXPECT_DOUBLE_EQ(p.Location.Height, Physics.HitboxHeight[2][2]);
    // The top edge stays here, unlike in the round trip above, where the feet stay.
    EXPECT_DOUBLE_EQ(p.Location.Y, y);
    EXPECT_TRUE(p.CharSwitchFlag);
}

TEST_F(Join, SwitchDuringDropInKeepsTheTargetBottom)
{
    Player_t& p = addPlayer(1, 1, 0, -300);
    p.Effect = 6;
    p.Effect2 = 200 - p.Location.Height;
    SavedChar[2].State = 2;
    SwapCharacter(1, 2, false);
    // The new character has its own height, so Effect2 must be adjusted for the landing point to
    // remain at 200.
    EXPECT_DOUBLE_EQ(p.Effect2 + p.Location.Height, 200);
}

TEST_F(Join, SwapCoopNeedsALivingPartner)
{
    addPlayer(1, 2);
    Player_t& two = addPlayer(2, 2);
    SingleCoop = 1;
    two.Dead = true;
    SwapCoop();
    EXPECT_EQ(SingleCoop, 1);
    two.Dead = false;
    // A partner with TimeToLive running is refused as well as a dead one, and a refused hand-over
    // makes no sound.
    two.TimeToLive = 5;
    SwapCoop();
    EXPECT_EQ(SingleCoop, 1);
    EXPECT_TRUE(rec.sound.played().empty());

    two.TimeToLive = 0;
    two.Section = 1;
    bgMusic[0] = 3;
    bgMusic[1] = 4;
    curMusic = 3;
    SwapCoop();
    EXPECT_EQ(SingleCoop, 2);
    EXPECT_EQ(two.ImmuneTimer, 50);
    EXPECT_TRUE(Player[1].Controls.Drop && !Player[1].DropReleased);
    EXPECT_TRUE(two.Controls.Drop && !two.DropReleased);
    EXPECT_EQ(rec.sound.played(), std::vector<int>{13});
    bool restarted = false;
    // Section 1 has track 4 while 3 is playing, so the hand-over must start new music. The
    // recorded value is the section, 1, not the track.
    for (const SoundCall_t& c : rec.sound.calls)
        restarted |= c.kind == SoundCall_t::StartMusic && c.value == 1;
    EXPECT_TRUE(restarted);
    bgMusic[0] = bgMusic[1] = 0;
}

TEST_F(Join, DropInTargetsOfThePartner)
{
    struct Case
    {
        const char* name;
        int mount;
        bool partnerDropping;
        double wantBottom;
    };
    const Case cases[] = {
        {"standing", 0, false, 400},
        {"on the flying vehicle", 2, false, 400 - 64},
        {"dropping in itself", 0, true, 250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        Player_t& b = addPlayer(1, 2, 300, 400);
        b.Location.Height = 64;
        // Changing the height alone would move the feet, so Y is set again to keep them at 400.
        b.Location.Y = 400 - 64;
        b.Mount = c.mount;
        if (c.partnerDropping)
        {
            b.Effect = 6;
            // The partner's drop ends with its feet at 250, and the respawned player must aim
            // there, not at 400 where the partner is now. On the vehicle the target is the
            // partner's top, 400 - 64 = 336.
            b.Effect2 = 250 - 64;
        }
        addPlayer(2, 1);
        Player[2].Dead = true;
        RespawnPlayerTo(2, 1);
        const Player_t& p = Player[2];
        EXPECT_FALSE(p.Dead);
        EXPECT_EQ(p.Effect, 6);
        EXPECT_DOUBLE_EQ(p.Effect2 + p.Location.Height, c.wantBottom);
    }
}

TEST_F(Join, SwapAllowedOnMapMenuAndHubs)
{
    EXPECT_FALSE(SwapCharAllowed());
    IsHubLevel = true;
    EXPECT_TRUE(SwapCharAllowed());
    // Turning this setting off closes the hub again, but the world map below allows the switch
    // even while it is off.
    g_config.allow_drop_add = false;
    EXPECT_FALSE(SwapCharAllowed());
    LevelSelect = true;
    EXPECT_TRUE(SwapCharAllowed());
}

} // namespace
