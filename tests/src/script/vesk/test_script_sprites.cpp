// Script sprites: their lives, components, hit boxes and behaviours, and the
// cell grid they collide through.
#include "script_fixture.h"

#include "script/vesk/helpers.h"
#include "script/vesk/sprite_funcs.h"

namespace
{
// Builds sprites and components directly, without a script. Tests hand them to the sprite manager,
// step it with RunSprites() and read the outcome from the sprite or from s_counter.
class ScriptSprites : public ScriptTest
{
protected:
    static SpriteComponent comp(pfnSprFunc f, double d1 = 0, double d2 = 0, double d3 = 0, double d4 = 0,
                                int length = 0, int code = 0)
    {
        SpriteComponent c;
        // Init() comes first so that the values set below are the ones that stay. A triggerable is
        // found by its LookupCode; the components that trigger it here carry that number in Data4.
        c.Init(length);
        c.Func = f;
        c.Data1 = d1;
        c.Data2 = d2;
        c.Data3 = d3;
        c.Data4 = d4;
        c.LookupCode = code;
        return c;
    }

    // A level picture sprite of w by h with no picture, owned by the manager.
    static CSprite* place(double x, double y, int w, int h)
    {
        auto s = std::make_unique<CSprite>();
        s->X = x;
        s->Y = y;
        s->Width = w;
        s->Height = h;
        s->m_Hitbox.Width = static_cast<int16_t>(w);
        s->m_Hitbox.Height = static_cast<int16_t>(h);
        // Taken before the move, which empties s. The manager then owns the sprite, so the pointer
        // is good until the manager removes it.
        CSprite* raw = s.get();
        gSpriteMan.AddSprite(std::move(s));
        return raw;
    }

    // Static because a component's Func is a plain function pointer and cannot carry state. The
    // value outlasts a test, so it has to be set to 0 before counting.
    static int s_counter;
    static void count(CSprite*, SpriteComponent*) { s_counter++; }
};
int ScriptSprites::s_counter = 0;
} // namespace

TEST(ScriptCellGrid, HashCellsAndNearestOrder)
{
    // the hash is 0..1986 for any origin, negative ones included
    for (int32_t x : {-96 * 1000, -96, 0, 96, 96 * 70000})
        for (int32_t y : {-96 * 3, 0, 96 * 5})
        {
            // In C++ the remainder of a negative number is negative or zero, so a plain remainder
            // could give an index before the start of the table.
            const int b = CellManager::ComputeHashBucketIndex(x, y);
            EXPECT_GE(b, 0);
            EXPECT_LT(b, 1987);
        }

    CellManager grid;
    struct Case
    {
        double x, y, w;
        int cells;
    };
    // Cells are 96 wide. A box from -1 to 31 crosses the border at 0 and takes two cells. Width 96
    // from 0 takes one, 97 adds the second, and 192 counts three, the third starting right at its
    // edge.
    const Case cases[] = {{-96, 0, 32, 1}, {-1, 0, 32, 2}, {0, 0, 96, 1}, {0, 0, 97, 2}, {0, 0, 192, 3}};
    for (const Case& c : cases)
    {
        grid.Reset();
        Block_t b;
        b.Location = testBox(c.x, c.y, c.w, 32);
        grid.AddObj(&b, CLOBJ_BLOCK);
        int cells = 0;
        grid.CountAll(nullptr, &cells, nullptr);
        EXPECT_EQ(cells, c.cells) << c.x << " width " << c.w;
    }
    grid.Reset();
    Block_t neg;
    // This box belongs to the cell at -96, so coordinates must be rounded down; rounding towards
    // zero would file it under 0. FindCell() needs the corner besides the bucket because several
    // cells can share a bucket.
    neg.Location = testBox(-1, 0, 1, 1);
    grid.AddObj(&neg, CLOBJ_BLOCK);
    EXPECT_NE(grid.FindCell(CellManager::ComputeHashBucketIndex(-96, 0), -96, 0), nullptr);

    // a block touching four cells comes back once from a query spanning them
    grid.Reset();
    Block_t mid;
    mid.Location = testBox(90, 90, 12, 12);
    grid.AddObj(&mid, CLOBJ_BLOCK);
    std::vector<CellObj> found;
    grid.GetObjectsOfInterest(found, 0, 0, 190, 190);
    EXPECT_EQ(found.size(), 1u);

    // squared distances 5, 5, 3 come out as the third, the second, the first
    Block_t a, b, c;
    a.Location = testBox(1, 2, 0, 0); // distance^2 5 from (0, 0)
    b.Location = testBox(2, 1, 0, 0); // 5
    c.Location = testBox(1, -1.414213562373095, 0, 0);
    // Replaces the corner given above, so that the squared distance is 1 + 2 = 3.
    c.Location.X = std::sqrt(1.0);
    c.Location.Y = std::sqrt(2.0); // 3
    std::vector<CellObj> list = {{CLOBJ_BLOCK, &a}, {CLOBJ_BLOCK, &b}, {CLOBJ_BLOCK, &c}};
    CellManager::SortByNearest(list, 0, 0);
    // Equal distances come out in reverse order, b before a. A stable sort by distance would break
    // this.
    EXPECT_EQ(list[0].Object, &c);
    EXPECT_EQ(list[1].Object, &b);
    EXPECT_EQ(list[2].Object, &a);
}

