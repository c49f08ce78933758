// Icon buttons, page arrows and row names of the panel's screens.
#include "editor/editor_widgets.h"

#include "editor/editor_strings.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "Utils/strings.h"

using CallMode = EditorScreen::CallMode;

namespace editor_widgets
{
bool icon(CallMode mode, int x, int y, int iconY, bool sel, const char* tip)
{
    return editorScreen.UpdateButton(mode, x, y, GFX.EditorIcons, sel, 0, iconY, 32, 32, tip);
}

bool emptyButton(CallMode mode, int x, int y, bool sel)
{
    return editorScreen.UpdateButton(mode, x, y, GFX.EditorIcons, sel, 0, 0, 1, 1);
}

bool pickButton(CallMode mode, int x, int y, bool sel)
{
    return editorScreen.UpdateButton(mode, x, y, GFX.ECursor[2], sel, 0, 0, 32, 32);
}

void pageArrows(CallMode mode, int& page, int last, int textX, int textY, int prevX, int nextX, int buttonY)
{
    SuperPrintR(mode,
                Strings::fillPositional(g_editorStrings.pageBlankOfBlank,
                                        {std::to_string(page + 1), std::to_string(last + 1)}),
                3, textX, textY);
    if (page > 0 && icon(mode, prevX, buttonY, IconPrev))
        --page;
    if (page < last && icon(mode, nextX, buttonY, IconNext))
        ++page;
}

namespace
{
// The byte offset where character `count` begins (the end when shorter).
size_t charOffset(const std::string& text, size_t count)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == count)
            return i;
        ++chars;
    }
    return text.size();
}
} // namespace

std::string utf8Head(const std::string& text, size_t count)
{
    return text.substr(0, charOffset(text, count));
}

std::string utf8Tail(const std::string& text, size_t count)
{
    return text.substr(charOffset(text, count));
}

void printRowName(CallMode mode, const std::string& name, int x, int y)
{
    if (mode != CallMode::Render)
        return;
    constexpr size_t c_lineChars = 19;
    const size_t cut = charOffset(name, c_lineChars);
    if (cut < name.size())
    {
        SuperPrintR(mode, name.substr(0, cut), 3, x, y - 2);
        SuperPrintR(mode, name.substr(cut), 3, x, y + 16);
    }
    else
        SuperPrintR(mode, name, 3, x, y + 6);
}
} // namespace editor_widgets
