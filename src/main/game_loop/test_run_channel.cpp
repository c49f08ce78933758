// The level of a test play comes from the external editor: asked for, waited
// for on the loading screen, then read from the text received.
#include "main/game_loop/test_run_channel.h"

#include <string>

#include "Logger/logger.h"
#include "Utils/strings.h"
#include "editor/interprocess/handshake.h"
#include "editor/interprocess/intproc.h"
#include "ff_textio.h"
#include "gameplay/modal.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/loading_screen.h"
#include "main/game_loop/test_run.h"
#include "main/level_file/level_load.h"

namespace
{
constexpr int c_pauseMessage = 2;
constexpr int c_messageWarning = 2;

// Nothing more can come and no one is left to answer a message: the run ends
// as a failed one.
void endForGonePeer()
{
    pLogWarning("ICP: the editor has gone; the test play ends");
    setTestRunLoadFailed();
    GameIsActive = false;
}

// Shows a message box unless the editor's end of the channel has closed; a
// close while it shows ends the program's loops, the box's too. False when
// the editor has gone.
template <class F> bool showUnlessPeerGone(F show)
{
    if (!IntProc::setPeerGoneAction(g_testRunHooks.requestQuit) || IntProc::peerGone())
        return false;
    show();
    IntProc::setPeerGoneAction(nullptr);
    return !IntProc::peerGone();
}

// The level did not come or was refused: the user is told why and the run
// ends as a failed one, as for a level file that cannot be opened.
void failWithMessage(const std::string& text)
{
    MessageText = text;
    UpdateLoadREAL();
    g_MessageType = c_messageWarning;
    endChannelTestWithMessage();
}
} // namespace

bool openLevelFromEditorChannel()
{
    std::string text;
    AcceptedPath_t path;
    const IntProc::HandshakeHooks_t hooks =
        IntProc::standardHandshakeHooks([] { UpdateLoadREAL(); }, [] { return GameIsActive; });

    switch (IntProc::requestLevel(hooks, text, path))
    {
    case IntProc::HandshakeResult::Received:
        break;
    case IntProc::HandshakeResult::Closed:
        return false;
    case IntProc::HandshakeResult::PeerGone:
        endForGonePeer();
        return false;
    case IntProc::HandshakeResult::TimedOut:
        failWithMessage(g_gameStrings.errorIPCTimeOut);
        return false;
    case IntProc::HandshakeResult::Refused:
        failWithMessage(
            Strings::fillPositional(g_gameStrings.errorIPCLevelTooLarge, {IntProc::levelLimitText()}));
        return false;
    }

    // a request to read the level that comes with no level text before it
    // (none was sent) has nothing to play
    if (text.empty())
    {
        pLogWarning("ICP: the editor asked for its level to be read but sent none");
        failWithMessage(g_gameStrings.errorIPCNoLevelSent);
        return false;
    }

    UpdateLoadREAL();
    Qel_FileFormats_misc::RawTextInput in(&text, path.name);
    if (!OpenLevelData(in, path.name))
    {
        pLogWarning("Bad file format!");
        pLogDebug("ERROR: Bad data format");
        UpdateLoadREAL();
        if (!showUnlessPeerGone([] { ReportLoadFailure("<Interprocess>", true); }))
        {
            endForGonePeer();
            return false;
        }
        // however the level came, one that does not open fails the run
        setTestRunLoadFailed();
        GameIsActive = false;
        return false;
    }

    pLogDebug("ICP: Done, starting a game....");
    IntProc::setState(g_gameStrings.ipcStatusLoadingDone);
    UpdateLoadREAL();
    OpenLevelDataPost();
    return true;
}

void endChannelTestWithMessage()
{
    if (!showUnlessPeerGone([] { PauseGame(c_pauseMessage, 0); }))
    {
        MessageText.clear();
        g_MessageType = 0;
        endForGonePeer();
        return;
    }
    setTestRunLoadFailed();
    GameIsActive = false;
}
