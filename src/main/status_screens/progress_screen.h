#pragma once
// The progress screen of a long loop that has no frame loop of its own (the
// star scan of an episode's levels, loading a sound set): a bar with the
// elapsed and the estimated time, redrawn at most four times a second and
// only once the task takes longer than a second.

#include <cstdint>
#include <string>

// `start`: the gameplay clock's milliseconds when the task began; `progress`:
// the fraction done, 0 when the caller has no measure of it.
void IndicateProgress(uint32_t start, double progress, const std::string& message);

// What the next call would decide, without drawing: true when it draws.
// `estimate` gets the estimated total in milliseconds (0 without progress).
bool progressFrameDue(uint32_t elapsed, double progress, uint32_t& estimate);
