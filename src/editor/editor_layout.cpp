// The palette page layout: pods from the variants' neighbour patterns, a
// family's grid at a width, families packed into pages (one category each),
// and lists kept free of headers that end a row.
#include <algorithm>

#include "Logger/logger.h"
#include "editor/editor_custom.h"

namespace EditorCustom
{
// The masks keep the low bits that the fields hold: type up to 2047, group up to 15, slope up to
// 3, width and height up to 7. A larger value wraps instead of being clamped, so a width of 8
// becomes 0.
ItemType_t::ItemType_t(int t, const char* pattern, int slopeCode, int w, int h, int g)
    : type(static_cast<uint32_t>(t) & 0x7FF), group(static_cast<uint32_t>(g) & 0xF), marked(0), adj(0),
      slope(static_cast<uint32_t>(slopeCode) & 3), width(static_cast<uint32_t>(w) & 7),
      height(static_cast<uint32_t>(h) & 7)
{
    set_adj(pattern);
}

// Patterns name neighbours by numeric keypad position: 8 is above, 2 below, 4 left, 6 right, and
// the odd digits are the corners. 5 is the block itself and is skipped, as is any other character;
// repeated digits do no harm. Null leaves no neighbours.
void ItemType_t::set_adj(const char* pattern)
{
    adj = 0;
    if (!pattern)
        return;
    for (const char* c = pattern; *c; ++c)
        if (*c >= '1' && *c <= '9' && *c != '5')
            adj |= bitOf(*c - '0');
}

// ---- Pods ----

LayoutPod_t::LayoutPod_t(int r, int c)
{
    resize(r, c);
}

// Wipes the old cells even when the size stays the same. Negative sizes count as 0.
void LayoutPod_t::resize(int r, int c)
{
    rows = std::max(0, r);
    cols = std::max(0, c);
    cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
}

// Removes blank rows and columns inside the pod as well as at its edges, so the remaining pieces
// close up. Both loops run backwards, so a removal does not shift the indices still to be visited.
void LayoutPod_t::compact()
{
    for (int r = rows - 1; r >= 0; --r)
    {
        bool emptyRow = true;
        for (int c = 0; c < cols && emptyRow; ++c)
            emptyRow = at(r, c) == 0;
        if (emptyRow)
        {
            cells.erase(cells.begin() + static_cast<long>(r) * cols,
                        cells.begin() + static_cast<long>(r + 1) * cols);
            --rows;
        }
    }
    for (int c = cols - 1; c >= 0; --c)
    {
        bool emptyCol = true;
        for (int r = 0; r < rows && emptyCol; ++r)
            emptyCol = at(r, c) == 0;
        if (!emptyCol)
            continue;
        // Cells are stored row by row, so a column is not one contiguous range and the grid is
        // copied without it. cols drops after the swap, because at() must use the old width while
        // copying.
        std::vector<int32_t> kept;
        kept.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols - 1));
        for (int r = 0; r < rows; ++r)
            for (int cc = 0; cc < cols; ++cc)
                if (cc != c)
                    kept.push_back(at(r, cc));
        cells.swap(kept);
        --cols;
    }
    if (cells.empty())
        rows = cols = 0;
}

