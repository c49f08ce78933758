/*
 * Queues the pictures and texts a script wants drawn, draws them by priority for each camera, and
 * keeps the images a script has loaded under its codes. Operations live in a fixed block pool, so
 * room is checked with CanQueue before one is created, and AddOp then hands it to the queue, which
 * deletes it. A logic step lies between StartRenderLogic, which ages the operations, and
 * EndRenderLogic, which removes the expired ones. A frame runs from StartFrameRender through
 * StartCameraRender and RenderBelowPriority calls for each camera to EndFrameRender.
 */
#include "script/vesk/render_queue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Allocator/pool_allocator.h"
#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "Utils/maths.h"
#include "core/picture.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/helpers.h"
#include "script/vesk/mem_values.h"
#include "script/vesk/stable_order.h"

namespace
{
constexpr size_t c_block = 96;
// 96000 bytes at 96 per block come to 1000 blocks; 500 short texts fill them, as each takes one
// block for the operation and one for its characters.
constexpr size_t c_poolBytes = 96000;

// The render pool: every operation and every short text is one block.
PoolAllocator& renderPool()
{
    // The pool is created on first use and never deleted, so operations released while the program
    // exits still find it.
    static PoolAllocator* s_pool = []
    {
        auto* p = new PoolAllocator(c_poolBytes, c_block);
        p->Init();
        return p;
    }();
    return *s_pool;
}

uint64_t s_nextImageUID = 1;

// Only s is lowered, so the suffix must be given in lower case. The cast to unsigned char is
// needed because tolower is undefined for negative values.
bool endsWithNoCase(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(s[s.size() - n + i])));
        if (a != suffix[i])
            return false;
    }
    return true;
}

// 0xRRGGBB as the renderer takes a colour key (red in the lowest byte).
uint32_t keyForRenderer(uint32_t rrggbb)
{
    // 0xFF8000 splits into r 255, g 128, b 0 and comes out as 0x0080FF.
    const uint32_t r = (rrggbb >> 16) & 0xFF;
    const uint32_t g = (rrggbb >> 8) & 0xFF;
    const uint32_t b = rrggbb & 0xFF;
    return r | (g << 8) | (b << 16);
}

// Index 0 passes as it is; a negative index or one above c_vScreenCount falls back to screen 1.
const vScreen_t& camera(int index)
{
    if (index < 0 || index > c_vScreenCount)
        index = 1;
    return vScreen[index];
}

bool priorityLess(const RenderOp* a, const RenderOp* b)
{
    return a->Priority < b->Priority;
}
} // namespace

// ---- VeskImage ----

VeskImage::VeskImage() : picture(std::make_unique<StdPicture>()) {}

VeskImage::VeskImage(const std::string& path) : picture(std::make_unique<StdPicture>())
{
    if (path.empty())
        return;
    AbstractRender_t::lazyLoadPicture(*picture, path, 1, std::string(), std::string());
    // Only these two file types are colour keyed. For others ColourKeyed stays unset, and
    // setTransparentColor then stores the colour without telling the renderer.
    if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".bmp"))
    {
        ColourKeyed = true;
        AbstractRender_t::setTransparentColor(*picture, keyForRenderer(TransparentColour));
    }
    UID = s_nextImageUID++;
    Width = picture->w;
    Height = picture->h;
}

VeskImage::VeskImage(VeskImage&& o) noexcept
    : UID(o.UID), Height(o.Height), Width(o.Width), TransparentColour(o.TransparentColour),
      ColourKeyed(o.ColourKeyed), picture(std::move(o.picture))
{
    // The source gets a fresh picture before Unload, so that Unload resets this empty one and not
    // the texture just taken over, and the source stays usable.
    o.picture = std::make_unique<StdPicture>();
    o.Unload();
}

