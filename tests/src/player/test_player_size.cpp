// The box by character, state, mount, duck and fairy form; standing up; the
// reserve box; which effect states count as normal.

#include "player_world.h"

#include "globals/physics.h"
#include "player/player.h"

namespace
{

// Runs tables of cases and short hand-set sequences against the rules for a player's box, the item
// kept in reserve and the effect codes that count as normal. SizeCheck, UnDuck and PlayerNormal
// are given a local Player_t, while UpdatePlayerBonus and AllPlayersNormal work on the global
// Player array, so those tests fill its slots first. Each table row starts from a freshly built
// player, and its text label is printed when an expectation fails, which tells the rows apart.
struct SizeCase
{
    const char* what;
    int character, state, mount;
    bool duck, fairy;
    // The starting height differs from the expected one in every row, so a SizeCheck that did
    // nothing would fail each of them.
    double startHeight, startWidth;
    double height, width;
};

class PlayerSize : public PlayerWorld
{
};

} // namespace

TEST_F(PlayerSize, SizeCheckKeepsFeetAndCentre)
{
    // Heights by hand from the default tables: character 1 is 30 small and
    // 54 big, character 2 is 30 and 60, big character 1 ducks to 30.
    const SizeCase cases[] = {
        {"small 1 on foot", 1, 1, 0, false, false, 54, 24, 30, 24},
        {"big 1 ducking", 1, 2, 0, true, false, 54, 24, 30, 24},
        {"fire 2 on foot", 2, 3, 0, false, false, 30, 24, 60, 24},
        {"small 3 on foot", 3, 1, 0, false, false, 60, 24, 38, 24},
        {"small 2 on the boot is as tall as big 1", 2, 1, 1, false, false, 30, 24, 54, 24},
        {"big 2 on the boot keeps big 2's height", 2, 2, 1, false, false, 30, 24, 60, 24},
        {"fire 1 on the boot", 1, 3, 1, false, false, 30, 24, 54, 24},
        {"4 ducking on the boot uses the big duck height", 4, 3, 1, true, false, 50, 24, 30, 24},
        {"the flying vehicle", 3, 2, 2, false, false, 60, 24, 128, 127.9},
        {"mount creature, ducking", 1, 2, 3, true, false, 60, 24, 31, 24},
        {"mount creature, small", 2, 1, 3, false, false, 30, 24, 54, 24},
        {"mount creature, big", 1, 4, 3, false, false, 30, 24, 60, 24},
        {"fairy on foot", 5, 3, 0, false, true, 54, 22, 26, 22},
        {"fairy on the vehicle", 1, 2, 2, false, true, 54, 24, 26, 127.9},
        {"a ducking fairy stands up", 1, 2, 0, true, true, 30, 24, 26, 24},
    };

    for (const SizeCase& c : cases)
    {
        Player_t p;
        p.Character = c.character;
        p.State = c.state;
        p.Mount = c.mount;
        p.Ducking = c.duck;
        p.Fairy = c.fairy;
        // The fractional corner shows up any rounding of the position. In the first row the feet
        // are at 200.5 + 54 = 254.5, so a height of 30 must put the top at 224.5. On the vehicle
        // the centre stays at 112.25 while the width grows from 24 to 127.9.
        p.Location = newLoc(100.25, 200.5, c.startWidth, c.startHeight);
        const double feet = p.Location.Y + p.Location.Height;
        const double centre = p.Location.X + p.Location.Width / 2;

        SizeCheck(p);

        EXPECT_DOUBLE_EQ(p.Location.Height, c.height) << c.what;
        EXPECT_DOUBLE_EQ(p.Location.Width, c.width) << c.what;
        EXPECT_DOUBLE_EQ(p.Location.Y + p.Location.Height, feet) << c.what;
        EXPECT_DOUBLE_EQ(p.Location.X + p.Location.Width / 2, centre) << c.what;
        // Ducking is checked for fairies alone, because the plain ducking rows must keep their low
        // box. The last row is the one that starts with Ducking set.
        if (c.fairy)
        {
            EXPECT_FALSE(p.Ducking) << c.what;
        }
    }
}

TEST_F(PlayerSize, RightSizeIsNotMovedAndBadValuesAreMended)
{
    Player_t p;
    p.Character = 1;
    p.State = 2;
    // The box already has the size of a big character 1. The comparisons below are exact on
    // purpose: working out 0.3 + 54 - 54 in doubles does not give 0.3 back, so even a
    // harmless-looking recalculation would be noticed.
    p.Location = newLoc(0.1, 0.3, 24, 54);
    SizeCheck(p);
    EXPECT_EQ(p.Location.X, 0.1);
    EXPECT_EQ(p.Location.Y, 0.3);

    // Zero means "not set yet"; values beyond the tables come from bad saves.
    Player_t q;
    SizeCheck(q);
    EXPECT_EQ(q.Character, 1);
    EXPECT_EQ(q.State, 1);
    // A height of 30 belongs to small character 1, so the values are mended before the box is
    // sized from them.
    EXPECT_EQ(q.Location.Height, 30);

    Player_t r;
    r.Character = 9;
    r.State = -3;
    r.Mount = 7;
    SizeCheck(r);
    EXPECT_EQ(r.Character, 1);
    EXPECT_EQ(r.State, 1);
    EXPECT_EQ(r.Mount, 0);
    EXPECT_EQ(r.Location.Height, 30);
}

