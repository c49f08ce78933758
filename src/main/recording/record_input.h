#pragma once
// What a record holds of the input besides the players' buttons: what the
// pause menu and the other modal screens read (they work from the devices'
// own buttons, the keyboard's fixed menu keys and the pointer). Body
// records, each after its frame-number line, written in a frame where
// something changed:
//   "Devices" and one word per device slot: "-" empty, "d" a device, "a" a
//       device whose profile swaps jump and alt-jump in the menus (written
//       at the record's first frame too, with no word when there is no slot)
//   "D" + sign + slot 1..4 + letter: a slot's own button (the letters of "C")
//   "M" + sign + letter: a shared menu button: U D L R, A confirm, B back,
//       P pause, O the old-style pause key, Q leave the credits
//   "Pointer <x> <y> <buttons>": the pointer where it is, with the letters of
//       what it does: M moved, 1 2 3 its buttons, U D the wheel; "-" nothing
// A replay sets all of it in place of the live input, and misses a device
// (the connection screen opens) where its run had none. A record without
// these lines replays with no device, misses none, and has no menu button
// and no pointer. The devices are the input layer's: the recorder reaches
// them through `g_recordHooks`.
// The header holds what a player's buttons carry into the level: which of
// them were seen released (a button held from before the level is no fresh
// press in it), one line per player, "Released" and the letters of the "C"
// records of those buttons (S start, A jump, X alt-jump, I drop, D down), or
// "-" for none.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "globals/controls_t.h"

struct Player_t;

// The device slots (at most four hold a device) and each slot's own buttons.
struct RecordDevices_t
{
    static constexpr size_t maxSlots = 4;
    std::vector<DeviceSlot> slots;
    std::array<Controls_t, maxSlots> buttons;
};

namespace RecordInput
{

// Nothing held and no device, at the start of a record or a replay.
void reset();

// Recording: the lines of what changed since the last frame written.
void write(FILE* f, int64_t frame);

// Replay: applies one record line when it is one of these (true); false for
// any other line. A line of these kinds that does not parse is skipped.
bool replay(const std::string& line);

// Replay: the live input becomes the replayed one.
void apply();
// Replay: the record gave its device slots.
bool replayGivesDevices();

// The header line of the player's released buttons, without its line end.
std::string releasedLine(const Player_t& p);
// Applies such a line (true); false for any other line.
bool applyReleased(const std::string& line, Player_t& p);

} // namespace RecordInput
