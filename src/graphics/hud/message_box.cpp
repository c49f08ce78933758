/*
 * Lays out and draws the message box. PrepareMessageDims wraps a copy of the text and stores it
 * with the measured sizes; DrawMessage works from this stored layout. It refreshes the layout by
 * itself only when the target width changes, so after a new text, title or message type
 * PrepareMessageDims must be called again. The type matters because it can change the box width.
 */
#include "graphics/hud/message_box.h"

#include "core/render.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/gfx_ui.h"

#include <algorithm>

namespace
{
std::string s_opt_message;
Qel_Size s_message_dims;
Qel_Size s_title_dims;
// 0 matches no real target width, so the first draw makes a layout even if nobody asked for one.
int s_last_width = 0;

struct Kind_t
{
    bool titled;
    QzColor title;
    QzColor fill;
};

// Types of 0 and below are plain and show no title; types above 4 are titled in white on blue.
Kind_t kindOf(int type)
{
    const QzColor yellow(245, 255, 26), white(255, 255, 255), blue(8, 96, 168);
    if (type <= 0)
        return {false, white, blue};
    switch (type)
    {
    case 1:
        return {true, yellow, QzColor(29, 8, 94)};
    case 2:
        return {true, yellow, QzColor(191, 99, 36)};
    case 3:
    case 4:
        return {true, yellow, QzColor(97, 0, 15)};
    default:
        return {true, white, blue};
    }
}

// the picture is used only for plain messages and when it fits the target
bool usePicture()
{
    return GFX.TextBox.inited && GFX.TextBox.w <= XRender::TargetW && g_MessageType <= 0;
}

// Shared by layout and drawing, so the text is wrapped for the box that is drawn.
int boxWidth()
{
    return usePicture() ? GFX.TextBox.w : XRender::TargetW - 50;
}
} // namespace

const std::string& messageLayoutText()
{
    return s_opt_message;
}

MessageDims_t messageLayoutSize()
{
    return {s_message_dims.w, s_message_dims.h};
}

void PrepareMessageDims()
{
    const int bw = boxWidth();
    const int f = FontManager::fontIdFromRuvoFont(4);
    s_opt_message = MessageText;
    // The lower limit of 1 matters on tiny targets: a negative width would turn into a huge
    // size_t.
    s_message_dims =
        FontManager::optimizeTextPx(s_opt_message, static_cast<size_t>(std::max(bw - 14, 1)), f, 14);
    // An empty title leaves the old size behind, which is harmless as DrawMessage skips empty
    // titles too.
    if (!MessageTitle.empty())
        s_title_dims = FontManager::textSize(MessageTitle.c_str(), MessageTitle.size(), f, 14);
    s_last_width = XRender::TargetW;
}

void DrawMessage()
{
    const int W = XRender::TargetW, H = XRender::TargetH;
    if (W != s_last_width)
        PrepareMessageDims();

    const int bw = boxWidth();
    const int mh = s_message_dims.h;
    const Kind_t kind = kindOf(g_MessageType);
    const QzColor black(0, 0, 0), white(255, 255, 255);

    // From a height of 420 on, the top is fixed at 150 above the middle. Below that a tall text
    // moves it up: H 400 and mh 300 give 40.
    const int y = H / 2 >= 210 ? H / 2 - 150 : std::min(60, H / 2 - mh / 2 - 10);

    if (kind.titled && !MessageTitle.empty())
    {
        // The title box is at least as wide as the message box and grows for a longer title.
        const int tw = s_title_dims.w + 12 >= bw ? s_title_dims.w + 12 : bw;
        const int th = s_title_dims.h;
        const int tx = W / 2 - tw / 2;
        XRender::renderRect(tx, y - 40, tw, th + 20, black, true);
        XRender::renderRect(tx + 2, y - 38, tw - 4, th + 16, white, true);
        XRender::renderRect(tx + 4, y - 36, tw - 8, th + 12, kind.fill, true);
        // titles and messages come from levels and translations: drawn as text, never as formats
        SuperPrint(MessageTitle, 4, static_cast<float>(W / 2 - s_title_dims.w / 2),
                   static_cast<float>(y - 30), kind.title);
    }

    const int x0 = W / 2 - bw / 2;
    StdPicture& P = GFX.TextBox;
    const int v = P.h - 40;
    // a picture of 40 rows or fewer has no middle rows to repeat: the box is drawn as rectangles
    if (usePicture() && v > 0)
    {
        // The box is mh + 20 high: the picture's top 20 rows, w rows from its middle, then its
        // bottom rows. With mh 100 and a picture 100 high, w is 80 and v is 60, so strips of 60
        // and 20 are drawn.
        int w = 0, bottom = mh;
        if (mh > 20)
        {
            w = mh - 20;
            bottom = 20;
        }
        XRender::renderTexture(x0, y, bw, 20, P, 0, 0);
        if (mh > 20)
        {
            for (int k = 0; k < w / v + 1; k++)
            {
                // The last strip is cut to what is left, which is 0 when w is a multiple of v.
                const int rows = std::min(v, w - k * v);
                if (rows > 0)
                    XRender::renderTexture(x0, y + 20 + k * v, bw, rows, P, 0, 20);
            }
        }
        XRender::renderTexture(x0, y + w + 20, bw, bottom, P, 0, P.h - bottom);
    }
    else
    {
        XRender::renderRect(x0, y, bw, mh + 20, black, true);
        XRender::renderRect(x0 + 2, y + 2, bw - 4, mh + 16, white, true);
        XRender::renderRect(x0 + 4, y + 4, bw - 8, mh + 12, kind.fill, true);
    }

    int tx = x0 + 12;
    // A text at most 29 high is centred in the box; a taller one keeps the left margin of 12.
    if (mh <= 29)
        tx += (bw - 14) / 2 - s_message_dims.w / 2;
    const int ty = y + (mh + 20) / 2 - mh / 2;
    const int f = FontManager::fontIdFromRuvoFont(4);
    FontManager::printText(s_opt_message.c_str(), s_opt_message.size(), tx, ty, f, white, 0, false, black,
                           nullptr);
}
