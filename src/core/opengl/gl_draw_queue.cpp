/*
 * Chooses the vertex list for each order-dependent draw and controls how long lists live. ordered
 * batches through a remembered list pointer, which planeChanged drops; clear and cleanup end with
 * planeChanged for that reason.
 */
#include "core/opengl/gl_draw_queue.h"

VertexList& GLDrawQueues::ordered(const DrawContext_t& context, int32_t depth, bool hasMask, bool unify)
{
    if (m_hasLast && m_lastList && context == m_lastContext && !hasMask)
        return *m_lastList;

    if (unify)
    {
        // A new entry reads 0, which stands for not set yet. After a first draw at depth 5, one at
        // 9 also gets 5.
        int32_t& fixed = m_unifiedDepth[context];
        if (fixed == 0)
            fixed = depth;
        depth = fixed;
    }

    m_lastContext = context;
    m_hasLast = true;
    // Map entries keep their address when others are inserted, so the pointer holds until cleanup
    // erases the entry.
    m_lastList = &m_ordered[OrderedKey_t{depth, context}];
    return *m_lastList;
}

void GLDrawQueues::planeChanged()
{
    m_hasLast = false;
    m_lastList = nullptr;
    m_unifiedDepth.clear();
}

void GLDrawQueues::clear()
{
    for (auto& e : m_unordered)
        e.second.vertices.clear();
    for (auto& e : m_ordered)
        e.second.vertices.clear();
    planeChanged();
}

void GLDrawQueues::cleanup()
{
    for (auto it = m_unordered.begin(); it != m_unordered.end();)
    {
        if (!it->second.active)
            it = m_unordered.erase(it);
        else
        {
            it->second.active = false;
            ++it;
        }
    }
    for (auto it = m_ordered.begin(); it != m_ordered.end();)
    {
        if (!it->second.active)
            it = m_ordered.erase(it);
        else
        {
            it->second.active = false;
            ++it;
        }
    }
    // the remembered list may be gone
    planeChanged();
}
