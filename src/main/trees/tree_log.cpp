#include "main/trees/tree_table.h"

#include "Logger/log_run.h"

namespace trees
{

// A level with a broken object may re-file it every frame: each object is
// told once in a run, with its count at the run's end.

void logBoxClamped(const char* kind, int index)
{
    pLogRunWarning("Spatial index: %s %d lies beyond +/-%d units, its box is clamped", kind, index,
                   (int)COORD_LIMIT);
}

void logBoxRefused(const char* kind, int index, FileRefusal why)
{
    if (why == FileRefusal::NotFinite)
        pLogRunWarning("Spatial index: %s %d has a box that is not a finite number, it is not filed", kind,
                       index);
    else if (why == FileRefusal::TooLarge)
        pLogRunWarning("Spatial index: %s %d covers more than %d grid cells or %d screens, it is not filed",
                       kind, index, (int)MAX_OBJECT_CELLS, (int)MAX_OBJECT_SCREENS);
    else
        pLogRunWarning("Spatial index: %s %d would need more than %d grid screens, it is not filed", kind,
                       index, (int)SCREEN_BUDGET);
}

} // namespace trees
