/*
 * Files object references into the cells of a sparse plane, takes them out again, and makes the
 * clamped integer rectangles used for both. A change first looks for one existing screen that
 * holds the whole rectangle; otherwise the grid walks screen columns and rows, creating screens on
 * insert within a budget shared by all grids. Each screen gets a cell range with starting flags
 * and passes its cells to node chains, or to an index once a chain is long. An erase needs the
 * rectangle the reference was filed under, because only those cells are searched.
 */
#include "main/trees/tree_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trees
{

// Shared by all grids: insertOver raises it with each new screen and clear lowers it by the grid's
// own count, so it must stay the sum of their m_screens.
static int64_t s_screensAlive = 0;

// One counter serves all grids, so no two grid states get the same stamp. It is raised before use,
// so 0 is never a stamp.
uint64_t tree_grid_t::s_lastStamp = 0;

int64_t treeScreensAlive()
{
    return s_screensAlive;
}

int32_t clampCoordD(double v)
{
    // the comparisons come first: converting an out-of-range double is undefined
    if (!(v == v))
        return 0;
    if (v >= COORD_LIMIT)
        return COORD_LIMIT;
    if (v <= -COORD_LIMIT)
        return -COORD_LIMIT;
    // The cast truncates toward zero; makeRectSlow has already applied floor or ceil, so no
    // fraction is lost here.
    return (int32_t)v;
}

static bool s_inLimit(double v)
{
    // An edge exactly on the limit counts as inside. The strict test in edgesInside sends such a
    // box to makeRectSlow, which still reports Ok for it.
    return v >= -COORD_LIMIT && v <= COORD_LIMIT;
}

BoxState makeRectSlow(double x, double y, double w, double h, rect_external& out)
{
    // Only the inputs are tested. Two finite values can still add up to infinity; that edge is
    // then clamped and the box reported as Clamped.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
    {
        out = rect_external();
        return BoxState::NotFinite;
    }

    const double l = std::floor(x), r = std::ceil(x + w);
    const double t = std::floor(y), b = std::ceil(y + h);
    // a box wholly beyond the limit keeps one unit at the edge, so that it stays findable there
    out.left = std::min(clampCoordD(l), COORD_LIMIT - 1);
    // A box at x = 20,000,000 with w = 10 gets left 16,777,215 and right 16,777,216; at x =
    // -20,000,000 it gets -16,777,216 and -16,777,215.
    out.right = std::max(clampCoordD(r), -COORD_LIMIT + 1);
    out.top = std::min(clampCoordD(t), COORD_LIMIT - 1);
    out.bottom = std::max(clampCoordD(b), -COORD_LIMIT + 1);

    if (s_inLimit(l) && s_inLimit(r) && s_inLimit(t) && s_inLimit(b))
        return BoxState::Ok;
    return BoxState::Clamped;
}

bool grownRectPlain(double x, double y, double w, double h, int32_t m, bool widen, rect_external& out)
{
    if (makeRectSlow(x, y, w, h, out) == BoxState::NotFinite)
        return false;
    // Widening comes before the margin: edges 100 and 110 with m = 2 become 100 and 132, then 98
    // and 134. The other order would give a different width.
    if (widen && (int64_t)out.right - out.left <= 31)
        out.right = clampCoord((int64_t)out.left + 32);
    out.left = clampCoord((int64_t)out.left - m);
    out.right = clampCoord((int64_t)out.right + m);
    out.top = clampCoord((int64_t)out.top - m);
    out.bottom = clampCoord((int64_t)out.bottom + m);
    return true;
}

// ---- the walk's tables ----

namespace
{
// Precomputes what passing looks up for each node. With walk bits 1 and flags 6, slot 1 carries
// bit 0 and is dropped, so keep is 13 (slots 0, 2 and 3). place[13] is 0x03020101: slot 1 is
// written at position 1, slot 2 overwrites it there, slot 3 goes to 2, and the walk advances by 3.
constexpr walk_tables_t s_makeWalkTables()
{
    walk_tables_t t{};
    for (unsigned bits = 0; bits < 4; ++bits)
    {
        for (unsigned flags = 0; flags < 256; ++flags)
        {
            unsigned keep = 0;
            for (unsigned i = 0; i < 4; ++i)
            {
                if (((flags >> (2 * i)) & bits) == 0)
                    keep |= 1u << i;
            }
            t.keep[bits][flags] = (uint8_t)keep;
        }
    }
    // Unused slots have zero flag bits and would look kept, so passing masks them out: a count of
    // 3 gives 7.
    for (unsigned count = 0; count <= 4; ++count)
        t.inUse[count] = (uint8_t)((1u << count) - 1);
    for (unsigned keep = 0; keep < 16; ++keep)
    {
        uint32_t place = 0;
        unsigned kept = 0;
        for (unsigned i = 0; i < 4; ++i)
        {
            // slot i lands after the kept slots before it
            if (i > 0)
                place |= (uint32_t)kept << (8 * (i - 1));
            kept += (keep >> i) & 1;
        }
        t.place[keep] = place | ((uint32_t)kept << 24);
    }
    return t;
}
} // namespace

// The header's extern declaration gives this constant external linkage; a constexpr object is
// otherwise local to its file, and the inline walks elsewhere could not link to it.
constexpr walk_tables_t g_walkTables = s_makeWalkTables();

// ---- node_t ----

void node_t::put(AugBaseRef_t entry)
{
    const int slot = count;
    slots[slot] = entry.ref;
    // The slot's two bits are cleared before being set: bits 3 put into slot 1 of a node with
    // flags 2 give 14.
    flags = (uint8_t)((flags & ~(3 << (2 * slot))) | ((entry.bits & 3) << (2 * slot)));
    count++;
}

// Fills the gap from the end, so entry order changes. With bits 1, 2 and 3 in three slots the
// flags are 57; taking slot 0 leaves 11, which is bits 3 and 2. moveToBack in screen_t reproduces
// this take followed by a put in one step, so the two must change together.
void node_t::take(int i)
{
    const int last = count - 1;
    slots[i] = slots[last];
    const uint8_t lastBits = bitsOf(last);
    flags = (uint8_t)((flags & ~(3 << (2 * i))) | (lastBits << (2 * i)));
    flags = (uint8_t)(flags & ~(3 << (2 * last)));
    count--;
}

// Uses the first node with room, so gaps left by removals are refilled before the chain grows.
void node_t::insert(AugBaseRef_t entry)
{
    node_t* n = this;
    while (n->count >= 4)
    {
        if (!n->next)
            n->next = new node_t();
        n = n->next;
    }
    n->put(entry);
}

// Removes the first matching entry only and does nothing when there is none. A node that becomes
// empty stays linked until the screen is destroyed.
void node_t::erase(raw_ref_t ref)
{
    for (node_t* n = this; n; n = n->next)
    {
        for (int i = 0; i < n->count; ++i)
        {
            if (n->slots[i] == ref)
            {
                n->take(i);
                return;
            }
        }
    }
}

// ---- crowd_t ----

crowd_t::crowd_t(node_t& head)
{
    for (node_t* n = &head; n; n = n->next)
    {
        const size_t i = nodes.size();
        n->chain_index = (uint16_t)i;
        nodes.push_back(n);
        setOpen(i, n->count < 4);
        for (int k = 0; k < n->count; ++k)
        {
            note(n->slots[k], (uint16_t)i);
        }
    }
    // From here on insertCell and eraseCell go through the index. The mark is never taken back, so
    // the cell stays indexed for the life of its screen.
    head.crowded = 1;
}

void crowd_t::note(raw_ref_t ref, uint16_t node)
{
    // the first entry of a reference keeps its node; a second one makes removal walk the chain
    if (where.find(ref))
        duplicates = true;
    else
        where.set(ref, node);
}

void crowd_t::setOpen(size_t i, bool room)
{
    // Node 70 is bit 6 of open[1], and word 1 is bit 1 of summary[0].
    const size_t w = i / 64;
    if (w >= open.size())
    {
        open.resize(w + 1, 0);
        summary.resize(w / 64 + 1, 0);
    }
    const uint64_t bit = uint64_t(1) << (i % 64);
    if (room)
        open[w] |= bit;
    else
        open[w] &= ~bit;
    const uint64_t sbit = uint64_t(1) << (w % 64);
    // The summary bit has to follow the word exactly: insert counts trailing zeros of a word the
    // summary names, which is undefined for 0.
    if (open[w])
        summary[w / 64] |= sbit;
    else
        summary[w / 64] &= ~sbit;
}

void crowd_t::insert(AugBaseRef_t entry)
{
    // the first node with room, as the chain walk would find it
    size_t target = nodes.size();
    // With room in nodes 70 and 200, summary[0] has bits 1 and 3 set; the lowest leads to open[1],
    // whose lowest set bit is 6, giving node 70.
    for (size_t s = 0; s < summary.size(); ++s)
    {
        if (summary[s])
        {
            const size_t w = s * 64 + (size_t)__builtin_ctzll(summary[s]);
            target = w * 64 + (size_t)__builtin_ctzll(open[w]);
            break;
        }
    }
    // nodes.size() stands for "no room anywhere" and is also the index the new node gets.
    if (target == nodes.size())
    {
        node_t* n = new node_t();
        // The link is made before push_back, while nodes.back() is still the old tail.
        nodes.back()->next = n;
        n->chain_index = (uint16_t)target;
        nodes.push_back(n);
    }

    node_t* n = nodes[target];
    n->put(entry);
    // For a new node this also extends the bitmaps when its index starts a new word.
    setOpen(target, n->count < 4);
    note(entry.ref, (uint16_t)target);
}

void crowd_t::erase(node_t& head, raw_ref_t ref)
{
    node_t* n = nullptr;
    // The map remembers one node per reference, so it cannot tell which of two entries comes
    // first. Nothing clears duplicates, so the map is not used for removals again.
    if (duplicates)
    {
        // the first entry in chain order, as the plain walk takes it
        for (node_t* m = &head; m && !n; m = m->next)
        {
            for (int i = 0; i < m->count; ++i)
            {
                if (m->slots[i] == ref)
                {
                    n = m;
                    break;
                }
            }
        }
    }
    else
    {
        const uint16_t* at = where.find(ref);
        if (!at)
            return;
        // The node index is read before the map entry is erased, since the pointer refers into the
        // map.
        n = nodes[*at];
        where.erase(ref);
    }
    if (!n)
        return;

    for (int i = 0; i < n->count; ++i)
    {
        if (n->slots[i] == ref)
        {
            n->take(i);
            break;
        }
    }
    // A node that has just lost an entry has room, whatever its count was.
    setOpen(n->chain_index, true);
}

// ---- screen_t ----

screen_t::~screen_t()
{
    // free the overflow chains iteratively: a crowded cell may hold a long chain
    for (node_t& cell : cells)
    {
        node_t* n = cell.next;
        while (n)
        {
            // Deleting a node does not free the rest of its chain, so the successor is saved
            // first.
            node_t* next = n->next;
            n->next = nullptr;
            delete n;
            n = next;
        }
        cell.next = nullptr;
    }
}

void screen_t::insertCell(int cell, AugBaseRef_t entry)
{
    node_t& head = cells[cell];
    if (head.crowded)
    {
        m_crowds[cell]->insert(entry);
        return;
    }

    node_t* n = &head;
    int depth = 1;
    while (n->count >= 4)
    {
        // Eight full nodes hold 32 entries, so the 33rd entry builds the index, which then appends
        // a ninth node for it.
        if (depth >= CROWD_DEPTH)
        {
            auto crowd = std::make_unique<crowd_t>(head);
            crowd->insert(entry);
            m_crowds[cell] = std::move(crowd);
            return;
        }
        if (!n->next)
            n->next = new node_t();
        n = n->next;
        ++depth;
    }
    n->put(entry);
}

// A crowded cell must be changed through its index; a plain chain removal would leave the map and
// the room bits out of date.
void screen_t::eraseCell(int cell, raw_ref_t ref)
{
    node_t& head = cells[cell];
    if (head.crowded)
        m_crowds[cell]->erase(head, ref);
    else
        head.erase(ref);
}

// The flags mark neighbours inside the object's own rectangle. For 2 x 2 cells with starting flags
// 0, the first column gets 0 and 2, the second 1 and 3. A query covering all four reports the
// object only at the first cell, while one starting at the second column has walk bits 0 there and
// still finds it.
void screen_t::insert(raw_ref_t ref, const rect_internal& r)
{
    const uint8_t rowBit = r.flags & 2;
    uint8_t colBits = r.flags;
    for (int x = r.first_col; x < r.end_col; ++x)
    {
        uint8_t bits = colBits;
        for (int y = r.first_row; y < r.end_row; ++y)
        {
            insertCell(x * CELLS_PER_SCREEN + y, AugBaseRef_t{ref, bits});
            bits |= 2;
        }
        colBits = 1 | rowBit;
    }
}

void screen_t::erase(raw_ref_t ref, const rect_internal& r)
{
    for (int x = r.first_col; x < r.end_col; ++x)
    {
        for (int y = r.first_row; y < r.end_row; ++y)
            eraseCell(x * CELLS_PER_SCREEN + y, ref);
    }
}

void screen_t::insertPlain(raw_ref_t ref, const rect_internal& r)
{
    for (int x = r.first_col; x < r.end_col; ++x)
    {
        uint8_t bits = x == r.first_col ? r.flags : (uint8_t)(1 | (r.flags & 2));
        for (int y = r.first_row; y < r.end_row; ++y, bits |= 2)
            cells[x * CELLS_PER_SCREEN + y].insert(AugBaseRef_t{ref, bits});
    }
}

void screen_t::erasePlain(raw_ref_t ref, const rect_internal& r)
{
    for (int x = r.first_col; x < r.end_col; ++x)
    {
        for (int y = r.first_row; y < r.end_row; ++y)
            cells[x * CELLS_PER_SCREEN + y].erase(ref);
    }
}

void screen_t::refile(raw_ref_t ref, const rect_internal& from, const rect_internal& to)
{
    // Removal comes first: in a cell both rectangles share, inserting first would file the
    // reference twice, and a crowded cell would then mark duplicates for good.
    erase(ref, from);
    insert(ref, to);
}

void screen_t::refileCell(int cell, raw_ref_t ref, uint8_t bits)
{
    // When the cell does not hold the reference, the removal does nothing and the entry is simply
    // added.
    eraseCell(cell, ref);
    insertCell(cell, AugBaseRef_t{ref, bits});
}

// ---- tree_grid_t ----

tree_grid_t::~tree_grid_t()
{
    clear();
}

void tree_grid_t::clear()
{
    touch();
    // The grid's screens go back to the shared budget before its own count is zeroed.
    s_screensAlive -= m_screens;
    m_screens = 0;
    m_columns.clear();
    m_column_first_row.clear();
    m_first_column = 0;
}

int64_t tree_grid_t::newScreensFor(const Span& s) const
{
    int64_t needed = 0;
    const int32_t ncols = (int32_t)m_columns.size();
    for (int32_t j = s.a; j < s.c; ++j)
    {
        const int32_t idx = j - m_first_column;
        if (m_columns.empty() || idx < 0 || idx >= ncols || m_columns[idx].empty())
        {
            needed += s.e - s.d;
            continue;
        }

        const int64_t first = m_column_first_row[idx];
        const int64_t last = first + (int64_t)m_columns[idx].size();
        const int64_t lo = s.d < first ? s.d : first;
        const int64_t hi = s.e > last ? s.e : last;
        // A column stores its rows without gaps, so the rows between old and new count too. With
        // rows 0 and 1 present, a rectangle touching only row 5 needs 6 - 2 = 4 new screens.
        needed += (hi - lo) - (last - first);
    }
    return needed;
}

bool tree_grid_t::insert(raw_ref_t ref, const rect_external& r)
{
    touch();
    // a box inside one existing screen needs no new screen and fits any budget
    rect_internal one;
    if (screen_t* sc = soleScreen(r, one))
    {
        sc->insert(ref, one);
        return true;
    }
    return insertOver(ref, r, false);
}

bool tree_grid_t::insertPlain(raw_ref_t ref, const rect_external& r)
{
    touch();
    return insertOver(ref, r, true);
}

bool tree_grid_t::insertOver(raw_ref_t ref, const rect_external& r, bool plain)
{
    const Span s = span(r);
    if (s.a >= s.c || s.d >= s.e)
    {
        // touches no screen at all (a zero-size box on a screen edge)
        return true;
    }

    // Both tests run before anything is created, so a refusal leaves the screens as they were. The
    // size test comes first and keeps the loop in newScreensFor to at most 128 columns.
    if (!fitsOneObject(r) || s_screensAlive + newScreensFor(s) > SCREEN_BUDGET)
        return false;

    if (m_columns.empty())
    {
        m_columns.emplace_back();
        m_column_first_row.push_back(0);
        m_first_column = s.a;
    }

    if (s.a < m_first_column)
    {
        // Both vectors grow at the front by the same amount to stay parallel: when the first
        // column goes from 3 to 1, the old index 0 becomes 2. The screens themselves do not move
        // in memory.
        const size_t add = (size_t)(m_first_column - s.a);
        std::vector<column_t> grown(add);
        grown.reserve(add + m_columns.size());
        for (column_t& c : m_columns)
            grown.push_back(std::move(c));
        m_columns.swap(grown);
        m_column_first_row.insert(m_column_first_row.begin(), add, 0);
        m_first_column = s.a;
    }

    // Columns added here are empty and cost no budget; a screen is created only where the loop
    // below needs one.
    while (m_first_column + (int32_t)m_columns.size() < s.c)
    {
        m_columns.emplace_back();
        m_column_first_row.push_back(0);
    }

    // Flags carry over from screen to screen as they do between cells: the first screen starts
    // with 0, lower ones in its column with 2, and later columns start with 1 and go on with 3.
    uint8_t flags = 0;
    for (int32_t j = s.a; j < s.c; ++j)
    {
        const size_t idx = (size_t)(j - m_first_column);
        column_t& col = m_columns[idx];
        int32_t& firstRow = m_column_first_row[idx];

        int16_t colFirst, colEnd;
        cellCols(r, s, j, colFirst, colEnd);

        if (col.empty())
        {
            col.emplace_back(new screen_t());
            // An empty column starts at the rectangle's first row, so it gets no filler screens
            // above it.
            firstRow = s.d;
            ++m_screens;
            ++s_screensAlive;
        }

        if (s.d < firstRow)
        {
            const size_t add = (size_t)(firstRow - s.d);
            column_t grown;
            grown.reserve(add + col.size());
            for (size_t i = 0; i < add; ++i)
                grown.emplace_back(new screen_t());
            for (auto& sc : col)
                grown.push_back(std::move(sc));
            col.swap(grown);
            m_screens += (int64_t)add;
            s_screensAlive += (int64_t)add;
            firstRow = s.d;
        }

        while (firstRow + (int32_t)col.size() < s.e)
        {
            col.emplace_back(new screen_t());
            ++m_screens;
            ++s_screensAlive;
        }

        for (int32_t k = s.d; k < s.e; ++k)
        {
            rect_internal in;
            in.first_col = colFirst;
            in.end_col = colEnd;
            cellRows(r, s, k, in.first_row, in.end_row);
            in.flags = flags;
            screen_t& sc = *col[(size_t)(k - firstRow)];
            if (plain)
                sc.insertPlain(ref, in);
            else
                sc.insert(ref, in);
            flags |= 2;
        }

        flags = 1;
    }

    return true;
}

ptrdiff_t tree_grid_t::querySmallOverScreens(raw_ref_t* buf, const cell_range_t& k) const
{
    constexpr int screenCells = 5;
    constexpr int32_t inScreen = CELLS_PER_SCREEN - 1;
    raw_ref_t* w = buf;
    // The arithmetic shift rounds down, so cell column -1 belongs to screen column -1, not 0.
    const int32_t sx0 = k.c0 >> screenCells, sx1 = k.c1 >> screenCells;
    const int32_t sy0 = k.r0 >> screenCells, sy1 = k.r1 >> screenCells;
    for (int32_t sx = sx0; sx <= sx1; ++sx)
    {
        // the part of the rectangle in this screen column
        const int32_t x0 = sx == sx0 ? k.c0 : sx * CELLS_PER_SCREEN;
        // Cell columns 30 to 33 split into 30 to 31 in screen 0 and 32 to 33 in screen 1.
        const int32_t x1 = sx == sx1 ? k.c1 : sx * CELLS_PER_SCREEN + inScreen;
        for (int32_t sy = sy0; sy <= sy1; ++sy)
        {
            const screen_t* sc = screenAt(sx, sy);
            // A missing screen hides no neighbour: insertOver creates each screen its rectangle
            // reaches, so an entry flagged for a cell to the left or above has that cell in an
            // existing screen.
            if (!sc)
                continue;
            const int32_t y0 = sy == sy0 ? k.r0 : sy * CELLS_PER_SCREEN;
            const int32_t y1 = sy == sy1 ? k.r1 : sy * CELLS_PER_SCREEN + inScreen;
            const int rows = y1 - y0 + 1;
            const unsigned rowBits = y0 > k.r0 ? 2u : 0u;
            const node_t* col = sc->cells + (x0 & inScreen) * CELLS_PER_SCREEN + (y0 & inScreen);
            for (int32_t x = x0; x <= x1; ++x, col += CELLS_PER_SCREEN)
            {
                // a cell meets a neighbour on the left or above inside the rectangle
                unsigned bits = (x > k.c0 ? 1u : 0u) | rowBits;
                for (const node_t *c = col, *end = col + rows; c != end; ++c)
                {
                    // The caller's buffer has four slots per cell, so an overflow chain might not
                    // fit and the general query has to answer.
                    if (c->next)
                        return -1;
                    w = screen_t::passing(*c, bits, w);
                    bits |= 2u;
                }
            }
        }
    }
    return w - buf;
}

bool tree_grid_t::refileMoved(raw_ref_t ref, const rect_external& from, const rect_external& to)
{
    touch();
    rect_internal a, b;
    int32_t ax, ay, bx, by;
    // On false nothing has been moved, though the stamp is already new; the caller then has to
    // erase and insert by itself.
    if (!inOneScreen(to, bx, by, b) || !inOneScreen(from, ax, ay, a) || ax != bx || ay != by)
        return false;
    screen_t* sc = screenAt(bx, by);
    if (!sc)
        return false;
    sc->refile(ref, a, b);
    return true;
}

void tree_grid_t::erase(raw_ref_t ref, const rect_external& r)
{
    touch();
    if (m_columns.empty())
        return;
    rect_internal one;
    if (screen_t* sc = soleScreen(r, one))
    {
        sc->erase(ref, one);
        return;
    }
    eraseOver(ref, r, false);
}

void tree_grid_t::erasePlain(raw_ref_t ref, const rect_external& r)
{
    touch();
    if (!m_columns.empty())
        eraseOver(ref, r, true);
}

// Uses the same span and cell arithmetic as insertOver, so it visits the cells the reference was
// filed in, cut down to the screens that exist. Emptied screens are kept and still count against
// the budget until clear.
void tree_grid_t::eraseOver(raw_ref_t ref, const rect_external& r, bool plain)
{
    const Span s = span(r);
    const int32_t ncols = (int32_t)m_columns.size();
    const int32_t from = s.a > m_first_column ? s.a : m_first_column;
    const int32_t to = s.c < m_first_column + ncols ? s.c : m_first_column + ncols;

    for (int32_t j = from; j < to; ++j)
    {
        column_t& col = m_columns[(size_t)(j - m_first_column)];
        if (col.empty())
            continue;

        int16_t colFirst, colEnd;
        cellCols(r, s, j, colFirst, colEnd);

        const int32_t firstRow = m_column_first_row[(size_t)(j - m_first_column)];
        const int32_t rowFrom = s.d > firstRow ? s.d : firstRow;
        const int32_t rowTo = s.e < firstRow + (int32_t)col.size() ? s.e : firstRow + (int32_t)col.size();

        for (int32_t k = rowFrom; k < rowTo; ++k)
        {
            rect_internal in;
            in.first_col = colFirst;
            in.end_col = colEnd;
            cellRows(r, s, k, in.first_row, in.end_row);
            screen_t& sc = *col[(size_t)(k - firstRow)];
            if (plain)
                sc.erasePlain(ref, in);
            else
                sc.erase(ref, in);
        }
    }
}

} // namespace trees
