// The editor's mode in the mode loop: its set-up and the two halves of its
// frame around the blocks and effects; the editor's steps of the level frame
// and the modal loop (the editing step while the magic hand is on, the quit
// that ends a test play started from the editor, the editor behind a closed
// modal screen); and the quit request that waits for the editor's question
// while its work is unsaved.
#include "Logger/logger.h"
#include "control/controls.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_file.h"
#include "editor/editor_sections.h"
#include "editor/editor_unsaved.h"
#include "editor/interprocess/integrator.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/world_map_draw.h"
#include "graphics/scene_logic/render_res.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/test_run.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "main/program/program_services.h"
#include "sound/sound.h"

void ProgramModes_t::editorSetup()
{
    SetupEditorGraphics();
    g_VanillaCam = false;
    UpdateInternalRes();
    InitScreens();
    for (int i = 1; i <= 4; ++i)
        Screens_AssignPlayer(i, *l_screen);
    SetupScreens(true);
    MouseRelease = false;
    ScrollRelease = false;
    if (!WorldEditor)
        EditorRestore();
    pLogInfo("Editor: editing %s, section %d", FullFileName.c_str(), curSection);
}

void ProgramLevelFlow_t::editorFrame()
{
    UpdateEditor();
}

bool ProgramLevelFlow_t::editorQuitPending()
{
    return editorQuitRequested();
}

void ProgramLevelFlow_t::editorModalClosed(bool lastOpen)
{
    editorBoxClosed(lastOpen);
}

void ProgramModes_t::editorUpdate()
{
    Controls::Update(true);
    Integrator::sync();
    // asked where no box covers the editor; work saved meanwhile lets it go
    if (editorTakeQuitRequest())
    {
        if (editorHasUnsavedChanges())
            editorAskBeforeQuit();
        else
            KillIt();
    }
    UpdateEditor();
}

void programQuitRequest()
{
    // a test play started from the editor ends first: the editor behind it
    // then asks, or quits when nothing is unsaved
    const bool test = testPlayFromEditor();
    const bool unsaved = !test && editorHasUnsavedChanges();
    // without a display nobody could answer: the program ends as asked
    if ((test || unsaved) && gameMainServices().windowCanGetFocus())
    {
        if (unsaved && !editorQuitRequested())
            pLogInfo("Editor: quit asked with unsaved changes; the editor asks first");
        editorRequestQuit();
        return;
    }
    if (unsaved)
        pLogWarning("Editor: quit without a display to ask on; the unsaved changes to %s are dropped",
                    FullFileName.c_str());
    KillIt();
}

void ProgramModes_t::editorDraw()
{
    // the world map's drawing adds the editor's overlay and panel itself
    if (WorldEditor)
        UpdateGraphics2(false);
    else if (LevelEditor)
        UpdateGraphics(false);
    updateScreenFaders();
    UpdateSound();

    // without a display there is no one to leave the editor
    if (unattendedDisplay())
        KillIt();
}
