/*
 * Edits one UTF-8 string through an on-screen keyboard, menu buttons, the mouse and physical
 * typing. Prepare resets the shared state and builds the table of character offsets that the
 * caret, the edits and the drawing rely on, so it has to come before Logic and Render. Each frame
 * Logic advances the mouse state, lets KeyboardMouseRender look for a clicked key, then handles
 * the buttons; Render runs the same function for drawing, so hit areas and picture agree. Keys act
 * through DoAction, and Insert and Backspace rebuild the offsets after they change the text.
 */
#include "main/front_end/text_entry.h"

#include <algorithm>
#include <cstring>

#include "control/controls.h"
#include "core/render.h"
#include "core/window.h"
#include "fontman/super_print.h"
#include "gameplay/modal.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"

namespace TextEntryScreen
{

// s_Text_UTF_offsets describes this string byte by byte. Any change to it must be followed by
// recomputeText, or the caret points to wrong or nonexistent bytes.
std::string Text;

namespace
{
// control codes of the keymap
enum Key : char
{
    KeyBackspace = 8,
    KeyOk = 10,
    KeyShiftUp = 14,
    KeyShiftDown = 15,
    KeyContinuation = 17, // the cell belongs to the key on its left
    KeyGap = 18,          // no key; passed over by every move
    KeyCaretRight = 28,
    KeyCaretLeft = 29,
    KeySpace = 32,
};

constexpr int c_levels = 2;
constexpr int c_rows = 5;
constexpr int c_cols = 12;
constexpr int c_repeatFrames = 10;

// level × 60 + row × 12 + column
const char c_keymap[] = "1234567890-\x08"
                        "qwertyuiop[]"
                        "asdfghjkl;'="
                        "`zxcvbnm,./\\"
                        "\x0e\x11\x11 \x11\x11\x11\x11\x1d\x1c\x0a\x11"
                        "!@#$%^&*()_\x08"
                        "QWERTYUIOP{}"
                        "ASDFGHJKL:\"+"
                        "~ZXCVBNM<>?|"
                        "\x0f\x11\x11 \x11\x11\x11\x11\x1d\x1c\x0a\x11";
// The extra 1 is the closing zero of the string literal. In the bottom row the continuation cells
// make shift 3 cells wide, space 5 and okay 2, which with the two caret keys fills all 12 columns.
static_assert(sizeof(c_keymap) == c_levels * c_rows * c_cols + 1, "the keymap has 120 keys");

enum MouseState : uint8_t
{
    MouseHeld = 0,
    MouseClicked = 1, // released over the screen in this frame
    MouseIdle = 2,
    MouseOpening = 3, // waiting for the button that may be held as the screen opens
    MouseOpened = 4,
};

std::string s_Prompt;
std::vector<int16_t> s_Text_UTF_offsets;
std::vector<int16_t> s_Prompt_UTF_offsets;
const char* s_current_keymap = c_keymap;
std::vector<int16_t> s_current_keymap_UTF_offsets;
int s_cur_level = 0;
int s_cur_row = 0;
int s_cur_col = 0;
// The caret counts characters, not bytes: it runs from 0 to charCount(s_Text_UTF_offsets), where
// the last value stands behind the text.
int s_cursor = 0;
bool s_committed = false;
int s_timer = 0;
bool s_render_sel = false;
uint8_t s_mouse_state = MouseOpening;

size_t keymapLength()
{
    return std::strlen(s_current_keymap);
}

// the number of characters the offsets cover
int charCount(const std::vector<int16_t>& offsets)
{
    return offsets.empty() ? 0 : static_cast<int>(offsets.size()) - 1;
}

// The clamp keeps the caret valid after the text became shorter, so caretOffset can index the
// table without a check of its own.
void recomputeText()
{
    find_utf_offsets(Text.data(), Text.size(), s_Text_UTF_offsets);
    s_cursor = std::clamp(s_cursor, 0, charCount(s_Text_UTF_offsets));
}

size_t caretOffset()
{
    return static_cast<size_t>(s_Text_UTF_offsets[static_cast<size_t>(s_cursor)]);
}

char cellAt(int lvl, int r, int c)
{
    return *get_char(lvl, r, c);
}

bool isKey(char cell)
{
    return cell != KeyContinuation && cell != KeyGap;
}

// the cells of a key: its own and the continuation cells right of it
int keyCells(int lvl, int r, int c)
{
    int n = 1;
    while (c + n < c_cols && cellAt(lvl, r, c + n) == KeyContinuation)
        n++;
    return n;
}

// the byte length of the keymap character at `key`
size_t keyLength(const char* key)
{
    if (s_current_keymap_UTF_offsets.empty())
        find_utf_offsets(s_current_keymap, keymapLength(), s_current_keymap_UTF_offsets);
    const size_t index = static_cast<size_t>(key - s_current_keymap);
    const auto& o = s_current_keymap_UTF_offsets;
    for (size_t i = 0; i + 1 < o.size(); i++)
    {
        if (static_cast<size_t>(o[i]) == index)
            return static_cast<size_t>(o[i + 1] - o[i]);
    }
    return 1;
}

// Continuation cells are skipped, so a wide key takes one press: Right from shift in column 0
// passes columns 1 and 2 and lands on space in column 3. Left from there wraps to column 11 and
// settles on okay in column 10. The comparison with the start ends the loop in a row without
// another key.
void moveColumn(int step)
{
    const int start = s_cur_col;
    do
        s_cur_col = (s_cur_col + step + c_cols) % c_cols;
    while (!isKey(cellAt(s_cur_level, s_cur_row, s_cur_col)) && s_cur_col != start);
}

// A continuation cell is accepted as a landing place and then followed left to its key: Down from
// row 3, column 5 reaches the space bar and ends in column 3. The former column is not remembered,
// so the next Down enters row 0 in column 3.
void moveRow(int step)
{
    const int start = s_cur_row;
    do
        s_cur_row = (s_cur_row + step + c_rows) % c_rows;
    while (cellAt(s_cur_level, s_cur_row, s_cur_col) == KeyGap && s_cur_row != start);
    while (s_cur_col > 0 && cellAt(s_cur_level, s_cur_row, s_cur_col) == KeyContinuation)
        s_cur_col--;
}

void clearLatchesAfter()
{
    MenuCursorCanMove = false;
    MenuMouseRelease = false;
    MouseRelease = false;
    ScrollRelease = false;
}

// ---- layout ----

struct Layout_t
{
    int keySize = 40;
    int perLine = 25; // characters of a prompt line less one, of a text line plus one
    int promptLines = 0;
    int textLines = 1;
    int left = 0;
    int top = 0;
};

Layout_t layout()
{
    const int W = XRender::TargetW, H = XRender::TargetH;
    Layout_t l;
    if (Controls::g_renderTouchscreen)
    {
        // rounded down to even
        l.keySize = ((W - 40) / 12) & ~1;
    }
    // a text line holds perLine - 1 characters: at least one, whatever the size
    l.perLine = std::max(2, (12 * l.keySize - 20) / 18);

    const int np = charCount(s_Prompt_UTF_offsets);
    const int nt = charCount(s_Text_UTF_offsets);
    // Both divisions round up: 26 prompt characters take one line and 27 take two, 24 text
    // characters take one and 25 take two. An empty prompt takes no line, while an empty text
    // keeps one for the caret.
    l.promptLines = (np + l.perLine) / (l.perLine + 1);
    l.textLines = std::max(1, (nt + l.perLine - 2) / (l.perLine - 1));

    const int boxW = 12 * l.keySize + 20;
    const int boxH = 5 * l.keySize + 20 + 20 * l.promptLines + 20 * l.textLines;
    l.left = W / 2 - boxW / 2;
    // Four fifths of the free height go above the box: with H = 600 and boxH = 260 the top is 480
    // - 208 = 272. Clearing the lowest bit makes it even.
    l.top = static_cast<int>(H / 1.25 - boxH / 1.25) & ~1;
    return l;
}

// prints characters [from, to) of a text by its offsets
void printChars(const std::string& text, const std::vector<int16_t>& offsets, int from, int to, int x, int y)
{
    const size_t a = static_cast<size_t>(offsets[static_cast<size_t>(from)]);
    const size_t b = static_cast<size_t>(offsets[static_cast<size_t>(to)]);
    if (b > a)
        SuperPrint(static_cast<int>(b - a), text.data() + a, 4, static_cast<float>(x), static_cast<float>(y),
                   QzColor(255, 255, 255));
}

void renderText(const Layout_t& l)
{
    const int s = l.keySize;
    XRender::renderRect(l.left, l.top, 12 * s + 20, 5 * s + 20 + 20 * l.promptLines + 20 * l.textLines,
                        QzColor(153, 153, 255, 204));

    const int np = charCount(s_Prompt_UTF_offsets);
    for (int i = 0; i < l.promptLines; i++)
    {
        const int from = i * (l.perLine + 1);
        printChars(s_Prompt, s_Prompt_UTF_offsets, from, std::min(np, from + l.perLine + 1), l.left + 10,
                   l.top + 6 + 20 * i);
    }

    const int fieldTop = l.top + 4 + 20 * l.promptLines;
    XRender::renderRect(l.left + 20, fieldTop, 12 * s - 20, 20 * l.textLines, QzColor(15, 15, 25));

    const int nt = charCount(s_Text_UTF_offsets);
    const int lineChars = l.perLine - 1;
    for (int j = 0; j < l.textLines; j++)
    {
        const int from = j * lineChars;
        if (from >= nt)
            break;
        printChars(Text, s_Text_UTF_offsets, from, std::min(nt, from + lineChars), l.left + 26,
                   fieldTop + 20 * j + 2);
    }

    // the caret flashes: 32 frames shown, 32 hidden
    if ((CommonFrame & 32) == 0)
    {
        int line = s_cursor / lineChars;
        // a caret behind a text that fills its last line stands at that line's end
        if (line > 0 && line >= l.textLines)
            line = l.textLines - 1;
        const int lineStart = line * lineChars;
        const size_t a = static_cast<size_t>(s_Text_UTF_offsets[static_cast<size_t>(lineStart)]);
        const size_t b = caretOffset();
        const int width = b > a ? SuperTextPixLen(static_cast<int>(b - a), Text.data() + a, 4) : 0;
        XRender::renderRect(l.left + 26 + width - 2, fieldTop + 20 * line, 2, 20, QzColor(178, 178, 178));
    }
}

// The caller owns the buffer because the returned pointer may point into it; it must live until
// the label has been printed.
const char* keyLabel(const char* key, std::string& buffer)
{
    switch (*key)
    {
    case KeyBackspace:
        return "BS";
    case KeyOk:
        return "okay";
    case KeyShiftUp:
    case KeyShiftDown:
        return "shift";
    case KeyCaretRight:
        return "->";
    case KeyCaretLeft:
        return "<-";
    case KeySpace:
        return "space";
    default:
        buffer.assign(key, keyLength(key));
        return buffer.c_str();
    }
}

// The area is 2 pixels smaller on each side, so a point between two neighbouring keys belongs to
// neither and a click cannot hit both.
bool mouseOver(int x, int y, int w, int h)
{
    const double X = SharedCursor.X, Y = SharedCursor.Y;
    return X >= x + 2 && X < x + w - 2 && Y >= y + 2 && Y < y + h - 2;
}

bool updateButton(int x, int y, int size, int cells, const char* key, bool selected, bool render)
{
    if (!isKey(*key))
        return false;

    // The logic pass leaves before any drawing and reports a click. The drawing pass goes on and
    // gives false, so it can't trigger a key.
    const int w = size * cells;
    const bool hovered = mouseOver(x, y, w, size);
    if (!render)
        return hovered && s_mouse_state == MouseClicked;

    const bool pressed = hovered && s_mouse_state == MouseHeld;
    if (pressed)
        XRender::renderRect(x, y, w, size, selected ? QzColor(0, 127, 127) : QzColor(0, 0, 0));
    else if (selected)
        XRender::renderRect(x, y, w, size, QzColor(0, 255, 255));
    XRender::renderRect(x + 2, y + 2, w - 4, size - 4,
                        pressed ? QzColor(51, 51, 51) : QzColor(127, 127, 153));

    std::string buffer;
    SuperPrintCenter(keyLabel(key, buffer), 4, static_cast<float>(x + w / 2),
                     static_cast<float>(y + size / 2 - 10), QzColor(255, 255, 255));
    return false;
}
} // namespace

void find_utf_offsets(const char* text, size_t len, std::vector<int16_t>& offsets)
{
    offsets.clear();
    if (!text)
        len = 0;

    size_t pos = 0;
    while (pos < len && text[pos] != '\0')
    {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        // The lead byte alone decides the length, and a stray trailing byte (128 to 191) counts as
        // a character of its own. For the bytes 61 C3 A9 the table becomes 0, 1, 3: two characters
        // and the end.
        const size_t trailing = lead < 192   ? 0
                                : lead < 224 ? 1
                                : lead < 240 ? 2
                                : lead < 248 ? 3
                                : lead < 252 ? 4
                                             : 5;
        // a sequence cut off by the end of the text ends there
        const size_t next = std::min(len, pos + 1 + trailing);
        // Stopping here keeps the stored offsets within the signed 16-bit range, the end entry
        // included.
        if (next > c_maxTextBytes)
            break;
        offsets.push_back(static_cast<int16_t>(pos));
        pos = next;
    }
    offsets.push_back(static_cast<int16_t>(pos));
}

void Prepare(const std::string& prompt, const std::string& initial)
{
    s_current_keymap = c_keymap;
    find_utf_offsets(s_current_keymap, keymapLength(), s_current_keymap_UTF_offsets);

    s_Prompt = prompt;
    Text = initial;
    find_utf_offsets(s_Prompt.data(), s_Prompt.size(), s_Prompt_UTF_offsets);
    find_utf_offsets(Text.data(), Text.size(), s_Text_UTF_offsets);

    s_mouse_state = MouseOpening;
    s_render_sel = false;
    s_committed = false;
    // While this is negative, Insert(const char*) drops its text. The first frame in Logic with no
    // button held sets the timer to 10 and opens that way in; keys chosen on the screen use the
    // other Insert and are not affected.
    s_timer = -1;
    s_cursor = charCount(s_Text_UTF_offsets);
    s_cur_level = 0;
    s_cur_row = 0;
    s_cur_col = 0;
    MenuCursorCanMove = false;
}

const std::string& Run(const std::string& prompt, std::string initial)
{
    Prepare(prompt, initial);

    const int W = XRender::TargetW, H = XRender::TargetH;
    if (g_window)
    {
        g_window->textInputSetRect(W / 2 + 100, static_cast<int>(H / 1.25 - 160), 480, 18);
        g_window->textInputStart();
    }

    // The offsets are ready and text input is on before control passes to the modal loop, since
    // typed characters are inserted at the caret.
    PauseGame(PAUSE_TEXTENTRY, 0);

    if (g_window)
        g_window->textInputStop();
    clearLatchesAfter();
    // the confirming button does not act in play
    for (int A = 1; A <= numPlayers; A++)
    {
        Player[A].JumpReleased = false;
        Player[A].AltJumpReleased = false;
        Player[A].StartReleased = false;
    }
    return Text;
}

bool Logic()
{
    const bool primary = SharedCursor.Primary;
    // The primary button has to be seen up in two frames before presses count, so one held since
    // opening does nothing. After that a press gives MouseHeld, its release MouseClicked for one
    // frame, then MouseIdle. Only the place of the release matters for which key acts.
    if (s_mouse_state == MouseOpening)
    {
        if (!primary)
            s_mouse_state = MouseOpened;
    }
    else if (s_mouse_state == MouseOpened)
    {
        if (!primary)
            s_mouse_state = MouseIdle;
    }
    else if (primary)
        s_mouse_state = MouseHeld;
    else
        s_mouse_state = s_mouse_state == MouseHeld ? MouseClicked : MouseIdle;

    // Needs the mouse state of this frame, so it follows the update above. If okay was clicked the
    // screen ends here, before the buttons are looked at.
    if (KeyboardMouseRender(true, false))
    {
        clearLatchesAfter();
        return true;
    }

    const MenuControls_t c = Controls::GetMenuControls(0);
    bool start = false;
    for (int i = 0; i < l_screen->playerCount && i < 4; i++)
        start |= Controls::g_RawControls[static_cast<size_t>(i)].Start;

    // Moves come before Do, so a direction and Do in the same frame act on the newly selected key.
    // Start ends the screen whatever key is selected, and DoAction is not run then.
    if (MenuCursorCanMove)
    {
        if (c.Up)
            GoUp();
        if (c.Down)
            GoDown();
        if (c.Left)
            GoLeft();
        if (c.Right)
            GoRight();
        if (c.Back)
            Backspace();
        if (start || (c.Do && DoAction()))
        {
            MenuCursorCanMove = false;
            MenuMouseRelease = false;
            return true;
        }
    }

    const bool held = c.Up || c.Down || c.Left || c.Right || c.Do || c.Back || start;
    if (!held)
    {
        MenuCursorCanMove = true;
        s_timer = c_repeatFrames;
    }
    else
    {
        if (MenuCursorCanMove)
            s_render_sel = true;
        // kept: the timer starts at -1, so buttons held since opening never repeat
        s_timer--;
        // A press acts once and closes the latch. The timer falls from 10 to 0 by the tenth held
        // frame and opens the latch again, so a held button acts in its frames 1, 11, 21 and so
        // on.
        MenuCursorCanMove = false;
        if (s_timer == 0)
        {
            MenuCursorCanMove = true;
            s_timer = c_repeatFrames;
        }
    }

    // Commit only sets the flag; the screen ends when Logic next gets here, after that frame's
    // input has been handled.
    return s_committed;
}

void Render()
{
    KeyboardMouseRender(false, true);
}

bool KeyboardMouseRender(bool mouse, bool render)
{
    const Layout_t l = layout();
    const int s = l.keySize;

    if (render)
        renderText(l);

    const int keysTop = l.top + 10 + 20 * l.promptLines + 20 * l.textLines;
    if (render)
        XRender::renderRect(l.left + 10, keysTop, 12 * s, 5 * s, QzColor(114, 114, 191));

    for (int r = 0; r < c_rows; r++)
    {
        for (int col = 0; col < c_cols; col++)
        {
            const char* key = get_char(s_cur_level, r, col);
            if (!isKey(*key))
                continue;
            const bool selected = s_render_sel && r == s_cur_row && col == s_cur_col;
            const int x = l.left + 10 + col * s, y = keysTop + r * s;
            // In the drawing pass updateButton gives false, so the loop goes on to the next key
            // and nothing below runs.
            if (!updateButton(x, y, s, keyCells(s_cur_level, r, col), key, selected, render) || !mouse)
                continue;

            // The clicked key becomes the selection first, because DoAction works on the selected
            // cell. The highlight is hidden until a menu button is used again. After shift the
            // loop continues with the other level, whose keys have the same widths, so the click
            // cannot hit a second key.
            s_render_sel = false;
            s_cur_row = r;
            s_cur_col = col;
            if (DoAction())
                return true;
        }
    }

    if (render && !Controls::g_renderTouchscreen && GFX.ECursor[2].inited)
        XRender::renderTexture(static_cast<float>(static_cast<int>(SharedCursor.X)),
                               static_cast<float>(static_cast<int>(SharedCursor.Y)), GFX.ECursor[2],
                               QzColor(255, 255, 255));
    return false;
}

bool UpdateButton(int x, int y, int size, const char* key, bool selected, bool render)
{
    // the key's cells are found from its place in the keymap
    const size_t index = static_cast<size_t>(key - s_current_keymap);
    const int lvl = static_cast<int>(index / 60), r = static_cast<int>(index % 60 / 12),
              col = static_cast<int>(index % 12);
    return updateButton(x, y, size, keyCells(lvl, r, col), key, selected, render);
}

bool DoAction()
{
    const char* key = get_char();
    switch (*key)
    {
    case KeyBackspace:
        Backspace();
        break;
    case KeyOk:
        return true;
    // The selection stays on the same cell, which holds the opposite shift code in the other
    // level, so pressing it again switches back.
    case KeyShiftUp:
        if (s_cur_level == 0)
            s_cur_level = 1;
        break;
    case KeyShiftDown:
        if (s_cur_level == 1)
            s_cur_level = 0;
        break;
    case KeyCaretRight:
        CursorRight();
        break;
    case KeyCaretLeft:
        CursorLeft();
        break;
    case KeyContinuation:
    case KeyGap:
        break;
    default:
        Insert(key, keyLength(key));
        break;
    }
    return false;
}

void GoLeft()
{
    moveColumn(-1);
}

void GoRight()
{
    moveColumn(1);
}

void GoUp()
{
    moveRow(-1);
}

void GoDown()
{
    moveRow(1);
}

void Insert(const char* text)
{
    if (s_timer < 0 || !text)
        return;
    Insert(text, std::strlen(text));
}

void Insert(const char* data, size_t len)
{
    if (!data || len == 0)
        return;
    // beyond the limit the offsets could not reach the text
    if (Text.size() + len > c_maxTextBytes)
        return;

    const size_t at = caretOffset();
    Text.insert(at, data, len);
    recomputeText();

    const int last = charCount(s_Text_UTF_offsets);
    // The caret moves by characters until it reaches the end of the inserted bytes. Putting a
    // two-byte character into "ab" at caret 1 gives the offsets 0, 1, 3, 4, and the caret stops at
    // 2, whose offset 3 equals at + len.
    while (s_cursor < last && caretOffset() < at + len)
        s_cursor++;
}

void Backspace()
{
    // The bytes between the two caret offsets are exactly one character, so a multi-byte one goes
    // as a whole: with offsets 0, 1, 3 and the caret at 2, bytes 1 and 2 are erased. At the start
    // of the text both offsets are equal and nothing happens.
    const size_t oldOffset = caretOffset();
    CursorLeft();
    const size_t newOffset = caretOffset();
    if (newOffset < oldOffset)
    {
        Text.erase(newOffset, oldOffset - newOffset);
        recomputeText();
    }
}

void CursorLeft()
{
    if (s_cursor > 0)
        s_cursor--;
}

void CursorRight()
{
    if (s_cursor < charCount(s_Text_UTF_offsets))
        s_cursor++;
}

void Commit()
{
    s_committed = true;
}

int cursor()
{
    return s_cursor;
}

int keyLevel()
{
    return s_cur_level;
}

int keyRow()
{
    return s_cur_row;
}

int keyColumn()
{
    return s_cur_col;
}

const char* get_char(int lvl, int r, int col)
{
    // Building the table on demand lets the keymap be read before Prepare has run.
    if (s_current_keymap_UTF_offsets.empty())
        find_utf_offsets(s_current_keymap, keymapLength(), s_current_keymap_UTF_offsets);
    const size_t index = static_cast<size_t>(lvl * 60 + r * 12 + col);
    const auto& o = s_current_keymap_UTF_offsets;
    // A cell past the last key gives a pointer to the closing zero of the keymap, so reading one
    // character through it stays in bounds.
    if (index + 1 >= o.size())
        return s_current_keymap + keymapLength();
    return s_current_keymap + o[index];
}

const char* get_char()
{
    return get_char(s_cur_level, s_cur_row, s_cur_col);
}

} // namespace TextEntryScreen