VeskImage& VeskImage::operator=(VeskImage&& o) noexcept
{
    // Without this test a self-move would unload the very picture it is meant to keep.
    if (this == &o)
        return *this;
    Unload();
    UID = o.UID;
    Height = o.Height;
    Width = o.Width;
    TransparentColour = o.TransparentColour;
    ColourKeyed = o.ColourKeyed;
    picture = std::move(o.picture);
    o.picture = std::make_unique<StdPicture>();
    o.Unload();
    return *this;
}

VeskImage::~VeskImage() = default;

bool VeskImage::ImageLoaded() const
{
    return picture && picture->inited;
}

void VeskImage::setTransparentColor(uint32_t colour)
{
    TransparentColour = colour;
    if (ColourKeyed && picture)
        AbstractRender_t::setTransparentColor(*picture, keyForRenderer(colour));
}

// Leaves an empty image that can be filled again: UID 0 is never handed out, as numbering starts
// at 1, and a width of 0 makes RenderBitmapOp::Draw skip it.
void VeskImage::Unload()
{
    if (picture)
        picture->reset();
    TransparentColour = c_defaultColourKey;
    UID = 0;
    Height = 0;
    Width = 0;
}

// ---- operations ----

static_assert(sizeof(RenderBitmapOp) <= c_block, "a picture operation fits one pool block");
static_assert(sizeof(RenderStringOp) <= c_block, "a text operation fits one pool block");
static_assert(sizeof(RenderEffectOp) <= c_block, "an effect operation fits one pool block");

void* RenderOp::operator new(size_t size)
{
    // the queue checked that a block is free (CanQueue)
    return renderPool().Allocate(size);
}

void RenderOp::operator delete(void* p)
{
    if (p)
        renderPool().Free(p);
}

void RenderBitmapOp::Draw(Renderer* renderer)
{
    if (!Image || Image->Width == 0 || Image->Height == 0 || !Image->picture)
        return;
    // The clamp also turns a NaN opacity into 0, because max keeps its first argument when the
    // comparison fails. An opacity of 0.5 gives alpha 127, as 127.5 is truncated.
    const float opacity = std::min(1.0f, std::max(0.0f, Opacity));

    double x = X;
    double y = Y;
    if (SceneCoords)
    {
        const vScreen_t& v = camera(renderer->CurrentCamera());
        x += v.X;
        y += v.Y;
    }
    else
        Render::TranslateScreenCoords(x, y);

    const int ix = Maths::iRound(x);
    const int iy = Maths::iRound(y);
    const int sx = Maths::iRound(SrcX);
    const int sy = Maths::iRound(SrcY);
    int w = Maths::iRound(SrcWidth);
    int h = Maths::iRound(SrcHeight);
    // The part beyond the right or bottom edge is cut, not scaled: SrcX 90 with width 20 in an
    // image 100 wide draws 10 pixels. The sum is 64-bit so that large script values cannot
    // overflow it. A source start past the edge makes the size negative, and nothing is drawn.
    if (int64_t(sx) + w > Image->Width)
        w = Image->Width - sx;
    if (int64_t(sy) + h > Image->Height)
        h = Image->Height - sy;
    if (w <= 0 || h <= 0)
        return;
    XRender::renderTexture(ix, iy, w, h, *Image->picture, sx, sy,
                           QzColor(255, 255, 255, static_cast<uint8_t>(255 * opacity)));
}

// Takes its own copy of the text, so the caller's string may go away. A short text needs a second
// free pool block, a long one a place reserved by takeHeapText; AddText sees to both beforehand.
RenderStringOp::RenderStringOp(const std::string& text, int font, float x, float y)
    : TextLength(text.size()), FontType(font), X(x), Y(y)
{
    Priority = 3.0;
    if (text.size() < c_pooledText)
    {
        Text = static_cast<char*>(renderPool().Allocate(c_block));
        TextOnHeap = false;
    }
    else
    {
        Text = new char[text.size() + 1];
        TextOnHeap = true;
    }
    std::memcpy(Text, text.c_str(), text.size() + 1);
}

