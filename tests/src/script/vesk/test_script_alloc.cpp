// The per-frame refresh of the saved variables allocates nothing while no new
// star was collected, and a steady frame of commands, bouncing sprites and a
// sorted render queue allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/cell_grid.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/saved_vars.h"
#include "script/vesk/sprite_funcs.h"
#include "script/vesk/sprites.h"
#include "script/vesk/vesk_hooks.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_ASAN 1
#endif

static std::atomic<long> s_allocs{0};

// The sanitizer owns the allocator (and the libraries linked here free what
// it handed out), so the count is taken in the plain builds only.
#ifndef VELTRANE_ASAN
void* operator new(std::size_t n)
{
    s_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

TEST(ScriptBankAllocations, TheRefreshWithoutANewStarAllocatesNothing)
{
#ifdef VELTRANE_ASAN
    GTEST_SKIP() << "allocations are counted without the address sanitizer";
#endif
    selSave = 1;
    gSavedVarBank.ClearBank();
    for (int i = 0; i < 100; ++i)
        gSavedVarBank.SetVar("var" + std::to_string(i), i);
    numStars = 3;
    gSavedVarBank.SaveIfNeeded();
    ASSERT_EQ(gSavedVarBank.lastStarCount, 3);

    const long before = s_allocs.load();
    for (int frame = 0; frame < 1000; ++frame)
        gSavedVarBank.SaveIfNeeded();
    EXPECT_EQ(s_allocs.load(), before);
    selSave = 0;
}

namespace
{
class Unseen : public RenderOp
{
public:
    void Draw(Renderer*) override {}
};

// One script frame and one camera's drawing, as the level frame runs them,
// with what a sprite's picture would append while drawing.
void scriptFrame(int frame)
{
    Renderer& r = Renderer::Get();
    r.StartRenderLogic();
    gAutoMan.DoEvents(false);
    r.EndRenderLogic();
    r.StartFrameRender();
    r.StartCameraRender(1);
    gSpriteMan.RunSprites();
    for (int i = 0; i < 300; i++)
    {
        auto* op = new Unseen();
        op->Priority = ((i + frame) * 7919 % 11) - 5;
        r.AddOp(op);
    }
    r.RenderBelowPriority(0.0);
    r.RenderBelowPriority(5.0);
    r.EndFrameRender();
}
} // namespace

TEST(ScriptFrameAllocations, ASteadyFrameOfCommandsSpritesAndTheQueueAllocatesNothing)
{
#ifdef VELTRANE_ASAN
    GTEST_SKIP() << "allocations are counted without the address sanitizer";
#endif
    numSections = 1;
    level[0] = SpeedlessLocation_t{0, 0, 2000, 4000};
    numPlayers = 1;
    Player[1] = Player_t();
    Player[1].Character = 1;
    Player[1].State = 1;
    Player[1].Location.X = 100;
    Player[1].Location.Y = 100;
    Player[1].Location.Width = 24;
    Player[1].Location.Height = 30;
    numBlock = 0;
    for (int x = 0; x < 4000; x += 32)
    {
        Block[++numBlock] = Block_t();
        Block[numBlock].Type = 1;
        Block[numBlock].Location.X = x;
        Block[numBlock].Location.Y = 1500;
        Block[numBlock].Location.Width = 32;
        Block[numBlock].Location.Height = 32;
    }
    veskReset();
    gCellMan.ScanLevel(true);
    gAutoMan.enabled = true;
    gAutoMan.Parse("#0\nShowText,0,20,20,3,0,Garden\n$n,SetVar,0,1,1,0,0,\n$g,SetVar,0,0,0.25,0,0,\n"
                   "$n,IfVar,0,1,100000,1000,0,\n",
                   false, std::string());
    for (int i = 0; i < 400; i++)
    {
        auto s = std::make_unique<CSprite>();
        s->X = 10.0 + (i % 100) * 39;
        s->Y = 1400.0 + (i / 100) * 20;
        s->Width = s->Height = 16;
        s->m_Hitbox.Width = s->m_Hitbox.Height = 16;
        s->XSpeed = 1.5;
        s->YSpeed = 3;
        s->AlwaysProcess = true;
        SpriteComponent bump;
        bump.Init(0);
        bump.Func = SpriteFunc::BumpMove;
        s->AddBehaviorComponent(bump);
        SpriteComponent gravity;
        gravity.Init(0);
        gravity.Func = SpriteFunc::ApplyVariableGravity;
        gravity.Data2 = 1;
        gravity.Data5 = "g";
        s->AddBehaviorComponent(gravity);
        gSpriteMan.AddSprite(std::move(s));
    }

    // a second of frames first: the lists and buffers reach their size
    for (int frame = 0; frame < 64; frame++)
        scriptFrame(frame);
    const long before = s_allocs.load();
    for (int frame = 64; frame < 264; frame++)
        scriptFrame(frame);
    EXPECT_EQ(s_allocs.load(), before);
    EXPECT_EQ(gSpriteMan.CountSprites(), 400u);
    veskShutdown();
}
