#pragma once
// The rounding of the old engine: to the nearest value, halves to even.

// x rounded at `digits` decimal places (0..21; other values count as 0); x is
// returned unchanged when |x| >= 1e16 or it is not a number.
double vb6Round(double x, int digits);
// vb6Round(x, 0) as an int.
int vb6Round(double x);
