// NPC animation frames: the generic trait-driven rule and the per-type chain,
// including the frame rules that move, resize or leave effects.
#include "../mechanics/mechanics_fixture.h"

#include "globals/physics.h"
#include "globals/rand.h"
#include "npc/npc_rules.h"

namespace
{

class NPCFramesTest : public MechanicsTest
{
protected:
    NPCTraits_t saved_;
    int savedType_ = 0;

    void SetUp() override
    {
        MechanicsTest::SetUp();
        SetupPhysics();
        numSections = 1;
        level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
    }

    void TearDown() override
    {
        if (savedType_)
            NPCTraits[savedType_] = saved_;
    }

    // Gives a type generic frame traits for one test.
    void generic(int type, int frames, int speed, int style)
    {
        savedType_ = type;
        saved_ = NPCTraits[type];
        NPCTraits[type].Frames = static_cast<int16_t>(frames);
        NPCTraits[type].FrameSpeed = static_cast<int16_t>(speed);
        NPCTraits[type].FrameStyle = static_cast<int16_t>(style);
    }

    static std::vector<int> run(int n, int calls)
    {
        std::vector<int> out;
        for (int i = 0; i < calls; ++i)
        {
            NPCFrames(n);
            out.push_back(NPC[n].Frame);
        }
        return out;
    }
};

struct FrameCase
{
    int type;
    int direction;
    int frame;
    int frameCount;
    int special;
    double speedY;
    bool thrown;
    int wantFrame;
    int wantCount;
};

} // namespace

TEST_F(NPCFramesTest, PerTypeRulesByTypeDirectionAndTimer)
{
    const FrameCase cases[] = {
        // walkers: two frames per facing, the set follows the direction at once
        {4, 1, 0, 0, 0, 0, false, 2, 1},
        {4, -1, 3, 0, 0, 0, false, 0, 1},
        {4, 1, 3, 7, 0, 0, false, 2, 0}, // the step past the right set wraps to its start
        {4, -1, 1, 7, 0, 0, false, 0, 0},
        // the sleeper shows its waking frames while triggered, else walks
        {189, 1, 0, 0, 1, 0, false, 6, 0},
        {189, -1, 0, 0, 1, 0, false, 4, 0},
        // a container shows its mount creature, anything unlisted as frame 0
        {96, 1, 3, 0, 228, 0, false, 7, 0},
        {96, 1, 3, 0, 9, 0, false, 0, 0},
        // the leaping walker 3 in the air: 0 -> 2 -> 1 -> 3 order on every fourth count
        {3, 1, 0, 3, 0, -2, false, 2, 0},
        {3, 1, 2, 3, 0, -2, false, 1, 0},
        {3, 1, 1, 7, 0, 0, false, 0, 0}, // on the ground two frames in turn
        // fireball with Special 3 wraps into 8..10, turning against its flight
        {13, 1, 8, 3, 3, 0, false, 10, 0},
        {13, -1, 10, 3, 3, 0, false, 8, 0},
        // type 259 steps on every call and wraps after 4
        {259, 1, 4, 0, 0, 0, false, 0, 0},
        // the thrower 19 held or thrown uses the frames from 4
        {19, 1, 0, 0, 0, 0, true, 6, 1},
        {19, -1, 5, 3, 0, 0, true, 4, 0},
        // type 208 shows its damage
        {208, -1, 0, 0, 0, 0, false, 0, 0},
        {208, 1, 0, 0, 0, 0, false, 5, 0},
        // type 201 with Special 2 counts by two
        {201, 1, 0, 0, 2, 0, false, 13, 2},
        // a type of no frame rule keeps its frame
        {86, 1, 7, 3, 0, 0, false, 7, 3},
        // the default rule: two pictures every eight counts
        {1, 1, 1, 7, 0, 0, false, 0, 1},
        // 34 faces the other way round
        {34, -1, 0, 0, 0, 0, false, 1, 0},
    };

    for (const FrameCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " direction " << c.direction << " frame "
                                        << c.frame << " count " << c.frameCount);
        const int n = addNPC(0, 0, 0, c.type);
        NPC[n].Direction = c.direction;
        NPC[n].Frame = c.frame;
        NPC[n].FrameCount = c.frameCount;
        NPC[n].Special = c.special;
        NPC[n].Location.SpeedY = c.speedY;
        NPC[n].Projectile = c.thrown;
        NPCFrames(n);
        EXPECT_EQ(NPC[n].Frame, c.wantFrame);
        EXPECT_EQ(NPC[n].FrameCount, c.wantCount);
    }
}

