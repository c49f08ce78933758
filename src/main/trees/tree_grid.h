// The sparse two-level grid behind every spatial table: the plane is cut into
// screens of 2048 x 2048 units, each screen into 32 x 32 cells of 64 x 64 units,
// and each cell lists the objects that touch it. Two flag bits per entry let a
// query report every object exactly once without a set or a sort.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "main/trees/tree_ref_map.h"

namespace trees
{

constexpr int32_t SCREEN_SIZE = 2048;
constexpr int32_t CELL_SIZE = 64;
constexpr int32_t CELLS_PER_SCREEN = SCREEN_SIZE / CELL_SIZE; // 32

// Filed and queried rectangles are clamped to this distance from the origin,
// which is far beyond any level or world map; it keeps every grid computation
// inside 32-bit integers.
constexpr int32_t COORD_LIMIT = 1 << 24;

// All tables together never hold more screens than this (a screen is 1024
// cells, 24 KB; 4096 screens cover 64 x 64 screens of 2048 units, far more
// than a level fills); a crafted file cannot make the grid allocate without
// bound.
constexpr int64_t SCREEN_BUDGET = 1 << 12;

// One object covers at most this many cells (a square of 16,384 units,
// larger than any level section) and reaches over at most this many screens
// (a strip 262,144 units long): a bigger box is refused, so that a crafted
// file cannot make the grid store millions of entries for one object.
constexpr int64_t MAX_OBJECT_CELLS = 1 << 16;
constexpr int64_t MAX_OBJECT_SCREENS = 128;

// Integer rectangle of a box; right and bottom are exclusive in cell terms.
struct rect_external
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    bool operator==(const rect_external& o) const
    {
        return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
    }
    bool operator!=(const rect_external& o) const { return !(*this == o); }
};

// How a box became a rectangle.
enum class BoxState
{
    Ok,
    Clamped,   // some edge lay beyond COORD_LIMIT and was pulled back
    NotFinite, // NaN or infinity: the rectangle is empty
};

// Clamps an integer coordinate to COORD_LIMIT (used after rectangle arithmetic).
inline int32_t clampCoord(int64_t v)
{
    if (v > COORD_LIMIT)
        return COORD_LIMIT;
    if (v < -COORD_LIMIT)
        return -COORD_LIMIT;
    return (int32_t)v;
}

// Converts a double to a clamped integer coordinate; NaN gives 0.
int32_t clampCoordD(double v);

// makeRect for boxes with an edge beyond COORD_LIMIT or not finite.
BoxState makeRectSlow(double x, double y, double w, double h, rect_external& out);

// For a box whose edges x, x + w, y and y + h all lie closer to the origin
// than lim (every box of a level), the integer rectangle by truncation
// instead of the library's rounding calls; false, out untouched, otherwise
// (NaN included). The two corners are worked on as pairs where the processor
// has two-lane doubles.
inline bool edgesInside(double x, double y, double w, double h, double lim, rect_external& out)
{
#if defined(__SSE2__)
    const __m128d lt = _mm_set_pd(y, x);
    const __m128d rb = _mm_add_pd(lt, _mm_set_pd(h, w));
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffll));
    const __m128d limit = _mm_set1_pd(lim);
    const __m128d inside = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(lt, magnitude), limit),
                                      _mm_cmplt_pd(_mm_and_pd(rb, magnitude), limit));
    if (_mm_movemask_pd(inside) != 3)
        return false;
    const __m128i tl = _mm_cvttpd_epi32(lt);
    const __m128i tr = _mm_cvttpd_epi32(rb);
    // all ones where the floor is one below the truncation, or the ceiling one above
    const __m128i below = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(tl), lt));
    const __m128i above = _mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(tr), rb));
    const __m128i leftTop = _mm_add_epi32(tl, _mm_shuffle_epi32(below, _MM_SHUFFLE(3, 3, 2, 0)));
    const __m128i rightBottom = _mm_sub_epi32(tr, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0)));
    // left, right, top, bottom
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out), _mm_unpacklo_epi32(leftTop, rightBottom));
    return true;
#else
    const double r = x + w, b = y + h;
    if (!((std::fabs(x) < lim) & (std::fabs(r) < lim) & (std::fabs(y) < lim) & (std::fabs(b) < lim)))
        return false;
    const int32_t l = (int32_t)x, rt = (int32_t)r, t = (int32_t)y, bt = (int32_t)b;
    out.left = l - ((double)l > x);
    out.right = rt + ((double)rt < r);
    out.top = t - ((double)t > y);
    out.bottom = bt + ((double)bt < b);
    return true;
#endif
}

// left = floor(x), right = ceil(x + w), top = floor(y), bottom = ceil(y + h),
// each clamped to COORD_LIMIT.
[[gnu::always_inline]] inline BoxState makeRect(double x, double y, double w, double h, rect_external& out)
{
    // every box of a level lies well inside the limits
    if (edgesInside(x, y, w, h, COORD_LIMIT, out))
        return BoxState::Ok;
    return makeRectSlow(x, y, w, h, out);
}

