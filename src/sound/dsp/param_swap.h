/*
 * Hands a block of parameters from the main thread to the audio thread
 * without a lock: three copies, the writer fills a spare one and swaps it in
 * with one atomic exchange, the reader swaps in the newest when there is one.
 * Neither side ever waits or allocates.
 */
#pragma once
#ifndef SOUND_DSP_PARAM_SWAP_H
#define SOUND_DSP_PARAM_SWAP_H

#include <atomic>

template <class T> class ParamSwap
{
public:
    explicit ParamSwap(const T& initial = T())
    {
        for (auto& s : m_slots)
            s = initial;
    }

    // Writer (one thread): publishes a new block.
    void publish(const T& value)
    {
        m_slots[m_back] = value;
        m_back = m_middle.exchange(m_back | c_fresh, std::memory_order_acq_rel) & c_index;
    }

    // Reader (one thread): the newest block published so far.
    const T& current()
    {
        if (m_middle.load(std::memory_order_relaxed) & c_fresh)
            m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & c_index;
        return m_slots[m_front];
    }

    // Reader: whether a block newer than the one current() gave is waiting.
    bool hasFresh() const { return (m_middle.load(std::memory_order_relaxed) & c_fresh) != 0; }

private:
    static constexpr int c_fresh = 4;
    static constexpr int c_index = 3;
    T m_slots[3];
    int m_back = 0;
    std::atomic<int> m_middle{1};
    int m_front = 2;
};

#endif // SOUND_DSP_PARAM_SWAP_H
