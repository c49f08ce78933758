/*
 * Orders ranges of the global block, background and NPC arrays and finds where the sorted
 * backgrounds split into draw passes. The library sorts keep records with equal keys in their
 * former order, while the classic quicksorts and NPCSort leave them where their own swaps put
 * them. UpdateBackgrounds relies on ascending priorities, so it must run after qSortBackgrounds.
 * Both ends of a range are included.
 */
#include "main/sorting/sorting.h"

#include <algorithm>
#include <utility>

#include "globals/globals.h"
#include "main/sorting/sort_algorithms.h"

using sorting::equalD;
using sorting::lessD;

int32_t MidBackground = 1;
int32_t LastBackground = 0;

void qSortBlocks(int first, int last)
{
    if (first >= last)
        return;
    // checked access of both ends; the records between lie contiguously
    Block_t* b = &Block[first];
    Block_t* e = &Block[last] + 1;
    std::stable_sort(b, e,
                     [](const Block_t& x, const Block_t& y)
                     {
                         // Two NaN positions count as equal here, so y still decides between them.
                         if (!equalD(x.Location.X, y.Location.X))
                             return lessD(x.Location.X, y.Location.X);
                         return lessD(x.Location.Y, y.Location.Y);
                     });
}

void qSortBackgrounds(int first, int last, bool by_x)
{
    if (first >= last)
        return;
    Background_t* b = &Background[first];
    Background_t* e = &Background[last] + 1;
    if (by_x)
    {
        std::stable_sort(b, e,
                         [](const Background_t& x, const Background_t& y)
                         {
                             if (x.SortPriority != y.SortPriority)
                                 return x.SortPriority < y.SortPriority;
                             return lessD(x.Location.X, y.Location.X);
                         });
    }
    else
    {
        std::stable_sort(b, e,
                         [](const Background_t& x, const Background_t& y)
                         { return x.SortPriority < y.SortPriority; });
    }
}

void qSortBlocksX(int first, int last)
{
    sorting::classicQuickSortAsc(Block, first, last, [](const Block_t& b) { return b.Location.X; });
}

void qSortBlocksY(int first, int last)
{
    sorting::classicQuickSortAsc(Block, first, last, [](const Block_t& b) { return b.Location.Y; });
}

void qSortNPCsY(int first, int last)
{
    sorting::classicQuickSortDesc(NPC, first, last, [](const NPC_t& n) { return n.Location.Y; });
}

void NPCSort()
{
    // kept: neither group keeps its former order, old levels rely on the result
    for (int i = 1; i <= numNPCs; ++i)
    {
        if (!(NPCTraits[NPC[i].Type].TypeFlags & NPCTraits_t::FLAG_COIN))
            continue;
        for (int j = 1; j < i; ++j)
        {
            // The coin changes places with the first other NPC before it: n1 n2 c1 becomes c1 n2
            // n1, which turns the order of the others around.
            if (!(NPCTraits[NPC[j].Type].TypeFlags & NPCTraits_t::FLAG_COIN))
            {
                std::swap(NPC[i], NPC[j]);
                break;
            }
        }
    }
}

void UpdateBackgrounds()
{
    MidBackground = 1;
    LastBackground = numBackground;

    int i = 1;
    // The middle pass runs from the first priority of 0x30 or more to the last one below 0xC0.
    // Priorities 0x10, 0x40, 0xC0 give 2 for both indices.
    while (i <= numBackground && Background[i].SortPriority < 0x30)
        ++i;
    if (i > numBackground)
    {
        // With LastBackground still at numBackground, the middle range is empty.
        MidBackground = numBackground + 1;
        return;
    }

    MidBackground = i;
    for (int j = i; j <= numBackground; ++j)
    {
        if (Background[j].SortPriority >= 0xC0)
        {
            LastBackground = j - 1;
            return;
        }
    }
}