// Returns the characters to where they came from; a long text also gives back its place in the
// count of heap texts.
RenderStringOp::~RenderStringOp()
{
    if (TextOnHeap)
    {
        delete[] Text;
        Renderer::Get().giveHeapText();
    }
    else if (Text)
        renderPool().Free(Text);
}

void RenderStringOp::Draw(Renderer* renderer)
{
    double x = X;
    double y = Y;
    if (SceneCoords)
    {
        const vScreen_t& v = camera(renderer->CurrentCamera());
        x = X + static_cast<float>(v.X);
        y = Y + static_cast<float>(v.Y);
    }
    else
        Render::TranslateScreenCoords(x, y);
    SuperPrint(Text, FontType, static_cast<float>(x), static_cast<float>(y));
}

RenderEffectOp::RenderEffectOp(RENDER_EFFECT effect, BLEND_TYPE blend, uint32_t colour, int32_t strength)
    : Effect(effect), Blend(blend), Colour(colour), Strength(strength)
{
}

void RenderEffectOp::Draw(Renderer*)
{
    // kept: the effect is carried but changes nothing on the screen
}

// ---- the queue ----

Renderer& Renderer::Get()
{
    static Renderer s_veskRender;
    return s_veskRender;
}

// Only reports whether the blocks are free and reserves nothing, so the allocation must follow
// before anything else is queued. The warning comes at most once until StartRenderLogic or
// ResetCapWarnings clears the flag.
bool Renderer::CanQueue(size_t blocks)
{
    if (renderPool().freeCount() >= blocks)
        return true;
    if (!m_poolWarnedThisFrame)
    {
        m_poolWarnedThisFrame = true;
        pLogRunWarning(
            "VeskRender: the render pool is full (%zu operations); what a script queues more in this "
            "frame is not drawn",
            renderPool().count());
    }
    return false;
}

bool Renderer::takeHeapText()
{
    if (m_heapTexts < c_maxHeapTexts)
    {
        m_heapTexts++;
        return true;
    }
    pLogRunWarning("VeskRender: %zu long texts are queued, the most there may be; further ones are not drawn",
                   c_maxHeapTexts);
    return false;
}

void Renderer::giveHeapText()
{
    if (m_heapTexts > 0)
        m_heapTexts--;
}

bool Renderer::AddText(const std::string& text, int font, float x, float y, int frames)
{
    const bool pooled = text.size() < RenderStringOp::c_pooledText;
    // The pool is asked first, so that a refusal here leaves no heap text place taken without an
    // operation to give it back.
    if (!CanQueue(pooled ? 2 : 1))
        return false;
    if (!pooled && !takeHeapText())
        return false;
    auto* op = new RenderStringOp(text, font, x, y);
    op->FramesLeft = frames;
    AddOp(op);
    return true;
}

void Renderer::AddOp(RenderOp* op)
{
    if (!op)
        return;
    // Camera 0 means every camera. An operation queued outside a camera pass keeps 0, while one
    // queued during a pass is tied to that camera.
    if (op->Camera == 0)
        op->Camera = m_curCamera;
    m_queue.push_back(op);
}

void Renderer::deleteOp(RenderOp* op)
{
    delete op;
}

// Ageing comes before the step queues anything new. An operation queued with 1 frame is still at 1
// in this step's EndRenderLogic and gets drawn; the next step lowers it to 0 and deletes it.
void Renderer::StartRenderLogic()
{
    m_poolWarnedThisFrame = false;
    for (RenderOp* op : m_queue)
        op->FramesLeft--;
}

void Renderer::EndRenderLogic()
{
    // Compacts the queue in place and keeps its order; the write position never passes the read
    // position, so no unread entry is overwritten.
    size_t kept = 0;
    for (RenderOp* op : m_queue)
    {
        if (op->FramesLeft <= 0)
            deleteOp(op);
        else
            m_queue[kept++] = op;
    }
    m_queue.resize(kept);
    m_sortedCount = std::min(m_sortedCount, kept);
    m_drawnCount = 0;
}

