#include "core/sdl/render_queue.h"

#include "Logger/logger.h"

XRenderOp& XRenderQueue::push(uint8_t plane)
{
    if (m_count >= c_maxOps)
    {
        // kept: a full queue hands out its last entry again; reported once a frame
        if (!m_overflown)
            pLogCritical("SDL Render queue got overflown (65535 entries)");
        m_overflown = true;
        XRenderOp& last = m_ops[m_count - 1];
        last = XRenderOp();
        return last;
    }

    if (m_ops.size() <= m_count)
    {
        m_ops.resize(m_count + 1);
        m_keys.resize(m_count + 1);
    }

    m_keys[m_count] = (uint32_t(plane) << 16) | m_count;
    XRenderOp& op = m_ops[m_count];
    op = XRenderOp();
    m_count++;
    return op;
}

void XRenderQueue::clear()
{
    // the storage stays for the next frame
    m_count = 0;
    m_overflown = false;
}