namespace
{
using Bits = uint8_t;

constexpr Bits dirs(std::initializer_list<int> ds)
{
    Bits b = 0;
    for (int d : ds)
        b |= ItemType_t::bitOf(d);
    return b;
}

constexpr Bits c_all = 0xFF;

// One table row: a variant whose neighbours match goes to cell (r, c) of the pod with this index
// in the array `made` of make_layout_pods.
struct Cell_t
{
    int pod; // 0 frame, 1 inner corner, 2 horizontal, 3 vertical
    int r, c;
    Bits required;
    // Neighbours that may be present or absent without changing the match. Flat lookups do not
    // consult it.
    Bits optional;
};

// Where a variant goes by its exact neighbour pattern.
const Cell_t s_flatCells[] = {
    {0, 0, 0, dirs({2, 3, 6}), 0},
    {0, 0, 1, dirs({1, 2, 3, 4, 6}), 0},
    {0, 0, 2, dirs({1, 2, 4}), 0},
    {0, 1, 0, dirs({2, 3, 6, 8, 9}), 0},
    {0, 1, 1, c_all, 0},
    {0, 1, 2, dirs({1, 2, 4, 7, 8}), 0},
    {0, 2, 0, dirs({6, 8, 9}), 0},
    {0, 2, 1, dirs({4, 6, 7, 8, 9}), 0},
    {0, 2, 2, dirs({4, 7, 8}), 0},
    {1, 0, 0, static_cast<Bits>(c_all & ~dirs({7})), 0},
    {1, 0, 1, static_cast<Bits>(c_all & ~dirs({9})), 0},
    {1, 1, 0, static_cast<Bits>(c_all & ~dirs({1})), 0},
    {1, 1, 1, static_cast<Bits>(c_all & ~dirs({3})), 0},
    {2, 0, 0, dirs({6}), 0},
    {2, 0, 1, dirs({4, 6}), 0},
    {2, 0, 2, dirs({4}), 0},
    {3, 0, 0, dirs({2}), 0},
    {3, 1, 0, dirs({2, 8}), 0},
    {3, 2, 0, dirs({8}), 0},
};

// The sloped frame is 2 by 2, and its corners tolerate two extra diagonals. Pattern "12369" loses
// its optional 1 and 9, leaving 2, 3 and 6, so it lands in the top left cell.
const Cell_t s_slopedCells[] = {
    {0, 0, 0, dirs({2, 3, 6}), dirs({1, 9})},
    {0, 0, 1, dirs({1, 2, 4}), dirs({3, 7})},
    {0, 1, 0, dirs({6, 8, 9}), dirs({3, 7})},
    {0, 1, 1, dirs({4, 7, 8}), dirs({1, 9})},
    {1, 0, 0, static_cast<Bits>(c_all & ~dirs({7})), 0},
    {1, 0, 1, static_cast<Bits>(c_all & ~dirs({9})), 0},
    {1, 1, 0, static_cast<Bits>(c_all & ~dirs({1})), 0},
    {1, 1, 1, static_cast<Bits>(c_all & ~dirs({3})), 0},
};

// Returns a pointer into the static tables, or null when no row matches; the caller then treats
// the variant as a leftover. Flat patterns must match exactly, so one extra diagonal is enough to
// miss.
const Cell_t* findCell(Bits pattern, bool sloped)
{
    if (sloped)
    {
        for (const Cell_t& c : s_slopedCells)
            if ((pattern & ~c.optional) == c.required)
                return &c;
        return nullptr;
    }
    for (const Cell_t& c : s_flatCells)
        if (pattern == c.required)
            return &c;
    return nullptr;
}

// Variants share a set of pods only if all four fields agree; a family with several sizes or
// slopes gets a set for each.
bool sameSignature(const ItemType_t& a, const ItemType_t& b)
{
    return a.group == b.group && a.width == b.width && a.height == b.height && a.slope == b.slope;
}
} // namespace

