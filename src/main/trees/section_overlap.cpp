#include "main/trees/section_overlap.h"

RangeArrI<uint8_t, 0, maxSections, 0> g_SectionFirstOverlap;

// Section bounds keep the right edge in Width and the bottom edge in Height;
// touching edges overlap.
static bool s_SectionCollide(const SpeedlessLocation_t& a, const SpeedlessLocation_t& b)
{
    return a.Width >= b.X && b.Width >= a.X && a.Height >= b.Y && b.Height >= a.Y;
}

static void s_FindFirstOverlap(int s, int from)
{
    g_SectionFirstOverlap[s] = (uint8_t)s;
    for (int j = from; j < s; ++j)
    {
        if (s_SectionCollide(level[s], level[j]))
        {
            g_SectionFirstOverlap[s] = (uint8_t)j;
            return;
        }
    }
}

static int s_sectionCount()
{
    // the table has room for sections 0..maxSections only
    if (numSections > maxSections + 1)
        return maxSections + 1;
    return numSections;
}

void CalculateSectionOverlaps()
{
    const int n = s_sectionCount();
    for (int s = 0; s < n; ++s)
        s_FindFirstOverlap(s, 0);
}

void UpdateSectionOverlaps(int section, bool shrink_only)
{
    const int n = s_sectionCount();
    if (section < 0 || section >= n)
        return;

    if (shrink_only)
    {
        // it can only have lost overlaps: no lower section can have started to touch it
        if (g_SectionFirstOverlap[section] != section)
            s_FindFirstOverlap(section, g_SectionFirstOverlap[section]);
    }
    else
        s_FindFirstOverlap(section, 0);

    for (int i = section + 1; i < n; ++i)
    {
        const int e = g_SectionFirstOverlap[i];
        if (e == section && !s_SectionCollide(level[section], level[i]))
            s_FindFirstOverlap(i, section + 1);
        else if (!shrink_only && e > section && s_SectionCollide(level[section], level[i]))
            g_SectionFirstOverlap[i] = (uint8_t)section;
    }
}