// Level query boxes this far inside the limits (every box of a level) can
// have their rectangles widened and grown by a margin without reaching the
// limits, so that no clamping is needed.
constexpr double INNER_LIMIT = COORD_LIMIT - 128;

// grownRect by makeRectSlow and clamped arithmetic, for any box.
bool grownRectPlain(double x, double y, double w, double h, int32_t m, bool widen, rect_external& out);

// The rectangle of a box, first made at least 32 wide when widen is set (from
// its left edge), then grown by m (0..32) on every side, clamped to
// COORD_LIMIT; false when the box is not finite.
[[gnu::always_inline]] inline bool grownRect(double x, double y, double w, double h, int32_t m, bool widen,
                                             rect_external& out)
{
    if (edgesInside(x, y, w, h, INNER_LIMIT, out))
    {
        if (widen && out.right - out.left <= 31)
            out.right = out.left + 32;
        out.left -= m;
        out.right += m;
        out.top -= m;
        out.bottom += m;
        return true;
    }
    return grownRectPlain(x, y, w, h, m, widen, out);
}

// The global cell columns c0..c1 and rows r0..r1 (ends included) a rectangle covers.
struct cell_range_t
{
    int32_t c0, c1, r0, r1;

    bool operator==(const cell_range_t& o) const
    {
        return ((c0 ^ o.c0) | (c1 ^ o.c1) | (r0 ^ o.r0) | (r1 ^ o.r1)) == 0;
    }
    bool operator!=(const cell_range_t& o) const { return !(*this == o); }
};

inline cell_range_t cellRangeOf(const rect_external& r)
{
    constexpr int cellShift = 6;
    static_assert(CELL_SIZE == 1 << cellShift, "the grid's cell size");
    return cell_range_t{r.left >> cellShift, (r.right - 1) >> cellShift, r.top >> cellShift,
                        (r.bottom - 1) >> cellShift};
}

// The cells of grownRect(x, y, w, h, m, widen, r), cellRangeOf(r), taken
// from the box's edges directly where the box lies inside INNER_LIMIT: false
// when the box is not finite.
[[gnu::always_inline]] inline bool grownCells(double x, double y, double w, double h, int32_t m, bool widen,
                                              cell_range_t& out)
{
#if defined(__SSE2__)
    const __m128d lt = _mm_set_pd(y, x);
    const __m128d rb = _mm_add_pd(lt, _mm_set_pd(h, w));
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffll));
    const __m128d limit = _mm_set1_pd(INNER_LIMIT);
    const __m128d inside = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(lt, magnitude), limit),
                                      _mm_cmplt_pd(_mm_and_pd(rb, magnitude), limit));
    if (_mm_movemask_pd(inside) == 3)
    {
        const __m128i tl = _mm_cvttpd_epi32(lt);
        const __m128i tr = _mm_cvttpd_epi32(rb);
        // all ones where the floor is one below the truncation, or the ceiling one above
        const __m128i below = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(tl), lt));
        const __m128i above = _mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(tr), rb));
        // (left, top) and (right, bottom) in the low lanes
        const __m128i leftTop = _mm_add_epi32(tl, _mm_shuffle_epi32(below, _MM_SHUFFLE(3, 3, 2, 0)));
        __m128i rightBottom = _mm_sub_epi32(tr, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0)));
        if (widen)
        {
            // right becomes left + 32 where right - left <= 31 (the bottom lane never does: h >= 0)
            const __m128i least = _mm_add_epi32(leftTop, _mm_set_epi32(0, 0, 0, 32));
            const __m128i shorter = _mm_cmpgt_epi32(least, rightBottom);
            rightBottom = _mm_or_si128(_mm_and_si128(shorter, least), _mm_andnot_si128(shorter, rightBottom));
        }
        const __m128i first = _mm_srai_epi32(_mm_sub_epi32(leftTop, _mm_set1_epi32(m)), 6);
        const __m128i last = _mm_srai_epi32(_mm_add_epi32(rightBottom, _mm_set1_epi32(m - 1)), 6);
        out.c0 = _mm_cvtsi128_si32(first);
        out.r0 = _mm_cvtsi128_si32(_mm_shuffle_epi32(first, _MM_SHUFFLE(1, 1, 1, 1)));
        out.c1 = _mm_cvtsi128_si32(last);
        out.r1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(last, _MM_SHUFFLE(1, 1, 1, 1)));
        return true;
    }
#endif
    rect_external r;
    if (!grownRect(x, y, w, h, m, widen, r))
        return false;
    out = cellRangeOf(r);
    return true;
}

// A cell range inside one screen.
struct rect_internal
{
    int16_t first_row = 0;
    int16_t first_col = 0;
    int16_t end_row = 0;
    int16_t end_col = 0;
    uint8_t flags = 0;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "a node's slots are read as one word, slot 0 lowest");
