#include "main/program/seams.h"

#include "control/controls.h"
#include "editor/editor.h"
#include "editor/editor_hooks.h"
#include "globals/string_bank.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "mechanics/layer_registry.h"

// The string bank releases the cursor's texts before it is emptied, the
// layer registry keeps the cursor's layer through swaps and deletions, the
// scene shows the edited section and the editor notices the device in use.
void installEditorSeams()
{
    setStringBankCursorClearHook([] { EditorCursor.ClearStrings(); });
    setEditorCursorLayerRef(&EditorCursor.Layer);
    g_sceneHooks.editorSection = [] { return curSection; };
    g_editorHooks.pollInputMethod = [] { Controls::PollInputMethod(); };
}

void removeEditorSeams()
{
    g_editorHooks = EditorHooks_t();
    g_sceneHooks.editorSection = nullptr;
    setEditorCursorLayerRef(nullptr);
    setStringBankCursorClearHook(nullptr);
}
