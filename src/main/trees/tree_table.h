// One spatial table for one object kind: the grid plus, for every filed
// object, the rectangle it was filed under, so that it can be taken out again
// without knowing where it was.
#pragma once

#include <cstddef>
#include <vector>

#include "main/trees/tree_grid.h"
#include "main/trees/tree_query_cache.h"
#include "main/trees/tree_ref_map.h"

namespace trees
{

// Specialised per object kind (see trees/tree_kinds.h):
//   static const char* name();
//   static raw_ref_t raw(Ref);
//   static <box> box(Ref);        // X, Y, Width, Height as doubles
//   static <box> layer_box(Ref);  // kinds kept in layer tables: the box moved back by the layer offset
template <class Ref> struct tree_traits;

enum class FileRefusal
{
    NotFinite,
    OverBudget,
    TooLarge,
};

// Why the grid refused a rectangle.
inline FileRefusal gridRefusal(const rect_external& r)
{
    return fitsOneObject(r) ? FileRefusal::OverBudget : FileRefusal::TooLarge;
}

// Log lines for objects that are not filed as asked (rate-limited).
void logBoxClamped(const char* kind, int index);
void logBoxRefused(const char* kind, int index, FileRefusal why);

template <class Ref> class table_t
{
    using traits = tree_traits<Ref>;

public:
    table_t() = default;
    table_t(const table_t&) = delete;
    table_t& operator=(const table_t&) = delete;

    void insert(Ref obj) { fileBox(obj, traits::box(obj)); }

    // Files under a given rectangle (the grid part of insert; rects untouched).
    void insert(Ref obj, const rect_external& r) { m_grid.insert(traits::raw(obj), r); }

    // As insert, at the place the object had while its layer's offset was zero.
    void insert_layer(Ref obj) { fileBox(obj, traits::layer_box(obj)); }

    void erase(Ref obj)
    {
        const raw_ref_t raw = traits::raw(obj);
        const rect_external* r = m_rects.find(raw);
        if (!r)
            return;
        m_grid.erase(raw, *r);
        m_rects.erase(raw);
    }

    void erase(Ref obj, const rect_external& r) { m_grid.erase(traits::raw(obj), r); }

    void update(Ref obj)
    {
        const raw_ref_t raw = traits::raw(obj);
        const auto b = traits::box(obj);

        rect_external r;
        const BoxState st = makeRect(b.X, b.Y, b.Width, b.Height, r);
        const bool fileable = !(b.Width < 0 || b.Height < 0) && st != BoxState::NotFinite;

        rect_external* filed = m_rects.find(raw);
        if (filed)
        {
            // moving inside the same integer rectangle costs no grid work
            if (fileable && *filed == r)
                return;
            if (fileable && st == BoxState::Ok && m_grid.refile(raw, *filed, r))
            {
                *filed = r;
                return;
            }
            m_grid.erase(raw, *filed);
        }

        if (!fileable)
        {
            if (filed)
                m_rects.erase(raw);
            if (st == BoxState::NotFinite)
                logBoxRefused(traits::name(), raw, FileRefusal::NotFinite);
            return;
        }

        if (st == BoxState::Clamped)
            logBoxClamped(traits::name(), raw);

        if (!m_grid.insert(raw, r))
        {
            if (filed)
                m_rects.erase(raw);
            logBoxRefused(traits::name(), raw, gridRefusal(r));
            return;
        }

        if (filed)
            *filed = r;
        else
            m_rects.set(raw, r);
    }

    // insert, erase and update by the plain paths alone: the library's floor
    // and ceiling, the grid's plain walks and chains, no re-filing in place
    // (tests compare a table kept so with one kept by the paths above; a
    // table uses one kind or the other).
    void insertPlain(Ref obj) { fileBox<true>(obj, traits::box(obj)); }

    void erasePlain(Ref obj)
    {
        const raw_ref_t raw = traits::raw(obj);
        const rect_external* r = m_rects.find(raw);
        if (!r)
            return;
        m_grid.erasePlain(raw, *r);
        m_rects.erase(raw);
    }

    void updatePlain(Ref obj)
    {
        const raw_ref_t raw = traits::raw(obj);
        const auto b = traits::box(obj);

        rect_external r;
        const BoxState st = makeRectSlow(b.X, b.Y, b.Width, b.Height, r);
        const bool fileable = !(b.Width < 0 || b.Height < 0) && st != BoxState::NotFinite;

        rect_external* filed = m_rects.find(raw);
        if (filed)
        {
            if (fileable && *filed == r)
                return;
            m_grid.erasePlain(raw, *filed);
            m_rects.erase(raw);
        }
        if (!fileable)
        {
            if (st == BoxState::NotFinite)
                logBoxRefused(traits::name(), raw, FileRefusal::NotFinite);
            return;
        }
        if (st == BoxState::Clamped)
            logBoxClamped(traits::name(), raw);
        if (!m_grid.insertPlain(raw, r))
        {
            logBoxRefused(traits::name(), raw, gridRefusal(r));
            return;
        }
        m_rects.set(raw, r);
    }

    // Appends every filed object whose cells meet the rectangle's cells, once each.
    template <class Out> void query(std::vector<Out>& out, const rect_external& r) const
    {
        if (m_rects.empty())
            return;
        m_grid.query(out, r);
    }

    // The answer query must give, by the plain walk (tests compare the two).
    template <class Out> void queryPlain(std::vector<Out>& out, const rect_external& r) const
    {
        if (m_rects.empty())
            return;
        m_grid.queryPlain(out, r);
    }

    // As query, through a cache of recent answers of this table's grid.
    template <class Out> void query(std::vector<Out>& out, const rect_external& r, query_cache_t& cache) const
    {
        if (m_rects.empty())
            return;
        cache.query(m_grid, out, r);
    }

    // As query, through the asker's kept answer and then the shared cache.
    template <class Out>
    void query(size_t asker, std::vector<Out>& out, const rect_external& r, asker_cache_t& askers,
               query_cache_t& shared) const
    {
        if (m_rects.empty())
            return;
        askers.query(asker, m_grid, shared, out, r);
    }

    // The asker's kept answer for a rectangle over the cells k, when it stands
    // (see asker_cache_t::kept).
    const cached_answer_t* kept(size_t asker, const cell_range_t& k, const asker_cache_t& askers) const
    {
        if (m_rects.empty())
            return nullptr;
        return askers.kept(asker, m_grid, k);
    }

    void clear()
    {
        m_grid.clear();
        m_rects.clear();
    }

    // Takes every entry out of the grid by its stored rectangle and forgets the
    // rectangles, but keeps the screens for the next filling.
    void eraseAllKeepScreens()
    {
        m_rects.forEach([this](raw_ref_t key, const rect_external& r) { m_grid.erase(key, r); });
        m_rects.clear();
    }

    void swap(table_t& o) noexcept
    {
        m_grid.swap(o.m_grid);
        m_rects.swap(o.m_rects);
    }

    bool contains(Ref obj) const { return m_rects.find(traits::raw(obj)) != nullptr; }

    // The rectangle an object is filed under, or nullptr.
    const rect_external* filedRect(Ref obj) const { return m_rects.find(traits::raw(obj)); }

    size_t size() const { return m_rects.size(); }
    const tree_grid_t& grid() const { return m_grid; }

private:
    template <bool plain = false, class Box> void fileBox(Ref obj, const Box& b)
    {
        if (b.Width < 0 || b.Height < 0)
            return;

        const raw_ref_t raw = traits::raw(obj);
        rect_external r;
        const BoxState st =
            plain ? makeRectSlow(b.X, b.Y, b.Width, b.Height, r) : makeRect(b.X, b.Y, b.Width, b.Height, r);
        if (st == BoxState::NotFinite)
        {
            logBoxRefused(traits::name(), raw, FileRefusal::NotFinite);
            return;
        }
        if (st == BoxState::Clamped)
            logBoxClamped(traits::name(), raw);

        if (!(plain ? m_grid.insertPlain(raw, r) : m_grid.insert(raw, r)))
        {
            logBoxRefused(traits::name(), raw, gridRefusal(r));
            return;
        }
        m_rects.set(raw, r);
    }

    tree_grid_t m_grid;
    ref_map_t<rect_external> m_rects;
};

} // namespace trees
