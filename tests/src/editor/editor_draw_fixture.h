#pragma once
// The editor fixture with a recording renderer at 800 by 600: the pictures
// the panel and the overlay use are marked as loaded (without pixels), so
// the renderer records every draw of them.
#include "editor_fixture.h"
#include "panel_buttons.h"

#include <functional>

#include "support/null_platform.h"
#include "core/render.h"
#include "editor/editor_strings.h"
#include "editor/editor_view.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"

class EditorDrawTest : public EditorTest
{
protected:
    NullRender_t render;
    AbstractRender_t* savedRender = nullptr;

    void SetUp() override
    {
        EditorTest::SetUp();
        savedRender = g_render;
        g_render = &render;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        initEditorStrings();
        rec.scene.viewports[1] = ViewportBox_t{0, -8, 800, 600};
        fake(GFX.ECursor[2], 32, 32);
        fake(GFX.ECursor[3], 22, 30);
        fake(GFX.EditorIcons, 32, 1024);
        fake(GFX.Chat, 14, 12);
        e_CursorX = e_CursorY = 0;
        MenuMouseRelease = false;
    }

    void TearDown() override
    {
        g_render = savedRender;
        EditorTest::TearDown();
    }

    // A picture that counts as loaded: the recording renderer records it.
    static void fake(StdPicture& p, int w, int h)
    {
        p.inited = true;
        p.w = w;
        p.h = h;
    }

    std::vector<RecordedDraw_t> drawsOf(const StdPicture& p) const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.kind == RecordedDraw_t::Picture && d.picture == &p)
                out.push_back(d);
        return out;
    }

    std::vector<RecordedDraw_t> rectsOf(QzColor c, bool filled) const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.kind == RecordedDraw_t::Rect && d.filled == filled && d.color == c)
                out.push_back(d);
        return out;
    }

    // The buttons one pass of `run` lays out, in call order.
    static std::vector<std::pair<int, int>> buttonsOf(const std::function<void(EditorScreen::CallMode)>& run,
                                                      EditorScreen::CallMode mode)
    {
        return buttonsLaidOut([&] { run(mode); });
    }

    // Every screen lays out the same buttons in its logic and its render pass.
    static void expectPassesMatch(const std::function<void(EditorScreen::CallMode)>& run)
    {
        const auto logic = buttonsOf(run, EditorScreen::CallMode::Logic);
        const auto drawn = buttonsOf(run, EditorScreen::CallMode::Render);
        EXPECT_FALSE(logic.empty()) << "no button was seen laid out";
        EXPECT_EQ(logic, drawn);
    }
};
