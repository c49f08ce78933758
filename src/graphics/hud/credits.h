#pragma once
// The credits overlay of the ending: closing letterbox bars, the darkening of
// the picture and the scrolling credit lines with soft edges.

// Height of each letterbox bar and the scroll offset of the lines; the
// credits loop advances them.
extern float CreditChop;
extern double CreditOffsetY;
// The ending's credits counter of the old engine; only scripts read and write it.
extern int EndCredits;

void DrawCredits();
