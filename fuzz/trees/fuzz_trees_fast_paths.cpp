// The spatial index's fast paths against its plain ones on the same input:
// the input's steps (objects filed, moved and taken out, piles in deep and
// crowded chains, queries) run twice on a table of a stand-in kind, once
// through the fast paths (re-filing in place, the crowded cells' index, the
// batch walk and its tables, the answer cache) and once through the plain
// paths alone; every answer, its order, the filed rectangles and every cell's
// chain must agree. (The two runs come one after the other, so that the grid's
// shared screen budget refuses the same filings in both.) The input also sorts
// lists of blocks and builds query rectangles, each compared with its general
// form.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

#include "main/trees/tree_compare.h"
#include "main/trees/tree_query_cache.h"
#include "main/trees/tree_table.h"

#include "fuzz_reached.h"

namespace
{

struct Box
{
    double X = 0, Y = 0, Height = 0, Width = 0;
};

constexpr int MAX_OBJECTS = 400;
Box s_boxes[MAX_OBJECTS + 1];

struct FuzzRef
{
    int16_t idx;
};

} // namespace

template <> struct trees::tree_traits<FuzzRef>
{
    static const char* name() { return "fuzzed object"; }
    static raw_ref_t raw(FuzzRef r) { return r.idx; }
    static Box box(FuzzRef r) { return s_boxes[r.idx]; }
    static Box layer_box(FuzzRef r) { return s_boxes[r.idx]; }
};

namespace
{

using Table = trees::table_t<FuzzRef>;
using trees::rect_external;

[[noreturn]] void differ(const char* what)
{
    std::fprintf(stderr, "fast and plain paths differ: %s\n", what);
    std::abort();
}

struct Reader
{
    const uint8_t* p;
    size_t n;

    bool more() const { return n > 0; }
    uint8_t byte()
    {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    int16_t word() { return (int16_t)((byte() << 8) | byte()); }
    double raw()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | byte();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // Mostly places near a few cells and a screen corner, so that objects pile
    // up in deep chains; now and then any double.
    double place()
    {
        const uint8_t kind = byte();
        if (kind < 8)
            return raw();
        const double anchor = (kind & 0x30) == 0x30 ? 2048 - 96 : (kind & 0x30) == 0x20 ? -2048 : 0;
        return anchor + (int8_t)byte() * 8.0 + (kind & 3) * 0.25;
    }
    double size()
    {
        const uint8_t kind = byte();
        if (kind < 4)
            return raw();
        if (kind < 12)
            return (double)byte() * 24; // across screens
        return (kind & 63) * 4.0 + (kind >> 6) * 0.5;
    }
    Box box()
    {
        Box b;
        b.X = place();
        b.Y = place();
        b.Width = size();
        b.Height = size();
        return b;
    }
};

// Every used cell's chain, node by node: the entries in use with their bits.
using CellState = std::tuple<int32_t, int32_t, int, std::vector<std::vector<std::pair<int16_t, uint8_t>>>>;

std::vector<CellState> cells(const Table& t)
{
    std::vector<CellState> out;
    t.grid().forEachUsedCell(
        [&](int32_t sx, int32_t sy, int cell, const trees::node_t& head)
        {
            std::vector<std::vector<std::pair<int16_t, uint8_t>>> chain;
            for (const trees::node_t* n = &head; n; n = n->next)
            {
                chain.emplace_back();
                for (int i = 0; i < n->count; ++i)
                    chain.back().emplace_back(n->slots[i], n->bitsOf(i));
            }
            out.emplace_back(sx, sy, cell, std::move(chain));
        });
    return out;
}

// The filed rectangles and every used cell's chain.
struct TableState
{
    std::vector<std::pair<int16_t, rect_external>> rects;
    std::vector<CellState> cells;

    bool operator==(const TableState& o) const { return rects == o.rects && cells == o.cells; }
    bool operator!=(const TableState& o) const { return !(*this == o); }
};

// What the fast run saw, for the plain run to see again.
struct Record
{
    bool plain = false;
    std::vector<std::vector<int16_t>> answers;
    std::vector<TableState> states;
    size_t nextAnswer = 0, nextState = 0;

