#pragma once
// Test play of a level the external editor holds: the engine asks for it and
// waits, asking again while the editor stays silent, until the level arrives,
// the game is closed, the editor has gone or it has asked often enough.

#include <cstdint>
#include <functional>
#include <string>

#include "editor/interprocess/editor_pipe.h"

namespace IntProc
{

// What the wait needs of the program; tests give a fake clock and sleep.
struct HandshakeHooks_t
{
    // milliseconds of a steady clock
    std::function<uint64_t()> nowMs;
    std::function<void(int ms)> sleepMs;
    // redraws the loading screen (which shows the channel's state text)
    std::function<void()> redraw;
    // false once the game is being closed
    std::function<bool()> gameActive;
};

enum class HandshakeResult
{
    Received,
    // the game was closed while it waited
    Closed,
    // no answer after the last request
    TimedOut,
    // the editor's end of the channel closed: nothing can come any more
    PeerGone,
    // the level sent was over the channel's limit (the editor was told)
    Refused,
};

// a request unanswered this long is sent again
constexpr uint64_t c_handshakeResendMs = 1500;
// after this many repeated requests the wait gives up
constexpr int c_handshakeResends = 5;

// Sends "CMD:CONNECT_TO_ENGINE" and waits; on Received the level's text and
// its checked path are taken. On TimedOut and Refused the state text tells of
// it (the caller shows the message and closes the game).
HandshakeResult requestLevel(const HandshakeHooks_t& hooks, std::string& text, AcceptedPath_t& path);

// The program's own clock, 2 ms sleep and the given redraw and game state.
HandshakeHooks_t standardHandshakeHooks(std::function<void()> redraw, std::function<bool()> gameActive);

} // namespace IntProc
