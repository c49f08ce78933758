// The frame an NPC type shows facing a way, as spawned, grabbed and changed
// NPCs take it: fixed pairs by family, the shared animation counters, the
// types that look at a player, and the counted draw of an unset facing.
#include "npc_fixture.h"

#include "globals/rand.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"

namespace
{

class PreviewFrame : public NPCTest
{
protected:
    void SetUp() override
    {
        NPCTest::SetUp();
        LevelEditor = false;
        seedRandom(1234);
    }
    void TearDown() override { LevelEditor = false; }

    static int frame(int type, int direction, int npcIndex = 0)
    {
        return EditorNPCFrame(type, direction, npcIndex);
    }
};

TEST_F(PreviewFrame, EachFamilyShowsItsPairOfFrames)
{
    struct Case
    {
        int type, left, right;
    };
    // one or two types of every family, its first and its last listed
    const Case cases[] = {
        {17, 0, 1},  {228, 0, 1}, {4, 0, 2},   {236, 0, 2}, {109, 0, 2}, {29, 0, 3},
        {234, 0, 3}, {76, 0, 4},  {204, 0, 4}, {39, 0, 5},  {208, 0, 5}, {137, 0, 6},
        {201, 0, 8}, {34, 1, 0},  {66, 1, 0},  {195, 3, 3}, {241, 4, 4}, {1, 0, 0},
        {300, 0, 0}, {301, 0, 0}, {999, 0, 0}, {113, 0, 0}, {-5, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(frame(c.type, -1), c.left) << "type " << c.type;
        EXPECT_EQ(frame(c.type, 1), c.right) << "type " << c.type;
        // only exactly -1 faces left
        EXPECT_EQ(frame(c.type, 2), c.right) << "type " << c.type;
        EXPECT_EQ(frame(c.type, -2), c.right) << "type " << c.type;
    }
}

TEST_F(PreviewFrame, SharedCountersGiveTheFramesOfTheirTypes)
{
    BlockFrame[4] = 3;
    SpecialFrame[3] = 1;
    SpecialFrame[5] = 2;
    EXPECT_EQ(frame(45, -1), 3);
    EXPECT_EQ(frame(45, 1), 3);
    EXPECT_EQ(frame(56, -1), 1);
    EXPECT_EQ(frame(56, 1), 5);
    EXPECT_EQ(frame(57, -1), 2);
    EXPECT_EQ(frame(57, 1), 1);
    BlockFrame[4] = 0;
    SpecialFrame[3] = SpecialFrame[5] = 0;
}

TEST_F(PreviewFrame, LookersFaceTheNearestVisiblePlayerOfTheirSection)
{
    const int n = awake(0, 0, 169);
    numPlayers = 3;
    for (int A = 1; A <= 3; A++)
    {
        Player[A] = Player_t();
        Player[A].Location = testBox(0, 0, 24, 30);
        Player[A].Section = 0;
    }

    struct Case
    {
        const char* what;
        int char1, x1, char2, x2, section2;
        int expect;
    };
    const Case cases[] = {
        {"the nearer is character 5", 1, 400, 5, 100, 0, 1},
        {"the nearer is character 1", 1, 100, 5, 400, 0, 0},
        {"a player in another section is ignored", 1, 400, 5, 100, 1, 0},
        {"characters 3 and 4 are not looked at", 1, 400, 3, 100, 0, 0},
        {"a character 5 far away is the only one left", 3, 100, 5, 900, 0, 1},
    };
    for (const Case& c : cases)
    {
        Player[1].Character = c.char1;
        Player[1].Location.X = c.x1;
        Player[2].Character = c.char2;
        Player[2].Location.X = c.x2;
        Player[2].Section = c.section2;
        // the third is dead, and would otherwise be the nearest
        Player[3].Character = 5;
        Player[3].Dead = true;
        EXPECT_EQ(frame(169, 1, n), c.expect) << c.what;
        EXPECT_EQ(frame(170, -1, n), c.expect) << c.what;
        // as a preview they look at nobody
        EXPECT_EQ(frame(169, 1, 0), 0) << c.what;
    }

    // a player whose death clock runs is not looked at either
    Player[1].Character = 5;
    Player[1].Location.X = 50;
    Player[1].TimeToLive = 3;
    Player[2].Character = 1;
    Player[2].Section = 0;
    EXPECT_EQ(frame(170, 1, n), 0);
}

TEST_F(PreviewFrame, AnUnsetFacingIsDrawnAndKeptOutsideTheEditor)
{
    // both ways come up, each draw is counted, and the facing stays
    bool sawLeft = false, sawRight = false;
    for (int i = 0; i < 40; i++)
    {
        int dir = 0;
        const long before = random_ncalls();
        const int f = EditorNPCFrame(201, dir, 0);
        ASSERT_TRUE(dir == -1 || dir == 1);
        EXPECT_GE(random_ncalls(), before + 1);
        EXPECT_EQ(f, dir == -1 ? 0 : 8);
        sawLeft = sawLeft || dir == -1;
        sawRight = sawRight || dir == 1;
    }
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);

    // a set facing draws nothing, nor does a type beyond the table
    for (int dir : {-1, 1})
    {
        const long before = random_ncalls();
        EditorNPCFrame(201, dir, 0);
        EXPECT_EQ(random_ncalls(), before);
    }
    int beyond = 0;
    const long before = random_ncalls();
    EXPECT_EQ(EditorNPCFrame(301, beyond, 0), 0);
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(random_ncalls(), before);
}

TEST_F(PreviewFrame, TheEditorDrawsAFacingOnEveryCallAndLeavesTheCallersZero)
{
    LevelEditor = true;
    const long before = random_ncalls();
    for (int i = 0; i < 5; i++)
    {
        int dir = 0;
        EditorNPCFrame(4, dir, 0);
        EXPECT_EQ(dir, 0);
    }
    EXPECT_GE(random_ncalls(), before + 5);
}

TEST_F(PreviewFrame, AGeneratorWithoutAFacingReleasesNPCsFacingBothWays)
{
    // a generator whose NPC has no facing of its own: each release draws one
    const int G = addNPC(0, 0, 0, 201);
    NPC[G].Generator = true;
    NPC[G].GeneratorPeriod = 1;
    NPC[G].GeneratorEffect = 1;
    NPC[G].GeneratorDirection = 1;
    NPC[G].Direction = 0;
    NPC[G].LoadedDirection = 0;
    NPCQueues::update(G);

    int left = 0, right = 0;
    for (int release = 0; release < 24; release++)
    {
        NPC[G].GeneratorTimer = 65;
        NPC[G].Flags.GeneratorReady = true;
        const int before = numNPCs;
        UpdateNPCs();
        ASSERT_EQ(numNPCs, before + 1) << "release " << release;
        const NPC_t& n = NPC[numNPCs];
        ASSERT_TRUE(n.Direction == -1 || n.Direction == 1);
        EXPECT_EQ(n.LoadedDirection, n.Direction);
        EXPECT_EQ(n.Frame, n.Direction == 1 ? 8 : 0);
        (n.Direction < 0 ? left : right)++;
        // out of the generator's way
        NPC[numNPCs].Location.X = 3000.0 + 100 * numNPCs;
        treeNPCUpdate(numNPCs);
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

} // namespace
