/*
 * Brings numbers read from files into range and logs a warning for each change. A size is checked
 * for a negative value first, then handled as a coordinate, which is the finite check with the
 * world limit.
 */
#include "main/level_file/coordinate_range.h"

#include <cmath>

#include "Logger/logger.h"

double clampFinite(double value, double limit, const char* kind, int index, const char* field)
{
    // Has to come first: NaN fails both comparisons below and would be returned unchanged.
    if (!std::isfinite(value))
    {
        pLogWarning("%s %d %s is not a finite number, set to 0", kind, index, field);
        return 0;
    }
    if (value > limit || value < -limit)
    {
        const double edge = value < 0 ? -limit : limit;
        pLogWarning("%s %d %s %g is out of range, set to %g", kind, index, field, value, edge);
        return edge;
    }
    return value;
}

double clampCoordinate(double value, const char* kind, int index, const char* field)
{
    return clampFinite(value, c_worldCoordinateLimit, kind, index, field);
}

double clampSize(double value, const char* kind, int index, const char* field)
{
    if (value < 0)
    {
        pLogWarning("Attempted to set %s %d %s to %f, setting to 0", kind, index, field, value);
        return 0;
    }
    return clampCoordinate(value, kind, index, field);
}
