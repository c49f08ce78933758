#pragma once
// Script memory: scripts read and write game state by the old engine's
// absolute addresses and by byte offsets into its player and NPC records.
// Every fault is a (bounded) warning in the log and a harmless result: a read
// that cannot be served gives 0, a write that cannot be served changes nothing.

#include <cstdint>

#include "script/vesk/mem_values.h"

struct Player_t;
struct NPC_t;

// The window of emulated global addresses (both ends included).
constexpr int64_t memGlobalFirst = 0xB25000;
constexpr int64_t memGlobalLast = 0xB2E000;

void MemAssign(int64_t address, double value, OPTYPE op, FIELDTYPE t);
void MemAssign(Player_t* obj, int32_t offset, double value, OPTYPE op, FIELDTYPE t);
void MemAssign(NPC_t* obj, int32_t offset, double value, OPTYPE op, FIELDTYPE t);

bool CheckMem(int64_t address, double value, COMPARETYPE cmp, FIELDTYPE t);
bool CheckMem(Player_t* obj, int32_t offset, double value, COMPARETYPE cmp, FIELDTYPE t);
bool CheckMem(NPC_t* obj, int32_t offset, double value, COMPARETYPE cmp, FIELDTYPE t);

double GetMem(int64_t address, FIELDTYPE t);
double GetMem(Player_t* obj, int32_t offset, FIELDTYPE t);
double GetMem(NPC_t* obj, int32_t offset, FIELDTYPE t);

// A new level: the held-back warnings are reported and counted anew, and the
// screenshot requests of scripts start from none.
void MemEmuLevelReset();

// How many script screenshot requests a level honours, and how many frames
// lie at least between two of them.
constexpr int memScreenshotsPerLevel = 10;
constexpr int memScreenshotFrames = 65;
