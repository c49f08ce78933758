// Which queue an NPC is drawn from, and when the block and background caches
// are fetched again.
#include "level_draw_fixture.h"

#include "gameplay/scene.h"
#include "globals/type_tables.h"
#include "graphics/scene_logic/graphics_logic.h"

#include <functional>

namespace
{
template <size_t cap> bool inList(const NPCDrawList_t<cap>& q, uint16_t npc)
{
    for (uint16_t i : q)
        if (i == npc)
            return true;
    return false;
}

std::string queuesOf(const NPC_Draw_Queue_t& q, uint16_t npc)
{
    std::string s;
    auto mark = [&](bool in, const char* name)
    {
        if (in)
            s += s.empty() ? name : std::string(" ") + name;
    };
    mark(inList(q.chat, npc), "chat");
    mark(inList(q.dropped, npc), "dropped");
    mark(inList(q.held, npc), "held");
    mark(inList(q.front, npc), "front");
    mark(inList(q.frozen, npc), "frozen");
    mark(inList(q.low, npc), "low");
    mark(inList(q.back, npc), "back");
    mark(inList(q.normal, npc), "normal");
    return s.empty() ? "none" : s;
}
} // namespace

class DrawQueueTest : public LevelDrawTest
{
};

TEST_F(DrawQueueTest, EachKindOfNPCIsFiledIntoItsQueue)
{
    struct Case
    {
        const char* what;
        std::function<void(NPC_t&)> setup;
        const char* queues;
    };
    const Case cases[] = {
        {"plain walker", [](NPC_t&) {}, "normal"},
        {"talk-flagged walker", [](NPC_t& n) { n.Flags.PlayerNearTalk = true; }, "chat normal"},
        {"falling from the item box, timer 3", [](NPC_t& n) { n.Effect = 2, n.Effect2 = 3; }, "none"},
        {"falling from the item box, timer 4", [](NPC_t& n) { n.Effect = 2, n.Effect2 = 4; }, "dropped"},
        {"talk-flagged item box drop, timer 6",
         [](NPC_t& n) { n.Effect = 2, n.Effect2 = 6, n.Flags.PlayerNearTalk = true; }, "chat"},
        {"held by player 1", [](NPC_t& n) { n.CarrierPlayer = 1; }, "held"},
        {"held by a player in a pipe", [](NPC_t& n) { n.CarrierPlayer = 1, Player[1].Effect = 3; }, "none"},
        {"plant held by a player in a pipe",
         [](NPC_t& n) { n.Type = 8, n.CarrierPlayer = 1, Player[1].Effect = 3; }, "back"},
        {"held by a dead player", [](NPC_t& n) { n.CarrierPlayer = 1, Player[1].Dead = true; }, "none"},
        {"in a mount's mouth (effect 5)", [](NPC_t& n) { n.Effect = 5; }, "held"},
        {"projectile 17 that spares its thrower", [](NPC_t& n) { n.Type = 17, n.SpareTimer = 3; }, "held"},
        {"vehicle 50 without rider", [](NPC_t& n) { n.Type = 50; }, "held"},
        {"held container 91", [](NPC_t& n) { n.Type = 91, n.CarrierPlayer = 1; }, "none"},
        {"foreground type", [](NPC_t& n) { NPCTraits[n.Type = 60].DrawInFront = true; }, "front"},
        {"foreground coin",
         [](NPC_t& n) {
             NPCTraits[n.Type = 61].DrawInFront = true,
                                NPCTraits[61].setTypeFlag(NPCTraits_t::FLAG_COIN, true);
         },
         "low"},
        {"ice block 263", [](NPC_t& n) { n.Type = 263; }, "frozen"},
        {"riding a vehicle", [](NPC_t& n) { n.RiderPlayer = 1; }, "low"},
        {"type 56", [](NPC_t& n) { n.Type = 56; }, "low"},
        {"hanging plant 51", [](NPC_t& n) { n.Type = 51; }, "back"},
        {"emerging from a block (effect 1)", [](NPC_t& n) { n.Effect = 1; }, "back"},
        {"warping (effect 4) on a vehicle", [](NPC_t& n) { n.Effect = 4, n.RiderPlayer = 1; }, "none"},
        {"type 45 without special", [](NPC_t& n) { n.Type = 45; }, "back"},
        {"type 45 with special", [](NPC_t& n) { n.Type = 45, n.Special = 1; }, "normal"},
        {"type 179 warping on a vehicle", [](NPC_t& n) { n.Type = 179, n.Effect = 4, n.RiderPlayer = 1; },
         "back"},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NPCTraits[60] = NPCTraits_t();
        NPCTraits[61] = NPCTraits_t();
        Player[1] = Player_t();
        NPC[1] = NPC_t();
        NPC[1].Type = 1;
        c.setup(NPC[1]);
        NPC_Draw_Queue_t& q = drawQueueOfSlot(0);
        q.reset();
        q.add(1);
        EXPECT_EQ(queuesOf(q, 1), c.queues);
    }
    NPCTraits[60] = NPCTraits_t();
    NPCTraits[61] = NPCTraits_t();
}

