#pragma once
// Player 1's buttons as script commands see them: held in this script step,
// or newly pressed in it (a tap); and the script layer's own typed words.

#include <cstdint>

extern int32_t gFrames;
extern int32_t gLastUpPress, gLastDownPress, gLastLeftPress, gLastRightPress, gLastJumpPress, gLastRunPress;
extern int32_t gUpTapped, gDownTapped, gLeftTapped, gRightTapped, gJumpTapped, gRunTapped;

// The typed words of the script layer.
#define FULL_VESK_TOGGLE_CHT "npuncvzrffgsj"
#define VESK_DEBUG_CHT "veskdebug"
#define VESK_LONG_DEBUG_CHT "vesklongdebug"
#define TOGGLE_DEMO_COUNTER_CHT "toggledemocounter"
#define DELETE_ALL_RECORDS_CHT "zkziboheopis"

struct Player_t;

namespace Input
{
void UpdateInputTasks();
void ResetTaps();
void UpdateKeyRecords(const Player_t* p);
void ResetAll();
void CheckSpecialCheats();

bool PressingUp();
bool PressingDown();
bool PressingLeft();
bool PressingRight();
bool PressingRun();
bool PressingJump();

bool UpThisFrame();
bool DownThisFrame();
bool LeftThisFrame();
bool RightThisFrame();
bool RunThisFrame();
bool JumpThisFrame();
} // namespace Input
