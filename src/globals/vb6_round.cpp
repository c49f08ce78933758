#include "globals/vb6_round.h"

#include <cfenv>
#include <cmath>

double vb6Round(double x, int digits)
{
    if (std::isnan(x) || std::fabs(x) >= 1e16)
        return x;
    if (digits < 0 || digits > 21)
        digits = 0;

    // nearbyint follows the current rounding mode: make it round-half-even for
    // the call and put back whatever the caller had.
    const int oldMode = std::fegetround();
    if (oldMode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);

    const double scale = std::pow(10.0, digits);
    double result = std::nearbyint(x * scale) / scale;

    if (oldMode != FE_TONEAREST)
        std::fesetround(oldMode);
    return result;
}

int vb6Round(double x)
{
    double r = vb6Round(x, 0);
    // Values beyond the int range have no meaningful int result; clamp rather
    // than hit the undefined conversion.
    if (!(r > -2147483649.0))
        return r != r ? 0 : -2147483647 - 1;
    if (r > 2147483647.0)
        return 2147483647;
    return static_cast<int>(r);
}
