#pragma once
// The record emulators' accesses (getValue, setValue) of one player or NPC.

#include <cstdint>

#include "script/vesk/mem_values.h"

struct Player_t;
struct NPC_t;

double memPlayerGet(Player_t& p, int32_t offset, FIELDTYPE t);
void memPlayerSet(Player_t& p, int32_t offset, double value, FIELDTYPE t);
double memNPCGet(NPC_t& n, int32_t offset, FIELDTYPE t);
void memNPCSet(NPC_t& n, int32_t offset, double value, FIELDTYPE t);