    void answer(std::vector<int16_t> v)
    {
        if (!plain)
            answers.push_back(std::move(v));
        else if (nextAnswer >= answers.size() || answers[nextAnswer++] != v)
            differ("a query's answer");
    }
    void state(TableState v)
    {
        if (!plain)
            states.push_back(std::move(v));
        else if (nextState >= states.size() || states[nextState++] != v)
            differ("the filed rectangles or the cells' chains");
    }
};

void noteTable(const Table& t, Record& rec)
{
    TableState st;
    for (int16_t i = 1; i <= MAX_OBJECTS; ++i)
    {
        if (const rect_external* r = t.filedRect(FuzzRef{i}))
            st.rects.emplace_back(i, *r);
    }
    st.cells = cells(t);
    rec.state(std::move(st));
}

void noteQuery(const Table& t, trees::query_cache_t& cache, trees::asker_cache_t& askers, size_t asker,
               const rect_external& r, Record& rec)
{
    std::vector<int16_t> answer;
    if (rec.plain)
        t.queryPlain(answer, r);
    else
    {
        t.query(answer, r);
        std::vector<int16_t> cached;
        t.query(cached, r, cache);
        if (cached != answer)
            differ("a cached answer");
        if (const trees::cached_answer_t* kept = t.kept(asker, trees::cellRangeOf(r), askers))
        {
            if (std::vector<int16_t>(kept->refs, kept->refs + kept->count) != answer)
                differ("an asker's kept answer");
        }
        std::vector<int16_t> asked;
        t.query(asker, asked, r, askers, cache);
        if (asked != answer)
            differ("an asker's answer");
        // the walk into a buffer of the batch's size: whole, or refused
        std::vector<trees::raw_ref_t> buf(trees::short_sink_t::SIZE);
        const ptrdiff_t n = t.grid().queryShort(buf.data(), r);
        if (n >= 0 && std::vector<int16_t>(buf.begin(), buf.begin() + n) != answer)
            differ("a walk into the short buffer");
        // a short walk over a few cells always fits
        if (n < 0 && answer.size() <= 16 && trees::cellsCovered(r) <= 16)
            differ("a short walk refused");
        const ptrdiff_t m = t.grid().querySmall(buf.data(), trees::cellRangeOf(r));
        if (m >= 0 && std::vector<int16_t>(buf.begin(), buf.begin() + m) != answer)
            differ("a small walk");
    }
    if (!answer.empty())
        FuzzReached::mark();
    rec.answer(std::move(answer));
}

// The sorts of a query's answer against the general sort with the order's comparison.
void compareSorts(Reader& rd, bool compare)
{
    static const double values[] = {-INFINITY,          -1e300, -32.5, -0.0,  0.0,      1e-310, 16,
                                    16.000000000000004, 32,     64,    1e300, INFINITY, NAN};
    const size_t n = rd.byte() % 41;
    const size_t from = n ? rd.byte() % (n + 1) : 0;
    std::vector<BaseRef_t> list;
    for (size_t k = 0; k < n; ++k)
    {
        // a few indices twice, as a growing query's list may hold them
        const uint8_t b = rd.byte();
        const int i = (b & 0x80) && k ? list[b % k].i : (int)k + 1;
        Block[i].Location.X = values[rd.byte() % std::size(values)];
        Block[i].Location.Y = values[rd.byte() % std::size(values)];
        list.push_back(BaseRef_t(i));
    }

    if (!compare)
        return;
    std::vector<BaseRef_t> a = list, b = list;
    sortByLoc<BlockRef_t>(a, from);
    std::sort(b.begin() + (long)from, b.end(), Comparisons::Loc<BlockRef_t>());
    const auto same = [](const std::vector<BaseRef_t>& x, const std::vector<BaseRef_t>& y)
    {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](BaseRef_t p, BaseRef_t q) { return p.i == q.i; });
    };
    if (!same(a, b))
        differ("the location sort");

    a = list;
    b = list;
    sortByID(a, from);
    std::sort(b.begin() + (long)from, b.end(), Comparisons::ID());
    if (!same(a, b))
        differ("the index sort");
}