TEST_F(NPCFramesTest, DamageThresholdsOfTheMultiHitType)
{
    const int n = addNPC(0, 0, 0, 208);
    NPC[n].Direction = -1;
    const std::pair<int, int> damage[] = {{2, 0}, {3, 1}, {5, 1}, {6, 2}, {9, 3}, {11, 3}, {12, 4}, {40, 4}};
    for (auto [d, f] : damage)
    {
        NPC[n].Damage = d;
        NPCFrames(n);
        EXPECT_EQ(NPC[n].Frame, f) << "damage " << d;
    }
}

TEST_F(NPCFramesTest, GenericRuleRunsBackwardsFacingLeftWithStyleZero)
{
    generic(1, 3, 2, 0);
    const int n = addNPC(0, 0, 0, 1);
    NPC[n].Direction = -1;
    EXPECT_EQ(run(n, 8), std::vector<int>({0, 2, 2, 1, 1, 0, 0, 2}));
}

TEST_F(NPCFramesTest, GenericStyleTwoHeldCountsTwiceInTheHeldSets)
{
    generic(1, 2, 4, 2);
    const int n = addNPC(0, 0, 0, 1);
    NPC[n].Direction = 1;
    NPC[n].CarrierPlayer = 1;
    // below the held right set 3N..4N-1 the frame wraps to its top, 7
    EXPECT_EQ(run(n, 6), std::vector<int>({7, 6, 6, 7, 7, 6}));
    NPC[n].Direction = -1;
    NPCFrames(n);
    EXPECT_GE(NPC[n].Frame, 4);
    EXPECT_LE(NPC[n].Frame, 5);
}

TEST_F(NPCFramesTest, GenericStyleOneLeftUnderflowShowsFirstRightFrame)
{
    generic(1, 4, 100, 1);
    const int n = addNPC(0, 0, 0, 1);
    NPC[n].Direction = -1;
    NPC[n].Frame = -1;
    NPCFrames(n);
    EXPECT_EQ(NPC[n].Frame, 4);
    NPCFrames(n);
    EXPECT_EQ(NPC[n].Frame, 0);
}

TEST_F(NPCFramesTest, IndexZeroOfNoRuleTypesShowsFrameZeroExceptThree)
{
    const std::pair<int, int> cases[] = {{40, 0}, {86, 5}, {284, 5}, {47, 5}, {21, 0}, {255, 5}, {37, 5}};
    for (auto [type, want] : cases)
    {
        NPC[0] = NPC_t();
        NPC[0].Type = type;
        NPC[0].Frame = 5;
        NPCFrames(0);
        EXPECT_EQ(NPC[0].Frame, want) << "type " << type;
    }
    NPC[0] = NPC_t();
}

TEST_F(NPCFramesTest, SpringHalvesOnceAndShowsPlayersAbove)
{
    const int n = addNPC(100, 100, 0, 26);
    NPCFrames(n);
    EXPECT_EQ(NPC[n].Location.Height, 16);
    EXPECT_EQ(NPC[n].Location.Y, 116);
    EXPECT_EQ(NPC[n].Frame, 0);

    numPlayers = 1;
    Player[1].Location = testBox(100, 100, 24, 10, 0, 1); // falling into the upper box
    NPCFrames(n);
    EXPECT_EQ(NPC[n].Location.Height, 16);
    EXPECT_EQ(NPC[n].Frame, 2);

    Player[1].Location.SpeedY = -3; // rising slower than a jump: not pressed
    NPCFrames(n);
    EXPECT_EQ(NPC[n].Frame, 0);

    NPC[n].CarrierPlayer = 1;
    Player[1].Location.SpeedY = 1;
    NPCFrames(n);
    EXPECT_EQ(NPC[n].Frame, 0);
}