TEST_F(ScriptSprites, ScanLevelFilesPlayerOnesSection)
{
    numSections = 2;
    level[1] = SpeedlessLocation_t{5000, 0, 600, 5800};
    addBlock(0, 0);
    addBlock(5100, 0);
    // Each section has one block, and the scan files the one in the player's section.
    gCellMan.ScanLevel(true);
    int objs = 0;
    gCellMan.CountAll(nullptr, nullptr, &objs);
    EXPECT_EQ(objs, 1);
    gCellMan.ScanLevel(false);
    // objs still holds 1 here, so CountAll() has to overwrite the count and not add to it.
    gCellMan.CountAll(nullptr, nullptr, &objs);
    EXPECT_EQ(objs, 0);
}

TEST_F(ScriptSprites, HitBoxes)
{
    CSprite s;
    s.X = 100;
    s.Y = 100;
    s.m_Hitbox.Width = 32;
    s.m_Hitbox.Height = 16;
    // a point 10 from the centre with r 3: r becomes 3 + 8
    EXPECT_TRUE(s.m_Hitbox.Test(116 + 10, 108, 3));
    // The 8 is half the height. 12 lies beyond 3 + 8 = 11, while half the width, 16, would have
    // let it pass.
    EXPECT_FALSE(s.m_Hitbox.Test(116 + 12, 108, 3));
    EXPECT_TRUE(s.m_Hitbox.Test(132, 116, 10, 10)) << "touching edges count";
    EXPECT_FALSE(s.m_Hitbox.Test(133, 100, 10, 10));
    s.m_Hitbox.Circle = true;
    EXPECT_TRUE(s.m_Hitbox.Test(120, 100, 10, 10));
    // A hit box without an owner sprite has no position: it meets nothing and its left edge is 0.
    Hitbox none;
    EXPECT_FALSE(none.Test(0, 0, 10, 10));
    EXPECT_EQ(none.CalcLeft(), 0);
}

TEST_F(ScriptSprites, LivesAndComponentsWithinOneStep)
{
    CSprite* s = place(100, 400, 16, 16);
    s_counter = 0;
    s->AddBehaviorComponent(comp(count));
    s->MakeLimitedLifetime(1);
    gSpriteMan.RunSprites();
    EXPECT_EQ(s_counter, 1) << "the behaviours ran before the sprite died";
    // The sprite is only marked so far and can still be read. The next RunSprites() removes it,
    // and s must not be used after that.
    EXPECT_TRUE(s->Dead && s->Invalid);
    gSpriteMan.RunSprites();
    EXPECT_EQ(gSpriteMan.CountSprites(), 0u);

    // a component appended by Activate runs in the same step and, living one
    // frame, is gone at the start of the next
    gSpriteMan.AddTriggerable(comp(count, 0, 0, 0, 0, 1, 100));
    CSprite* t = place(100, 400, 16, 16);
    t->AddBehaviorComponent(comp(SpriteFunc::OnPlayerDistance, 0, 0, 0, 100));
    s_counter = 0;
    gSpriteMan.RunSprites();
    EXPECT_EQ(s_counter, 1);
    EXPECT_EQ(t->BehaviourComponents.size(), 2u);
    gSpriteMan.RunSprites();
    // The first counting component was dropped and a new one appended and run within this step, so
    // the count rises by one while the size stays 2.
    EXPECT_EQ(s_counter, 2);
    EXPECT_EQ(t->BehaviourComponents.size(), 2u);

    // two cameras step every sprite twice a frame
    veskLoad();
    CSprite* u = place(100, 400, 16, 16);
    u->XSpeed = 1;
    u->AddBehaviorComponent(comp(SpriteFunc::PhaseMove));
    veskRenderStart();
    // PhaseMove adds XSpeed once per step, so the two cameras take X from 100 over 101 to 102.
    veskRender(1);
    veskRender(2);
    veskRenderEnd();
    EXPECT_EQ(u->X, 102);
}

