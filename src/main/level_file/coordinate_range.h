#pragma once
// Every position and size read from a level or world-map file lies in one
// range, so that the sums, differences and integer conversions the rules and
// the drawing make of them stay far inside an int and inside the integers a
// double holds exactly. A value outside it is brought to its edge and a value
// that is not a number is refused (0), each with a warning.

constexpr double c_worldCoordinateLimit = 268435456.0; // 2^28 pixels

// `kind` `index` `field` name the value in the warning ("Block 12 X").
double clampCoordinate(double value, const char* kind, int index, const char* field);
// Sizes are not negative either.
double clampSize(double value, const char* kind, int index, const char* field);
// A speed or another real number that must be finite and at most `limit` in size.
double clampFinite(double value, double limit, const char* kind, int index, const char* field);