// Rebuilds the pods from the types. The remembered layouts go first, since they were made from the
// old pods. A misc family without explicit pods ends up with none, which makes layoutAt list its
// variants in plain order. While this runs, `marked` means that a variant is already dealt with.
void ItemFamily::make_layout_pods()
{
    pods.clear();
    layout_cache.clear();
    layout_cached.clear();
    if (misc && explicit_pods.empty())
        return;

    // Marks by type number, so entries that repeat a type are settled together and the type is not
    // placed twice.
    auto markType = [&](int type)
    {
        for (ItemType_t& t : types)
            if (static_cast<int>(t.type) == type)
                t.marked = 1;
    };

    // Explicit pods come first, and marking their cells keeps the pattern matching below from
    // placing those variants again.
    for (const LayoutPod_t& p : explicit_pods)
    {
        for (int32_t cell : p.cells)
            if (cell != 0)
                markType(cell);
        pods.push_back(p);
    }

    std::vector<int32_t> leftover;
    ItemType_t sig;
    // Each turn handles one signature. The first uses the default-constructed one and may match
    // nothing; later turns copy the first unmarked variant, which then matches itself and gets
    // marked. That progress is what ends the loop.
    while (true)
    {
        const bool sloped = sig.slope != 0;
        LayoutPod_t made[4] = {sloped ? LayoutPod_t(2, 2) : LayoutPod_t(3, 3), LayoutPod_t(2, 2),
                               LayoutPod_t(1, 3), LayoutPod_t(3, 1)};
        for (ItemType_t& v : types)
        {
            if (v.marked || !sameSignature(v, sig))
                continue;
            markType(static_cast<int>(v.type));
            const Cell_t* cell = findCell(static_cast<Bits>(v.adj), sloped);
            // The first variant to claim a cell keeps it. A second one with the same pattern goes
            // to the leftovers, as does a pattern with no cell.
            if (cell && made[cell->pod].at(cell->r, cell->c) == 0)
                made[cell->pod].at(cell->r, cell->c) = static_cast<int32_t>(v.type);
            else
                leftover.push_back(static_cast<int32_t>(v.type));
        }

        const ItemType_t* next = nullptr;
        for (const ItemType_t& v : types)
            if (!v.marked)
            {
                next = &v;
                break;
            }

        // Incomplete sets shrink here. With just the top left and bottom right corners of a 3 by 3
        // frame, the middle row and column vanish and a 2 by 2 pod with two blanks remains.
        for (LayoutPod_t& p : made)
        {
            p.compact();
            if (!p.empty())
                pods.push_back(std::move(p));
        }
        if (!next)
            break;
        sig = *next;
    }

    // layoutAt places pods first-fit in this order, so the big ones go in while the grid is open:
    // 3 by 3, then 3 by 1, 2 by 2 and 1 by 3. Leftovers are appended after the sort as single
    // cells, which can fill the holes.
    std::stable_sort(pods.begin(), pods.end(),
                     [](const LayoutPod_t& a, const LayoutPod_t& b)
                     {
                         if (a.rows != b.rows)
                             return a.rows > b.rows;
                         return a.cols > b.cols;
                     });
    for (int32_t t : leftover)
    {
        LayoutPod_t one(1, 1);
        one.at(0, 0) = t;
        pods.push_back(std::move(one));
    }
    // The marks must be clear again, or the next rebuild would skip these variants.
    for (ItemType_t& t : types)
        t.marked = 0;
}

// ---- A family's grid ----

namespace
{
// the top row a pod may take before the layout gives up
constexpr int c_maxTopRow = 10;
} // namespace

namespace
{
bool layoutAt(ItemFamily& f, int width);
// widths up to this are remembered
constexpr int c_cachedWidths = 64;
} // namespace

// Leaves the result in `layout`, replacing the one before, so a caller that tries several widths
// must ask again for the one it keeps. Failures are remembered too, with their estimated grid,
// because make_page reads layout.rows after a failure as well.
bool ItemFamily::make_layout(int width)
{
    if (width < 1 || width > c_cachedWidths)
        return layoutAt(*this, width);
    if (layout_cached.empty())
    {
        // Indexed by the width itself, hence one extra entry. 0 is not tried yet, 1 succeeded, 2
        // failed.
        layout_cached.assign(c_cachedWidths + 1, 0);
        layout_cache.assign(c_cachedWidths + 1, LayoutPod_t());
    }
    const size_t w = static_cast<size_t>(width);
    if (layout_cached[w] == 0)
    {
        const bool ok = layoutAt(*this, width);
        layout_cache[w] = layout;
        layout_cached[w] = ok ? 1 : 2;
        return ok;
    }
    layout = layout_cache[w];
    return layout_cached[w] == 1;
}

