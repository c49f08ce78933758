#pragma once
// The SDL renderer's deferred drawing: fixed-size operations sorted by plane.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/render_types.h"

struct StdPicture;

struct XRenderOp
{
    enum Kind : uint8_t
    {
        Picture = 0,
        Rect = 1,
        Circle = 2,
        CircleHole = 3,
    };
    enum Flags : uint8_t
    {
        FlipX = 1,
        FlipY = 2,
        Rotated = 4,
        SrcRect = 8,
        Filled = 16,
    };

    uint8_t kind = 0;
    uint8_t flags = 0;
    int16_t x = 0, y = 0, w = 0, h = 0;
    QzColor color;
    int16_t srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    //! 65536 units a full turn
    uint16_t angle = 0;
    StdPicture* picture = nullptr;
};

class XRenderQueue
{
public:
    static constexpr uint32_t c_maxOps = 65535;

    //! A fresh operation on `plane`; once full, the last one again (the caller overwrites it).
    XRenderOp& push(uint8_t plane);
    void clear();
    uint32_t size() const { return m_count; }
    //! True once a push found the queue full since the last clear.
    bool overflown() const { return m_overflown; }

    //! Operation indices in execution order: plane, then call order.
    template <class F> void forEachSorted(F&& f);

private:
    std::vector<XRenderOp> m_ops;
    std::vector<uint32_t> m_keys;
    uint32_t m_count = 0;
    bool m_overflown = false;
};

template <class F> void XRenderQueue::forEachSorted(F&& f)
{
    std::sort(m_keys.begin(), m_keys.begin() + m_count);
    for (uint32_t i = 0; i < m_count; i++)
        f(m_ops[m_keys[i] & 0xFFFF]);
}