TEST_F(PlayerSize, UnDuckStandsUpOnTheFeet)
{
    Player_t p;
    p.Character = 1;
    p.State = 2;
    p.Ducking = true;
    p.Frame = 7;
    // The feet are at 70 + 30 = 100, so standing up to 54 must move the top to 46.
    p.Location = newLoc(0, 70, 24, 30);

    p.GrabTime = 3; // pulling an item up: stays down
    UnDuck(p);
    EXPECT_TRUE(p.Ducking);

    p.GrabTime = 0;
    UnDuck(p);
    EXPECT_FALSE(p.Ducking);
    EXPECT_TRUE(p.UnDuckFlag);
    EXPECT_FALSE(p.CharSwitchFlag); // not moving vertically
    EXPECT_EQ(p.Frame, 1);
    EXPECT_EQ(p.Location.Height, 54);
    EXPECT_EQ(p.Location.Y, 46);

    // Small on the boot: back to big character 1's height, feet kept.
    Player_t b;
    b.Character = 2;
    b.State = 1;
    b.Mount = 1;
    b.Ducking = true;
    b.Location = newLoc(0, 70, 24, 30);
    // This vertical speed is what makes CharSwitchFlag come out true below; the first player had
    // none and kept it false.
    b.Location.SpeedY = 1;
    UnDuck(b);
    EXPECT_EQ(b.Location.Height, 54);
    EXPECT_EQ(b.Location.Y + b.Location.Height, 100);
    EXPECT_TRUE(b.CharSwitchFlag);

    // On the mount creature: 54 small, 60 big.
    Player_t m;
    m.Character = 1;
    m.State = 1;
    m.Mount = 3;
    m.Ducking = true;
    // Ducking on the creature is 31 high rather than 30, so the top starts at 69 to have the feet
    // at 100 again.
    m.Location = newLoc(0, 69, 24, 31);
    UnDuck(m);
    EXPECT_EQ(m.Location.Height, 54);
    EXPECT_EQ(m.Location.Y + m.Location.Height, 100);
}

namespace
{
struct BonusCase
{
    const char* what;
    // A nonzero effect means a transformation is under way, and in those rows the item passed in
    // is what gets stored. With effect 0 a powered state stores its own item instead: a fire
    // player taking 34 ends with 14, or with 183 when stateItem names that variant.
    int character, state, effect, stateItem, heldBefore, item, heldAfter;
};
} // namespace

TEST_F(PlayerSize, ReserveBoxByStateAndTransformation)
{
    const BonusCase cases[] = {
        {"small player gets nothing", 1, 1, 0, 0, 0, 14, 0},
        {"small player growing keeps a growth item", 1, 1, 1, 0, 0, 9, 9},
        {"small player turning fire stores fire", 1, 1, 4, 0, 0, 14, 14},
        {"big player, fire item, empty box: own growth variant", 1, 2, 0, 185, 0, 14, 185},
        {"big player, fire item, full box: left alone", 1, 2, 0, 185, 34, 14, 34},
        {"big player, growth item, full box: left alone", 2, 2, 0, 0, 14, 9, 14},
        {"fire player, leaf: fire variant replaces", 1, 3, 0, 183, 9, 34, 183},
        {"fire player, plain fire", 1, 3, 0, 0, 34, 34, 14},
        {"leaf player becoming hammer", 2, 4, 12, 0, 0, 170, 170},
        {"statue-suit player", 1, 5, 0, 0, 9, 14, 169},
        {"ice player, own variant", 1, 7, 0, 277, 0, 14, 277},
        {"ice player, plain ice", 1, 7, 0, 0, 0, 34, 264},
        {"fire player becoming ice", 1, 3, 41, 0, 0, 264, 264},
        {"growth item into an empty box", 1, 6, 0, 0, 0, 250, 250},
        {"hearts characters keep no box", 3, 3, 0, 0, 0, 34, 0},
        {"character 5 keeps no box", 5, 2, 0, 0, 14, 9, 0},
    };

    for (const BonusCase& c : cases)
    {
        // UpdatePlayerBonus finds the player by index, so slot 1 is wiped to keep one row's values
        // out of the next.
        Player[1] = Player_t();
        Player[1].Character = c.character;
        Player[1].State = c.state;
        Player[1].Effect = c.effect;
        Player[1].PowerUpNPCType = c.stateItem;
        Player[1].HeldBonus = c.heldBefore;
        UpdatePlayerBonus(1, c.item);
        EXPECT_EQ(Player[1].HeldBonus, c.heldAfter) << c.what;
    }
}

TEST_F(PlayerSize, NormalEffectStates)
{
    for (int effect : {0, 3, 9, 10, 13})
    {
        Player_t p;
        p.Effect = effect;
        EXPECT_TRUE(PlayerNormal(p)) << effect;
    }
    // The last two codes lie far outside the others, so an unknown or negative effect must count
    // as not normal too.
    for (int effect : {1, 2, 6, 8, 14, 41, 227, 228, 500, -1})
    {
        Player_t p;
        p.Effect = effect;
        EXPECT_FALSE(PlayerNormal(p)) << effect;
    }

    addPlayer(1, 1);
    addPlayer(2, 1).Effect = 9;
    EXPECT_TRUE(AllPlayersNormal());
    // One player in an effect that is not normal is enough to turn the answer for the whole group.
    Player[2].Effect = 8;
    EXPECT_FALSE(AllPlayersNormal());
}