// The query rectangles without clamps against the clamped forms.
void compareRects(Reader& rd, bool compare)
{
    const double x = rd.byte() & 1 ? rd.raw() : rd.place();
    const double y = rd.byte() & 1 ? rd.raw() : rd.place();
    const double w = rd.size(), h = rd.size();
    // boxes right at the edges of the range without clamps
    const uint8_t near = rd.byte();
    const double edge = trees::INNER_LIMIT + ((int8_t)rd.byte()) * 0.25;
    const double bx = near & 1 ? ((near & 2) ? edge : -edge) : x;
    const double by = near & 4 ? ((near & 8) ? edge : -edge) : y;
    if (!compare)
        return;

    rect_external fast, slow;
    if (trees::makeRect(bx, by, w, h, fast) != trees::makeRectSlow(bx, by, w, h, slow) || fast != slow)
        differ("a box's rectangle");

    const int32_t m = (near & 0x10) ? 32 : (near & 0x20) ? 2 : 0;
    const bool widen = near & 0x40;
    rect_external grown, plain;
    const bool a = trees::grownRect(bx, by, w, h, m, widen, grown);
    const bool b = trees::grownRectPlain(bx, by, w, h, m, widen, plain);
    if (a != b || (a && grown != plain))
        differ("a grown query rectangle");
}

// One run of the input's steps on a table, by the fast paths or the plain ones.
void play(const uint8_t* data, size_t size, Record& rec, trees::query_cache_t& cache,
          trees::asker_cache_t& askers)
{
    std::fill(std::begin(s_boxes), std::end(s_boxes), Box());
    auto table = std::make_unique<Table>();
    Table& t = *table;
    const bool plain = rec.plain;
    Reader rd{data, size};
    int steps = 0;

    const auto update = [&](int16_t i)
    {
        if (plain)
            t.updatePlain(FuzzRef{i});
        else
            t.update(FuzzRef{i});
    };
    const auto file = [&](int16_t i)
    {
        if (t.contains(FuzzRef{i}))
            update(i);
        else if (plain)
            t.insertPlain(FuzzRef{i});
        else
            t.insert(FuzzRef{i});
    };

    while (rd.more())
    {
        const uint8_t op = rd.byte();
        const int16_t i = (int16_t)(1 + (uint16_t)rd.word() % MAX_OBJECTS);
        switch (op % 8)
        {
        case 0: // file or re-file at a new place
            s_boxes[i] = rd.box();
            file(i);
            break;
        case 1: // a small step, mostly inside the same cells
        {
            Box& b = s_boxes[i];
            b.X += (int8_t)rd.byte() / 16.0;
            b.Y += (int8_t)rd.byte() / 16.0;
            update(i);
            break;
        }
        case 2:
            if (plain)
                t.erasePlain(FuzzRef{i});
            else
                t.erase(FuzzRef{i});
            break;
        case 3: // a pile: objects from i on at one place
        {
            const Box b = rd.box();
            // deep piles of small objects, shallow ones of large objects
            rect_external r;
            trees::makeRect(b.X, b.Y, b.Width, b.Height, r);
            const int count = trees::cellsCovered(r) <= 16 ? rd.byte() % 160 : rd.byte() % 8;
            for (int k = 0; k < count; ++k)
            {
                const int16_t j = (int16_t)(1 + (i - 1 + k) % MAX_OBJECTS);
                s_boxes[j] = b;
                file(j);
            }
            break;
        }
        case 4:
        case 5:
        {
            const Box b = rd.box();
            rect_external r;
            trees::makeRect(b.X, b.Y, b.Width, b.Height, r);
            // askers 0..7 and one beyond the kept ones
            const size_t asker = (op >> 3) % 9;
            noteQuery(t, cache, askers, asker, r, rec);
            // the same again, as the frame after asks it
            noteQuery(t, cache, askers, asker, r, rec);
            break;
        }
        case 6:
        {
            // the same bytes are read in both runs; the fast one compares
            Reader sub = rd;
            if (op & 0x80)
                compareSorts(sub, !plain);
            else
                compareRects(sub, !plain);
            rd = sub;
            break;
        }
        default: // everything out, the screens kept
            if (op & 0x40)
            {
                if (plain)
                {
                    for (int16_t k = 1; k <= MAX_OBJECTS; ++k)
                        t.erasePlain(FuzzRef{k});
                }
                else
                    t.eraseAllKeepScreens();
            }
            break;
        }
        if (++steps % 128 == 0)
            noteTable(t, rec);
    }
    noteTable(t, rec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto s_cache = std::make_unique<trees::query_cache_t>();
    static trees::asker_cache_t s_askers(8);
    Record rec;
    play(data, size, rec, *s_cache, s_askers);
    rec.plain = true;
    play(data, size, rec, *s_cache, s_askers);
    if (rec.nextAnswer != rec.answers.size() || rec.nextState != rec.states.size())
        differ("the number of steps");
    return 0;
}
