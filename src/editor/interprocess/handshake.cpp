// Asking the external editor for the level to test-play, and waiting for it.
#include "editor/interprocess/handshake.h"

#include <chrono>
#include <thread>

#include "editor/interprocess/intproc.h"

#include "Logger/logger.h"
#include "globals/game_strings.h"

namespace IntProc
{

namespace
{
constexpr int c_turnSleepMs = 2;
}

HandshakeResult requestLevel(const HandshakeHooks_t& hooks, std::string& text, AcceptedPath_t& path)
{
    pLogDebug("ICP: Requesting editor for a file....");
    sendMessage("CMD:CONNECT_TO_ENGINE");
    uint64_t asked = hooks.nowMs();
    pLogDebug("ICP: Waiting reply....");
    setState(g_gameStrings.ipcStatusWaitingInput);

    int resends = 0;
    for (;;)
    {
        if (hasLevelData())
            break;
        if (levelRefused())
        {
            pLogWarning("ICP: the level sent is larger than %s and was refused", levelLimitText().c_str());
            return HandshakeResult::Refused;
        }
        hooks.redraw();
        if (!hooks.gameActive())
            return HandshakeResult::Closed;
        // a vanished editor answers nothing: waiting for it is pointless (a
        // level it sent just before going is still taken)
        if (peerGone())
        {
            if (hasLevelData())
                break;
            pLogWarning("ICP: the editor has closed the channel");
            setState(g_gameStrings.ipcStatusErrorTimeout);
            return HandshakeResult::PeerGone;
        }
        // the channel decides: a transfer that runs, or a level or refusal
        // that came since this turn's checks, is never followed by a request
        if (hooks.nowMs() - asked > c_handshakeResendMs && sendUnlessTransferring("CMD:CONNECT_TO_ENGINE"))
        {
            pLogDebug("ICP: Waiting #%d....", resends);
            asked = hooks.nowMs();
            if (++resends >= c_handshakeResends)
            {
                pLogWarning("ICP: Wait timeout");
                setState(g_gameStrings.ipcStatusErrorTimeout);
                return HandshakeResult::TimedOut;
            }
        }
        hooks.sleepMs(c_turnSleepMs);
    }

    takeLevelData(text, path);
    return HandshakeResult::Received;
}

HandshakeHooks_t standardHandshakeHooks(std::function<void()> redraw, std::function<bool()> gameActive)
{
    HandshakeHooks_t h;
    h.nowMs = []
    {
        using namespace std::chrono;
        return static_cast<uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    h.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    h.redraw = std::move(redraw);
    h.gameActive = std::move(gameActive);
    return h;
}

} // namespace IntProc
