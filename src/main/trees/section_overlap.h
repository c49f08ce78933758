// For every section, the lowest-numbered section whose bounds overlap it, so
// that an object may stay in its section without a search when no lower
// section overlaps.
#pragma once

#include <cstdint>

#include "globals/globals.h"

// Entry s: the smallest j < s whose bounds overlap section s, or s itself.
extern RangeArrI<uint8_t, 0, maxSections, 0> g_SectionFirstOverlap;

// Fills the entries of sections 0..numSections - 1.
void CalculateSectionOverlaps();

// Brings the table up to date after the bounds of `section` changed;
// `shrink_only`: the section only shrank (it lost overlaps, gained none).
void UpdateSectionOverlaps(int section, bool shrink_only);
