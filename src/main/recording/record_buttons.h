#pragma once
// The buttons of a record's button changes, by letter, in the order a frame's
// changes are written.

#include "globals/controls_t.h"

struct RecordButton_t
{
    char letter;
    bool Controls_t::*field;
};

inline constexpr RecordButton_t c_recordButtons[] = {
    {'U', &Controls_t::Up},     {'D', &Controls_t::Down},  {'L', &Controls_t::Left},
    {'R', &Controls_t::Right},  {'S', &Controls_t::Start}, {'I', &Controls_t::Drop},
    {'A', &Controls_t::Jump},   {'B', &Controls_t::Run},   {'X', &Controls_t::AltJump},
    {'Y', &Controls_t::AltRun},
};
