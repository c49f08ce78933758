#pragma once

#include <cstddef>

//! A memory allocator of fixed capacity.
class Allocator
{
public:
    explicit Allocator(size_t totalSize) : m_totalSize(totalSize) {}
    virtual ~Allocator() = default;

    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment = 0) = 0;
    virtual void Free(void* ptr) = 0;
    virtual void Init() = 0;
    virtual void Reset() = 0;

protected:
    //! Total bytes of user memory.
    size_t m_totalSize;
};
