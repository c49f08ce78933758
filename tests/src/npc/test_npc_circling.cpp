// Movers without a target: sinking platform, vertical mover, the two
// circlers, the sparkling shot and the steered body.
#include "special2_fixture.h"

#include "mechanics/effect.h"

#include <cmath>
#include <vector>

namespace
{

// Drives npcSpecialCircling for movers that follow no target, and checks their speeds, phases,
// effects and random draws. Single-step rules are called directly, while the circlers run through
// the fixture's frame helper, which also applies the speeds to the position so that the closed
// path can be measured. The phase counter lives in the NPC itself, so a test has to set the loaded
// direction and loaded value before the first frame.
class Circling : public Special2Test
{
protected:
    // The fixture's frame helper takes the routine as a function pointer.
    static constexpr auto rule = &npcSpecialCircling;

    // The quarters a circler passes through, in order, over `frames`.
    static std::vector<int> quarters(int n, int frames)
    {
        // Starts with the current quarter and adds an entry only when it changes, so a full round
        // gives five entries with the first quarter at both ends.
        std::vector<int> out{NPC[n].Special};
        for (int f = 0; f < frames; ++f)
        {
            // Not grounded, because a grounded frame would overwrite the vertical speed and skip
            // the vertical move.
            frame(n, rule, false);
            if (NPC[n].Special != out.back())
                out.push_back(NPC[n].Special);
        }
        return out;
    }
};

} // namespace

TEST_F(Circling, SinkingPlatformAndVerticalMover)
{
    const int p = awake(100, 100, 105);
    NPC[p].Location.SpeedY = 1;
    // This flag lasts for one frame: the routine clears it, and it has to be set again while
    // someone stands on the platform. The second call below finds it at 0 and stops the platform.
    NPC[p].Special = 1; // stood on this frame
    npcSpecialCircling(p);
    EXPECT_DOUBLE_EQ(NPC[p].Location.SpeedY, 1 + double(0.25f * 0.26f));
    EXPECT_EQ(NPC[p].Special, 0);
    npcSpecialCircling(p); // nobody on it
    EXPECT_DOUBLE_EQ(NPC[p].Location.SpeedY, 0);

    for (int d : {-1, 1})
    {
        const int v = awake(200, 100, 106, d);
        npcSpecialCircling(v);
        EXPECT_DOUBLE_EQ(NPC[v].Location.SpeedY, 2 * d);
    }
}

TEST_F(Circling, FixedSpeedCirclerRunsItsQuartersAndCloses)
{
    struct Case
    {
        int dd;
        std::vector<int> order;
    } cases[] = {
        {1, {0, 1, 2, 3, 0}},
        {-1, {0, 3, 2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dd);
        SetUp();
        const int n = awake(1000, 1000, 259);
        NPC[n].LoadedDirection = int8_t(c.dd);
        NPC[n].Frame = 2;
        // one quarter lasts 32 frames (6.05 down to 0 by 0.2, after the set-up frame)
        EXPECT_EQ(quarters(n, 4 * 32), c.order);
        // The steps do not cancel out exactly, so the path only has to close to within about one
        // frame of movement.
        EXPECT_NEAR(NPC[n].Location.X, 1000, 8);
        EXPECT_NEAR(NPC[n].Location.Y, 1000, 8);
        // a trail every fourth frame, showing the circler's frame, standing still
        EXPECT_EQ(numEffects, 32);
        EXPECT_EQ(Effect[1].Type, 136);
        EXPECT_EQ(Effect[1].Frame, 2);
        EXPECT_DOUBLE_EQ(Effect[1].Location.SpeedX, 0);
    }
}

TEST_F(Circling, FixedSpeedCirclerWithoutDirectionRestartsItsFirstQuarter)
{
    const int n = awake(1000, 1000, 259);
    // The quarter is advanced by the loaded direction, so with 0 it stays at 0 and the same
    // quarter starts over.
    NPC[n].LoadedDirection = 0;
    std::vector<int> restarts;
    for (int f = 1; f <= 200; ++f)
    {
        frame(n, rule, false);
        ASSERT_EQ(NPC[n].Special, 0);
        // The set-up frame assigns this speed, so an exact comparison picks out the frame in which
        // a quarter begins.
        if (NPC[n].Location.SpeedX == -6.05)
            restarts.push_back(f);
    }
    ASSERT_GE(restarts.size(), 3u);
    EXPECT_EQ(restarts[1] - restarts[0], 32);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Y, 1000) << "no vertical motion";
}

