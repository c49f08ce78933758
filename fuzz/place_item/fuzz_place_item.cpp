// Arbitrary level texts handed to the editor as the external editor's item:
// whatever the text holds, the held block, background object and NPC keep a
// type and contents the type tables have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "editor/editor_interprocess.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"

#include "fuzz_reached.h"

namespace
{

bool contentsHeld(int32_t special)
{
    return special == 0 || (special >= 1 && special <= 999) ||
           (special >= 1001 && special <= 1000 + maxNPCTypes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        SetupVars();
        LevelEditor = true;
        // the editor starts with an item of each kind held
        EditorCursor.HeldBlock.Type = 1;
        EditorCursor.HeldBackground.Type = 1;
        EditorCursor.HeldNPC.Type = 1;
        return true;
    }();
    (void)s_init;

    const EditorCursor_t before = EditorCursor;
    editorPlaceItem(std::string(reinterpret_cast<const char*>(data), size));
    const EditorCursor_t& ec = EditorCursor;
    if (ec.Mode != before.Mode || ec.HeldBlock.Type != before.HeldBlock.Type ||
        ec.HeldBackground.Type != before.HeldBackground.Type || ec.HeldNPC.Type != before.HeldNPC.Type)
        FuzzReached::mark();

    if (ec.Mode == CursorMode::Blocks && (ec.HeldBlock.Type < 1 || ec.HeldBlock.Type > 700))
        std::abort();
    if (ec.Mode == CursorMode::Blocks && !contentsHeld(ec.HeldBlock.Special))
        std::abort();
    if (ec.Mode == CursorMode::Backgrounds && (ec.HeldBackground.Type < 1 || ec.HeldBackground.Type > 200))
        std::abort();
    if (ec.Mode == CursorMode::NPCs && (ec.HeldNPC.Type < 1 || ec.HeldNPC.Type > maxNPCTypes))
        std::abort();
    if (ec.Mode == CursorMode::NPCs && (ec.HeldNPC.Special2 < 0 || ec.HeldNPC.Special2 > maxSections))
        std::abort();
    return 0;
}