// The four slots of a node read as one word: one in each 16-bit lane, and the
// top bit of the lanes of the slots in use, by count.
constexpr uint64_t SLOT_LANES = 0x0001000100010001ull;
constexpr uint64_t SLOT_LANES_IN_USE[5] = {0, 0x8000ull, 0x80008000ull, 0x800080008000ull,
                                           0x8000800080008000ull};

// Entries one node holds.
constexpr size_t NODE_SLOTS = 4;

// A cell entry: the reference and two flag bits.
// Bit 0: the object also occupies the cell to the left; bit 1: the cell above.
struct AugBaseRef_t
{
    raw_ref_t ref = 0;
    uint8_t bits = 0;
};

struct node_t
{
    node_t* next = nullptr; // overflow chain, owned by the screen
    raw_ref_t slots[4] = {0, 0, 0, 0};
    uint8_t count = 0;
    uint8_t flags = 0; // bits of slot i at 2i and 2i + 1
    // a cell's own node: the cell has a crowd index (see crowd_t)
    uint8_t crowded = 0;
    // position in the chain, kept while the cell has a crowd index
    uint16_t chain_index = 0;

    uint8_t bitsOf(int slot) const { return (flags >> (2 * slot)) & 3; }

    // Puts the entry into slot `count` of this node (which must have room).
    void put(AugBaseRef_t entry);
    // Takes slot i out: the node's last used slot moves into it with its bits.
    void take(int slot);

    void insert(AugBaseRef_t entry);
    void erase(raw_ref_t ref);

    // Visits every entry in chain order: fn(raw_ref_t, uint8_t bits).
    template <class Fn> void forEach(Fn&& fn) const
    {
        for (const node_t* n = this; n; n = n->next)
        {
            for (int i = 0; i < n->count; ++i)
                fn(n->slots[i], n->bitsOf(i));
        }
    }
};

// A cell whose chain grew long (objects piled in one place) gets this index,
// so that filing and removing there cost the same as anywhere else while the
// entries keep exactly the places the plain chain walk gives them: the first
// node with room takes a new entry, and an entry leaves from the node that
// holds it.
struct crowd_t
{
    // chain nodes in order; nodes[i]->chain_index == i
    std::vector<node_t*> nodes;
    // bit i: nodes[i] has room; summary bit w: open[w] is not 0
    std::vector<uint64_t> open;
    std::vector<uint64_t> summary;
    // the node of each reference's entry
    ref_map_t<uint16_t> where;
    // a reference was filed twice here: removal walks the chain instead
    bool duplicates = false;

    explicit crowd_t(node_t& head);
    void insert(AugBaseRef_t entry);
    void erase(node_t& head, raw_ref_t ref);

private:
    void setOpen(size_t i, bool room);
    void note(raw_ref_t ref, uint16_t node);
};

// Chains of this many full nodes make a cell crowded.
constexpr int CROWD_DEPTH = 8;

// What a cell's own node passes to a walk, by table: keep[bits][flags] has
// bit i set when slot i's flag bits do not meet the walk's bits; inUse[count]
// has the bits of the slots in use; place[keep] gives where slots 1, 2 and 3
// land among the kept ones (bytes 0-2) and how many are kept (byte 3).
struct walk_tables_t
{
    uint8_t keep[4][256];
    uint8_t inUse[5];
    uint32_t place[16];
};
extern const walk_tables_t g_walkTables;

// Collects a walk's entries on the stack, so that each node's entries are
// written without a branch per entry, and appends them to the caller's list
// in batches.
template <class Out> class walk_sink_t
{
public:
    static constexpr size_t SIZE = 256;
    // a walk reserves the own nodes of a screen column and one overflow node
    static_assert(SIZE >= NODE_SLOTS * (CELLS_PER_SCREEN + 1), "a batch holds a column's walk");

    explicit walk_sink_t(std::vector<Out>& out) : m_out(out) {}
    walk_sink_t(const walk_sink_t&) = delete;
    walk_sink_t& operator=(const walk_sink_t&) = delete;

    raw_ref_t* start() { return m_buf; }

    // Room for n more entries from w on (n <= SIZE); a full batch goes to the list first.
    raw_ref_t* room(raw_ref_t* w, size_t n)
    {
        if ((size_t)(m_buf + SIZE - w) >= n)
            return w;
        flush(w);
        return m_buf;
    }

    // Appends the batch up to w to the list (a few entries: one by one is
    // cheaper than a range insert's general path).
    void flush(const raw_ref_t* w)
    {
        for (const raw_ref_t* p = m_buf; p != w; ++p)
            m_out.push_back(Out(*p));
    }

private:
    std::vector<Out>& m_out;
    raw_ref_t m_buf[SIZE];
};

// A walk's batch in a buffer of the caller's that must hold the whole
// answer: when the answer would not fit, the walk goes on over the start of
// the buffer and the sink says so (the caller then asks the list query).
class short_sink_t
{
public:
    static constexpr size_t SIZE = 256;
    static_assert(SIZE >= NODE_SLOTS * (CELLS_PER_SCREEN + 1), "a batch holds a column's walk");

