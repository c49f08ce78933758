#pragma once
// The script render queue: scripts queue pieces of pictures, texts and screen
// effects that live a number of frames and are drawn by priority at two
// points of every camera's drawing (after the scene, below 0; before the HUD,
// below 5). Pictures for scripts live in a store keyed by a script's number.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class PoolAllocator;
struct StdPicture;
class Renderer;

// One picture for scripts.
struct VeskImage
{
    static constexpr uint32_t c_defaultColourKey = 0xFF00DC;

    uint64_t UID = 0;
    int32_t Height = 0;
    int32_t Width = 0;
    // 0xRRGGBB
    uint32_t TransparentColour = c_defaultColourKey;
    bool ColourKeyed = false;
    std::unique_ptr<StdPicture> picture;

    VeskImage();
    // Prepares the picture at path for decoding on first use.
    explicit VeskImage(const std::string& path);
    VeskImage(VeskImage&& o) noexcept;
    VeskImage& operator=(VeskImage&& o) noexcept;
    ~VeskImage();

    bool ImageLoaded() const;
    void setTransparentColor(uint32_t colour);
    void Unload();
};

class RenderOp
{
public:
    RenderOp() = default;
    virtual ~RenderOp() = default;
    RenderOp(const RenderOp&) = delete;
    RenderOp& operator=(const RenderOp&) = delete;

    virtual void Draw(Renderer* renderer) = 0;

    int32_t FramesLeft = 1;
    int32_t Camera = 0;
    double Priority = 1.0;

    // Operations live in blocks of the render pool.
    static void* operator new(size_t size);
    static void operator delete(void* p);
};

class RenderBitmapOp : public RenderOp
{
public:
    void Draw(Renderer* renderer) override;

    double X = 0;
    double Y = 0;
    double SrcX = 0;
    double SrcY = 0;
    double SrcWidth = 0;
    double SrcHeight = 0;
    float Opacity = 1.0f;
    bool SceneCoords = false;
    VeskImage* Image = nullptr;
};

class RenderStringOp : public RenderOp
{
public:
    // Texts shorter than this share the pool; longer ones take a heap copy.
    static constexpr size_t c_pooledText = 96;

    RenderStringOp(const std::string& text, int font, float x, float y);
    ~RenderStringOp() override;
    void Draw(Renderer* renderer) override;

    char* Text = nullptr;
    uint64_t TextLength = 0;
    bool TextOnHeap = false;
    int32_t FontType = 0;
    float X = 0;
    float Y = 0;
    bool SceneCoords = false;
};

enum RENDER_EFFECT : int32_t
{
    RNDEFF_ScreenGlow = 0,
};

enum BLEND_TYPE : int32_t
{
    BLEND_Additive = 0,
};

// A full-screen effect; drawing it changes nothing on the screen.
class RenderEffectOp : public RenderOp
{
public:
    RenderEffectOp(RENDER_EFFECT effect, BLEND_TYPE blend, uint32_t colour, int32_t strength);
    void Draw(Renderer* renderer) override;

    RENDER_EFFECT Effect = RNDEFF_ScreenGlow;
    BLEND_TYPE Blend = BLEND_Additive;
    uint32_t Colour = 0;
    int32_t Strength = 0;
    int32_t Unused = 0;
};

class Renderer
{
public:
    // Script pictures a level may hold at once.
    static constexpr size_t c_maxImages = 1000;
    // Debug messages kept (the newest).
    static constexpr size_t c_maxDebugMessages = 256;
    // Texts with a heap copy in the queue at once.
    static constexpr size_t c_maxHeapTexts = 1000;

    static Renderer& Get();

    // The pool has room for an operation (and its text): false means the
    // operation is not made; a warning tells it once per frame.
    bool CanQueue(size_t blocks);
    // Makes and queues a text; false when the pool or the text budget is full.
    bool AddText(const std::string& text, int font, float x, float y, int frames = 1);
    // Queues an operation made from the pool; the queue owns it.
    void AddOp(RenderOp* op);

    void StartRenderLogic();
    void EndRenderLogic();
    void StartFrameRender();
    void StartCameraRender(int camera);
    void RenderBelowPriority(double p);
    void EndFrameRender();
    void DrawOp(RenderOp* op);
    void ClearQueue();

    void DebugPrint(const std::string& label, double value);
    void ClearAllDebugMessages() { m_debugMessages.clear(); }
    const std::vector<std::string>& DebugMessages() const { return m_debugMessages; }

    bool LoadBitmapResource(const std::string& path, int code,
                            uint32_t colour = VeskImage::c_defaultColourKey);
    VeskImage* GetImageForResourceCode(int code);
    bool DeleteImage(int code);
    void StoreImage(VeskImage&& image, int code);
    void ClearAllLoadedImages();

    int CurrentCamera() const { return m_curCamera; }
    const std::vector<RenderOp*>& Queue() const { return m_queue; }
    size_t QueueSize() const { return m_queue.size(); }
    size_t ImageCount() const { return m_images.size(); }
    size_t PoolMaximum() const;
    size_t PoolPrevMaximum() const;

    // A new level: the pool may warn in the next frame again.
    void ResetCapWarnings();

    // The text budget: a heap copy is taken or given back.
    bool takeHeapText();
    void giveHeapText();

private:
    Renderer() = default;

    void deleteOp(RenderOp* op);

    bool m_inFrameRender = false;
    int m_curCamera = 1;
    size_t m_sortedCount = 0;
    size_t m_drawnCount = 0;
    std::vector<RenderOp*> m_queue;
    // room of the priority sort, kept from frame to frame
    std::vector<RenderOp*> m_sortScratch;
    std::vector<std::string> m_debugMessages;
    std::unordered_map<int32_t, std::unique_ptr<VeskImage>> m_images;
    size_t m_heapTexts = 0;
    bool m_poolWarnedThisFrame = false;
};

namespace Render
{
// Whether a level box meets the view of the first camera.
bool IsOnScreen(double x, double y, double w, double h);
// A position on an 800 by 600 screen moved into the first camera's view.
void TranslateScreenCoords(double& x, double& y);
} // namespace Render
