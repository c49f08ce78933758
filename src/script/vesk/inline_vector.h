#pragma once
// A list of plain values that keeps its first N in place and moves to the
// heap only beyond them: a sprite's animation frames (a strip holds a few)
// then cost no allocation when thousands of sprites build them in one frame.

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T, size_t N> class InlineVector
{
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // (heap room already taken is kept for the next filling)
    void clear()
    {
        m_size = 0;
        m_heap.clear();
    }

    void reserve(size_t n)
    {
        if (n > N)
            m_heap.reserve(n);
    }

    void push_back(const T& v)
    {
        if (m_heap.empty() && m_size < N)
        {
            m_inline[m_size++] = v;
            return;
        }
        if (m_heap.empty())
            m_heap.assign(m_inline, m_inline + m_size);
        m_heap.push_back(v);
        m_size++;
    }

    T& operator[](size_t i) { return m_heap.empty() ? m_inline[i] : m_heap[i]; }
    const T& operator[](size_t i) const { return m_heap.empty() ? m_inline[i] : m_heap[i]; }

    T* begin() { return m_heap.empty() ? m_inline : m_heap.data(); }
    T* end() { return begin() + m_size; }
    const T* begin() const { return m_heap.empty() ? m_inline : m_heap.data(); }
    const T* end() const { return begin() + m_size; }

private:
    T m_inline[N] = {};
    size_t m_size = 0;
    std::vector<T> m_heap;
};
