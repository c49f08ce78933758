#pragma once
// Cheat codes. Every typed character goes into a rolling buffer that keeps the
// last 25; after every change the buffer is matched by its end against the
// global list and then against the world-map list (on the map) or the level
// list (elsewhere). The first code that the buffer ends with runs its handler
// and empties the buffer; a code marked as a cheat also marks the game as
// cheated (Cheater), which stops saving.
//
// The lists are built from built-in tables with variants for QWERTZ and AZERTY
// keyboards (whose keys arrive as the letters of the US layout) and then
// adjusted by the asset pack's aliases and renames.

#include <cstddef>
#include <string>
#include <vector>

enum class CheatsScope : int
{
    Global = 0,
    World = 1,
    Level = 2,
};

struct WorldLevel_t;

// What the world-map codes reach in the world map's own subsystem.
struct CheatWorldHooks_t
{
    // opens the closed paths next to the level in direction 1..4 (up, left,
    // down, right), showing each step; null: nothing opens
    void (*levelPath)(const WorldLevel_t& level, int dir) = nullptr;
};
extern CheatWorldHooks_t g_cheatWorldHooks;

// One entry of a runtime list.
struct CheatCode_t
{
    // zero-padded, so a code holds at most 24 characters
    char code[25] = {};
    size_t length = 0;
    void (*handler)() = nullptr;
    bool isCheat = false;
};

// The longest code word and the buffer's length.
constexpr size_t c_cheatCodeMax = 24;
constexpr size_t c_cheatBufferMax = 25;

// One typed character: the letter, digit or ';' the key bears on a US
// keyboard, a blank for other keys. Ignored (and the buffer emptied) in the
// editor, the main menu and battle mode.
void CheatCode(char c);
// The buffer becomes the first 25 bytes of `text` and is matched; the callers
// (the code prompt, the editor channel, scripts) decide when this may happen.
void cheats_setBuffer(const std::string& text);
void cheats_clearBuffer();
// The buffer ends with `text`.
bool cheats_contains(const std::string& text);
std::string cheats_get();

// Rebuilds the three lists from the tables and the game information's aliases
// and renames (the asset loader runs it after reading the game information).
void cheats_reset();
// Edit the first entry of a list whose code equals the word; nothing happens
// when none does. Words are cut to 24 characters; an empty new word or alias
// is refused (it would match every buffer).
void cheats_rename(CheatsScope scope, const std::string& oldWord, const std::string& newWord);
void cheats_erase(CheatsScope scope, const std::string& word);
void cheats_addAlias(CheatsScope scope, const std::string& existing, const std::string& alias);

// A runtime list in matching order.
const std::vector<CheatCode_t>& cheats_list(CheatsScope scope);

// The keyboard-layout variants of a word: 'y' and 'z' swapped, and 'a'/'q',
// 'w'/'z' swapped with 'm' typed as ';'.
std::string cheats_qwertz(const std::string& word);
std::string cheats_azerty(const std::string& word);
bool cheats_hasQwertzVariant(const std::string& word);
bool cheats_hasAzertyVariant(const std::string& word);