namespace
{
// First-fit packing: each pod takes the first free rectangle, scanning row by row from the top
// left. A pod of several rows that is wider than the grid never enters the column loop, so it runs
// out of rows and the layout fails.
bool layoutAt(ItemFamily& f, int width)
{
    const std::vector<ItemType_t>& types = f.types;
    const std::vector<LayoutPod_t>& pods = f.pods;
    LayoutPod_t& layout = f.layout;
    const size_t count = types.size();
    // Failure still leaves a blank grid of roughly the needed size, so that callers have a row
    // count to compare: 10 variants at width 4 give 3 rows.
    auto failed = [&]()
    {
        if (width >= 1)
            layout.resize(static_cast<int>(count / static_cast<size_t>(width) + 1), width);
        else
            layout = LayoutPod_t();
        return false;
    };
    // a crafted file asks for any width: below one column nothing lays out
    if (width < 1)
        return failed();

    if (pods.empty())
    {
        // The quotient plus one has room for all variants. When the division is exact the last row
        // stays blank, and compact removes it: 8 variants at width 4 start with 3 rows and end
        // with 2.
        layout.resize(static_cast<int>(count / static_cast<size_t>(width) + 1), width);
        for (size_t i = 0; i < count; ++i)
            layout.cells[i] = static_cast<int32_t>(types[i].type);
        layout.compact();
        return true;
    }

    LayoutPod_t grid(3, width);
    for (const LayoutPod_t& pod : pods)
    {
        int pr = pod.rows, pc = pod.cols;
        // A single-row pod too wide for the grid is stood on end: 1 by 3 at width 2 is placed as 3
        // by 1. The cells of a one-row pod can be read by plain index, which cellOf relies on.
        const bool asColumn = pr == 1 && pc > width;
        if (asColumn)
        {
            pr = pc;
            pc = 1;
        }
        auto cellOf = [&](int r, int c)
        { return asColumn ? pod.cells[static_cast<size_t>(r)] : pod.at(r, c); };

        bool placed = false;
        for (int r = 0; !placed; ++r)
        {
            if (r >= c_maxTopRow)
                return failed();
            for (int c = 0; c + pc <= width && !placed; ++c)
            {
                // The width is fixed and storage runs row by row, so growing at the end leaves
                // placed cells where they are. Rows added for a try that fails are blank and are
                // compacted away later.
                if (grid.rows < r + pr)
                {
                    grid.cells.resize(static_cast<size_t>(r + pr) * static_cast<size_t>(width), 0);
                    grid.rows = r + pr;
                }
                // The whole rectangle must be free, even under the pod's blank cells. Those are
                // then written as 0 and stay open to later, smaller pods.
                bool free = true;
                for (int i = 0; i < pr && free; ++i)
                    for (int j = 0; j < pc && free; ++j)
                        free = grid.at(r + i, c + j) == 0;
                if (!free)
                    continue;
                for (int i = 0; i < pr; ++i)
                    for (int j = 0; j < pc; ++j)
                        grid.at(r + i, c + j) = cellOf(i, j);
                placed = true;
            }
        }
    }
    grid.compact();
    layout = std::move(grid);
    return true;
}
} // namespace

// ---- Pages ----

namespace
{
// A rectangle of the page whose bottom and right are exclusive. Vertically the unit is half a row:
// a layout of R rows takes 2 * R + 1 units, the odd one being a gap. Horizontally the unit is a
// column.
struct Free_t
{
    int32_t top, bottom, left, right;
    int32_t height() const { return bottom - top; }
    int32_t width() const { return right - left; }
};

int variants(const ItemFamily* f)
{
    return static_cast<int>(f->types.size());
}

// Narrows the layout while one column less still fits in `target` rows.
void narrow(ItemFamily& f, int width, int target)
{
    // Expects f.layout to hold the layout for `width`. A failed try overwrites it, so the last
    // good width is laid out again before leaving.
    int good = width;
    while (f.layout.cols >= 2)
    {
        if (f.make_layout(good - 1) && f.layout.rows <= target)
        {
            --good;
            continue;
        }
        f.make_layout(good);
        break;
    }
}
} // namespace

