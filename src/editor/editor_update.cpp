/*
 * One editing step. In order: the editor keys, the press bookkeeping, the
 * section keys and the camera snap, scrolling, the held object and what lies
 * under the pointer, the primary action of the mode, NPC previews and the
 * panel's logic pass.
 */
#include <cmath>

#include "editor/editor.h"
#include "editor/editor_actions.h"
#include "editor/editor_cursor.h"
#include "editor/editor_interprocess.h"
#include "editor/editor_hooks.h"
#include "editor/editor_private.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "editor/interprocess/intproc.h"
#include "main/game_flow/episode_select.h"
#include "npc/npc_rules.h"

using namespace editor_detail;

namespace
{
EditorCursor_t& EC = EditorCursor;

// the tool bar along the top of the view takes no edits
constexpr float c_toolBarHeight = 40.0f;

// Step 2: a released button arms the next press; the tool bar uses it up.
// Returns whether the primary action is armed.
bool pressBookkeeping()
{
    if (!SharedCursor.Primary)
    {
        if (!EditorControls.SwitchScreens && !EditorControls.TestPlay)
        {
            MouseCancel = false;
            MouseRelease = true;
            if (EC.Mode == CursorMode::Eraser && EC.SubMode > 0)
                EC.SubMode = 0;
        }
    }
    if (EC.Y < c_toolBarHeight)
    {
        MouseCancel = true;
        EC.InteractMode = 0;
        EC.InteractFlags = 0;
        EC.InteractIndex = 0;
    }
    return SharedCursor.Primary && !MouseCancel;
}

// Step 4 without the magic hand: once per press of a section key.
void sectionKeys()
{
    if (!WorldEditor && EditorControls.PrevSection)
    {
        if (ScrollRelease)
        {
            ScrollRelease = false;
            if (curSection != 0)
                SetSection(curSection - 1);
        }
    }
    else if (!WorldEditor && EditorControls.NextSection)
    {
        if (ScrollRelease)
        {
            ScrollRelease = false;
            if (curSection != maxSections)
                SetSection(curSection + 1);
        }
    }
    else
        ScrollRelease = true;
}

void snapMainCamera()
{
    vScreen_t& cam = editorCamera();
    if (std::fmod(cam.Y + 8, 32) != 0)
        cam.Y = std::floor(cam.Y / 32) * 32 - 8;
    if (std::fmod(cam.X, 32) != 0)
        cam.X = std::floor(cam.X / 32) * 32;
}

// Step 5: one 32-pixel grid step per 32 buffered pixels (16 with FastScroll).
void scrollCamera()
{
    const int32_t divisor = EditorControls.FastScroll ? 16 : 32;
    vScreen_t& cam = editorCamera();

    const int32_t qx = scroll_buffer_x / divisor;
    if (qx != 0)
    {
        cam.X -= qx * 32.0;
        EC.Location.X += qx * 32.0;
        scroll_buffer_x %= divisor;
    }
    const int32_t qy = scroll_buffer_y / divisor;
    if (qy != 0)
    {
        cam.Y -= qy * 32.0;
        EC.Location.Y += qy * 32.0;
        scroll_buffer_y %= divisor;
    }
}

void primaryAction()
{
    switch (EC.Mode)
    {
    case CursorMode::Select:
        if (EC.InteractMode != 0)
            editorSelectAction();
        break;
    case CursorMode::Eraser:
        // a held button erases along the pointer's path
        if ((SharedCursor.Move || MouseRelease) && EC.InteractMode != 0)
            editorErase();
        break;
    default:
        editorPlace();
        break;
    }
}

// The buttons that close a box count too: a keyboard that joins while Return
// is held gives its TestPlay only from the next frame on.
bool anyButtonHeld()
{
    const EditorControls_t& e = EditorControls;
    const SharedControls_t& m = SharedControls;
    return m.MenuDo || m.MenuBack || m.Pause || SharedCursor.Primary || SharedCursor.Secondary ||
           SharedCursor.Tertiary || e.FastScroll || e.ModeSelect || e.ModeErase || e.NextSection ||
           e.PrevSection || e.SwitchScreens || e.TestPlay;
}

void letGoOfButtons()
{
    SharedCursor.Primary = false;
    SharedCursor.Secondary = false;
    SharedCursor.Tertiary = false;
    EditorControls_t& e = EditorControls;
    e.FastScroll = e.ModeSelect = e.ModeErase = e.NextSection = e.PrevSection = false;
    e.SwitchScreens = e.TestPlay = false;
}

void animateNPCs()
{
    for (int A = 1; A <= numNPCs; ++A)
        NPCFrames(A);
}
} // namespace

void editorBoxClosed(bool lastBox)
{
    g_ignoreHeldButtons = true;
    letGoOfButtons();
    if (lastBox)
        MouseMove(static_cast<float>(SharedCursor.X), static_cast<float>(SharedCursor.Y), false);
}

void UpdateEditor()
{
    if (!MagicHand && g_editorHooks.pollInputMethod)
        g_editorHooks.pollInputMethod();
    // a press that closed a box ends before it can act here (a released
    // press would click the button under the pointer, Return start a test)
    if (g_ignoreHeldButtons)
    {
        if (anyButtonHeld())
            letGoOfButtons();
        else
            g_ignoreHeldButtons = false;
    }
    GameMenu = false;
    GetEditorControls();

    const bool armed = pressBookkeeping();

    // no players exist while editing (a magic-hand test play keeps its own)
    if (LevelEditor || WorldEditor)
        numPlayers = 0;

    if (!MagicHand)
    {
        FreezeNPCs = false;
        LevelMacro = 0;
        LevelMacroCounter = 0;
        sectionKeys();
        snapMainCamera();
    }
    else
    {
        MouseMove(EC.X, EC.Y, true);
        curSection = Player[1].Section;
    }

    if (!LevelEditor && !MagicHand)
    {
        editorScreen.UpdateEditorScreen(EditorScreen::CallMode::Logic);
        return;
    }

    if (!MagicHand)
        scrollCamera();
    else
    {
        scroll_buffer_x = 0;
        scroll_buffer_y = 0;
    }

    SetCursor();
    if (IntProc::isEnabled())
        UpdateInterprocess();
    UpdateInteract();

    if (armed && !editorScreen.active && EC.Y > c_toolBarHeight)
        primaryAction();

    if (!MagicHand)
        animateNPCs();
    // during magic-hand play the external editor shows its own controls
    if (!MagicHand || !IntProc::isEnabled())
        editorScreen.UpdateEditorScreen(EditorScreen::CallMode::Logic);
}
