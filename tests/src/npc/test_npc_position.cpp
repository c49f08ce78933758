// Whether an NPC has ground under it and which section holds it.
#include "npc_fixture.h"

#include "globals/type_tables.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_rules.h"
#include "main/trees/section_overlap.h"

namespace
{

using NPCPosition = NPCTest;

TEST_F(NPCPosition, TheFloorProbeIsAStripUnderTheMiddleHalf)
{
    struct Case
    {
        double blockX, blockY;
        bool floor;
    } cases[] = {
        {0, 32, true},                   // right under it
        {-24, 32, true},                 // touches the strip's left end (x 8) exactly
        {-25, 32, false},                // ends a pixel left of the strip
        {24, 32, true},                  // starts at the strip's right end (x 24)
        {25, 32, false},  {0, 36, true}, // the strip is 4 high
        {0, 37, false},
    };
    for (const Case& c : cases)
    {
        SetUp();
        addBlock(c.blockX, c.blockY);
        const int A = awake(0, 0, 1);
        EXPECT_EQ(npcHasFloor(NPC[A]), c.floor) << c.blockX << " " << c.blockY;
    }
}

TEST_F(NPCPosition, BlocksThatDoNotCountAsFloor)
{
    const int noClip = 303;
    BlockNoClipping[noClip] = true;
    struct Case
    {
        const char* what;
        bool hidden, invis, noClipping, own;
    } cases[] = {
        {"plain", false, false, false, false},
        {"hidden", true, false, false, false},
        {"invisible", false, true, false, false},
        {"no clipping", false, false, true, false},
        {"its own temporary block", false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SetUp();
        BlockNoClipping[noClip] = true;
        const int b = addBlock(0, 32, 0, c.noClipping ? noClip : 1);
        Block[b].Hidden = c.hidden;
        Block[b].Invis = c.invis;
        const int A = awake(0, 0, 1);
        if (c.own)
            NPC[A].TempBlock = b;
        const bool plain = !c.hidden && !c.invis && !c.noClipping && !c.own;
        EXPECT_EQ(npcHasFloor(NPC[A]), plain) << c.what;
    }
    BlockNoClipping[noClip] = false;
}

TEST_F(NPCPosition, TypesOutsideTheTableAndNonCollidingTypesHaveNoFloor)
{
    addBlock(0, 32);
    const int A = awake(0, 0, 1);
    EXPECT_TRUE(npcHasFloor(NPC[A]));
    for (int type : {0, -4, 301, 5000})
    {
        NPC[A].Type = type;
        EXPECT_FALSE(npcHasFloor(NPC[A])) << type;
    }
    NPC[A].Type = 2;
    NPCTraits[2].NoBlockCollision = true;
    EXPECT_FALSE(npcHasFloor(NPC[A]));
    NPCTraits[2] = NPCTraits_t();
}

TEST_F(NPCPosition, AThrownNPCFallsThroughWhatOnlyPlayersStandOn)
{
    // the temporary block of an NPC of type 5 that carries players only
    NPCTraits[5].PlayerBlockTop = true;
    const int b = addBlock(0, 32);
    Block[b].TempNPCType = 5;
    const int A = awake(0, 0, 1);
    EXPECT_TRUE(npcHasFloor(NPC[A]));
    NPC[A].Projectile = true;
    EXPECT_FALSE(npcHasFloor(NPC[A]));
    // one that carries NPCs too holds it
    NPCTraits[5].NpcBlockTop = true;
    EXPECT_TRUE(npcHasFloor(NPC[A]));
    NPCTraits[5] = NPCTraits_t();
}

class SectionOfNPC : public NPCTest
{
protected:
    void SetUp() override
    {
        NPCTest::SetUp();
        // 0 and 1 side by side, 2 wholly inside 0's lower right
        numSections = 3;
        level[0] = SpeedlessLocation_t{0, 0, 1000, 1000};
        level[1] = SpeedlessLocation_t{1000, 0, 1000, 2000};
        level[2] = SpeedlessLocation_t{500, 500, 1000, 1000};
        CalculateSectionOverlaps();
    }
    void TearDown() override { GameMenu = false; }
};

TEST_F(SectionOfNPC, TheLowestSectionThatHoldsTheNPCWins)
{
    struct Case
    {
        double x, y;
        int from;
        int want;
    } cases[] = {
        {100, 100, 1, 0},                     // wholly inside 0
        {1100, 100, 0, 1},                    // wholly inside 1
        {990, 100, 1, 1},                     // straddles the border: stays
        {990, 100, 0, 0},   {600, 600, 2, 0}, // inside 2, but 0 holds it too and comes first
        {5000, 5000, 1, 1},                   // in no section: unchanged
        {100, 100, 250, 0},                   // a section number past the table is searched again
    };
    for (const Case& c : cases)
    {
        const int A = awake(c.x, c.y, 1);
        NPC[A].Section = uint8_t(c.from);
        CheckSectionNPC(A);
        EXPECT_EQ(NPC[A].Section, c.want) << c.x << " " << c.y << " from " << c.from;
    }
}

TEST_F(SectionOfNPC, AHeldNPCTakesItsHoldersSectionAndStaysAwake)
{
    numPlayers = 2;
    Player[2].Section = 1;
    struct Case
    {
        int timeLeft;
        int want;
    } cases[] = {{3, 10}, {9, 10}, {10, 10}, {50, 50}};
    for (const Case& c : cases)
    {
        // held high above every section, so the holder's section stays
        const int A = awake(100, -5000, 1);
        NPC[A].CarrierPlayer = 2;
        NPC[A].TimeLeft = c.timeLeft;
        CheckSectionNPC(A);
        EXPECT_EQ(NPC[A].TimeLeft, c.want);
        EXPECT_EQ(NPC[A].Section, 1);
    }
    // a holder index beyond the players names no holder
    const int A = awake(100, -5000, 1);
    NPC[A].CarrierPlayer = 7;
    NPC[A].Section = 0;
    CheckSectionNPC(A);
    EXPECT_EQ(NPC[A].Section, 0);
}

TEST_F(SectionOfNPC, NothingChangesInTheMainMenu)
{
    const int A = awake(1100, 100, 1);
    NPC[A].Section = 0;
    GameMenu = true;
    CheckSectionNPC(A);
    EXPECT_EQ(NPC[A].Section, 0);
}

} // namespace