// kept: what the logic step queued counts as ordered in queue order; only
// what drawing appends (sprite pictures) is sorted and merged in
void Renderer::StartFrameRender()
{
    m_curCamera = 0;
    m_inFrameRender = true;
    m_sortedCount = m_queue.size();
}

void Renderer::StartCameraRender(int cameraIndex)
{
    m_curCamera = cameraIndex;
    // Each camera walks the whole queue again from its start.
    m_drawnCount = 0;
}

// Draws what lies below p and was not yet passed in this camera pass; priority p itself waits for
// a later call. Within a pass p must not fall, since the first m_drawnCount entries are taken as
// done.
void Renderer::RenderBelowPriority(double p)
{
    if (!m_inFrameRender || m_drawnCount >= m_queue.size())
        return;

    RenderOp** const begin = m_queue.data();
    RenderOp** const end = begin + m_queue.size();
    if (m_sortedCount == 0)
    {
        StableOrder::sort(begin, end, m_sortScratch, priorityLess);
        m_sortedCount = m_queue.size();
    }
    else if (m_sortedCount < m_queue.size())
    {
        RenderOp** const mid = begin + m_sortedCount;
        StableOrder::sort(mid, end, m_sortScratch, priorityLess);

        // New operations that belong before the next undrawn one are drawn ahead of the merge.
        // With 3 next in the queue, p 5 and new priorities 1 and 4, the 1 is drawn here and the 4
        // follows the 3 in the loop below. A new 3 also waits, so that equal priorities keep their
        // queue order.
        double limit = p;
        if (m_drawnCount < m_sortedCount && m_queue[m_drawnCount]->Priority < limit)
            limit = m_queue[m_drawnCount]->Priority;

        size_t at = m_sortedCount;
        while (at < m_queue.size() && m_queue[at]->Priority < limit)
        {
            DrawOp(m_queue[at]);
            ++at;
            ++m_drawnCount;
        }
        RenderOp** const all = m_queue.data();
        // The operations drawn above sort before the undrawn ones, so after the merge the first
        // m_drawnCount entries are again exactly those already passed.
        StableOrder::merge(all, all + m_sortedCount, all + m_queue.size(), m_sortScratch, priorityLess);
        m_sortedCount = m_queue.size();
    }

    // Operations that DrawOp skips, such as those of another camera, are counted too; otherwise
    // the walk would stop at them.
    while (m_drawnCount < m_queue.size() && m_queue[m_drawnCount]->Priority < p)
    {
        DrawOp(m_queue[m_drawnCount]);
        ++m_drawnCount;
    }
}

void Renderer::EndFrameRender()
{
    if (!m_inFrameRender)
        return;
    m_inFrameRender = false;
    m_curCamera = 0;
    m_drawnCount = 0;
}

void Renderer::DrawOp(RenderOp* op)
{
    if (op->Camera != 0 && op->Camera != m_curCamera)
        return;
    // An expired operation is still drawn while the game is paused.
    if (op->FramesLeft < 1 && GamePaused == 0)
        return;
    op->Draw(this);
}

void Renderer::ClearQueue()
{
    for (RenderOp* op : m_queue)
        deleteOp(op);
    m_queue.clear();
    // The pool is reset only after the operations are deleted, because their destructors still
    // return text blocks to it.
    renderPool().Reset();
    m_heapTexts = 0;
    m_inFrameRender = false;
    m_curCamera = 0;
    m_sortedCount = 0;
    m_drawnCount = 0;
}

void Renderer::DebugPrint(const std::string& label, double value)
{
    if (m_debugMessages.size() >= c_maxDebugMessages)
    {
        pLogRunWarning("VeskRender: more than %zu debug messages; only the newest are kept",
                       c_maxDebugMessages);
        m_debugMessages.erase(m_debugMessages.begin());
    }
    m_debugMessages.push_back(fmt::format_ne("{0} {1}", label, value));
}

