// The first-overlap table of sections.
#include <gtest/gtest.h>

#include "main/trees/section_overlap.h"

namespace
{

// Section bounds: X left, Y top, Height bottom, Width right.
void setSection(int s, double left, double top, double right, double bottom)
{
    level[s].X = left;
    level[s].Y = top;
    level[s].Width = right;
    level[s].Height = bottom;
}

std::vector<int> table()
{
    std::vector<int> v;
    for (int s = 0; s < numSections; ++s)
        v.push_back(g_SectionFirstOverlap[s]);
    return v;
}

class SectionOverlap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // eight sections far apart, each 1000 wide
        numSections = 8;
        for (int s = 0; s < numSections; ++s)
            setSection(s, 10000.0 * s, 0, 10000.0 * s + 1000, 600);
        CalculateSectionOverlaps();
    }
};

} // namespace

TEST_F(SectionOverlap, SeparateSectionsPointAtThemselves)
{
    EXPECT_EQ(table(), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SectionOverlap, SharedEdgeCountsAsOverlap)
{
    setSection(2, 1000, 600, 2000, 1200); // touches section 0 only at its corner
    CalculateSectionOverlaps();
    EXPECT_EQ(g_SectionFirstOverlap[2], 0);
}

TEST_F(SectionOverlap, LowestOverlappingSectionWins)
{
    setSection(7, 30500, 0, 50500, 600); // overlaps sections 3, 4 and 5
    CalculateSectionOverlaps();
    EXPECT_EQ(g_SectionFirstOverlap[7], 3);
}

TEST_F(SectionOverlap, ShrinkingFindsTheNextLowerOverlap)
{
    setSection(7, 30500, 0, 50500, 600);
    CalculateSectionOverlaps();
    // section 3 shrinks away from 7: 7 falls back to 4
    setSection(3, 30000, 0, 30400, 600);
    UpdateSectionOverlaps(3, true);
    EXPECT_EQ(g_SectionFirstOverlap[7], 4);

    // section 7 itself shrinks: its search starts again from its entry
    setSection(7, 50450, 0, 50500, 600);
    UpdateSectionOverlaps(7, true);
    EXPECT_EQ(g_SectionFirstOverlap[7], 5);

    // section 5 shrinks away too: 7 points at itself
    setSection(5, 50000, 0, 50400, 600);
    UpdateSectionOverlaps(5, true);
    EXPECT_EQ(g_SectionFirstOverlap[7], 7);
}

TEST_F(SectionOverlap, GrowingGivesItsIndexOnlyWhenLower)
{
    setSection(6, 50500, 0, 61000, 600); // overlaps 5 (entry 5)
    CalculateSectionOverlaps();
    ASSERT_EQ(g_SectionFirstOverlap[6], 5);

    // section 2 grows over 6: 2 is lower than 5, so 6 takes it
    setSection(2, 20000, 0, 60000, 600);
    UpdateSectionOverlaps(2, true); // claimed as a shrink: adds nothing
    EXPECT_EQ(g_SectionFirstOverlap[6], 5);
    UpdateSectionOverlaps(2, false);
    EXPECT_EQ(g_SectionFirstOverlap[6], 2);
    EXPECT_EQ(g_SectionFirstOverlap[3], 2);
    EXPECT_EQ(g_SectionFirstOverlap[2], 2);

    // the same result as computing the whole table again
    const std::vector<int> incremental = table();
    CalculateSectionOverlaps();
    EXPECT_EQ(table(), incremental);

    // a growing section 5 does not replace the lower entry 2
    setSection(5, 50000, 0, 61000, 600);
    UpdateSectionOverlaps(5, false);
    EXPECT_EQ(g_SectionFirstOverlap[6], 2);
}