    explicit short_sink_t(raw_ref_t* buf) : m_buf(buf) {}
    short_sink_t(const short_sink_t&) = delete;
    short_sink_t& operator=(const short_sink_t&) = delete;

    raw_ref_t* start() { return m_buf; }

    // Room for n more entries from w on (n <= SIZE).
    raw_ref_t* room(raw_ref_t* w, size_t n)
    {
        if ((size_t)(m_buf + SIZE - w) >= n)
            return w;
        m_overflowed = true;
        return m_buf;
    }

    bool overflowed() const { return m_overflowed; }

private:
    raw_ref_t* m_buf;
    bool m_overflowed = false;
};

struct screen_t
{
    node_t cells[CELLS_PER_SCREEN * CELLS_PER_SCREEN]; // column-major: column * 32 + row

    screen_t() = default;
    screen_t(const screen_t&) = delete;
    screen_t& operator=(const screen_t&) = delete;
    ~screen_t();

    void insert(raw_ref_t ref, const rect_internal& r);
    void erase(raw_ref_t ref, const rect_internal& r);
    // The same by the plain chain walk of every cell, without the index of
    // crowded cells (tests compare the two; a screen uses one or the other).
    void insertPlain(raw_ref_t ref, const rect_internal& r);
    void erasePlain(raw_ref_t ref, const rect_internal& r);

    // One cell's filing and removal (cell = column * 32 + row).
    void insertCell(int cell, AugBaseRef_t entry);
    void eraseCell(int cell, raw_ref_t ref);

    // erase(ref, from) and then insert(ref, to).
    void refile(raw_ref_t ref, const rect_internal& from, const rect_internal& to);
    // erase(ref, r) and then insert(ref, r), with the cells each entry ends
    // in the same: in-screen cell columns x0..x1 and rows y0..y1 (ends
    // included) of a rectangle that starts in this screen.
    void refileSameCells(raw_ref_t ref, int x0, int x1, int y0, int y1)
    {
        if (y1 < y0)
            return;
        const uint64_t want = SLOT_LANES * (uint16_t)ref;
        const int rows = y1 - y0 + 1;
        // the first column has no neighbour on the left, later ones have
        uint8_t colBits = 0;
        node_t* col = cells + x0 * CELLS_PER_SCREEN + y0;
        for (int x = x0; x <= x1; ++x, col += CELLS_PER_SCREEN)
        {
            uint8_t bits = colBits;
            for (node_t *c = col, *end = col + rows; c != end; ++c)
            {
                moveToBack(*c, ref, want, bits);
                bits |= 2;
            }
            colBits = 1;
        }
    }

    // Adds every entry whose bits do not meet the walk's bits to the walk's
    // batch at w; returns the batch's new end.
    template <class Sink> raw_ref_t* query(Sink& sink, raw_ref_t* w, const rect_internal& r) const
    {
        return walk(sink, w, r.first_col, r.end_col - r.first_col, r.first_row, r.end_row - r.first_row,
                    r.flags);
    }

    // The same over cols columns from firstCol and rows rows from firstRow,
    // the first cell with the walk's flags.
    template <class Sink>
    raw_ref_t* walk(Sink& sink, raw_ref_t* w, int firstCol, int cols, int firstRow, int rows,
                    unsigned flags) const
    {
        if (rows <= 0 || cols <= 0)
            return w;
        using sink_t = Sink;
        // Every node writes all four of its slots at w (see passing), so the
        // batch keeps four slots free for each cell's own node still to come:
        // a small range takes them for all its cells at once, a larger one
        // column by column, and an overflow node takes its four on top of the
        // whole of that reservation, which the nodes after it still need.
        const size_t colRoom = (size_t)NODE_SLOTS * (size_t)rows;
        const bool eachColumn = colRoom * (size_t)cols > sink_t::SIZE - NODE_SLOTS;
        const size_t reserved = eachColumn ? colRoom : colRoom * (size_t)cols;
        if (!eachColumn)
            w = sink.room(w, reserved);
        // the first column keeps the walk's bits; later ones meet a neighbour on the left
        flags &= 3u;
        unsigned colBits = flags;
        const unsigned laterCols = 1u | (flags & 2u);
        const node_t* col = cells + firstCol * CELLS_PER_SCREEN + firstRow;
        for (int x = 0; x < cols; ++x, col += CELLS_PER_SCREEN)
        {
            if (eachColumn)
                w = sink.room(w, reserved);
            unsigned bits = colBits;
            for (const node_t *c = col, *end = col + rows; c != end; ++c)
            {
                w = passing(*c, bits, w);
                for (const node_t* n = c->next; n; n = n->next)
                    w = passing(*n, bits, sink.room(w, reserved + NODE_SLOTS));
                // later rows meet a neighbour above
                bits |= 2;
            }
            colBits = laterCols;
        }
        return w;
    }

