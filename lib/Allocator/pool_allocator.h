#pragma once

#include <cstddef>

#include "Allocator/allocator.h"

/**
 * Equal fixed-size chunks with a free list. Each slot is the chunk followed by a
 * 16-byte node that records the chunk's address and the next free node. A full
 * pool, a pointer that is no chunk of the pool and a chunk freed twice show an
 * error box and abort the process.
 */
class PoolAllocator : public Allocator
{
public:
    PoolAllocator(size_t totalSize, size_t chunkSize);
    ~PoolAllocator() override;

    //! Every chunk has the fixed size: the arguments are not used.
    void* Allocate(size_t size = 0, size_t alignment = 0) override;
    void Free(void* ptr) override;
    void Init() override;
    void Reset() override;

    //! Most chunks in use at once since the last reset, and in the period before it.
    size_t maximum() const { return m_maximum; }
    size_t prevMaximum() const { return m_prevMaximum; }

    size_t count() const { return m_count; }
    //! Chunks free now: a caller that must not reach the fatal path asks first.
    size_t freeCount() const { return m_freeCount; }
    size_t allocCount() const { return m_allocCount; }

private:
    struct Node
    {
        void* chunk;
        Node* next;
    };
    static_assert(sizeof(Node) == 16, "the slot layout reserves 16 bytes per node");

    Node* nodeOf(void* chunk) const;
    Node readNode(const Node* at) const;
    void writeNode(Node* at, const Node& value) const;
    [[noreturn]] void fatal(const char* text) const;

    Node* m_freeHead = nullptr;
    char* m_poolStart = nullptr;
    char* m_poolEnd = nullptr;
    size_t m_freeCount = 0;
    size_t m_takenCount = 0;
    //! Most chunks handed out at once over the pool's life (never reset).
    size_t m_takenMax = 0;
    char* m_start = nullptr;
    size_t m_chunkSize;
    size_t m_stride;
    size_t m_count;
    size_t m_allocCount = 0;
    size_t m_maximum = 0;
    size_t m_prevMaximum = 0;
};
