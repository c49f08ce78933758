#pragma once
// The text-entry screen: one line of text asked for over the running game or
// menu, edited with the menu buttons of any player on an on-screen keyboard
// (5 rows of 12 keys, lower and upper case), with the mouse or touch, or typed
// on a physical keyboard. It runs inside the modal loop as pause code 4.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TextEntryScreen
{
// The text being edited; what Run returns.
extern std::string Text;

// The edited text is kept within this many bytes: the character offsets are
// signed 16-bit.
constexpr size_t c_maxTextBytes = 32767;

// Runs the screen and gives the text as committed (there is no cancel).
const std::string& Run(const std::string& prompt, std::string initial);

// One frame; true ends the screen.
bool Logic();
void Render();

// What the keyboard hands on while the screen runs with text input on.
void Insert(const char* text);
void Insert(const char* data, size_t len);
void Backspace();
void CursorLeft();
void CursorRight();
void Commit();

// The start offset of every character of `len` bytes of `text` and one more
// entry for the end of the scanned text. The scan follows the lengths UTF-8
// lead bytes announce but never passes `len`, a zero byte or c_maxTextBytes:
// a truncated last sequence ends at `len`, and only whole characters that end
// within the limit are covered.
void find_utf_offsets(const char* text, size_t len, std::vector<int16_t>& offsets);

// ---- on-screen keyboard state (tests and the fuzz target) ----
int cursor();
int keyLevel();
int keyRow();
int keyColumn();
// the key under the selection: a pointer to its first byte in the keymap
const char* get_char();
const char* get_char(int level, int row, int col);
void GoLeft();
void GoRight();
void GoUp();
void GoDown();
// runs the selected key; true for OK
bool DoAction();
// The keyboard's one layout for both passes: with `mouse` a key released
// under the pointer acts (true for OK), with `render` the screen is drawn.
bool KeyboardMouseRender(bool mouse, bool render);
// A key of `size` pixels (wider by its continuation cells) at (x, y): true
// when the mouse was released over it in this frame (logic pass only).
bool UpdateButton(int x, int y, int size, const char* key, bool selected, bool render);
// the screen's state as Run sets it, without running the modal loop
void Prepare(const std::string& prompt, const std::string& initial);
} // namespace TextEntryScreen
