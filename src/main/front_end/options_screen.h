#pragma once
// The options screen: every setting of the schema, browsed by section and
// changed through the options' own operations, with no code per option. The
// main menu runs it as a page; the pause menu and a cheat open it as pause
// code 6. Leaving it saves the user settings when something changed.

#include <vector>

// 0 normal; 2 the cheat opened the screen; 1 a compatibility option is set
// at the cheats layer. While non-zero the compatibility section is listed and
// options of every scope can be edited at the cheats layer.
extern int g_CheatEditYourFriends;

namespace OptionsScreen
{
void Init();
// true: the screen is left
bool Logic();
void Render();
// the marquees start again (the language changed)
void ResetStrings();

// Actions, as the buttons and the mouse run them.
void Do();
bool Back();
void RotateLeft();
void RotateRight();
void Delete();
void Select();

// The schema indices listed now (the sections at the top level).
const std::vector<int>& visibleItems();
int currentItem();
// the schema index of the open section, -1 at the top level
int openSection();
void RefreshVisibleItems();
// Opens the section of the option with this key and puts the cursor on it;
// false when it is not listed.
bool selectOption(const char* key);

// The layout of the current render size (tests).
struct Layout_t
{
    int width = 0;
    bool narrow = false;
    int lineHeight = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
};
Layout_t layout();
} // namespace OptionsScreen