TEST_F(DrawQueueTest, VinesBehindBlocksTakeTheSharedFrames)
{
    NPCTraits[214].setTypeFlag(NPCTraits_t::FLAG_VINE, true);
    NPCTraits[216].setTypeFlag(NPCTraits_t::FLAG_VINE, true);
    BlockFrame[5] = 3;
    SpecialFrame[7] = 2;
    NPC[1] = NPC_t();
    NPC[1].Type = 214;
    NPC[2] = NPC_t();
    NPC[2].Type = 216;
    NPC_Draw_Queue_t& q = drawQueueOfSlot(0);
    q.reset();
    q.add(2);
    q.add(1);
    q.sort();
    ASSERT_EQ(q.back.count, 2u);
    EXPECT_EQ(q.back.items[0], 1);
    EXPECT_EQ(NPC[1].Frame, 3);
    EXPECT_EQ(NPC[2].Frame, 2);
    NPCTraits[214] = NPCTraits_t();
    NPCTraits[216] = NPCTraits_t();
}

TEST_F(DrawQueueTest, FullQueuesDropFurtherNPCs)
{
    NPC_Draw_Queue_t& q = drawQueueOfSlot(0);
    q.reset();
    for (int i = 1; i <= 25; i++)
    {
        NPC[i] = NPC_t();
        NPC[i].Type = 1;
        NPC[i].CarrierPlayer = 1;
        q.add(static_cast<uint16_t>(i));
    }
    EXPECT_EQ(q.held.count, 20u);
    EXPECT_EQ(q.held.items[19], 20);
}

TEST_F(DrawQueueTest, CachesSplitBlocksByHowTheyAreDrawn)
{
    BlockKills[2] = true;
    BlockIsSizable[3] = true;
    const int plain = addBlock(100, 100, 0, 1);
    const int lava = addBlock(200, 100, 0, 2);
    const int lowSizable = addBlock(300, 300, 0, 3);
    const int highSizable = addBlock(400, 100, 0, 3);
    addBlock(5000, 100, 0, 1); // far outside the view
    const int hidden = addBlock(150, 100, 0, 1);
    Block[hidden].Hidden = true;

    s_UpdateDrawItems(Screens[0], 0);
    EXPECT_EQ(drawMainBlocks(0), std::vector<uint16_t>{static_cast<uint16_t>(plain)});
    EXPECT_EQ(drawLavaBlocks(0), std::vector<uint16_t>{static_cast<uint16_t>(lava)});
    EXPECT_EQ(drawSizableBlocks(0),
              (std::vector<uint16_t>{static_cast<uint16_t>(highSizable), static_cast<uint16_t>(lowSizable)}));
    BlockKills[2] = false;
    BlockIsSizable[3] = false;
}

TEST_F(DrawQueueTest, MovingLayersShrinkTheCachedAreaUntilItIsFetchedAgain)
{
    g_drawBlocks_invalidate_rate = 3;
    g_drawBGOs_invalidate_rate = 3;
    s_UpdateDrawItems(Screens[0], 0);
    // filed without telling the drawing, as if it had been there unseen
    setSceneBackend(nullptr);
    const int b = addBlock(100, 100);
    const int g = addBGO(100, 100);
    setSceneBackend(&sceneLogicBackend());

    int blockRefresh = 0, bgoRefresh = 0;
    for (int k = 1; k <= 50; k++)
    {
        s_UpdateDrawItems(Screens[0], 0);
        if (!blockRefresh && !drawMainBlocks(0).empty() && drawMainBlocks(0)[0] == b)
            blockRefresh = k;
        if (!bgoRefresh && !drawBGOs(0).empty() && drawBGOs(0)[0] == g)
            bgoRefresh = k;
    }
    EXPECT_EQ(blockRefresh, 22);
    EXPECT_EQ(bgoRefresh, 43);
    g_drawBlocks_invalidate_rate = 0;
    g_drawBGOs_invalidate_rate = 0;
}

TEST_F(DrawQueueTest, InvalidationRefetchesAStillCamera)
{
    setSceneBackend(&sceneLogicBackend());
    const int b = addBlock(100, 100);
    s_UpdateDrawItems(Screens[0], 0);
    ASSERT_EQ(drawMainBlocks(0).size(), 1u);

    Block[b].Hidden = true;
    s_UpdateDrawItems(Screens[0], 0);
    EXPECT_EQ(drawMainBlocks(0).size(), 1u) << "a still camera keeps its lists";

    invalidateDrawBlocks();
    s_UpdateDrawItems(Screens[0], 0);
    EXPECT_TRUE(drawMainBlocks(0).empty());
    setSceneBackend(nullptr);
}
