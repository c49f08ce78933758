#pragma once

// Messages that a level, an episode or a script can cause in every frame go
// through here instead of straight to the log, so that no data can fill the
// disk. Within one run (a level or world-map stay, ended by LogRun_end):
// - each distinct text is written once; its repeats are only counted;
// - a text held back by the cap is written when it comes again in a later
//   second;
// - the run's end writes every text seen more than once again with its count,
//   and one line with what the cap or the table's size held back.
// At most c_linesPerSecond of all these lines a second reach the file, the
// counts and the runs' last lines included: the runs share one budget, so a
// level that restarts every frame writes no more than one that runs on. The
// counts a run's end finds no room for are told in its last line, and a last
// line that finds no room is told in one line when the cap has room again.
// The lines keep the log's own format and level.

#include <cstddef>
#include <cstdint>

#include "Logger/logger.h"

// The clock of the per-second cap (milliseconds from any start point).
class LogRunClock_t
{
public:
    virtual ~LogRunClock_t() = default;
    virtual uint64_t milliseconds() const = 0;
};

namespace LogRun
{
// Lines a second, of every run together.
constexpr size_t c_linesPerSecond = 50;
// Distinct texts a run remembers; beyond that they are only counted.
constexpr size_t c_maxTexts = 4096;
// Texts are compared (and written) up to this many bytes.
constexpr size_t c_maxTextBytes = 1024;
} // namespace LogRun

void pLogRunWarning(const char* format, ...) VELTRANE_LOG_PRINTF(1, 2);
void pLogRunDebug(const char* format, ...) VELTRANE_LOG_PRINTF(1, 2);

//! Ends the run: writes the counts as the cap has room, and forgets the texts.
void LogRun_end();

//! The clock of the cap; null sets back the log's own. The cap starts afresh.
void LogRun_setClock(const LogRunClock_t* clock);

//! How often a text was reported in this run (0 when it was not; tests).
uint64_t LogRun_count(const char* text);