// Fills one page from list[first, last), reordering that range, and returns the index after the
// last family taken. Families go onto shelves: [top, bottom) is the current shelf, used up to
// column x, with open room from x + 1 to W. top == bottom means no room beside. Afterwards the
// recorded gaps are filled with what remains of the category.
size_t make_page(std::vector<ItemFamily*>& list, size_t first, size_t last, int W, int height)
{
    const int H = 2 * height;
    std::stable_sort(list.begin() + static_cast<long>(first), list.begin() + static_cast<long>(last),
                     [](const ItemFamily* a, const ItemFamily* b)
                     {
                         if (a->category != b->category)
                             return a->category < b->category;
                         return variants(a) > variants(b);
                     });

    int top = 0, bottom = 0, x = W;
    bool catSet = false;
    int8_t cat = 0;
    std::vector<Free_t> free;
    size_t end = last;
    size_t pos = first;

    // Puts f at the left edge under everything placed so far and makes it the basis of the next
    // shelf.
    auto placeBelow = [&](ItemFamily& f, int layoutWidth, int R)
    {
        const bool open = top != bottom;
        // If only 2 to 4 units would stay unused below, the family may grow into them and become
        // narrower. With H 20, bottom 7 and R 4, the family ends at 16; the 4 units left allow 2
        // more rows, and 7 + 13 is exactly 20.
        int target = R;
        if (H == bottom + 1 + 2 * R + 4)
            target += 2;
        else if (H == bottom + 1 + 2 * R + 3 || H == bottom + 1 + 2 * R + 2)
            target += 1;
        narrow(f, layoutWidth, target);
        f.column = 0;
        f.row = static_cast<uint8_t>(bottom);
        const int h = 2 * f.layout.rows + 1;
        const int B = bottom + h;
        const int cw = f.layout.cols;
        if (cw < W - 1 && open)
        {
            // The room right of the new family is weighed against the old side room extended down
            // to B; the larger stays the open shelf and the other piece is recorded. With W 10, x
            // 6, top 0, bottom 9, cw 3 and h 3, 18 is less than 36, so the old column stays open.
            if ((W - cw - 1) * h < (W - x - 1) * (B - top))
            {
                if (cw + 1 != x)
                    free.push_back(Free_t{bottom, B, cw + 1, x});
            }
            else
            {
                free.push_back(Free_t{top, bottom, x + 1, W});
                top = bottom;
                x = cw;
            }
        }
        else if (cw < W - 1)
        {
            top = bottom;
            x = cw;
        }
        else
        {
            if (open)
                free.push_back(Free_t{top, bottom, x + 1, W});
            top = B;
            x = W;
        }
        bottom = B;
    };

    // On an empty page the family is placed even if it does not fit, otherwise make_page would
    // return `first` and make_pages would stop. On a started page it moves to the back of the
    // range, and lowering `end` keeps the main loop from meeting it again.
    auto defer = [&](ItemFamily& f, int layoutWidth)
    {
        if (bottom == 0)
        {
            placeBelow(f, layoutWidth, f.layout.rows);
            ++pos;
            return;
        }
        std::rotate(list.begin() + static_cast<long>(pos), list.begin() + static_cast<long>(pos) + 1,
                    list.begin() + static_cast<long>(last));
        --end;
    };

    auto belowOrDefer = [&](ItemFamily& f, bool ok, int layoutWidth)
    {
        const int R = f.layout.rows;
        if (!ok || bottom + 1 + 2 * R > H)
            defer(f, layoutWidth);
        else
        {
            placeBelow(f, layoutWidth, R);
            ++pos;
        }
    };

    while (pos < end)
    {
        ItemFamily& f = *list[pos];
        // Families without variants are consumed without a position, so they cannot stall the
        // page.
        if (f.types.empty())
        {
            ++pos;
            continue;
        }
        if (catSet && f.category != cat)
            break;
        cat = f.category;
        catSet = true;

        if (top == bottom)
        {
            const bool ok = f.make_layout(W);
            belowOrDefer(f, ok, W);
            continue;
        }

        // The shelf is open: try the room to the right of x first. 2 * R1 < S is the same as 2 *
        // R1 + 1 <= S in whole numbers, so the gap unit is included.
        const int S = bottom - top;
        const int w = W - x - 1;
        const bool okBeside = f.make_layout(w);
        const int R1 = f.layout.rows;
        if (okBeside && 2 * R1 < S)
        {
            narrow(f, w, R1);
            f.column = static_cast<uint8_t>(x + 1);
            f.row = static_cast<uint8_t>(top);
            const int h = 2 * f.layout.rows + 1;
            const int cw = f.layout.cols;
            // What remains is cut either below or to the right of the family, and the larger piece
            // stays open. With S 13, w 8, h 5 and cw 3, below has 8 * 8 = 64 and right 4 * 13 =
            // 52, so the right piece is recorded and top moves down by 5.
            if ((S - h) * w < (W - x - cw - 2) * S)
            {
                free.push_back(Free_t{top + h, bottom, x + 1, x + 1 + cw});
                x = x + 1 + cw;
            }
            else
            {
                free.push_back(Free_t{top, bottom, x + cw + 2, W});
                top = top + h;
            }
            ++pos;
            continue;
        }

        f.make_layout(W);
        const int RW = f.layout.rows;
        const bool okX = f.make_layout(x);
        const int Rx = f.layout.rows;
        // Going full width costs its own area plus the side room S * w that is given up; staying
        // within x keeps that room open. With W 12, x 7, S 9, w 4 and RW 2, full width costs 96:
        // it loses to Rx 4 (63) but beats Rx 7 (105).
        if (!okX || (2 * RW + 1) * W + S * w < (2 * Rx + 1) * x)
        {
            const bool ok = f.make_layout(W);
            belowOrDefer(f, ok, W);
        }
        else if (bottom + 1 + 2 * Rx > H)
            defer(f, x);
        else
        {
            placeBelow(f, x, Rx);
            ++pos;
        }
    }

    if (top != bottom)
        free.push_back(Free_t{top, H, x + 1, W});
    // Nothing lies under a gap that reaches the last used unit, so it extends to the page end.
    for (Free_t& r : free)
        if (r.bottom == bottom)
            r.bottom = H;

    // join neighbours: side by side, then one above the other
    std::stable_sort(free.begin(), free.end(),
                     [](const Free_t& a, const Free_t& b) { return a.left < b.left; });
    // Two gaps with one separator column between them count as adjacent. An absorbed gap gets zero
    // width, which the tests skip and the erase below removes.
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (free[i].width() > 0 && free[j].width() > 0 && free[i].top == free[j].top &&
                free[i].bottom == free[j].bottom &&
                (free[j].left == free[i].right || free[j].left == free[i].right + 1))
            {
                free[i].right = free[j].right;
                free[j].right = free[j].left;
            }
    std::stable_sort(free.begin(), free.end(),
                     [](const Free_t& a, const Free_t& b) { return a.top < b.top; });
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (free[i].width() > 0 && free[j].width() > 0 && free[i].left == free[j].left &&
                free[i].right == free[j].right && free[j].top == free[i].bottom)
            {
                free[i].bottom = free[j].bottom;
                free[j].right = free[j].left;
            }
    // One row needs 3 units, so lower gaps are useless.
    free.erase(std::remove_if(free.begin(), free.end(),
                              [](const Free_t& r) { return r.height() < 3 || r.width() <= 0; }),
               free.end());

    // fill the gaps with the smaller families of the page's category
    std::stable_sort(list.begin() + static_cast<long>(pos), list.begin() + static_cast<long>(last),
                     [](const ItemFamily* a, const ItemFamily* b)
                     {
                         if (a->category != b->category)
                             return a->category < b->category;
                         if (a->misc != b->misc)
                             return !a->misc;
                         return variants(a) > variants(b);
                     });
    while (pos < end && catSet && list[pos]->category == cat)
    {
        ItemFamily& f = *list[pos];
        // Smallest gap first, so a small family does not use up a large one.
        std::stable_sort(free.begin(), free.end(),
                         [](const Free_t& a, const Free_t& b) {
                             return static_cast<long long>(a.width()) * a.height() <
                                    static_cast<long long>(b.width()) * b.height();
                         });
        bool placed = false;
        for (size_t i = 0; i < free.size() && !placed; ++i)
        {
            // A copy, because the erase and push_back below would invalidate a reference.
            const Free_t r = free[i];
            // Each variant covers one column by two units; a gap with less area is skipped without
            // computing a layout.
            if (static_cast<long long>(r.width()) * r.height() < 2LL * variants(&f))
                continue;
            if (!f.make_layout(r.width()) || r.height() <= 2 * f.layout.rows)
                continue;
            narrow(f, r.width(), f.layout.rows);
            f.column = static_cast<uint8_t>(r.left);
            f.row = static_cast<uint8_t>(r.top);
            free.erase(free.begin() + static_cast<long>(i));
            const int cols = f.layout.cols, rows = f.layout.rows;
            if (cols + 1 < r.width())
                free.push_back(Free_t{r.top, r.bottom, r.left + cols + 1, r.right});
            if (2 * rows + 1 < r.height())
                free.push_back(Free_t{r.top + 2 * rows + 1, r.bottom, r.left, r.right});
            placed = true;
        }
        if (placed)
            ++pos;
        else
        {
            std::rotate(list.begin() + static_cast<long>(pos), list.begin() + static_cast<long>(pos) + 1,
                        list.begin() + static_cast<long>(last));
            --end;
        }
    }
    return pos;
}

