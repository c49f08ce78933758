// The level of a test play comes from the external editor: asked for, waited
// for on the loading screen, then read from the text received.
#include "main/game_loop/test_run_channel.h"

#include <string>

#include "Logger/logger.h"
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
}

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
    case IntProc::HandshakeResult::TimedOut:
    case IntProc::HandshakeResult::PeerGone:
        MessageText = g_gameStrings.errorIPCTimeOut;
        UpdateLoadREAL();
        g_MessageType = 2;
        PauseGame(c_pauseMessage, 0);
        GameIsActive = false;
        return false;
    }

    UpdateLoadREAL();
    Qel_FileFormats_misc::RawTextInput in(&text, path.name);
    if (!OpenLevelData(in, path.name))
    {
        pLogWarning("Bad file format!");
        pLogDebug("ERROR: Bad data format");
        UpdateLoadREAL();
        ReportLoadFailure("<Interprocess>", true);
        GameIsActive = false;
        return false;
    }

    pLogDebug("ICP: Done, starting a game....");
    IntProc::setState(g_gameStrings.ipcStatusLoadingDone);
    UpdateLoadREAL();
    OpenLevelDataPost();
    return true;
}
