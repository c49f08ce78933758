// The script render queue: priorities, cameras, lifetimes, screen
// coordinates, the pool's bound and the image store.
#include "script_fixture.h"

#include <random>

#include "script/vesk/stable_order.h"

namespace
{
// An operation that notes where and when it is drawn.
struct Drawn
{
    int id;
    int camera;
};
// The record lies outside the operations because it is read after the frame, when an operation may
// be gone. It grows across frames, so tests that draw several times clear it in between.
std::vector<Drawn> s_drawn;

class TestOp : public RenderOp
{
public:
    explicit TestOp(int id, double priority) : m_id(id) { Priority = priority; }
    void Draw(Renderer* r) override { s_drawn.push_back({m_id, r->CurrentCamera()}); }

private:
    int m_id;
};

// Queues numbered operations with add(), lets drawFrame() go through a frame and reads the drawing
// order back from s_drawn. Operations reach the queue in two ways that are ordered differently:
// between StartRenderLogic() and EndRenderLogic(), as game logic does, or from the `during`
// callback while one camera is being drawn.
class ScriptRender : public ScriptTest
{
protected:
    Renderer& q = Renderer::Get();

    void SetUp() override
    {
        // The base fixture is set up first; the record is then emptied, as it is global and
        // outlives a test.
        ScriptTest::SetUp();
        s_drawn.clear();
    }

    // The operation is complete before AddOp() gets it, and no pointer is kept here. One frame is
    // the default lifetime.
    static void add(int id, double priority, int frames = 1)
    {
        auto* op = new TestOp(id, priority);
        op->FramesLeft = frames;
        Renderer::Get().AddOp(op);
    }

    static std::vector<int> ids()
    {
        std::vector<int> out;
        for (const Drawn& d : s_drawn)
            out.push_back(d.id);
        return out;
    }

