#pragma once
// Section backgrounds: the parallax column primitives and the recipe of every
// background type.

// The background of section S in viewport Z (types 0..58; others draw nothing).
void DrawBackground(int S, int Z);

void DrawBackgroundColor(int bg, int Z, bool lower);
void DrawTopAnchoredBackground(int S, int Z, int bg, int offset, int expectedHeight, int repeatHeight,
                               double s);
void DrawBottomAnchoredBackground(int S, int Z, int bg, int offset, int expectedHeight, int repeatHeight,
                                  double s, bool noFill = false, bool animated = false);
void DrawCenterAnchoredBackground(int S, int Z, int bg, int expectedHeight, int downRepeat, int upRepeat,
                                  bool mirror, double s, bool animated = false);

// The parallax columns of a picture picW wide: count n (columns 0..n) and the
// level X of column i.
int backgroundColumnCount(int S, int Z, int picW, double s);
double backgroundColumnX(int S, int Z, int picW, double s, int i);
