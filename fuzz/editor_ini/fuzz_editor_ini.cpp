// Reads random bytes as the editor's "editor.ini": families, pods, lists and
// the page layout must stay bounded whatever the file holds.
#include "editor/editor_custom.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EditorCustom::LoadFrom(reinterpret_cast<const char*>(data), size);
    if (EditorCustom::loaded != 0)
        FuzzReached::mark();
    size_t texts = 0;
    EditorCustom::forEachTranslatable([&](const std::string&, std::string* text) { texts += text->size(); });
    (void)texts;
    return 0;
}