    // The plain walk the one above must match: every cell of the range in walk
    // order, every entry of its chain whose bits do not meet the walk's bits.
    template <class Out>
    void walkPlain(std::vector<Out>& out, int firstCol, int cols, int firstRow, int rows,
                   unsigned flags) const
    {
        for (int x = 0; x < cols; ++x)
        {
            unsigned bits = x == 0 ? flags : 1u | (flags & 2u);
            for (int y = 0; y < rows; ++y, bits |= 2u)
            {
                cells[(firstCol + x) * CELLS_PER_SCREEN + firstRow + y].forEach(
                    [&](raw_ref_t ref, uint8_t entryBits)
                    {
                        if ((entryBits & bits) == 0)
                            out.push_back(Out(ref));
                    });
            }
        }
    }

private:
    // One cell of refileSameCells. Taking the entry out of a cell of one plain
    // node moves the node's last entry into its slot and filing it again
    // appends it: the entry and the last one change places, and the entry
    // takes the walk's bits. The four slots are compared with the reference
    // at once (a lane is zero where they are equal; the lowest lane the borrow
    // trick flags is always a true one).
    void moveToBack(node_t& head, raw_ref_t ref, uint64_t want, uint8_t bits)
    {
        uint64_t v;
        std::memcpy(&v, head.slots, sizeof(v));
        const uint64_t x = v ^ want;
        const uint64_t zero = (x - SLOT_LANES) & ~x & SLOT_LANES_IN_USE[head.count];
        if ((zero == 0) | (head.crowded != 0) | (head.next != nullptr))
        {
            refileCell((int)(&head - cells), ref, bits);
            return;
        }
        const int i = __builtin_ctzll(zero) >> 4;
        const int last = head.count - 1;
        const unsigned f = head.flags;
        const unsigned lastBits = (f >> (2 * last)) & 3;
        // mostly the entry is the cell's last one already, with its bits
        if ((i == last) & (lastBits == bits))
            return;
        head.slots[i] = head.slots[last];
        head.slots[last] = ref;
        unsigned nf = (f & ~(3u << (2 * i))) | (lastBits << (2 * i));
        nf = (nf & ~(3u << (2 * last))) | ((unsigned)bits << (2 * last));
        head.flags = (uint8_t)nf;
    }
    // eraseCell and then insertCell.
    void refileCell(int cell, raw_ref_t ref, uint8_t bits);

public:
    // Writes the node's four slots from w on, each kept one right after the
    // kept ones before it, and returns w moved past the kept ones: the slots in
    // use whose bits do not meet the walk's bits.
    static raw_ref_t* passing(const node_t& n, unsigned bits, raw_ref_t* w)
    {
        const walk_tables_t& t = g_walkTables;
        const unsigned keep = t.keep[bits][n.flags] & t.inUse[n.count];
        const uint32_t at = t.place[keep];
        w[0] = n.slots[0];
        w[at & 0xffu] = n.slots[1];
        w[(at >> 8) & 0xffu] = n.slots[2];
        w[(at >> 16) & 0xffu] = n.slots[3];
        return w + (at >> 24);
    }

private:
    std::unordered_map<int, std::unique_ptr<crowd_t>> m_crowds;
};

// Floor and ceiling of v / d for the grid's sizes (powers of two); v stays
// within COORD_LIMIT plus a margin, far from the 32-bit ends.
template <int32_t d> inline int32_t floorDiv(int32_t v)
{
    static_assert(d > 0 && (d & (d - 1)) == 0, "the grid's sizes are powers of two");
    constexpr int shift = __builtin_ctz(static_cast<unsigned>(d));
    // an arithmetic shift rounds toward minus infinity
    return v >> shift;
}
template <int32_t d> inline int32_t ceilDiv(int32_t v)
{
    return -floorDiv<d>(-v);
}

// Number of cells a rectangle covers.
inline int64_t cellsCovered(const rect_external& r)
{
    const int64_t cols = (int64_t)ceilDiv<CELL_SIZE>(r.right) - floorDiv<CELL_SIZE>(r.left);
    const int64_t rows = (int64_t)ceilDiv<CELL_SIZE>(r.bottom) - floorDiv<CELL_SIZE>(r.top);
    return (cols > 0 && rows > 0) ? cols * rows : 0;
}
// Number of screens a rectangle reaches over.
inline int64_t screensCovered(const rect_external& r)
{
    const int64_t cols = (int64_t)ceilDiv<SCREEN_SIZE>(r.right) - floorDiv<SCREEN_SIZE>(r.left);
    const int64_t rows = (int64_t)ceilDiv<SCREEN_SIZE>(r.bottom) - floorDiv<SCREEN_SIZE>(r.top);
    return (cols > 0 && rows > 0) ? cols * rows : 0;
}
// One object may be filed under the rectangle (MAX_OBJECT_CELLS, MAX_OBJECT_SCREENS).
inline bool fitsOneObject(const rect_external& r)
{
    return cellsCovered(r) <= MAX_OBJECT_CELLS && screensCovered(r) <= MAX_OBJECT_SCREENS;
}

