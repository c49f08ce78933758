#pragma once
// What a record holds of the run's set-up beyond the level and the starting
// state: whether it was a level maker's test, whether it was a battle, the
// size of the gameplay field, whether the run had cheated, what its episode
// made of the level (a hub, the episode's start level, an episode without a
// map: the pause menu offers saves in a hub, and the hub rules choose the
// entrance and the level's end), the cheat flags that were on, and every
// setting that changes the rules, and the script layer's variables and its
// bank of saved variables (both outlive a level: each level start copies the
// bank over the variables). They end the header, one per line, so that a
// replay runs under the same conditions whatever the user's own settings are
// (or whatever scripts ran before it, or whether it runs in the episode):
//   "TestLevel %d", "Battle %d", "Field %d %d", "Cheater %d", "HubLevel %d",
//   "EpisodeIntro %d", "NoMap %d", "Cheat <name> %d", "Setting <key> <value>",
//   "ScriptVars <count>", "ScriptVar <value> <name>", "ScriptBank <count>",
//   "BankVar <value> <name>"
// Records without them replay under the settings in effect (and, without
// "Cheater", as a run that cheated: its pause menu offers no save).

#include <cstdio>
#include <map>
#include <string>

#include "main/recording/record_input.h"

// The script layer's variables and its bank: the program's script layer
// answers. Null: a record holds none of them, and a replay keeps those it has.
// The input layer's device slots likewise: null, a record holds no devices
// and a replay binds none.
struct RecordHooks_t
{
    const std::map<std::string, double>* (*scriptVariables)() = nullptr;
    // the variables become exactly these
    void (*setScriptVariables)(const std::map<std::string, double>& variables) = nullptr;
    const std::map<std::string, double>* (*scriptBank)() = nullptr;
    // the bank becomes exactly these
    void (*setScriptBank)(const std::map<std::string, double>& variables) = nullptr;
    void (*devices)(RecordDevices_t& into) = nullptr;
    // a replay's slots and their buttons become exactly these
    void (*setDevices)(const RecordDevices_t& devices) = nullptr;
};
extern RecordHooks_t g_recordHooks;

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