size_t Renderer::PoolMaximum() const
{
    return renderPool().maximum();
}

size_t Renderer::PoolPrevMaximum() const
{
    return renderPool().prevMaximum();
}

void Renderer::ResetCapWarnings()
{
    m_poolWarnedThisFrame = false;
}

bool Renderer::LoadBitmapResource(const std::string& path, int code, uint32_t colour)
{
    // The old image goes first, so replacing a code at the limit still finds room; it also means
    // that a failed load leaves the code empty.
    DeleteImage(code);

    std::string resolved = gAutoMan.resolveCustomFileCase(path);
    if (resolved.empty())
        resolved = gAutoMan.resolveWorldFileCase(path);
    if (resolved.empty())
    {
        pLogRunWarning("VeskRender: image file %s is not found", path.c_str());
        return false;
    }
    if (m_images.size() >= c_maxImages)
    {
        pLogRunWarning("VeskRender: a script holds %zu pictures, the most it may; %s is not loaded",
                       c_maxImages, resolved.c_str());
        return false;
    }

    VeskImage image(resolved);
    if (!image.ImageLoaded())
    {
        pLogRunWarning("VeskRender: Failed to load image: %s", resolved.c_str());
        return false;
    }
    image.setTransparentColor(colour);
    StoreImage(std::move(image), code);
    return true;
}

// Gives null for an unknown code. The image stays with the map, so the pointer must not be kept
// across DeleteImage, a new load under the same code or ClearAllLoadedImages.
VeskImage* Renderer::GetImageForResourceCode(int code)
{
    const auto it = m_images.find(code);
    return it == m_images.end() ? nullptr : it->second.get();
}

bool Renderer::DeleteImage(int code)
{
    const auto it = m_images.find(code);
    if (it == m_images.end())
        return false;
    it->second->Unload();
    m_images.erase(it);
    return true;
}

void Renderer::StoreImage(VeskImage&& image, int code)
{
    auto& slot = m_images[code];
    if (!slot)
        slot = std::make_unique<VeskImage>();
    *slot = std::move(image);
}

void Renderer::ClearAllLoadedImages()
{
    for (auto& e : m_images)
        e.second->Unload();
    m_images.clear();
}

namespace Render
{

bool IsOnScreen(double x, double y, double w, double h)
{
    // Must come before the conversions, since scriptToInt would turn NaN into 0 and an infinity
    // into a 32-bit limit, which could pass as a real position.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    const vScreen_t& v = vScreen[1];
    const int cx = scriptToInt(-v.X);
    const int cy = scriptToInt(-v.Y);
    const int cw = scriptToInt(v.Width);
    const int ch = scriptToInt(v.Height);
    const int ox = scriptToInt(x);
    const int oy = scriptToInt(y);
    const int ow = scriptToInt(w);
    const int oh = scriptToInt(h);
    // The far edges are added as doubles and then saturated: 2147483647 plus 10 stays at
    // 2147483647 where an int sum would overflow.
    return FastTestCollision(ox, oy, scriptToInt(double(ox) + ow), scriptToInt(double(oy) + oh), cx, cy,
                             scriptToInt(double(cx) + cw), scriptToInt(double(cy) + ch));
}

// Maps a point of an 800 by 600 layout onto screen 1. The x offset centres it: width 1280 adds
// 240, width 640 subtracts 80. For y, height 720 adds 60, while height 480 scales by 0.8, so 300
// becomes 240; at 600 y is unchanged.
void TranslateScreenCoords(double& x, double& y)
{
    const vScreen_t& v = vScreen[1];
    const double W = v.Width;
    const double H = v.Height;
    x += scriptToInt(W * 0.5 - 400);
    if (H > 600)
        y += scriptToInt(H * 0.5 - 300);
    if (H < 600)
        y *= H / 600;
}

} // namespace Render
