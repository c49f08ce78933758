// "editor.ini": families, variants, pods and lists read from small texts,
// the warnings of bad ones, the bounds a crafted file cannot pass, the page
// layout's invariants over many generated families, and the default pack's
// file loading whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "editor/editor_custom.h"

using namespace EditorCustom;

namespace
{
// Feeds small "editor.ini" texts to the custom-item loader and checks the families, lists and
// warnings it leaves behind, then checks the palette layout on families built in code. load()
// hands a text to LoadFrom, whose results land in globals such as block_families, sound_list and
// loaded, while the warnings come back in a Loaded_t. The layout tests go through the stages in
// order: types become pods, pods become a grid, grids are placed on pages. Because a load replaces
// the globals, a check must read them before the next one.
struct Loaded_t
{
    std::vector<std::string> warnings;

    // Looks for the text anywhere inside a warning, so a test can name the part that matters and
    // leave out the rest of the line.
    bool warned(const std::string& text) const
    {
        for (const std::string& w : warnings)
            if (w.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Points the loader's warning sink at the local result during the call and clears it before
// returning, since the local's address must not stay in a global. The size is passed along, so a
// text with zero bytes reaches the loader whole.
Loaded_t load(const std::string& text)
{
    Loaded_t out;
    g_loadWarnings = &out.warnings;
    LoadFrom(text.data(), text.size());
    g_loadWarnings = nullptr;
    return out;
}

// Builds the expected neighbour mask from direction numbers: {2, 6} is what the pattern "26" must
// load as. The order of the numbers makes no difference, as the bits are joined with OR.
uint8_t bits(std::initializer_list<int> dirs)
{
    uint8_t b = 0;
    for (int d : dirs)
        b |= ItemType_t::bitOf(d);
    return b;
}

// Keeps order and duplicates, so an alt copy shows up as a second entry of the same type: one
// plain variant and two copies of 5 read 5, 5, 5.
std::vector<int> typesOf(const ItemFamily& f)
{
    std::vector<int> out;
    for (const ItemType_t& t : f.types)
        out.push_back(static_cast<int>(t.type));
    return out;
}
} // namespace

TEST(EditorIni, FamiliesVariantsAndPods)
{
    // A check reads the globals its own text has just filled; its argument carries the warnings
    // alone.
    const struct
    {
        const char* name;
        const char* ini;
        std::function<void(const Loaded_t&)> check;
    } cases[] = {
        {"a neighbour pattern makes a variant and the family patterned",
         "[blkfam-a]\nname=Ground\nblk5-adj=26\n",
         [](const Loaded_t&)
         {
             ASSERT_EQ(block_families.size(), 1u);
             const ItemFamily& f = block_families[0];
             EXPECT_EQ(f.name, "Ground");
             ASSERT_EQ(typesOf(f), std::vector<int>({5}));
             EXPECT_EQ(f.types[0].adj, bits({2, 6}));
             EXPECT_FALSE(f.misc);
         }},
        {"the misc key wins over the patterns", "[blkfam-a]\nblk5-adj=26\nmisc=true\n",
         [](const Loaded_t&) { EXPECT_TRUE(block_families[0].misc); }},
        {"each alt key copies the finished plain variant",
         "[blkfam-a]\nblk5-alt-adj=4\nblk5-alt-gr=3\nblk5-adj=26\nblk5-gr=2\n",
         [](const Loaded_t&)
         {
             // The alt lines come first in the text, yet both copies start from the finished plain
             // variant with pattern 26 and group 2. The alt-adj copy changes the pattern to 4 and
             // keeps group 2; the alt-gr copy changes the group to 3 and keeps pattern 26.
             const ItemFamily& f = block_families[0];
             ASSERT_EQ(typesOf(f), std::vector<int>({5, 5, 5}));
             EXPECT_EQ(f.types[0].adj, bits({2, 6}));
             EXPECT_EQ(f.types[1].adj, bits({4}));
             EXPECT_EQ(f.types[1].group, 2u);
             EXPECT_EQ(f.types[2].adj, bits({2, 6}));
             EXPECT_EQ(f.types[2].group, 3u);
         }},
        {"refused alt keys", "[blkfam-a]\nblk5-adj=2\nblk5-alt-w=2\nblk6-alt-adj=2\nblk5-alt=1\n",
         [](const Loaded_t& l)
         {
             // Three refusals with three messages: an attribute an alt key cannot set, an item the
             // family does not hold, and an alt key with no attribute. None of them adds a
             // variant.
             EXPECT_EQ(typesOf(block_families[0]), std::vector<int>({5}));
             EXPECT_TRUE(l.warned("Ignoring invalid alt key blk5-alt-w"));
             EXPECT_TRUE(l.warned("Ignoring alt key blk6-alt-adj for non-existent item 6"));
             EXPECT_TRUE(l.warned("Ignoring invalid key blk5-alt"));
         }},
        {"slopes are block keys; sizes and groups have their bounds",
         "[blkfam-a]\nblk5-sl=4\nblk6-sl=3\nblk7-w=2\nblk7-h=9\nblk8-gr=16\n[bgofam-b]\nbgo5-sl=1\n",
         [](const Loaded_t& l)
         {
             // The written slope 4 is stored as 3, while a written 3 is refused, so the number in
             // the file is not the stored one. A refused height leaves the default of 1, and the
             // width read just before it stays.
             const ItemFamily& f = block_families[0];
             EXPECT_EQ(f.types[0].slope, 3u);
             EXPECT_TRUE(l.warned("Ignoring invalid slope 3 for item 6"));
             EXPECT_EQ(f.types[2].width, 2u);
             EXPECT_EQ(f.types[2].height, 1u);
             EXPECT_TRUE(l.warned("Ignoring invalid height 9 for item 7 (max 7)"));
             EXPECT_TRUE(l.warned("Ignoring invalid group 16 for item 8 (max 15)"));
             EXPECT_TRUE(l.warned("Ignoring invalid key bgo5-sl for item 5 in family bgofam-b"));
         }},
        {"pod members before columns: two rows of three", "[blkfam-a]\npod1-members=1,0,2\npod1-cols=3\n",
         [](const Loaded_t&)
         {
             // When the members come first, the later column count reshapes the pod to two rows,
             // the second one empty. A 0 is a gap in the grid and adds no type to the family.
             const LayoutPod_t& p = block_families[0].explicit_pods.at(0);
             EXPECT_EQ(p.rows, 2);
             EXPECT_EQ(p.cols, 3);
             EXPECT_EQ(p.cells, std::vector<int32_t>({1, 0, 2, 0, 0, 0}));
             EXPECT_EQ(typesOf(block_families[0]), std::vector<int>({1, 2}));
         }},
        {"pod columns before members: one row", "[blkfam-a]\npod1-cols=3\npod1-members=1,0,2\n",
         [](const Loaded_t&)
         {
             // The same two keys the other way round give a single row, since the width is known
             // when the members are read. The order of the keys in the file therefore matters.
             const LayoutPod_t& p = block_families[0].explicit_pods.at(0);
             EXPECT_EQ(p.rows, 1);
             EXPECT_EQ(p.cols, 3);
         }},
        {"a type two families list belongs to the first",
         "[blkfam-a]\nmembers=10,11\n[blkfam-b]\nmembers=12,10\n",
         [](const Loaded_t&)
         {
             // The table is indexed by type minus one and holds the family's index. Type 10 stands
             // in both families and keeps the first, 12 belongs to the second, and 13 is in
             // neither.
             EXPECT_EQ(block_family_by_type[10 - 1], 0);
             EXPECT_EQ(block_family_by_type[12 - 1], 1);
             EXPECT_EQ(block_family_by_type[13 - 1], c_noFamily);
         }},
        {"list labels and the fixed first entries",
         "[sndfam-a]\nname=Noises\nmembers=5\nsnd5-name=Bang\nsnd200-name=Skipped\n[musfam-a]\nmembers=24,"
         "3\n",
         [](const Loaded_t& l)
         {
             // An id of -1 marks a heading that carries the family's name. The name given to sound
             // 200 is passed over silently, because no family lists that sound. The music list
             // begins with two fixed entries, so 24 appears once as "Custom" and again as a
             // member.
             EXPECT_EQ(sound_list.ids, std::vector<int16_t>({0, -1, 5}));
             EXPECT_EQ(sound_list.labels, std::vector<std::string>({"None", "Noises", "Bang"}));
             EXPECT_EQ(music_list.ids, std::vector<int16_t>({0, 24, -1, 24, 3}));
             EXPECT_EQ(music_list.labels[1], "Custom");
             EXPECT_EQ(music_list.labels[4], "mus 3");
             EXPECT_FALSE(l.warned("snd200"));
         }},
        {"list families in sort order",
         "[bg2fam-b]\nname=B\nsort-index=2\n[bg2fam-a]\nname=A\nsort-index=1\n",
         [](const Loaded_t&) {
             EXPECT_EQ(bg2_list.labels, std::vector<std::string>({"None", "A", "B"}));
         }},
        {"exit names default to their keys",
         "[exit-codes]\nany=Whatever\ncode3=Third\n[blkfam-a]\nmembers=1\n",
         [](const Loaded_t&)
         {
             // Index 0 is any exit and 1 is none, so code n sits at n + 1: code1 at 2 and code3 at
             // 4. A code without a name in the file shows its key.
             EXPECT_EQ(list_level_exit_names[0], "Whatever");
             EXPECT_EQ(list_level_exit_names[1], "None");
             EXPECT_EQ(list_level_exit_names[2], "code1");
             EXPECT_EQ(list_level_exit_names[4], "Third");
         }},
        {"an incomplete file", "[blkfam-a]\nmembers=1\n[npcfam-a]\nmembers=1\n",
         [](const Loaded_t& l)
         {
             // Two kinds of family were found, blocks and NPCs; the default pack's whole file
             // counts 7.
             EXPECT_EQ(loaded, 2);
             EXPECT_TRUE(l.warned("editor.ini seems incomplete"));
         }},
        {"an unknown group and invalid keys", "[something]\na=1\n[blkfam-a]\nblk=1\nblk5=1\nqqq=2\n",
         [](const Loaded_t& l)
         {
             EXPECT_TRUE(l.warned("Ignoring invalid group something."));
             EXPECT_TRUE(l.warned("Ignoring invalid key blk in family blkfam-a"));
             EXPECT_TRUE(l.warned("Ignoring invalid key blk5 in family blkfam-a"));
             EXPECT_TRUE(l.warned("Ignoring invalid key qqq in family blkfam-a"));
         }},
        {"huge and negative numbers",
         "[blkfam-a]\ncategory=99999999999999999999\nicon=-5\nmembers=99999999999999999999,-3,4\n"
         "blk99999999999999999999999-adj=2\nblk-4-gr=99999999999999\nblk0x10-w=-1\npod99999999999999999-cols="
         "9999999999\npod99999999999999999-members=1,2,3\n",
         [](const Loaded_t& l)
         {
             // Numbers too large for their type must neither wrap into a valid value nor stop the
             // load. In "blk-4-gr" the first dash is a separator, so the item is 4, and "0x10" is
             // read as hexadecimal 16. The two keys with the same oversized pod number still end
             // up in one pod.
             const ItemFamily& f = block_families[0];
             EXPECT_EQ(f.category, 0);
             EXPECT_EQ(f.icon, 0);
             EXPECT_TRUE(l.warned("Ignoring invalid icon -5 for family blkfam-a (max 700)"));
             EXPECT_TRUE(l.warned("Ignoring invalid group 99999999999999 for item 4 (max 15)"));
             EXPECT_TRUE(l.warned("Ignoring invalid width -1 for item 16 (max 7)"));
             ASSERT_EQ(f.explicit_pods.size(), 1u);
             EXPECT_EQ(f.explicit_pods[0].cols, 64) << "the column count is capped";
         }},
        {"names with format characters stay data", "[blkfam-%s%n%x]\nname=%n%s%s\nblk%n=1\n",
         [](const Loaded_t& l)
         {
             // Used as a printf format, "%n" would write through an argument that was never
             // passed, so names from the file must reach the warnings as plain text.
             EXPECT_EQ(block_families[0].name, "%n%s%s");
             EXPECT_TRUE(l.warned("Ignoring invalid key blk%n in family blkfam-%s%n%x"));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Loaded_t l = load(c.ini);
        // Stops before the check runs: several checks index block_families[0] straight away, which
        // needs a family to be there.
        ASSERT_FALSE(l.warned("Could not load")) << "the text parses";
        // An ASSERT inside a check leaves just that lambda, so the following cases still run.
        c.check(l);
    }
}

TEST(EditorIni, MissingEmptyBinaryAndHugeFilesLoadNothingUnbounded)
{
    // The explicit length keeps the leading zero byte in the string; without it the text would end
    // there and repeat the empty case.
    for (const std::string& text : {std::string(), std::string("\0\xff\xfe garbage [[[ ===", 20)})
    {
        const Loaded_t l = load(text);
        EXPECT_EQ(loaded, 0);
        EXPECT_TRUE(l.warned("Could not load editor.ini, editor disabled"));
    }

    // more families than the tables can tell apart: the first 254, one warning
    std::string many;
    // Each family gets a member of its own, 1 to 300, so the limit on families is what cuts the
    // list and not a type claimed twice.
    for (int i = 0; i < 300; ++i)
        many += "[blkfam-" + std::to_string(i) + "]\nmembers=" + std::to_string(i % 699 + 1) + "\n";
    const Loaded_t l = load(many);
    EXPECT_EQ(block_families.size(), 254u);
    // 46 families are dropped but the count must be one, so the loader warns for the lot and not
    // for each.
    EXPECT_EQ(std::count_if(l.warnings.begin(), l.warnings.end(),
                            [](const std::string& w)
                            { return w.find("keeping the first 254") != std::string::npos; }),
              1);

    // a family of 100,000 keys and a pod asking for a million cells
    std::string big = "[blkfam-big]\npod1-cols=64\npod1-members=";
    // With 64 columns set first, 200,000 cells would make 3,125 rows; the pod has to stop growing
    // long before the list ends.
    for (int i = 0; i < 200000; ++i)
        big += "1,";
    big += "\n";
    for (int i = 0; i < 100000; ++i)
        big += "blk" + std::to_string(i % 699 + 1) + "-alt-adj=2\n";
    load(big);
    ASSERT_EQ(block_families.size(), 1u);
    EXPECT_LE(block_families[0].types.size(), 4096u);
    // The slack of 64 is one full row at the widest column count, which lets a pod at the limit
    // still be filled up to a whole row.
    for (const LayoutPod_t& p : block_families[0].explicit_pods)
        EXPECT_LE(p.cells.size(), 4096u + 64u);
}

TEST(EditorIni, KeysAndGroupsKeepTheFilesOrder)
{
    // The group names are out of alphabetical order on purpose: a loader that sorted them would
    // put family a with type 1 first.
    load("[blkfam-z]\nmembers=3\n[blkfam-a]\nmembers=1\n[blkfam-m]\nmembers=2\n");
    ASSERT_EQ(block_families.size(), 3u);
    EXPECT_EQ(typesOf(block_families[0]), std::vector<int>({3}));
    EXPECT_EQ(typesOf(block_families[2]), std::vector<int>({2}));

    load("[blkfam-a]\nblk9-adj=2\nblk3-adj=8\nblk7-adj=28\n");
    EXPECT_EQ(typesOf(block_families[0]), std::vector<int>({9, 3, 7}));
}

// ---- Layout ----

TEST(PaletteLayout, CompactRemovesEveryEmptyRowAndColumn)
{
    LayoutPod_t p(3, 3);
    // Read row by row this is 1 0 2 / 0 0 0 / 3 0 4. The middle row and the middle column are
    // empty, and without them the four types close up to 1 2 / 3 4.
    p.cells = {1, 0, 2, 0, 0, 0, 3, 0, 4};
    p.compact();
    EXPECT_EQ(p.rows, 2);
    EXPECT_EQ(p.cols, 2);
    EXPECT_EQ(p.cells, std::vector<int32_t>({1, 2, 3, 4}));

    // A pod of nothing but gaps loses every row and column and has to end at 0 by 0, not at a
    // single empty cell.
    LayoutPod_t none(2, 2);
    none.compact();
    EXPECT_EQ(none.rows, 0);
    EXPECT_EQ(none.cols, 0);
    EXPECT_TRUE(none.empty());
}

TEST(PaletteLayout, PodsFromNeighbourPatterns)
{
    // Patterned families are the ones whose pods come from the neighbour patterns, so the flag
    // must be off here.
    ItemFamily f;
    f.misc = false;
    // The digits lie as on a numeric keypad: "236" has neighbours below, below right and right,
    // which makes type 10 the top left corner. Type 14 has all eight neighbours and is the centre.
    const char* frame[9] = {"236", "12346", "124", "23689", "12346789", "12478", "689", "46789", "478"};
    for (int i = 0; i < 9; ++i)
        f.types.emplace_back(10 + i, frame[i]);
    f.types.emplace_back(30, "2");
    f.types.emplace_back(31, "13");
    // an alt copy of a placed type is never shown again
    f.types.emplace_back(14, "2");
    f.make_layout_pods();
    ASSERT_EQ(f.pods.size(), 3u);
    EXPECT_EQ(f.pods[0].rows, 3);
    EXPECT_EQ(f.pods[0].cols, 3);
    EXPECT_EQ(f.pods[0].cells, std::vector<int32_t>({10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(f.pods[1].cells, std::vector<int32_t>({30})) << "the vertical pod";
    EXPECT_EQ(f.pods[2].cells, std::vector<int32_t>({31})) << "a leftover after the bigger pods";

    // The family holds type 14 twice, once as the centre and once as the alt copy "2"; the grid
    // must show it once.
    ASSERT_TRUE(f.make_layout(11));
    int shown14 = 0;
    for (int32_t c : f.layout.cells)
        shown14 += c == 14;
    EXPECT_EQ(shown14, 1);

    // a one-row pod wider than the layout becomes a column
    ItemFamily wide;
    wide.misc = false;
    LayoutPod_t row(1, 12);
    for (int i = 0; i < 12; ++i)
    {
        // The pod's cells and the family's types are filled alike, as the pod alone would name
        // types the family does not hold.
        row.cells[static_cast<size_t>(i)] = 100 + i;
        wide.types.emplace_back(100 + i);
    }
    wide.explicit_pods.push_back(row);
    wide.make_layout_pods();
    ASSERT_TRUE(wide.make_layout(11));
    EXPECT_EQ(wide.layout.rows, 12);
    EXPECT_EQ(wide.layout.cols, 1);

    // pods that would need a top row of 10 fail the layout; below one column too
    ItemFamily tall;
    tall.misc = false;
    // Forty types with the same lone pattern make forty small pods. Two columns would need at
    // least 20 rows for them, while eleven columns need 4, so the same family fails at one width
    // and fits at the other.
    for (int i = 0; i < 40; ++i)
        tall.types.emplace_back(200 + i, "7");
    tall.make_layout_pods();
    EXPECT_FALSE(tall.make_layout(2));
    EXPECT_TRUE(tall.make_layout(11));
    EXPECT_FALSE(tall.make_layout(0));
    EXPECT_FALSE(tall.make_layout(-5));
}

TEST(PaletteLayout, ListHeadersNeverEndARow)
{
    ItemList_t l;
    // Nine entries leave one place in a row of ten, so the heading would end that row. A spacer,
    // which is an id of -1 with an empty label, takes index 9 and pushes the heading to index 10.
    // The spacer already at the end of the list is dropped, which gives 11 entries.
    for (int i = 0; i < 9; ++i)
    {
        l.ids.push_back(static_cast<int16_t>(i + 1));
        l.labels.push_back("x");
    }
    l.ids.push_back(-1);
    l.labels.push_back("Header");
    l.ids.push_back(-1);
    l.labels.push_back("");
    EXPECT_EQ(l.make_layout(10), 11u);
    EXPECT_EQ(l.ids[9], -1);
    EXPECT_TRUE(l.labels[9].empty());
    EXPECT_EQ(l.labels[10], "Header");
    // without a width only the spacers go
    EXPECT_EQ(l.make_layout(0), 10u);
}

TEST(PaletteLayout, PagesHoldEveryFamilyWithoutOverlapOneCategoryEach)
{
    // A fixed seed and a generator whose sequence the C++ standard lays down: a failing round
    // comes back with the same families on the next run.
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<ItemFamily> fams(static_cast<size_t>(1 + rng() % 40));
        int nextType = 1;
        for (ItemFamily& f : fams)
        {
            f.category = static_cast<int8_t>(rng() % 3);
            f.misc = rng() % 2 == 0;
            const int n = static_cast<int>(rng() % 30);
            for (int i = 0; i < n && nextType < 700; ++i)
            {
                static const char* const patterns[] = {"236", "12346", "124", "2", "28",
                                                       "8",   "6",     "46",  "",  "1234689"};
                // Type numbers go up through the whole round, so no type occurs in two families or
                // twice in one. That is what allows the later check to ask for exactly one
                // showing.
                f.types.emplace_back(nextType++, patterns[rng() % 10]);
            }
            f.make_layout_pods();
        }
        const int W = round % 2 ? 11 : 15, Hrows = 11;
        std::vector<ItemFamily*> ordered;
        // The layout works on pointers and may reorder them, so fams must not grow or move from
        // here on.
        for (ItemFamily& f : fams)
            ordered.push_back(&f);
        std::vector<ItemPage_t> pages;
        make_pages(ordered, pages, W, Hrows);

        ASSERT_EQ(ordered.size(), fams.size());
        // The lowest value an int8_t can hold, so the first page passes the order check whatever
        // its category.
        int8_t lastCategory = -128;
        size_t covered = 0;
        for (size_t p = 0; p < pages.size(); ++p)
        {
            const ItemPage_t& page = pages[p];
            // A page is a half-open range of the ordered families, and each must start where the
            // last one ended: no family is skipped or shown on two pages.
            EXPECT_EQ(page.begin, covered);
            covered = page.end;
            EXPECT_GE(page.category, lastCategory) << "lower categories first";
            lastCategory = page.category;
            // Rows are counted in half cells, two for a row of types. The 40 extra rows leave room
            // for a family that runs over the page's height.
            std::vector<std::vector<bool>> used(static_cast<size_t>(2 * Hrows + 40),
                                                std::vector<bool>(64, false));
            for (size_t i = page.begin; i < page.end; ++i)
            {
                const ItemFamily& f = *ordered[i];
                // A family without types takes no space, so it has no place or page to check.
                if (f.types.empty())
                    continue;
                EXPECT_EQ(f.category, page.category) << "one category per page";
                EXPECT_EQ(f.page, p + 1);
                // every type once in its grid
                std::multiset<int> shown;
                for (int32_t c : f.layout.cells)
                    if (c != 0)
                        shown.insert(c);
                for (int t : typesOf(f))
                    EXPECT_EQ(shown.count(t), 1u) << "type " << t;
                // inside the page, and no overlap with another family
                const int rows = 2 * f.layout.rows + 1;
                EXPECT_LE(f.column + f.layout.cols, W);
                // A family taller than a whole page cannot be made to fit, so it may run over when
                // it starts at the top. For example, 11 rows of types need 2 * 11 + 1 = 23 half
                // rows against 22.
                if (!(f.row == 0 && rows > 2 * Hrows))
                {
                    EXPECT_LE(f.row + rows, 2 * Hrows);
                }
                for (int r = f.row; r < f.row + rows && r < static_cast<int>(used.size()); ++r)
                    for (int c = f.column; c < f.column + f.layout.cols && c < 64; ++c)
                    {
                        EXPECT_FALSE(used[static_cast<size_t>(r)][static_cast<size_t>(c)]) << "overlap";
                        used[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
                    }
            }
        }
        // a page without an icon (only empty families) is dropped, so the
        // pages may end early only by families without variants
        for (size_t i = covered; i < ordered.size(); ++i)
            EXPECT_TRUE(ordered[i]->types.empty());
    }
}

TEST(EditorIni, DefaultPackFileLoadsWholeWithoutWarnings)
{
    std::ifstream in(std::string(VELTRANE_PACK_DIR) + "/editor.ini", std::ios::binary);
    if (!in)
        GTEST_SKIP() << "the default pack is not built here";
    std::stringstream text;
    text << in.rdbuf();
    const Loaded_t l = load(text.str());
    // One count for each kind of group the loader looks for, so a pack that loses a whole kind
    // fails here.
    EXPECT_EQ(loaded, 7);
    // The streamed text is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(l.warnings.empty()) << l.warnings.front();
    // every page fits the picker's tab column
    for (const auto* pages : {&block_pages, &bgo_pages, &npc_pages, &tile_pages})
    {
        EXPECT_GE(pages->size(), 1u);
        EXPECT_LE(pages->size(), 11u);
    }
    // the ground set is one patterned family on a page of its own
    ASSERT_FALSE(block_families.empty());
    EXPECT_FALSE(block_families[0].misc);
    EXPECT_EQ(block_families[0].pods.size(), 2u) << "the frame and the inner corners";
    EXPECT_EQ(list_level_exit_names[0], "Any exit");
}
