/*
 * Holds the editor's shared state and small helpers around it. resetEditorState returns the
 * cursor, section, mouse and scroll state to their start values but leaves g_editorHooks and
 * enableAutoAlign as they are. The other functions fall back to an empty string or do nothing when
 * a hook, a layer, an event or the external editor is absent.
 */
#include "editor/editor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_sections.h"
#include "editor/editor_small.h"
#include "editor/interprocess/intproc.h"
#include "globals/string_bank.h"
#include "layers/events.h"
#include "layers/layers.h"

EditorCursor_t EditorCursor;
EditorHooks_t g_editorHooks;

std::string editor_detail::askText(const std::string& prompt, const std::string& initial)
{
    if (!g_editorHooks.askText)
        return std::string();
    return g_editorHooks.askText(prompt, initial);
}

int curSection = 0;
bool MouseCancel = false;
bool g_ignoreHeldButtons = false;
bool HasCursor = false;
int32_t scroll_buffer_x = 0;
int32_t scroll_buffer_y = 0;
Location_t last_EC_loc;
int32_t editor_section_toast = 0;
bool enableAutoAlign = true;

void EditorCursor_t::ClearStrings()
{
    FreeS(HeldNPC.Text);
    FreeS(HeldWarp.StarsMessage);
    FreeS(HeldWarp.TargetLevel);
    FreeS(HeldMusic.MusicFile);
}

void resetEditorState()
{
    // Must come before the assignment below, which overwrites the fields that refer to these
    // strings.
    EditorCursor.ClearStrings();
    EditorCursor = EditorCursor_t();
    curSection = 0;
    MouseCancel = false;
    g_ignoreHeldButtons = false;
    HasCursor = false;
    scroll_buffer_x = 0;
    scroll_buffer_y = 0;
    last_EC_loc = Location_t();
    editor_section_toast = 0;
    // The bound is inclusive: index maxSections is a valid entry in these arrays.
    for (int s = 0; s <= maxSections; ++s)
    {
        last_vScreenX[s] = 0;
        last_vScreenY[s] = 0;
        last_vScreenX_b[s] = 0;
        last_vScreenY_b[s] = 0;
    }
    curSection_b = 0;
}

// The result refers into the layer table, so a later rename shows through it.
const std::string& GetL(uint8_t index)
{
    if (index == LAYER_NONE)
        return g_emptyString;
    return Layer[index].Name;
}

const std::string& GetE(uint8_t index)
{
    if (index == EVENT_NONE)
        return g_emptyString;
    return Events[index].Name;
}

// the external editor closes its property boxes with the editor's own
void s_CloseProps()
{
    if (IntProc::isWorking())
        IntProc::sendCloseProperties();
}