TEST_F(ScriptSprites, ASelfTriggeringComponentStopsAtTheCap)
{
    // distance 0 with mode 0 triggers every step; its code's component is itself
    gSpriteMan.AddTriggerable(comp(SpriteFunc::OnPlayerDistance, 0, 0, 0, 100, 0, 100));
    CSprite* s = place(0, 0, 8, 8);
    // Plants the first copy. Appended components run in the same step, so without the cap the list
    // would go on growing inside the first RunSprites() and that call would not return.
    Activate(100, s);
    for (int i = 0; i < 10; ++i)
        gSpriteMan.RunSprites();
    EXPECT_LE(s->BehaviourComponents.size(), CSprite::c_maxComponents);
    EXPECT_NE(log.text().find("the most it may; further ones are not added"), std::string::npos);
}

TEST_F(ScriptSprites, RequestsMakeTheirKinds)
{
    Renderer::Get().StoreImage(VeskImage(), 3);
    CSpriteRequest r;
    r.Type = SPR_Collectible;
    r.Name = "21";
    gSpriteMan.InstantiateSprite(&r);
    r.Name = "22";
    gSpriteMan.InstantiateSprite(&r);
    ASSERT_EQ(gSpriteMan.CountSprites(), 2u);
    EXPECT_TRUE(gSpriteMan.Sprites()[0]->BehaviourComponents.empty());
    EXPECT_EQ(gSpriteMan.Sprites()[1]->BehaviourComponents.size(), 1u);
    EXPECT_EQ(gSpriteMan.Sprites()[1]->DeathComponents.size(), 1u);

    // the default chaser: its blueprint and triggerables are made once
    r.Type = SPR_DefaultWispel;
    gSpriteMan.InstantiateSprite(&r);
    gSpriteMan.InstantiateSprite(&r);
    EXPECT_EQ(gSpriteMan.CountTriggerables(), 5u);
    EXPECT_TRUE(gSpriteMan.HasBlueprint("__DefaultWispel"));
    // Two collectibles and two chasers; the stored blueprint is not counted as a sprite.
    EXPECT_EQ(gSpriteMan.CountSprites(), 4u);

    // a copy's hit box follows the copy, also without a picture
    auto bp = std::make_unique<CSprite>();
    bp->X = 999;
    gSpriteMan.AddBlueprint("bp", std::move(bp));
    r.Type = SPR_Blueprint;
    r.Name = "bp";
    r.ImageResourceCode = 77;
    // The request's X replaces the blueprint's 999. A hit box still tied to the blueprint would
    // therefore show itself by a left edge of 999.
    r.X = 10;
    gSpriteMan.InstantiateSprite(&r);
    const CSprite* copy = gSpriteMan.Sprites().back().get();
    EXPECT_EQ(copy->m_Hitbox.Owner, copy);
    EXPECT_EQ(copy->m_Hitbox.CalcLeft(), 10);
    // replacing the blueprint frees the old one; the copy is unaffected
    gSpriteMan.AddBlueprint("bp", std::make_unique<CSprite>());
    // A hit box that pointed at the old blueprint would read freed memory here.
    EXPECT_EQ(copy->m_Hitbox.CalcLeft(), 10);

    // This type makes no sprite, so the count stays at five.
    r.Type = 4;
    gSpriteMan.InstantiateSprite(&r);
    EXPECT_EQ(gSpriteMan.CountSprites(), 5u);
}

TEST_F(ScriptSprites, CraftedScriptsAreBoundedAndPlayOn)
{
    CSpriteRequest r;
    r.Type = SPR_LevelPicture;
    // Four times the 5000 that the log text names. The surplus makes no sprites, and the frame
    // drawn below has to go through with the store full.
    for (int i = 0; i < 20000; ++i)
        gSpriteMan.InstantiateSprite(&r);
    EXPECT_EQ(gSpriteMan.CountSprites(), CSpriteManager::c_maxSprites);
    veskRenderStart();
    veskRender(1);
    veskRenderEnd();
    const std::string text = log.text();
    EXPECT_NE(text.find("VeskSprite: 5000 script sprites live"), std::string::npos);
}

