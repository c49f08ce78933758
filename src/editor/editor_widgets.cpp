// Icon buttons, page arrows and row names of the panel's screens.
#include "editor/editor_widgets.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_cursor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_private.h"
#include "editor/editor_strings.h"
#include "globals/globals.h"
#include "globals/vb6_round.h"
#include "layers/events.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "Utils/strings.h"

using CallMode = EditorScreen::CallMode;

namespace editor_widgets
{
// Takes a 32 by 32 piece from the left edge of the icon sheet, with iconY choosing its height
// there. Callers treat true as a click.
bool icon(CallMode mode, int x, int y, int iconY, bool sel, const char* tip)
{
    return editorScreen.UpdateButton(mode, x, y, GFX.EditorIcons, sel, 0, iconY, 32, 32, tip);
}

// Passes a 1 by 1 piece of the sheet in place of a full icon, for buttons that need no picture.
bool emptyButton(CallMode mode, int x, int y, bool sel)
{
    return editorScreen.UpdateButton(mode, x, y, GFX.EditorIcons, sel, 0, 0, 1, 1);
}

bool pickButton(CallMode mode, int x, int y, bool sel)
{
    return editorScreen.UpdateButton(mode, x, y, GFX.ECursor[2], sel, 0, 0, 32, 32);
}

// page and last count from 0 while the text counts from 1: page 0 with last 4 prints 1 and 5. An
// arrow is missing at its end of the range, so a valid page stays valid.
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

// Writes the clamped index back, so later users of current_event see it too. The upper bound is
// inclusive, so Events needs a slot at maxEvents. Edits through the reference change the event
// itself.
Events_t& currentEvent()
{
    editorScreen.current_event = std::clamp(editorScreen.current_event, 0, maxEvents);
    return Events[editorScreen.current_event];
}

// The fallback is static because a reference to it is returned and must outlive the call.
const std::string& noneText()
{
    static const std::string fallback = "<None>";
    return g_editorHooks.caseNone ? *g_editorHooks.caseNone : fallback;
}

// The cursor is switched off before the prompt takes over, and afterwards MouseMove restores the
// pointer to its shared position.
std::string askPanelText(const std::string& prompt, const std::string& initial)
{
    DisableCursorNew();
    std::string answer = editor_detail::askText(prompt, initial);
    MouseMove(static_cast<float>(SharedCursor.X), static_cast<float>(SharedCursor.Y), false);
    return answer;
}

// The words replace the sign: -25 gives the negative word and 25, and zero gives a dash.
std::string speedText(int tenths, const std::string& negative, const std::string& positive)
{
    // Widened first, since negating the lowest int would overflow.
    const long long v = tenths;
    if (v < 0)
        return negative + std::to_string(-v);
    if (v > 0)
        return positive + std::to_string(v);
    return "-";
}

// Steps from whole tenths, so repeated clicks don't pile up float errors: 15 and 1 give 1.6. The
// sum is made in double and can't overflow an int.
float speedStep(int tenths, int delta)
{
    return static_cast<float>((static_cast<double>(tenths) + delta) * 0.1);
}

long long delayMs(double tenths)
{
    // Written as a negated test so that NaN also ends up as 0. Fractions of a tenth are dropped
    // below: 2.7 gives 200 ms.
    if (!(tenths > 0))
        return 0;
    // far beyond any delay a level keeps; the product stays in range
    return static_cast<long long>(std::min(std::trunc(tenths), 1e15)) * 100;
}

const std::vector<std::string> c_musicFormats = {
    ".mp3", ".ogg", ".flac", ".opus", ".wav", ".aiff", ".mid", ".midi", ".rmi",    ".mus",  ".kar",  ".xmi",
    ".cmf", ".imf", ".wlf",  ".mod",  ".it",  ".s3m",  ".669", ".med",  ".xm",     ".amf",  ".apun", ".dsm",
    ".far", ".gdm", ".mtm",  ".okt",  ".stm", ".stx",  ".ult", ".uni",  ".mptm",   ".ay",   ".gbs",  ".gym",
    ".hes", ".kss", ".nsf",  ".nsfe", ".sap", ".spc",  ".vgm", ".vgz",  ".pttune", ".ptcop"};

void browseLevelFile(std::string* result)
{
    if (!result)
        return;
    editorScreen.StartFileBrowser(result, FileNamePath, std::string(), {".lvl", ".lvlx"},
                                  EditorScreen::BROWSER_MODE_OPEN, EditorScreen::CALLBACK_NONE);
}

namespace
{
// Snaps to the 32-pixel grid while stepping: 70 goes to 96 or 32. Division truncates toward zero,
// so an unset -1 counts as tile 0 and a step forward gives 32.
long long movedTile(long long v, int step)
{
    return (v / 32 + step) * 32;
}
} // namespace

void moveMapTile(double& moved, double& other, int step)
{
    moved = static_cast<double>(
        std::clamp<long long>(movedTile(editor_detail::toInt32(moved), step), INT32_MIN, INT32_MAX));
    // -1 on both axes means no position, so the first move must set the other axis as well. From
    // -1, -1, a step down gives x 0 and y 32.
    if (other == -1)
        other = 0;
}

bool speedArrows(CallMode mode, int x, int y, bool downFirst, float& speedY, float& speedX)
{
    // Both speeds are rounded to tenths before the buttons run, and a click writes back from
    // these: 1.54 becomes 15, and one step up leaves 1.4. An axis that isn't clicked keeps its
    // exact value.
    const int vy = vb6Round(speedY * 10.0);
    const int vx = vb6Round(speedX * 10.0);
    bool changed = false;
    for (int i = 0; i < 2; ++i)
    {
        // True for the first button when downFirst is set and for the second when it isn't, so one
        // loop serves both orders. Down adds to speedY because y grows downward.
        const bool down = (i == 0) == downFirst;
        if (icon(mode, x + 40 * i, y, down ? IconDown : IconUp))
        {
            speedY = speedStep(vy, down ? 1 : -1);
            changed = true;
        }
    }
    if (icon(mode, x + 80, y, IconPrev))
    {
        speedX = speedStep(vx, -1);
        changed = true;
    }
    if (icon(mode, x + 120, y, IconNext))
    {
        speedX = speedStep(vx, 1);
        changed = true;
    }
    return changed;
}

void mapPositionRows(CallMode mode, int left, double& x, double& y)
{
    const EditorStrings_t& t = g_editorStrings;
    SuperPrintR(mode, t.mapPos, 3, left + 40, 302);
    // Both must be -1 to count as unset; a single -1 is printed as a coordinate.
    if (x == -1 && y == -1)
        SuperPrintR(mode, noneText(), 3, left, 330);
    else
    {
        SuperPrintR(mode, t.letterCoordX + ": " + std::to_string(editor_detail::toInt32(x)), 3, left, 320);
        SuperPrintR(mode, t.letterCoordY + ": " + std::to_string(editor_detail::toInt32(y)), 3, left, 340);
    }
    // The axis being moved goes first, so the vertical arrows pass y before x.
    if (icon(mode, left, 364, IconUp))
        moveMapTile(y, x, -1);
    if (icon(mode, left + 40, 364, IconDown))
        moveMapTile(y, x, 1);
    if (icon(mode, left + 80, 364, IconPrev))
        moveMapTile(x, y, -1);
    if (icon(mode, left + 120, 364, IconNext))
        moveMapTile(x, y, 1);
}

namespace
{
// The byte offset where character `count` begins (the end when shorter).
size_t charOffset(const std::string& text, size_t count)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and aren't counted, so a cut never
        // falls inside one. In "aéb", character 2 begins at byte 3.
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

// With the same count, head and tail join back into the whole text. The tail is empty when the
// text is no longer than count.
std::string utf8Tail(const std::string& text, size_t count)
{
    return text.substr(charOffset(text, count));
}

void printRowName(CallMode mode, const std::string& name, int x, int y)
{
    if (mode != CallMode::Render)
        return;
    constexpr size_t c_lineChars = 19;
    // Names over 19 characters are split in two lines around the row's middle; shorter ones get a
    // single centred line.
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
