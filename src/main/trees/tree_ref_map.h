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
//
// Entries are kept in Robin Hood order (along a run no entry lies further
// from its home slot than the one after it, bar the run's start): a look-up
// stops at the first entry closer to its home than the key would be, and a
// removal moves back only the entries after it that are away from home. So
// taking one reference out of a long run of consecutive ones (a pile of
// objects in one cell) costs no more than anywhere else.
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
        const size_t at = slotOf(key);
        if (at != npos)
        {
            m_slots[at].value = v;
            return;
        }
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        place(key, v);
    }

    void erase(raw_ref_t key)
    {
        size_t i = slotOf(key);
        if (i == npos)
            return;
        // the entries after it that are away from home move back one slot
        while (true)
        {
            const size_t j = (i + 1) & m_mask;
            if (!m_slots[j].used || distance(j) == 0)
                break;
            m_slots[i] = m_slots[j];
            i = j;
        }
        m_slots[i].used = false;
        --m_count;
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

    // How far the entry in slot i lies from its home slot.
    size_t distance(size_t i) const { return (i - home(m_slots[i].key)) & m_mask; }

    size_t slotOf(raw_ref_t key) const
    {
        if (m_count == 0)
            return npos;
        size_t i = home(key);
        for (size_t d = 0;; ++d, i = (i + 1) & m_mask)
        {
            if (!m_slots[i].used)
                return npos;
            if (m_slots[i].key == key)
                return i;
            // an entry closer to its home than the key would be: the key is not here
            if (distance(i) < d)
                return npos;
        }
    }

    // Files a key that is not present, in a table with room.
    void place(raw_ref_t key, const V& v)
    {
        slot_t carried;
        carried.value = v;
        carried.key = key;
        carried.used = true;
        size_t i = home(key);
        for (size_t d = 0;; ++d, i = (i + 1) & m_mask)
        {
            slot_t& sl = m_slots[i];
            if (!sl.used)
            {
                sl = carried;
                ++m_count;
                return;
            }
            // the entry closer to its home gives way and goes on from here
            const size_t sd = distance(i);
            if (sd < d)
            {
                std::swap(sl, carried);
                d = sd;
            }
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
                place(sl.key, sl.value);
        }
    }

    std::vector<slot_t> m_slots;
    size_t m_count = 0;
    size_t m_mask = 0;
};

} // namespace trees