// Number of screens alive in all grids (for the budget and for tests).
int64_t treeScreensAlive();

// The grid part of a table: columns of screens and the cell walks.
class tree_grid_t
{
public:
    tree_grid_t() = default;
    tree_grid_t(const tree_grid_t&) = delete;
    tree_grid_t& operator=(const tree_grid_t&) = delete;
    ~tree_grid_t();

    // Files the reference in every cell of the rectangle. Returns false (and
    // files nothing) when the screens it needs would exceed the budget or the
    // rectangle is too large for one object (fitsOneObject).
    bool insert(raw_ref_t ref, const rect_external& r);
    // Removes the reference from every existing cell of the rectangle.
    void erase(raw_ref_t ref, const rect_external& r);
    // insert and erase by the plain walk over screen columns and rows and the
    // plain chain of each cell, without the one-screen shortcut or the index
    // of crowded cells (tests compare the two; a grid uses one or the other).
    bool insertPlain(raw_ref_t ref, const rect_external& r);
    void erasePlain(raw_ref_t ref, const rect_external& r);
    // erase(ref, from) and then insert(ref, to), when both rectangles lie in
    // one existing screen (the common small move); false, with nothing done,
    // otherwise.
    bool refile(raw_ref_t ref, const rect_external& from, const rect_external& to)
    {
        // the common move: the same cells (global columns c0..c1 and rows
        // r0..r1, ends included), all in one screen
        constexpr int cellShift = 6, screenCells = 5;
        const int32_t c0 = to.left >> cellShift, c1 = (to.right - 1) >> cellShift;
        const int32_t r0 = to.top >> cellShift, r1 = (to.bottom - 1) >> cellShift;
        const int32_t sx = c0 >> screenCells, sy = r0 >> screenCells;
        const bool sameCells = ((from.left >> cellShift) == c0) & (((from.right - 1) >> cellShift) == c1) &
                               ((from.top >> cellShift) == r0) & (((from.bottom - 1) >> cellShift) == r1) &
                               ((c1 >> screenCells) == sx) & ((r1 >> screenCells) == sy);
        if (!sameCells)
            return refileMoved(ref, from, to);
        screen_t* sc = screenAt(sx, sy);
        if (!sc)
            return false;
        touch();
        constexpr int32_t inScreen = CELLS_PER_SCREEN - 1;
        sc->refileSameCells(ref, c0 & inScreen, c1 & inScreen, r0 & inScreen, r1 & inScreen);
        return true;
    }
    void clear();

    // Visits the cells of every screen that hold entries or an overflow
    // chain: fn(screen column, screen row, cell, the cell's own node), screen
    // columns and rows in order, cells in index order.
    template <class Fn> void forEachUsedCell(Fn&& fn) const
    {
        for (size_t c = 0; c < m_columns.size(); ++c)
        {
            for (size_t k = 0; k < m_columns[c].size(); ++k)
            {
                const screen_t& sc = *m_columns[c][k];
                for (int cell = 0; cell < CELLS_PER_SCREEN * CELLS_PER_SCREEN; ++cell)
                {
                    const node_t& head = sc.cells[cell];
                    if (head.count != 0 || head.next != nullptr)
                        fn(m_first_column + (int32_t)c, m_column_first_row[c] + (int32_t)k, cell, head);
                }
            }
        }
    }

    bool empty() const { return m_columns.empty(); }
    int64_t screenCount() const { return m_screens; }

    // A number that changes with every change to the grid and is never given
    // to another grid's state: equal stamps mean equal answers.
    uint64_t stamp() const { return m_stamp; }

    void swap(tree_grid_t& o) noexcept
    {
        m_columns.swap(o.m_columns);
        m_column_first_row.swap(o.m_column_first_row);
        std::swap(m_first_column, o.m_first_column);
        std::swap(m_screens, o.m_screens);
        touch();
        o.touch();
    }

    template <class Out> void query(std::vector<Out>& out, const rect_external& r) const
    {
        walk_sink_t<Out> sink(out);
        sink.flush(walkInto(sink, r));
    }

    // The answer of query into buf (short_sink_t::SIZE entries): its length,
    // or -1 when it does not fit there (buf then holds nothing of use).
    ptrdiff_t queryShort(raw_ref_t* buf, const rect_external& r) const
    {
        short_sink_t sink(buf);
        const raw_ref_t* w = walkInto(sink, r);
        return sink.overflowed() ? -1 : w - buf;
    }

