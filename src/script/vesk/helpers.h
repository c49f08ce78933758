#pragma once
// The game objects as script commands reach them: players, NPCs, blocks,
// layers and section bounds behind their array bounds, with the filters of
// the commands in which -1 stands for any value.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/vesk/mem_values.h"

struct Player_t;
struct NPC_t;
struct Block_t;
struct Layer_t;

namespace PlayerF
{
// Player i when 1 <= i <= numPlayers, else null.
Player_t* Get(int i);
// A memory write on player 1 (the offsets a script may name reach 38,412).
void MemSet(int32_t offset, double value, OPTYPE op, FIELDTYPE t);

bool PressingUp(const Player_t& p);
bool PressingDown(const Player_t& p);
bool PressingLeft(const Player_t& p);
bool PressingRight(const Player_t& p);
bool PressingJump(const Player_t& p);
bool PressingRun(const Player_t& p);

void FilterToFire(Player_t& p);
void FilterToBig(Player_t& p);
void FilterToSmall(Player_t& p);
void FilterReservePowerup(Player_t& p);
void FilterMount(Player_t& p);
void InfiniteFlying(int i);
bool UsesHearts(const Player_t& p);

struct ScreenBox
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
// The player's box in the coordinates of the camera that follows it.
ScreenBox GetScreenPosition(const Player_t& p);

void CycleRight(Player_t& p);
void CycleLeft(Player_t& p);
bool IsHoldingSpriteType(const Player_t& p, int type);
} // namespace PlayerF

namespace NpcF
{
// The NPC at array index i + 1 when 0 <= i < numNPCs, else null.
NPC_t* Get(int i);
NPC_t* GetFirstMatch(int type, int section);
void MemSet(int type, int32_t offset, double value, OPTYPE op, FIELDTYPE t);
void AllSetHits(int type, int section, double hits);
void AllFace(int type, int section, double x);
void FindAll(int type, int section, std::vector<NPC_t*>& out);
} // namespace NpcF

namespace BlocksF
{
// Block i when 1 <= i <= numBlock, else null.
Block_t* Get(int i);
// Whether a type is one of the block types.
bool IsValidType(int type);
void SetAll(int type, int newType);
void SwapAll(int typeA, int typeB);
void ShowAll(int type);
void HideAll(int type);
bool IsPlayerTouchingType(int type, int side, const Player_t& p);
} // namespace BlocksF

namespace LayerF
{
// Layer i when 0 <= i < numLayers, else null.
Layer_t* Get(int i);
void Stop(Layer_t& layer);
void SetXSpeed(Layer_t& layer, float v);
void SetYSpeed(Layer_t& layer, float v);
} // namespace LayerF

namespace LevelF
{
// side 0 top, 1 bottom, 2 left, 3 right; a section out of range or a delta
// that is no finite number changes nothing.
void PushSectionBoundary(int section, int side, double delta);
void SetSectionBounds(int section, double left, double top, double right, double bottom);
} // namespace LevelF

// A run of script commands: inside it the block and NPC helpers keep an index
// by type, so a hundred commands over a full level do not walk every array a
// hundred times. Nothing but the commands changes the arrays during a run;
// a memory write (which may change any count or type) drops the index.
void scriptBatchBegin();
void scriptBatchEnd();
void scriptObjectsChanged();

// Inclusive overlap of two integer rectangles (touching edges count).
bool FastTestCollision(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);
// The first section whose bounds (widened by 64) meet the 128 by 128 box
// around the point; -1 when none.
int ComputeLevelSection(int x, int y);
// A point near (cx, cy) from two whole-number angles taken as radians: it lies
// in the square of side 2r, not necessarily in the circle.
void RandomPointInRadius(double* outX, double* outY, double cx, double cy, int r);
void InitIfMissing(std::map<std::string, double>* vars, const std::string& name, double value);
