#pragma once
// What a record holds of the run's set-up beyond the level and the starting
// state: whether it was a level maker's test, whether it was a battle, the
// size of the gameplay field, the cheat flags that were on, and every setting
// that changes the rules. They end the header, one per line, so that a replay
// runs under the same conditions whatever the user's own settings are:
//   "TestLevel %d", "Battle %d", "Field %d %d", "Cheat <name> %d",
//   "Setting <key> <value>"
// Records without them replay under the settings in effect.

#include <cstdio>
#include <string>

namespace RecordSettings
{

// Writes the lines, CRLF-ended.
void write(FILE* f);

// Applies one header line when it is one of these (true), without rebuilding
// the settings; false for any other line.
bool apply(const std::string& line);

// Rebuilds the settings once after the lines were applied.
void finish();

} // namespace RecordSettings