TEST_F(ScriptSprites, BumpMoveBouncesOffTheCellGrid)
{
    struct Case
    {
        const char* what;
        double lost;
        double ySpeed;
    };
    // Data2 is the percentage of speed lost and the new speed is -4 * k with k = 1 - lost / 100: 0
    // gives -4, 100 gives 0, and 150 gives -4 * -0.5 = 2.
    const Case cases[] = {
        {"full bounce", 0, -4}, {"stops", 100, 0}, {"k = -0.5 keeps the direction", 150, 2}};
    for (const Case& c : cases)
    {
        SetUp();
        addBlock(96, 96);
        gCellMan.ScanLevel(true);
        // The sprite's bottom is at 94 and the block's top at 96, so a speed of 4 would carry it
        // to 98. It is put back with its bottom at 95, one above the block, which makes Y 79.
        CSprite* s = place(100, 96 - 16 - 2, 16, 16);
        s->YSpeed = 4;
        s->AddBehaviorComponent(comp(SpriteFunc::BumpMove, 0, c.lost));
        gSpriteMan.RunSprites();
        EXPECT_EQ(s->YSpeed, c.ySpeed) << c.what;
        EXPECT_EQ(s->Y, 96 - 16 - 1) << c.what;
    }

    // falling onto the corner of two blocks: it lands once, and the second
    // block can still push it sideways
    SetUp();
    addBlock(96, 96);
    addBlock(128, 96);
    addBlock(128, 64);
    gCellMan.ScanLevel(true);
    // Starts 2 deep in the floor (bottom 98) and 2 deep in the wall (right edge 130). It overlaps
    // both floor blocks, and bouncing off each in turn would bring YSpeed back to 2.
    CSprite* s = place(114, 96 - 16 + 2, 16, 16);
    s->YSpeed = 2;
    s->XSpeed = 2;
    s->AddBehaviorComponent(comp(SpriteFunc::BumpMove, 0, 0));
    gSpriteMan.RunSprites();
    EXPECT_LT(s->YSpeed, 0) << "landed";
    EXPECT_LT(s->XSpeed, 0) << "pushed away from the wall";
}

TEST_F(ScriptSprites, TimersAnimationAndBlinking)
{
    gSpriteMan.AddTriggerable(comp(count, 0, 0, 0, 0, 1, 100));
    struct Case
    {
        int length;
        double repeat;
        int steps;
        int triggers;
    };
    // With repeat 0 the timer fires once in all 70 steps. A timer of length 1 fires once even when
    // told to repeat.
    const Case cases[] = {{60, 0, 70, 1}, {3, 1, 7, 3}, {1, 1, 5, 1}};
    for (const Case& c : cases)
    {
        // Removes the sprites but leaves the triggerables, so the component registered once under
        // code 100 serves each row.
        gSpriteMan.ClearAllSprites();
        CSprite* s = place(100, 400, 8, 8);
        s->AddBehaviorComponent(comp(SpriteFunc::SpriteTimer, 0, 0, c.repeat, 100, c.length));
        s_counter = 0;
        for (int i = 0; i < c.steps; ++i)
            gSpriteMan.RunSprites();
        EXPECT_EQ(s_counter, c.triggers) << "length " << c.length << " repeat " << c.repeat;
    }

    // a 32 by 96 strip of 32-high frames changes frame every 8 steps
    gSpriteMan.ClearAllSprites();
    CSprite* a = place(100, 400, 32, 96);
    a->AddBehaviorComponent(comp(SpriteFunc::BasicAnimate, 32, 8));
    std::vector<int> frames;
    // 32 steps make four groups of eight, each sampled at its first step. The strip has 96 / 32 =
    // 3 frames, so the fourth sample wraps round to 0.
    for (int i = 0; i < 32; ++i)
    {
        gSpriteMan.RunSprites();
        if (i % 8 == 0)
            frames.push_back(a->CurrentFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0}));
    // The hit box has to shrink from the height of the strip to that of one frame.
    EXPECT_EQ(a->m_Hitbox.Height, 32);
    EXPECT_EQ(a->Frames.size(), 3u);

    // a blink period of 0 does not divide by zero
    CSprite* b = place(100, 400, 8, 8);
    b->AddBehaviorComponent(comp(SpriteFunc::Blink, 0, 0, 0, 0, 10));
    b->AddBehaviorComponent(comp(SpriteFunc::Blink, -3.5, 1, 0, 0, 10));
    gSpriteMan.RunSprites();
    EXPECT_TRUE(b->Visible);
}