    // The answer of query for a rectangle over at most SMALL_SPAN cell
    // columns and rows whose cells hold no overflow chain (the box around one
    // object), into buf (SMALL_SPAN * SMALL_SPAN * NODE_SLOTS entries): its
    // length, or -1 when the rectangle is larger or a chain is met (buf then
    // holds nothing of use). The general walk without its batch's bookkeeping.
    static constexpr int32_t SMALL_SPAN = 4;
    ptrdiff_t querySmall(raw_ref_t* buf, const cell_range_t& k) const
    {
        constexpr int screenCells = 5;
        constexpr int32_t inScreen = CELLS_PER_SCREEN - 1;
        const int32_t sx = k.c0 >> screenCells, sy = k.r0 >> screenCells;
        const uint32_t cols = (uint32_t)(k.c1 - k.c0), rows = (uint32_t)(k.r1 - k.r0);
        if ((cols >= (uint32_t)SMALL_SPAN) | (rows >= (uint32_t)SMALL_SPAN))
            return -1;
        if (((k.c1 >> screenCells) != sx) | ((k.r1 >> screenCells) != sy))
            return querySmallOverScreens(buf, k);
        const screen_t* sc = screenAt(sx, sy);
        if (!sc)
            return 0;
        raw_ref_t* w = buf;
        const node_t* col = sc->cells + (k.c0 & inScreen) * CELLS_PER_SCREEN + (k.r0 & inScreen);
        // the first column has no neighbour on the left, later ones have
        unsigned colBits = 0;
        for (uint32_t x = 0; x <= cols; ++x, col += CELLS_PER_SCREEN)
        {
            unsigned bits = colBits;
            for (const node_t *c = col, *end = col + rows + 1; c != end; ++c)
            {
                if (c->next)
                    return -1;
                w = screen_t::passing(*c, bits, w);
                bits |= 2u;
            }
            colBits = 1;
        }
        return w - buf;
    }

    // The walk of query into a sink; returns the batch's end.
    template <class Sink> raw_ref_t* walkInto(Sink& sink, const rect_external& r) const
    {
        raw_ref_t* w = sink.start();
        // most boxes lie in one screen: global cell columns c0..c1 and rows
        // r0..r1 (ends included) of one screen column and row
        constexpr int cellShift = 6, screenCells = 5;
        const int32_t c0 = r.left >> cellShift, c1 = (r.right - 1) >> cellShift;
        const int32_t r0 = r.top >> cellShift, r1 = (r.bottom - 1) >> cellShift;
        const int32_t sx = c0 >> screenCells, sy = r0 >> screenCells;
        if (((c1 >> screenCells) == sx) & ((r1 >> screenCells) == sy))
        {
            constexpr int32_t inScreen = CELLS_PER_SCREEN - 1;
            if (const screen_t* sc = screenAt(sx, sy))
                w = sc->walk(sink, w, c0 & inScreen, c1 - c0 + 1, r0 & inScreen, r1 - r0 + 1, 0);
        }
        else if (!m_columns.empty())
            w = queryScreens(sink, w, r);
        return w;
    }

    // The answer query must give, by the plain walk over every screen the
    // rectangle reaches (no one-screen shortcut, no batch).
    template <class Out> void queryPlain(std::vector<Out>& out, const rect_external& r) const
    {
        if (m_columns.empty())
            return;
        forScreens(r,
                   [&](const screen_t& sc, const rect_internal& in)
                   {
                       sc.walkPlain(out, in.first_col, in.end_col - in.first_col, in.first_row,
                                    in.end_row - in.first_row, in.flags);
                   });
    }

private:
    using column_t = std::vector<std::unique_ptr<screen_t>>;

    // Screen columns a..c-1 and rows d..e-1 touched by a rectangle.
    struct Span
    {
        int32_t a, c, d, e;
    };
    static Span span(const rect_external& r)
    {
        return Span{floorDiv<SCREEN_SIZE>(r.left), ceilDiv<SCREEN_SIZE>(r.right),
                    floorDiv<SCREEN_SIZE>(r.top), ceilDiv<SCREEN_SIZE>(r.bottom)};
    }
    static void cellCols(const rect_external& r, const Span& s, int32_t j, int16_t& first, int16_t& end)
    {
        first = (j == s.a) ? (int16_t)((r.left - SCREEN_SIZE * j) / CELL_SIZE) : 0;
        end = (j == s.c - 1) ? (int16_t)ceilDiv<CELL_SIZE>(r.right - SCREEN_SIZE * j) : CELLS_PER_SCREEN;
    }
    static void cellRows(const rect_external& r, const Span& s, int32_t k, int16_t& first, int16_t& end)
    {
        first = (k == s.d) ? (int16_t)((r.top - SCREEN_SIZE * k) / CELL_SIZE) : 0;
        end = (k == s.e - 1) ? (int16_t)ceilDiv<CELL_SIZE>(r.bottom - SCREEN_SIZE * k) : CELLS_PER_SCREEN;
    }