    // One drawn frame of the given cameras; `during` queues in each camera's
    // drawing, before the scene pass (as sprites do).
    void drawFrame(std::vector<int> cameras, void (*during)(int camera) = nullptr)
    {
        q.StartFrameRender();
        for (int c : cameras)
        {
            q.StartCameraRender(c);
            if (during)
                during(c);
            // The two passes split the queue by priority: the first takes what is below 0, the
            // second the rest below 5. The bound itself is excluded, so an operation of priority
            // 5.0 is not drawn by either.
            q.RenderBelowPriority(0.0);
            q.RenderBelowPriority(5.0);
        }
        q.EndFrameRender();
    }
};

// A 24-bit picture of w by h pixels.
std::string bmp(int w, int h)
{
    // Rows of a BMP are padded to a multiple of four bytes: 5 pixels take 15 bytes and get 16,
    // while 16 pixels take 48 and need no padding.
    const int row = (w * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. For 16 by 8 pixels the
    // size is 54 + 48 * 8 = 438.
    const int size = 54 + row * h;
    // Zero filling makes the pixels black and also supplies the header fields not set below, among
    // them the compression field, where 0 means uncompressed.
    std::string b(static_cast<size_t>(size), '\0');
    // Writes the lowest byte first, as the format demands, whatever the byte order of the machine.
    auto put32 = [&](int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    // This and the colour depth are 16-bit fields; their high bytes stay 0 from the filling.
    b[26] = 1;
    b[28] = 24;
    put32(34, static_cast<uint32_t>(row * h));
    return b;
}
} // namespace

TEST_F(ScriptRender, PrioritiesOfWhatDrawingAppends)
{
    // appended while drawing: sorted, merged, and drawn at the passes by priority
    drawFrame({1},
              [](int)
              {
                  add(1, 3.0);
                  add(2, -4.0);
                  add(3, 1.0);
                  add(4, 5.0);
                  add(5, 1.0);
              });
    // Sorted, the queue is 2 (-4), 3 and 5 (both 1), 1 (3), 4 (5). The first pass draws 2 and the
    // second 3, 5 and 1, with the tie in queueing order. Operation 4 has priority 5 and is left
    // out.
    EXPECT_EQ(ids(), (std::vector<int>{2, 3, 5, 1})) << "below 0 after the scene, below 5 before the HUD";
}

TEST_F(ScriptRender, WhatTheLogicStepQueuedKeepsItsOrder)
{
    // kept: queued before the frame's drawing, the operations count as ordered
    q.StartRenderLogic();
    add(1, 3.0);
    add(2, -4.0);
    add(3, 5.0);
    q.EndRenderLogic();
    drawFrame({1});
    // In the kept order the first pass stops at once, because operation 1 has priority 3. The
    // second draws 1 and 2 and stops at 3. Sorting would have put 2 in front.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
}

TEST_F(ScriptRender, CamerasLifetimesAndPause)
{
    q.StartRenderLogic();
    // The lifetime counts frames and not cameras: this operation is drawn for both cameras of the
    // first frame and still has one frame left.
    add(1, 1.0, 2);
    q.EndRenderLogic();
    drawFrame({1, 2},
              [](int camera)
              {
                  // Queued while the second camera is drawn, so camera 1, already finished, never
                  // shows it.
                  if (camera == 2)
                      add(9, 1.0);
              });
    std::vector<Drawn> expect = {{1, 1}, {1, 2}, {9, 2}};
    ASSERT_EQ(s_drawn.size(), expect.size());
    for (size_t i = 0; i < expect.size(); ++i)
    {
        EXPECT_EQ(s_drawn[i].id, expect[i].id) << i;
        EXPECT_EQ(s_drawn[i].camera, expect[i].camera) << i;
    }

    // the next frame: the two-frame operation once more, the sprite picture gone
    s_drawn.clear();
    // An empty logic step is enough to age the queue; nothing new is added.
    q.StartRenderLogic();
    q.EndRenderLogic();
    drawFrame({1});
    EXPECT_EQ(ids(), (std::vector<int>{1}));

    // its frames are over; while paused, what is left is drawn anyway
    s_drawn.clear();
    q.StartRenderLogic();
    add(2, 1.0);
    q.StartRenderLogic();
    // The flag is global, so it is put back right after the drawing and before the check.
    GamePaused = 1;
    drawFrame({1});
    GamePaused = 0;
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
}

TEST_F(ScriptRender, TextsShareThePoolAndLongOnesTakeACopy)
{
    // The limit is checked from both sides: 95 characters stay inside the operation, 96 are moved
    // to a copy on the heap.
    ASSERT_TRUE(q.AddText(std::string(95, 'a'), 3, 0, 0));
    ASSERT_TRUE(q.AddText(std::string(96, 'b'), 3, 0, 0));
    const auto* shortText = dynamic_cast<const RenderStringOp*>(q.Queue()[0]);
    const auto* longText = dynamic_cast<const RenderStringOp*>(q.Queue()[1]);
    // dynamic_cast gives null for another kind of operation, so both pointers are checked before
    // use.
    ASSERT_TRUE(shortText && longText);
    EXPECT_FALSE(shortText->TextOnHeap);
    EXPECT_TRUE(longText->TextOnHeap);
    EXPECT_EQ(std::string(shortText->Text), std::string(95, 'a'));
    EXPECT_EQ(std::string(longText->Text), std::string(96, 'b'));
    EXPECT_EQ(shortText->Priority, 3.0);
}

TEST_F(ScriptRender, MoreTextsThanThePoolHoldsAreDroppedNotFatal)
{
    int queued = 0;
    // AddText() reports whether the text was accepted. At two blocks each, 1,000 blocks hold 500
    // texts and the other 2,500 are refused.
    for (int i = 0; i < 3000; ++i)
        queued += q.AddText("text " + std::to_string(i), 3, 0, 0) ? 1 : 0;
    EXPECT_EQ(queued, 500) << "two blocks a short text, 1,000 blocks";
    // The pool is already full here, so these long texts add refusals within the same frame and
    // put the single warning to the test.
    for (int i = 0; i < 3000; ++i)
        q.AddText(std::string(200, 'L'), 3, 0, 0);
    drawFrame({1});
    // the queue empties at the next logic step, and there is room again
    q.StartRenderLogic();
    q.EndRenderLogic();
    EXPECT_TRUE(q.AddText("again", 3, 0, 0));
    const std::string text = log.text();
    EXPECT_NE(text.find("VeskRender: the render pool is full"), std::string::npos);
    // The second search starts one character after the first hit, so finding nothing means that
    // the warning was logged once.
    EXPECT_EQ(text.find("the render pool is full", text.find("the render pool is full") + 1),
              std::string::npos)
        << "one warning per frame";
}

TEST_F(ScriptRender, ScreenCoordinatesFollowTheView)
{
    struct Case
    {
        double w, h;
        double x, y;
        double outX, outY;
    };
    // At 1024x768 the 800x600 area is centred: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84. At
    // 800x480 the height is scaled instead: 100 * 480 / 600 = 80, where centring would give 40. At
    // 1280x720 x moves by 240, and y becomes 360 by either way.
    const Case cases[] = {
        {800, 600, 10, 20, 10, 20},
        {1024, 768, 0, 0, 112, 84},
        {800, 480, 0, 100, 0, 80},
        {1280, 720, 0, 300, 240, 360},
    };
    for (const Case& c : cases)
    {
        vScreen[1].Width = c.w;
        vScreen[1].Height = c.h;
        double x = c.x, y = c.y;
        Render::TranslateScreenCoords(x, y);
        EXPECT_EQ(x, c.outX) << c.w << "x" << c.h;
        EXPECT_EQ(y, c.outY) << c.w << "x" << c.h;
    }
    vScreen[1].Width = 800;
    vScreen[1].Height = 600;
    // The view offset is added to a scene position, so scene x 1000 lands on the left edge. A box
    // of width 10 at 990 ends exactly there, and one at 989 ends a pixel short.
    vScreen[1].X = -1000;
    vScreen[1].Y = 0;
    EXPECT_TRUE(Render::IsOnScreen(1000, 0, 10, 10));
    EXPECT_TRUE(Render::IsOnScreen(990, 0, 10, 10)) << "touching counts";
    EXPECT_FALSE(Render::IsOnScreen(989, 0, 10, 10));
    // Comparisons with NaN are false, so a test written as "not outside" would let this position
    // through.
    EXPECT_FALSE(Render::IsOnScreen(std::numeric_limits<double>::quiet_NaN(), 0, 10, 10));
}

TEST_F(ScriptRender, ImagesFromTheLevelOrEpisodeFolderOnly)
{
    dir.write("level/Pic.bmp", bmp(16, 8));
    dir.write("episode.bmp", bmp(4, 4));
    dir.write("outside.bmp", bmp(4, 4));
    dir.write("level/broken.png", "not a picture");
    pointFolders();
    // The name differs from the stored Pic.bmp in letter case and is still found.
    EXPECT_TRUE(q.LoadBitmapResource("pic.BMP", 5));
    ASSERT_TRUE(q.GetImageForResourceCode(5));
    EXPECT_EQ(q.GetImageForResourceCode(5)->Width, 16);
    EXPECT_TRUE(q.GetImageForResourceCode(5)->ColourKeyed);
    EXPECT_TRUE(q.LoadBitmapResource("episode.bmp", 5)) << "a code's picture is replaced";
    EXPECT_EQ(q.GetImageForResourceCode(5)->Width, 4);

    // The file does exist, next to episode.bmp, which loaded by its bare name. What is refused
    // here and in the next line is the path in the name.
    EXPECT_FALSE(q.LoadBitmapResource("../outside.bmp", 6));
    EXPECT_FALSE(q.LoadBitmapResource(dir.join("outside.bmp"), 6));
    EXPECT_FALSE(q.LoadBitmapResource("missing.png", 5));
    // Code 5 still held the episode picture before the failed load, so null shows that the old
    // picture is dropped and not kept.
    EXPECT_EQ(q.GetImageForResourceCode(5), nullptr) << "a failed load leaves the code empty";
    // Present but not decodable, which takes another route than a missing file and logs another
    // message.
    EXPECT_FALSE(q.LoadBitmapResource("broken.png", 7));
    const std::string text = log.text();
    EXPECT_NE(text.find("VeskRender: image file missing.png is not found"), std::string::npos) << text;
    EXPECT_NE(text.find("VeskRender: Failed to load image: "), std::string::npos);

    // a picture operation draws its source part at the camera's place
    q.LoadBitmapResource("pic.bmp", 1);
    auto* op = new RenderBitmapOp();
    op->Image = q.GetImageForResourceCode(1);
    op->SceneCoords = true;
    op->X = 100;
    op->Y = 50;
    op->SrcX = 8;
    // Wider than the picture on purpose: from column 8 of 16 only 8 columns are left, the width
    // expected below. The place follows from the view offset, 100 - 40 = 60.
    op->SrcWidth = 100;
    op->SrcHeight = 8;
    vScreen[1].X = -40;
    platform.render.draws.clear();
    drawFrame({1}, [](int) {});
    q.AddOp(op);
    drawFrame({1});
    bool found = false;
    // Other pictures may be drawn in the same frame, so the operation is recognised by its source
    // column.
    for (const RecordedDraw_t& d : platform.render.draws)
        if (d.kind == RecordedDraw_t::Picture && d.srcX == 8)
        {
            found = true;
            EXPECT_EQ(d.x, 60);
            EXPECT_EQ(d.w, 8) << "the source is clipped to the picture";
        }
    // Without this check the test would pass even if the picture were never drawn.
    EXPECT_TRUE(found);
}

TEST(ScriptRenderOrder, TheKeptBufferSortAndMergeOrderAsTheStandardOnes)
{
    // generated queues of every length around the insertion runs and their
    // merging passes, with few and many ties; the sort is compared with
    // std::stable_sort and the merge of two sorted parts, split anywhere,
    // with std::inplace_merge
    struct Item
    {
        double priority;
        // The position before sorting, which makes the order among equal priorities visible.
        int id;
    };
    const auto less = [](const Item& a, const Item& b) { return a.priority < b.priority; };
    const size_t run = StableOrder::c_run;
    std::vector<size_t> sizes = {0, 1, 2, 3, 1000, 4990};
    // Lengths one below, at and one above whole numbers of runs, where a last run is short, full
    // or just begun.
    for (size_t k : {1u, 2u, 3u, 4u, 8u})
        for (size_t d : {run * k - 1, run * k, run * k + 1})
            sizes.push_back(d);
    enum Shape
    {
        FewTies,
        ManyTies,
        AllTied,
        Ascending,
        Descending,
        Sawtooth
    };
    // The fixed seed and the standard's exact definition of this generator give the same queues on
    // each run and platform.
    std::mt19937 rng(89);
    // One buffer serves all the sorts and merges, so a call also meets the contents and size left
    // by a longer queue before it.
    std::vector<Item> scratch;
    for (size_t n : sizes)
    {
        for (Shape shape : {FewTies, ManyTies, AllTied, Ascending, Descending, Sawtooth})
        {
            std::vector<Item> items(n);
            for (size_t i = 0; i < n; i++)
            {
                double p = 0;
                switch (shape)
                {
                case FewTies:
                    p = static_cast<double>(rng() % 100000) / 7.0 - 5000;
                    break;
                case ManyTies:
                    p = static_cast<double>(rng() % 9) - 4;
                    break;
                case AllTied:
                    p = 1.0;
                    break;
                case Ascending:
                    // Integer division gives three neighbours the same priority, so the ascending
                    // and descending shapes contain ties too.
                    p = static_cast<double>(i / 3);
                    break;
                case Descending:
                    p = -static_cast<double>(i / 3);
                    break;
                case Sawtooth:
                    p = static_cast<double>(i % 37);
                    break;
                }
                items[i] = Item{p, static_cast<int>(i)};
            }
            // Only the ids are compared: swapped items of equal priority would not show in the
            // priorities.
            const auto ids = [](const std::vector<Item>& v)
            {
                std::vector<int> out;
                for (const Item& it : v)
                    out.push_back(it.id);
                return out;
            };
            const std::string what = std::to_string(n) + " items, shape " + std::to_string(shape);

            std::vector<Item> expected = items;
            std::stable_sort(expected.begin(), expected.end(), less);
            std::vector<Item> got = items;
            StableOrder::sort(got.data(), got.data() + got.size(), scratch, less);
            EXPECT_EQ(ids(got), ids(expected)) << what;

            // n - 1 is guarded because the unsigned subtraction would wrap for an empty queue.
            // Splits at 0 and n leave one part empty.
            for (size_t mid : {size_t(0), size_t(1), n / 2, n > 0 ? n - 1 : 0, n, run, run + 1})
            {
                // Short queues skip the fixed split points beyond their end, for example 1 for an
                // empty queue.
                if (mid > n)
                    continue;
                std::vector<Item> parts = items;
                // Both merges require each part to be sorted already, so the two sides are sorted
                // separately first. The standard merge then works on a copy, and both start from
                // the same input.
                std::stable_sort(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(mid), less);
                std::stable_sort(parts.begin() + static_cast<std::ptrdiff_t>(mid), parts.end(), less);
                std::vector<Item> merged = parts;
                std::inplace_merge(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(mid),
                                   merged.end(), less);
                StableOrder::merge(parts.data(), parts.data() + mid, parts.data() + parts.size(), scratch,
                                   less);
                EXPECT_EQ(ids(parts), ids(merged)) << what << ", split at " << mid;
            }
        }
    }
}
