// Message-box layout: short, long and multi-line texts at two target heights,
// the picture box and a picture too small to slice.
#include <gtest/gtest.h>

#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "graphics/hud/message_box.h"
#include "graphics/scene_gfx/gfx_ui.h"

#include <vector>

namespace
{
// Lays out and draws a message box and checks its rectangles or picture slices against the size
// the layout reports. Each test goes through show, which sets the target height and the text,
// prepares the layout, and then records one drawing. With no box picture loaded the box is made of
// three rectangles, and a titled kind adds three more. A loaded picture that is tall enough
// replaces the rectangles with slices.
class MessageBoxTest : public ::testing::Test
{
protected:
    NullRender_t render;

    void SetUp() override
    {
        g_render = &render;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        FontManager::initFallback();
        MessageTitle.clear();
        g_MessageType = 0;
    }
    void TearDown() override
    {
        // A box picture left loaded would make the next test draw slices instead of rectangles.
        GFX.TextBox.reset();
        FontManager::quit();
        g_render = nullptr;
        MessageText.clear();
    }

    std::vector<RecordedDraw_t> rects()
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.kind == RecordedDraw_t::Rect)
                out.push_back(d);
        return out;
    }

    void show(const std::string& text, int H)
    {
        XRender::TargetH = H;
        MessageText = text;
        // Has to follow the new text and come before the drawing, because the checks compare the
        // drawing with the layout prepared here.
        PrepareMessageDims();
        render.draws.clear();
        DrawMessage();
    }
};

TEST_F(MessageBoxTest, LayoutOfShortLongAndMultiLineTexts)
{
    struct Case
    {
        const char* text;
        bool wraps;
    };
    // Holds no space, so it can only wrap inside the word. The table keeps a pointer into this
    // string, so it must outlive the loop.
    const std::string longText(400, 'w');
    const Case cases[] = {{"Hello", false}, {"one\ntwo\nthree", true}, {longText.c_str(), true}};
    for (const Case& c : cases)
        for (int H : {600, 300})
        {
            SCOPED_TRACE(std::string(c.text).substr(0, 10) + " " + std::to_string(H));
            show(c.text, H);
            const MessageDims_t dims = messageLayoutSize();
            EXPECT_LE(dims.width, 750 - 14) << "wrapped to the box";
            EXPECT_EQ(messageLayoutText().find('\n') != std::string::npos, c.wraps);
            const auto r = rects();
            ASSERT_EQ(r.size(), 3u);
            EXPECT_EQ(r[0].x, 25);
            EXPECT_EQ(r[0].w, 750);
            EXPECT_EQ(r[0].h, dims.height + 20);
            // At height 600 the half is 300 and the box starts at 150. At 300 the half is 150, so
            // a text 40 high gives min(60, 120) = 60 and one 200 high gives min(60, 40) = 40.
            const int y = H / 2 >= 210 ? H / 2 - 150 : std::min(60, H / 2 - dims.height / 2 - 10);
            EXPECT_EQ(r[0].y, y);
            EXPECT_EQ(r[2].color, QzColor(8, 96, 168));
        }
}

TEST_F(MessageBoxTest, TitledKindsDrawTheirTitleBar)
{
    g_MessageType = 2;
    MessageTitle = "Warning! %s %n"; // a text, never a format
    show("Something happened", 600);
    const auto r = rects();
    ASSERT_EQ(r.size(), 6u);
    // The first rectangle now belongs to the title bar, 40 above the box's usual top of 150.
    EXPECT_EQ(r[0].y, 150 - 40);
    EXPECT_EQ(r[2].color, QzColor(191, 99, 36));
    EXPECT_EQ(r[5].color, QzColor(191, 99, 36));
}

TEST_F(MessageBoxTest, PictureBoxSlicesAndTooSmallPictures)
{
    auto makeBox = [&](int w, int h)
    {
        GFX.TextBox.reset();
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
        AbstractRender_t::loadTexture(GFX.TextBox, w, h, px.data(), static_cast<uint32_t>(w) * 4);
        GFX.TextBox.inited = true;
        GFX.TextBox.w = w;
        GFX.TextBox.h = h;
    };

    makeBox(500, 60); // 20 middle rows per slice
    show("one\ntwo\nthree\nfour\nfive", 600);
    const int mh = messageLayoutSize().height;
    // The slices must add up to this height plus 20, and only a text higher than 20 needs any
    // middle rows between the 20 of the top and the 20 of the bottom.
    ASSERT_GT(mh, 20);
    int rows = 0;
    for (const RecordedDraw_t& d : render.draws)
        if (d.picture == &GFX.TextBox)
        {
            EXPECT_EQ(d.w, 500);
            rows += static_cast<int>(d.h);
        }
    EXPECT_EQ(rows, mh + 20) << "top, middle slices and bottom cover the text";
    EXPECT_TRUE(rects().empty());

    // 40 rows or fewer leave nothing to repeat: rectangles, and no division by zero
    makeBox(500, 40);
    show("one\ntwo\nthree", 600);
    EXPECT_EQ(rects().size(), 3u);
}
} // namespace