    int64_t newScreensFor(const Span& s) const;
    // insert and erase over every screen the rectangle reaches, each screen
    // filing by its plain chains or with its crowded cells' index.
    bool insertOver(raw_ref_t ref, const rect_external& r, bool plain);
    void eraseOver(raw_ref_t ref, const rect_external& r, bool plain);
    // refile when the cells change: both rectangles in one existing screen.
    bool refileMoved(raw_ref_t ref, const rect_external& from, const rect_external& to);
    // querySmall for a rectangle that reaches into more than one screen:
    // screen columns, then screen rows, then the cells' columns and rows in
    // each, every cell with the flags its place in the rectangle gives.
    ptrdiff_t querySmallOverScreens(raw_ref_t* buf, const cell_range_t& k) const;
    // The walk over every screen the rectangle reaches.
    template <class Sink> raw_ref_t* queryScreens(Sink& sink, raw_ref_t* w, const rect_external& r) const
    {
        forScreens(r, [&](const screen_t& sc, const rect_internal& in) { w = sc.query(sink, w, in); });
        return w;
    }

    // Calls visit(screen, range) for every existing screen the rectangle
    // reaches, in walk order, with the range's cells there and the flags its
    // first cell starts with.
    template <class Visit> void forScreens(const rect_external& r, Visit&& visit) const
    {
        Span s = span(r);
        const int32_t ncols = (int32_t)m_columns.size();
        const int32_t from = s.a > m_first_column ? s.a : m_first_column;
        const int32_t to = s.c < m_first_column + ncols ? s.c : m_first_column + ncols;
        uint8_t flags = s.a < m_first_column ? 1 : 0;

        for (int32_t i = from; i < to; ++i)
        {
            const column_t& col = m_columns[i - m_first_column];
            if (col.empty())
            {
                flags = 1;
                continue;
            }

            int16_t colFirst, colEnd;
            cellCols(r, s, i, colFirst, colEnd);

            const int32_t firstRow = m_column_first_row[i - m_first_column];
            const int32_t rowFrom = s.d > firstRow ? s.d : firstRow;
            const int32_t rowTo = s.e < firstRow + (int32_t)col.size() ? s.e : firstRow + (int32_t)col.size();
            if (s.d < firstRow)
                flags |= 2;

            for (int32_t k = rowFrom; k < rowTo; ++k)
            {
                rect_internal in;
                in.first_col = colFirst;
                in.end_col = colEnd;
                cellRows(r, s, k, in.first_row, in.end_row);
                in.flags = flags;
                visit(*col[k - firstRow], in);
                flags |= 2;
            }
            flags = 1;
        }
    }

    // The existing screen that holds the whole rectangle, with its cell range
    // (most boxes lie in one); nullptr when there is none.
    screen_t* soleScreen(const rect_external& r, rect_internal& in) const
    {
        int32_t sx, sy;
        return inOneScreen(r, sx, sy, in) ? screenAt(sx, sy) : nullptr;
    }

    // Whether the rectangle lies in one screen, and which, with its cell range
    // there. The left and top edges give the screen; the rectangle lies in it
    // when its exclusive right and bottom edges do not pass the screen's end
    // (ceil(v / d) == floor((v - 1) / d) + 1 for whole numbers).
    static bool inOneScreen(const rect_external& r, int32_t& sx, int32_t& sy, rect_internal& in)
    {
        constexpr int screenShift = 11, cellShift = 6;
        static_assert(SCREEN_SIZE == 1 << screenShift && CELL_SIZE == 1 << cellShift, "the grid's sizes");
        sx = r.left >> screenShift;
        sy = r.top >> screenShift;
        if (((r.right - 1) >> screenShift) != sx || ((r.bottom - 1) >> screenShift) != sy)
            return false;
        const int32_t cx = sx * CELLS_PER_SCREEN, cy = sy * CELLS_PER_SCREEN;
        in.first_col = (int16_t)((r.left >> cellShift) - cx);
        in.end_col = (int16_t)(((r.right - 1) >> cellShift) + 1 - cx);
        in.first_row = (int16_t)((r.top >> cellShift) - cy);
        in.end_row = (int16_t)(((r.bottom - 1) >> cellShift) + 1 - cy);
        // the first screen of a walk has no neighbour before it
        in.flags = 0;
        return true;
    }

    // The existing screen at screen column sx and row sy, or nullptr.
    screen_t* screenAt(int32_t sx, int32_t sy) const
    {
        // m_column_first_row has one entry per column and a cheaper size
        const uint32_t idx = (uint32_t)(sx - m_first_column);
        if (idx >= (uint32_t)m_column_first_row.size())
            return nullptr;
        const column_t& col = m_columns[idx];
        const uint32_t row = (uint32_t)(sy - m_column_first_row[idx]);
        if (row >= (uint32_t)col.size())
            return nullptr;
        return col[row].get();
    }

    std::vector<column_t> m_columns;
    std::vector<int32_t> m_column_first_row;
    int32_t m_first_column = 0;
    int64_t m_screens = 0;

    static uint64_t s_lastStamp;
    void touch() { m_stamp = ++s_lastStamp; }
    uint64_t m_stamp = ++s_lastStamp;
};

} // namespace trees
