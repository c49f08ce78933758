/*
 * Serves equal chunks out of a single block of memory. Init obtains the block and calls Reset,
 * which links every slot into a free list; Allocate takes the head of that list and Free puts a
 * chunk back at the head. The node behind each chunk holds either the link to the next free node
 * or the address of a mark that means "handed out", and Free relies on it to check its argument.
 * Init has to come before the first Allocate, and a Reset takes back all chunks still in use.
 */
#include "Allocator/pool_allocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <SDL2/SDL_assert.h>
#include <SDL2/SDL_stdinc.h>

#include "CrashHandler/msgbox.h"
#include "Utils/fmt_format_ne.h"

// Marks the node of a chunk that is handed out, so that a second free of it is seen.
static char s_takenMark;

// A remainder is not used: 1000 bytes in chunks of 64 give 15 chunks with a stride of 80. A chunk
// size of 0 gives a count of 0 instead of a division by zero.
PoolAllocator::PoolAllocator(size_t totalSize, size_t chunkSize)
    : Allocator(totalSize), m_chunkSize(chunkSize), m_stride(chunkSize + sizeof(Node)),
      m_count(chunkSize ? totalSize / chunkSize : 0)
{
}

PoolAllocator::~PoolAllocator()
{
    SDL_free(m_start);
    m_start = nullptr;
}

// Nodes follow chunks of any size, so they may sit unaligned: always copied bytewise.
PoolAllocator::Node PoolAllocator::readNode(const Node* at) const
{
    Node n;
    std::memcpy(&n, reinterpret_cast<const void*>(at), sizeof(Node));
    return n;
}

void PoolAllocator::writeNode(Node* at, const Node& value) const
{
    std::memcpy(reinterpret_cast<void*>(at), &value, sizeof(Node));
}

// Plain arithmetic with no check, so the pointer must be the start of a slot.
PoolAllocator::Node* PoolAllocator::nodeOf(void* chunk) const
{
    return reinterpret_cast<Node*>(static_cast<char*>(chunk) + m_chunkSize);
}

// Never returns, so the code after each check can rely on the condition it tested. Without a
// message box installed it aborts silently.
void PoolAllocator::fatal(const char* text) const
{
    if (g_msgBox)
        g_msgBox->errorMsgBox("Fatal error", text);
    std::abort();
}

void PoolAllocator::Init()
{
    // Always enough for m_count strides, since the chunks together take no more than m_totalSize:
    // 15 * 16 + 1000 is 1240 bytes, of which the slots use 1200.
    m_start = static_cast<char*>(SDL_malloc(m_count * sizeof(Node) + m_totalSize));
    SDL_assert_release(m_start);
    Reset();
}

void PoolAllocator::Reset()
{
    // Saved before m_maximum is cleared, or the finished period's peak would be lost.
    m_prevMaximum = m_maximum;
    m_maximum = 0;
    m_allocCount = 0;
    m_freeCount = 0;
    m_freeHead = nullptr;
    m_poolStart = m_start;
    m_poolEnd = m_start ? m_start + m_count * m_stride : nullptr;

    if (!m_start)
        return;

    // Each slot goes in front of the one before, so the last slot becomes the head and is handed
    // out first.
    for (size_t i = 0; i < m_count; ++i)
    {
        char* chunk = m_start + i * m_stride;
        Node* node = nodeOf(chunk);
        writeNode(node, Node{chunk, m_freeHead});
        m_freeHead = node;
        ++m_freeCount;
        if (m_takenCount > 0)
            --m_takenCount;
    }

    m_takenCount = 0;
}

void* PoolAllocator::Allocate(size_t size, size_t alignment)
{
    (void)size;
    (void)alignment;

    // Catches an empty list as well as a head that points outside the slots, before the node is
    // read.
    uintptr_t head = reinterpret_cast<uintptr_t>(m_freeHead);
    if (!m_freeHead || head < reinterpret_cast<uintptr_t>(m_poolStart) ||
        head >= reinterpret_cast<uintptr_t>(m_poolEnd))
    {
        std::string text = fmt::sprintf_ne("The pool allocator is full:\n"
                                           "- Total capacity: %zu items\n"
                                           "- Current number of free list: %zu\n"
                                           "- Maximum number of taken items: %zu\n\n"
                                           "Game will be closed. Please check logs for details.",
                                           m_count, m_freeCount, m_takenMax);
        fatal(text.c_str());
    }

    Node* node = m_freeHead;
    Node n = readNode(node);
    m_freeHead = n.next;

    // No slot has this address, so it cannot be mistaken for a link. The chunk address in the node
    // stays, as Free compares it.
    n.next = reinterpret_cast<Node*>(&s_takenMark);
    writeNode(node, n);

    ++m_takenCount;
    if (m_takenCount > m_takenMax)
        m_takenMax = m_takenCount;
    if (m_freeCount > 0)
        --m_freeCount;
    ++m_allocCount;
    if (m_allocCount > m_maximum)
        m_maximum = m_allocCount;

    // The chunk's bytes are not cleared and may still hold data from its last use.
    return n.chunk;
}

void PoolAllocator::Free(void* ptr)
{
    if (!ptr)
        return;

    char* chunk = static_cast<char*>(ptr);

    // Only a slot start of this pool has a node to look at; anything else is not read.
    uintptr_t addr = reinterpret_cast<uintptr_t>(chunk);
    uintptr_t begin = reinterpret_cast<uintptr_t>(m_start);
    // With a stride of 80, offset 160 is a slot start and 164 is not.
    bool inPool =
        m_start && addr >= begin && addr < begin + m_count * m_stride && (addr - begin) % m_stride == 0;

    Node* node = inPool ? nodeOf(chunk) : nullptr;
    Node n = inPool ? readNode(node) : Node{nullptr, nullptr};

    // ptr is not null here, so the empty node used for a foreign pointer always fails this test,
    // as does a node whose address was overwritten.
    if (n.chunk != ptr)
    {
        std::string text =
            fmt::sprintf_ne("Attempt to free wrong memory block at the pool allocator:\n"
                            "- Desired address: 0x%08llX\n"
                            "- Reported in the node address: 0x%08llX\n\n"
                            "Game will be closed. Please check logs for details.",
                            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(ptr)),
                            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(n.chunk)));
        fatal(text.c_str());
    }

    // A chunk in the free list has a link or null here, never the mark.
    if (n.next != reinterpret_cast<Node*>(&s_takenMark))
    {
        std::string text = fmt::sprintf_ne("Attempt to free a memory block twice at the pool allocator:\n"
                                           "- Address: 0x%08llX\n\n"
                                           "Game will be closed. Please check logs for details.",
                                           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(ptr)));
        fatal(text.c_str());
    }

    if (m_allocCount > 0)
        --m_allocCount;

    // The freed chunk becomes the head, so the next Allocate returns it again.
    n.next = m_freeHead;
    writeNode(node, n);
    m_freeHead = node;
    ++m_freeCount;
    if (m_takenCount > 0)
        --m_takenCount;
}
