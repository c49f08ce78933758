#include "main/trees/tree_table.h"

#include "Logger/logger.h"

namespace trees
{

// A level with a broken object may re-file it every frame: log the first few.
static int s_logBudget = 32;

static bool s_mayLog()
{
    if (s_logBudget <= 0)
        return false;
    if (--s_logBudget == 0)
    {
        pLogWarning("Spatial index: further messages about unfiled objects are suppressed");
        return false;
    }
    return true;
}

void logBoxClamped(const char* kind, int index)
{
    if (s_mayLog())
        pLogWarning("Spatial index: %s %d lies beyond +/-%d units, its box is clamped", kind, index,
                    (int)COORD_LIMIT);
}

void logBoxRefused(const char* kind, int index, FileRefusal why)
{
    if (!s_mayLog())
        return;
    if (why == FileRefusal::NotFinite)
        pLogWarning("Spatial index: %s %d has a box that is not a finite number, it is not filed", kind,
                    index);
    else if (why == FileRefusal::TooLarge)
        pLogWarning("Spatial index: %s %d covers more than %d grid cells or %d screens, it is not filed",
                    kind, index, (int)MAX_OBJECT_CELLS, (int)MAX_OBJECT_SCREENS);
    else
        pLogWarning("Spatial index: %s %d would need more than %d grid screens, it is not filed", kind, index,
                    (int)SCREEN_BUDGET);
}

} // namespace trees
