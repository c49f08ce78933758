#pragma once
// The OpenGL renderer's draw queues: every draw appends its triangles to a
// vertex list chosen by its draw context (program, uniform step, picture) and,
// for drawing whose order matters, by a depth key. Nothing here calls GL.

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/opengl/gl_geometry.h"

class GLProgramObject;
struct StdPicture;

struct VertexList
{
    std::vector<Vertex_t> vertices;
    //! drawn since the last clean-up
    bool active = false;
};

struct DrawContext_t
{
    GLProgramObject* program = nullptr;
    //! the program's recorded uniform step when the draw was queued
    int32_t step = 0;
    StdPicture* texture = nullptr;

    bool operator==(const DrawContext_t& o) const
    {
        return program == o.program && step == o.step && texture == o.texture;
    }
    bool operator!=(const DrawContext_t& o) const { return !(*this == o); }
    bool operator<(const DrawContext_t& o) const
    {
        if (program != o.program)
            return program < o.program;
        if (step != o.step)
            return step < o.step;
        return texture < o.texture;
    }
};

struct hash_DrawContext
{
    size_t operator()(const DrawContext_t& c) const
    {
        return (reinterpret_cast<uintptr_t>(c.texture) >> 1) ^ (static_cast<uintptr_t>(c.step) >> 2) ^
               reinterpret_cast<uintptr_t>(c.program);
    }
};

struct OrderedKey_t
{
    int32_t depth = 0;
    DrawContext_t context;

    bool operator<(const OrderedKey_t& o) const
    {
        if (depth != o.depth)
            return depth < o.depth;
        return context < o.context;
    }
};

class GLDrawQueues
{
public:
    using Unordered = std::unordered_map<DrawContext_t, VertexList, hash_DrawContext>;
    using Ordered = std::map<OrderedKey_t, VertexList>;

    //! The list of opaque drawing of a context (drawn first, in any order).
    VertexList& unordered(const DrawContext_t& context) { return m_unordered[context]; }

    /*!
     * The list of order-dependent drawing for a draw at `depth`.
     * Consecutive draws of one context share the first one's list (a picture
     * with a mask texture excepted). A `unify` context (its program reads the
     * frame) keeps the depth key of its first draw since the plane was set,
     * so all its draws on a plane form one batch at the place of the first.
     */
    VertexList& ordered(const DrawContext_t& context, int32_t depth, bool hasMask, bool unify);

    //! A new plane: the next draw starts a new list, unified depths are forgotten.
    void planeChanged();
    //! Empties every list (entries stay for reuse) and forgets the batching state.
    void clear();
    //! Removes the entries not drawn since the last clean-up, unmarks the others.
    void cleanup();

    Unordered& unorderedQueue() { return m_unordered; }
    Ordered& orderedQueue() { return m_ordered; }

private:
    Unordered m_unordered;
    Ordered m_ordered;
    DrawContext_t m_lastContext;
    bool m_hasLast = false;
    VertexList* m_lastList = nullptr;
    std::unordered_map<DrawContext_t, int32_t, hash_DrawContext> m_unifiedDepth;
};