TEST_F(Circling, SpeedCirclerTakesItsSpeedFromItsSpawnValue)
{
    struct Case
    {
        int v, dd;
        std::vector<int> order;
    } cases[] = {
        {4, 1, {0, 1, 2, 3, 0}},
        {4, -1, {0, 3, 2, 1, 0}},
        {8, 1, {0, 1, 2, 3, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.v * c.dd);
        SetUp();
        const int n = awake(1000, 1000, 260);
        NPC[n].LoadedDirection = int8_t(c.dd);
        // The speed comes from this loaded value, and this circler counts its quarters in
        // Special2, not in Special.
        NPC[n].LoadedSpecial = c.v;
        double lo = 1e9, hi = -1e9;
        std::vector<int> order{0};
        // Four quarters of one set-up frame and 33 turning frames each, which is 136 frames.
        for (int f = 0; f < 4 * 34; ++f)
        {
            frame(n, rule, false);
            if (NPC[n].Special2 != order.back())
                order.push_back(NPC[n].Special2);
            lo = std::min(lo, NPC[n].Location.X);
            hi = std::max(hi, NPC[n].Location.X);
        }
        EXPECT_EQ(order, c.order);
        // a quarter is the set-up frame and 0.98 v / 0.03 v -> 33 frames of
        // turning, whatever the speed; each quarter covers about 0.98 v * 33 / 2
        EXPECT_NEAR(NPC[n].Location.X, 1000, c.v);
        EXPECT_NEAR(NPC[n].Location.Y, 1000, c.v);
        // The full width spans two quarters: for v = 4 that is 0.98 * 4 * 33 = 129.36, give or
        // take 8.
        EXPECT_NEAR(hi - lo, 0.98 * c.v * 33, 2 * c.v);
    }
}

TEST_F(Circling, SpeedCirclerWithSpeedZeroNeverMoves)
{
    const int n = awake(1000, 1000, 260);
    NPC[n].LoadedDirection = 1;
    NPC[n].LoadedSpecial = 0;
    for (int f = 0; f < 100; ++f)
        frame(n, rule, false);
    EXPECT_DOUBLE_EQ(NPC[n].Location.X, 1000);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Y, 1000);
}

TEST_F(Circling, SparklingShotBurstsAtForty)
{
    const int n = awake(500, 500, 266);
    NPC[n].Location.SpeedX = 4;
    int trail = 0;
    for (int f = 1; f < 40; ++f)
    {
        const int before = numEffects;
        npcSpecialCircling(n);
        // At most one trail sparkle per frame; whether it appears is random, so the total is only
        // checked against wide bounds.
        ASSERT_LE(numEffects - before, 1);
        trail += numEffects - before;
    }
    EXPECT_GT(trail, 5);
    EXPECT_LT(trail, 35);
    EXPECT_EQ(NPC[n].Killed, 0);
    // what one sparkle effect draws of its own
    long perEffect = random_ncalls();
    NewEffect(80, NPC[n].Location);
    perEffect = random_ncalls() - perEffect;
    numEffects -= 1;

    const int before = numEffects;
    const long draws = random_ncalls();
    npcSpecialCircling(n);
    EXPECT_EQ(NPC[n].Killed, 9);
    ASSERT_EQ(NPCQueues::Killed.size(), 1u);
    const int made = numEffects - before;
    // four bursts of five draws each, then the trail chance (three more when it hits)
    EXPECT_TRUE(made == 4 || made == 5);
    // Four bursts of five draws and one chance draw make 21; a trail sparkle adds three and makes
    // 24. Each effect made adds its own draws on top.
    EXPECT_EQ(random_ncalls() - draws, (made == 5 ? 24 : 21) + made * perEffect);
    for (int e = before + 1; e <= before + 4; ++e)
    {
        const Effect_t& fx = Effect[e];
        EXPECT_EQ(fx.Type, 80);
        // A burst keeps 0.3 of the shot's speed, 1.2 here, and scatters it by up to 1 either way.
        EXPECT_GE(fx.Location.SpeedX, 0.3 * 4 - 1);
        EXPECT_LE(fx.Location.SpeedX, 0.3 * 4 + 1);
        EXPECT_GE(fx.Frame, 0);
        EXPECT_LE(fx.Frame, 2);
        // within the shot's first 16 px, give or take the effect's own jitter
        EXPECT_GE(fx.Location.X + fx.Location.Width / 2, 500 - 4 - 2);
        EXPECT_LE(fx.Location.X + fx.Location.Width / 2, 500 + 16 + 2);
    }
}

TEST_F(Circling, SteeredBodyFollowsItsRequests)
{
    struct Case
    {
        const char* what;
        // One bit for each request: 0x02 left, 0x04 right, 0x08 up and 0x10 down. 0x18 therefore
        // asks for up and down at once, and 0x14 for right and down.
        int bits;
        double sx0, sy0;
        // Moving against the request first brakes by 0.95 and then adds 0.1: from -2 to the right
        // gives -1.9 + 0.1 = -1.8.
        double sx, sy; // after one frame
    } cases[] = {
        {"right from rest", 0x04, 0, 0, 0.1, 0},
        {"right and left: right wins", 0x06, 0, 0, 0.1, 0},
        {"right while moving left brakes first", 0x04, -2, 0, -2 * 0.95 + 0.1, 0},
        {"left while moving right", 0x02, 2, 0, 2 * 0.95 - 0.1, 0},
        {"down and up: down wins", 0x18, 0, -1, 0, -0.95 + 0.1},
        {"up", 0x08, 0, 1, 0, 0.95 - 0.1},
        {"nothing: eases off", 0, 1, -1, 0.95, -0.95},
        {"nothing: stops near zero", 0, 0.1, -0.1, 0, 0},
        {"limits", 0x14, 6, 4, 6, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int n = awake(100, 100, 290);
        NPC[n].Location.SpeedX = c.sx0;
        NPC[n].Location.SpeedY = c.sy0;
        NPC[n].Special4 = c.bits;
        npcSpecialCircling(n);
        EXPECT_NEAR(NPC[n].Location.SpeedX, c.sx, 1e-12);
        EXPECT_NEAR(NPC[n].Location.SpeedY, c.sy, 1e-12);
        // Requests last for one frame, so the body eases off unless they are set again.
        EXPECT_EQ(NPC[n].Special4, 0);
    }
}