TEST_F(NPCFramesTest, LookingTypePuffsOnlyWhenTheNearestCharacterChanges)
{
    numPlayers = 2;
    Player[1].Character = 1;
    Player[1].Location = testBox(0, 0, 24, 30);
    Player[2].Character = 5;
    Player[2].Location = testBox(1000, 0, 24, 30);
    const int n = addNPC(900, 0, 0, 169);
    NPC[n].Frame = 1;

    NPCFrames(n); // first call: no puff
    EXPECT_EQ(NPC[n].Frame, 1);
    EXPECT_EQ(numEffects, 0);

    Player[1].Location.X = 880; // player 1 comes nearer
    NPCFrames(n);
    EXPECT_EQ(NPC[n].Frame, 0);
    EXPECT_EQ(numEffects, 1);
    NPCFrames(n);
    EXPECT_EQ(numEffects, 1);

    Player[1].Dead = Player[2].Dead = true;
    NPCFrames(n);
    EXPECT_EQ(NPC[n].Frame, 0);
}

TEST_F(NPCFramesTest, RotatingTypeStepsAroundItsSquare)
{
    const int n = addNPC(0, 0, 0, 171);
    NPC[n].Location.SpeedX = 1;
    std::vector<std::pair<double, double>> at;
    for (int i = 0; i < 16; ++i)
    {
        NPCFrames(n);
        if (NPC[n].FrameCount == 0)
            at.emplace_back(NPC[n].Location.X, NPC[n].Location.Y);
    }
    const std::vector<std::pair<double, double>> want = {{8, 0}, {8, 12}, {0, 12}, {0, 0}};
    EXPECT_EQ(at, want);
    EXPECT_EQ(numEffects, 4); // a sparkle on every step
}

TEST_F(NPCFramesTest, FireballTrailInQuicksandAndWater)
{
    const int n = addNPC(0, 0, 0, 13);
    NPC[n].Quicksand = 2;
    NPCFrames(n);
    EXPECT_EQ(numEffects, 0);
    NPC[n].Quicksand = 0;
    NPCFrames(n);
    EXPECT_EQ(numEffects, 1);
    EXPECT_EQ(Effect[1].Type, 77);
}

// The chain remembers which step takes each type; a step that let the NPC's
// state decide whether it takes the type would make the remembered step wrong
// for another state. For every type, a step remembered from one state gives a
// second state the frames the full chain gives it.
TEST_F(NPCFramesTest, RememberedStepGivesEveryTypeTheFramesOfTheFullChain)
{
    struct State
    {
        int direction, frame, frameCount, special;
        double speedY;
        bool thrown;
    };
    const State states[] = {
        {1, 0, 0, 0, 0, false},
        {-1, 3, 7, 2, -2, true},
        {1, 5, 15, 1, 3, false},
    };
    const int n = addNPC(0, 0);
    const auto prepare = [n](int type, const State& s)
    {
        NPC_t& npc = NPC[n];
        npc = NPC_t();
        npc.Type = npc.LoadedType = type;
        npc.Location = testBox(0, 0, 32, 32);
        npc.Active = true;
        npc.Direction = s.direction;
        npc.Frame = s.frame;
        npc.FrameCount = s.frameCount;
        npc.Special = s.special;
        npc.Location.SpeedY = s.speedY;
        npc.Projectile = s.thrown;
    };
    const auto frameOf = [n](int seed)
    {
        seedRandom(seed);
        NPCFrames(n);
        const NPC_t& npc = NPC[n];
        return std::vector<double>{double(npc.Type),    double(npc.Frame),    double(npc.FrameCount),
                                   double(npc.Special), double(npc.Special2), npc.Location.X,
                                   npc.Location.Y,      npc.Location.Height,  double(npc.Effect)};
    };

    for (int type = 1; type <= maxNPCTypes; ++type)
    {
        if (NPCTraits[type].Frames > 0)
            continue;
        for (const State& primer : states)
        {
            for (const State& s : states)
            {
                if (&primer == &s)
                    continue;
                forgetNPCFrameSteps();
                prepare(type, s);
                const std::vector<double> full = frameOf(7);

                forgetNPCFrameSteps();
                prepare(type, primer);
                frameOf(3);
                prepare(type, s);
                EXPECT_EQ(frameOf(7), full) << "type " << type;
            }
        }
    }
    forgetNPCFrameSteps();
}
