#include "main/program/seams.h"

#include <SDL2/SDL_events.h>

#include "control/controls.h"
#include "control/controls_hooks.h"
#include "control/controls_strings.h"
#include "editor/editor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_screen.h"
#include "editor/editor_view.h"
#include "editor/interprocess/integrator.h"
#include "core/events.h"
#include "fontman/font_manager.h"
#include "graphics/level_draw/enter_screen.h"
#include "graphics/scene_logic/render_res.h"
#include "main/front_end/menu_words.h"
#include "main/game_loop/test_run.h"
#include "main/game_loop/world_loop.h"
#include "main/game_main/game_main.h"
#include "globals/string_bank.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "main/cheats/cheats.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "main/front_end/front_end.h"
#include "main/translate/translate.h"
#include "mechanics/layer_registry.h"

// The string bank releases the cursor's texts before it is emptied, the
// layer registry keeps the cursor's layer through swaps and deletions, the
// scene shows the edited section, the level and world-map drawing draw the
// editor's overlay and panel, and the editor notices the device in use, plays
// a held music box's music, asks for names on the text-entry screen and shows
// the controls' names; a file it cannot open is reported as at the editor's
// start; a test start drops custom fonts, may go full screen and shows the
// level's start screen, and a test play of the external editor's level may
// ask the program to quit.
void installEditorSeams()
{
    g_levelDrawHooks.drawEditorLevel = DrawEditorLevel;
    g_levelDrawHooks.drawEditorUI = DrawEditorLevel_UI;
    g_levelDrawHooks.drawEditorWorld = DrawEditorWorld;
    setStringBankCursorClearHook([] { EditorCursor.ClearStrings(); });
    setEditorCursorLayerRef(&EditorCursor.Layer);
    g_sceneHooks.editorSection = [] { return curSection; };
    g_editorHooks.pollInputMethod = [] { Controls::PollInputMethod(); };
    g_editorHooks.worldMusicDiffers = g_isWorldMusicNotSame;
    g_editorHooks.playWorldMusic = g_playWorldMusic;
    g_editorHooks.fadeOutForExit = editorFadeOutForExit;
    g_editorHooks.startTestPlay = editorStartTestPlay;
    g_editorHooks.setEditorFile = [](const std::string& name) { Integrator::setEditorFile(name); };
    g_editorHooks.reportOpenFailure = [](const std::string& path) { ReportLoadFailure(path, false); };
    g_editorHooks.wordYes = &g_menuWords.wordYes;
    g_editorHooks.wordNo = &g_menuWords.wordNo;
    g_editorHooks.wordPlayer = &g_menuWords.wordPlayer;
    g_editorHooks.cheatsSetBuffer = cheats_setBuffer;
    g_editorHooks.quitProgram = KillIt;
    Controls::g_hooks.editorPanelShown = [] { return editorScreen.active; };
    g_editorHooks.askText = runTextEntry;
    g_editorHooks.formatNumber = LanguageFormatNumber;
    g_editorHooks.playerButtonNames = Controls::PlayerControls::g_button_name_UI;
    g_editorHooks.editorButtonNames = Controls::EditorControls::g_button_name_UI;
    g_editorHooks.caseNone = &g_controlsMenuWords.caseNone;
    g_testRunHooks.clearCustomFonts = FontManager::clearAllCustomFonts;
    g_testRunHooks.enterFullScreen = []
    {
        ChangeScreen();
        if (g_events)
            g_events->doEvents();
    };
    g_testRunHooks.showStartScreen = [](int waitMs) { GameThing(waitMs, 0); };
    // the event queue takes the request from any thread; the event pump quits
    g_testRunHooks.requestQuit = []
    {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
}

void removeEditorSeams()
{
    g_testRunHooks = TestRunHooks_t();
    Controls::g_hooks.editorPanelShown = nullptr;
    g_editorHooks = EditorHooks_t();
    g_sceneHooks.editorSection = nullptr;
    g_levelDrawHooks.drawEditorUI = nullptr;
    g_levelDrawHooks.drawEditorWorld = nullptr;
    g_levelDrawHooks.drawEditorLevel = nullptr;
    setEditorCursorLayerRef(nullptr);
    setStringBankCursorClearHook(nullptr);
}
