// The small hash table the spatial tables keep per reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace trees
{

// Raw 16-bit object index as stored in the cells.
using raw_ref_t = int16_t;

// A value per reference: an open table with linear probing whose slot is the
// reference itself (modulo its size), so that the consecutive indices of a
// kind sit in consecutive slots and a look-up is one or two probes. It grows
// by doubling and never allocates while its size stays below what it held.
template <class V> class ref_map_t
{
public:
    const V* find(raw_ref_t key) const
    {
        const size_t i = slotOf(key);
        return i == npos ? nullptr : &m_slots[i].value;
    }
    V* find(raw_ref_t key)
    {
        const size_t i = slotOf(key);
        return i == npos ? nullptr : &m_slots[i].value;
    }

    // Stores the value of key, replacing any earlier one.
    void set(raw_ref_t key, const V& v)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        size_t i = home(key);
        while (m_slots[i].used && m_slots[i].key != key)
            i = (i + 1) & m_mask;
        if (!m_slots[i].used)
        {
            m_slots[i].used = true;
            m_slots[i].key = key;
            ++m_count;
        }
        m_slots[i].value = v;
    }

    void erase(raw_ref_t key)
    {
        size_t i = slotOf(key);
        if (i == npos)
            return;
        // the entries after it in its run move back, so no look-up stops early
        size_t j = i;
        while (true)
        {
            m_slots[i].used = false;
            do
            {
                j = (j + 1) & m_mask;
                if (!m_slots[j].used)
                {
                    --m_count;
                    return;
                }
            } while (inRun(home(m_slots[j].key), i, j));
            m_slots[i] = m_slots[j];
            i = j;
        }
    }

    void clear()
    {
        if (m_count == 0)
            return;
        for (slot_t& sl : m_slots)
            sl.used = false;
        m_count = 0;
    }

    // Visits every entry: fn(key, value).
    template <class Fn> void forEach(Fn&& fn) const
    {
        for (const slot_t& sl : m_slots)
        {
            if (sl.used)
                fn(sl.key, sl.value);
        }
    }

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    void swap(ref_map_t& o) noexcept
    {
        m_slots.swap(o.m_slots);
        std::swap(m_count, o.m_count);
        std::swap(m_mask, o.m_mask);
    }

private:
    struct slot_t
    {
        V value{};
        raw_ref_t key = 0;
        bool used = false;
    };

    static constexpr size_t npos = ~size_t(0);

    size_t home(raw_ref_t key) const { return (size_t)(uint16_t)key & m_mask; }

    // Whether a slot whose entry belongs at h lies in the run from i (exclusive)
    // to j (inclusive), where it must stay.
    static bool inRun(size_t h, size_t i, size_t j) { return i <= j ? (i < h && h <= j) : (i < h || h <= j); }

    size_t slotOf(raw_ref_t key) const
    {
        if (m_count == 0)
            return npos;
        for (size_t i = home(key);; i = (i + 1) & m_mask)
        {
            if (!m_slots[i].used)
                return npos;
            if (m_slots[i].key == key)
                return i;
        }
    }

    void grow()
    {
        std::vector<slot_t> old;
        old.swap(m_slots);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        m_slots.assign(size, slot_t());
        m_mask = size - 1;
        m_count = 0;
        for (const slot_t& sl : old)
        {
            if (sl.used)
                set(sl.key, sl.value);
        }
    }

    std::vector<slot_t> m_slots;
    size_t m_count = 0;
    size_t m_mask = 0;
};

} // namespace trees