TEST_F(ScriptSprites, ACrashWhoseDeathMakesCrashingSpritesKeepsEachQueryItsOwn)
{
    // the crash dies once for each block it meets; each death makes a wider
    // child whose birth crashes too, inside the parent's query of the grid
    // (over more cells than the parent's, so its list outgrows the parent's)
    for (int x = 96; x <= 416; x += 32)
        addBlock(x, 96);
    gCellMan.ScanLevel(true);
    auto child = std::make_unique<CSprite>();
    // 300 wide from x 120, the child reaches 420 and so overlaps the whole row of eleven blocks,
    // whose left edges run from 96 to 416.
    child->Width = 300;
    child->Height = 16;
    child->m_Hitbox.Width = 300;
    child->m_Hitbox.Height = 16;
    child->AddBirthComponent(comp(SpriteFunc::CrashMove));
    child->AddDeathComponent(comp(count));
    gSpriteMan.AddBlueprint("child", std::move(child));

    // Covers x 120 to 136 and y 82 to 98, so it overlaps the blocks at 96 and 128 and runs its
    // death components twice.
    CSprite* s = place(120, 82, 16, 16);
    s->AddBehaviorComponent(comp(SpriteFunc::CrashMove));
    SpriteComponent spawn = comp(SpriteFunc::GenerateInRadius);
    // Data5 names the blueprint to make. The numbers stay 0, so the child appears at the parent's
    // own place.
    spawn.Data5 = "child";
    s->AddDeathComponent(spawn);
    s_counter = 0;
    gSpriteMan.RunSprites();
    // The dead parent stays with the manager until the next RunSprites(), so it can be read here
    // and is one of the three sprites counted.
    EXPECT_TRUE(s->Dead);
    EXPECT_EQ(gSpriteMan.CountSprites(), 3u) << "a child for each of the parent's two blocks";
    EXPECT_EQ(s_counter, 22) << "each child met all eleven blocks";
}

TEST(ScriptInlineVector, HoldsWhatAStandardVectorHoldsAroundItsInlineRoom)
{
    // fillings of every length around the inline room, refilled after a
    // clear (the heap room then stays), copied, and reserved ahead or not
    using Small = InlineVector<VeskRect, 8>;
    // Reads through size(), empty(), the index operator and the iterators. The address check makes
    // sure that the last two see the same contiguous room.
    const auto same = [](const Small& s, const std::vector<VeskRect>& v)
    {
        if (s.size() != v.size() || s.empty() != v.empty())
            return false;
        for (size_t i = 0; i < v.size(); i++)
        {
            const VeskRect& a = s[i];
            const VeskRect& b = v[i];
            if (a.left != b.left || a.top != b.top || a.width != b.width || a.height != b.height)
                return false;
            if (&a != s.begin() + i)
                return false;
        }
        return s.end() == s.begin() + s.size();
    };
    // Lengths just below, at and above the room of 8, then around twice that, and one far beyond
    // it.
    for (size_t first : {0u, 1u, 7u, 8u, 9u, 16u, 17u, 300u})
    {
        for (size_t second : {0u, 7u, 8u, 9u, 40u})
        {
            for (bool reserve : {false, true})
            {
                Small s;
                std::vector<VeskRect> v;
                if (reserve)
                    s.reserve(first);
                for (size_t i = 0; i < first; i++)
                {
                    const VeskRect r{int32_t(i), int32_t(i * 2), 28, 32};
                    s.push_back(r);
                    v.push_back(r);
                }
                EXPECT_TRUE(same(s, v)) << first;
                // Taken while s is filled. The refill below writes other values into s, so a copy
                // that shared its heap room would change with it.
                const Small copy = s;
                const std::vector<VeskRect> firstFilling = v;
                EXPECT_TRUE(same(copy, v)) << first << " copied";

                s.clear();
                v.clear();
                EXPECT_TRUE(same(s, v));
                for (size_t i = 0; i < second; i++)
                {
                    const VeskRect r{int32_t(100 + i), 0, 1, 2};
                    s.push_back(r);
                    v.push_back(r);
                }
                // With second at 0 the unsigned second - 1 would wrap round to a huge index.
                if (second > 0)
                {
                    s[second - 1] = VeskRect{-1, -2, -3, -4};
                    v[second - 1] = VeskRect{-1, -2, -3, -4};
                }
                EXPECT_TRUE(same(s, v)) << first << " then " << second;
                EXPECT_TRUE(same(copy, firstFilling)) << first << ": a copy keeps its own";
            }
        }
    }
}
