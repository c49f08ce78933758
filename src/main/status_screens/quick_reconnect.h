#pragma once
// The quick-reconnect overlay: while a player of the game has no input
// device, the first device on which a button is pressed is bound to it, and
// that player's slot shows a short "connected" notice. The per-player
// controls display draws the notice and the missing-device prompt from the
// state below.

#include <array>
#include <cstdint>

namespace QuickReconnectScreen
{
// frames the notice of a slot whose device came back is shown
constexpr int32_t c_toastFrames = 198;

// the overlay's logic runs each frame (the frame loops set it when a device
// is lost, the game flow when a game starts)
extern bool g_active;
// frames left of each local slot's notice; 0 none
extern std::array<int32_t, 4> g_toast_duration;

// One frame of the overlay.
void Logic();
// Off, and every notice gone (the main menu's set-up calls it).
void Deactivate();
} // namespace QuickReconnectScreen