// Splits the families into consecutive ranges, one for each page, reordering the vector on the
// way. If make_page takes nothing, the pages built so far are kept and the rest stay unassigned.
void make_pages(std::vector<ItemFamily*>& families, std::vector<ItemPage_t>& pages, int width, int height)
{
    pages.clear();
    size_t pos = 0;
    while (pos < families.size())
    {
        const size_t next = make_page(families, pos, families.size(), width, height);
        if (next == pos)
        {
            pLogCritical("Block page layout algorithm failed.");
            return;
        }
        ItemPage_t page;
        page.begin = pos;
        page.end = next;
        page.category = families[pos]->category;
        // The first nonzero family icon wins; failing that, the first variant of a family that has
        // any.
        for (size_t i = pos; i < next && page.icon == 0; ++i)
            page.icon = families[i]->icon;
        for (size_t i = pos; i < next && page.icon == 0; ++i)
            if (!families[i]->types.empty())
                page.icon = static_cast<int16_t>(families[i]->types[0].type);
        // Numbers start at 1 and stop at 255, the most the byte holds.
        const uint8_t number = static_cast<uint8_t>(std::min<size_t>(pages.size() + 1, 255));
        for (size_t i = pos; i < next; ++i)
            families[i]->page = number;
        // kept: a page without an icon is dropped; its families keep the number
        if (page.icon != 0)
            pages.push_back(page);
        pos = next;
    }
}

// ---- Lists ----

size_t ItemList_t::make_layout(int width)
{
    // Spacers left by an earlier call, id -1 with an empty label, are removed first, so the list
    // can be laid out again at another width. ids and labels run in parallel and must be changed
    // together.
    for (size_t i = ids.size(); i-- > 0;)
        if (ids[i] == -1 && labels[i].empty())
        {
            ids.erase(ids.begin() + static_cast<long>(i));
            labels.erase(labels.begin() + static_cast<long>(i));
        }
    if (width < 1)
        return ids.size();
    // A header has id -1 and a label. At width 4, one at index 3 would end the row, so a spacer
    // takes index 3 and the header starts the next row at 4. The extra ++i steps over the moved
    // header; at width 1 each position ends a row, and without it the loop would insert spacers
    // forever.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == -1 && !labels[i].empty() && (i + 1) % static_cast<size_t>(width) == 0)
        {
            ids.insert(ids.begin() + static_cast<long>(i), -1);
            labels.insert(labels.begin() + static_cast<long>(i), std::string());
            ++i;
        }
    return ids.size();
}
} // namespace EditorCustom
