#pragma once
// The player connection screen: binds input devices to the four player slots,
// lets each player choose a character, pick or test a control profile, drop
// out or give up a device. It runs before a game from the main menu, in a
// one-player form from the main menu, and during play as "Player Setup"
// (pause code 3), where players join and drop while the level stands.

namespace ConnectScreen
{
// Open the screen in a context; each runs one frame at once, whose result
// its callers ignore.
void MainMenu_Start(int minPlayers);
void LegacyMenu_Start();
void DropAdd_Start();

// One frame: 1 confirmed, -1 backed out, 0 going on.
int Logic();
void Render();
// The mouse pass of the screen's one layout; the screen's result.
int MouseLogic();
int Mouse_Render(bool mouse, bool render);

// Remembers the party as it is now: players who drop and rejoin during a
// level come back as one of these characters (or as new slots).
void SaveChars();

// The number of boxes shown (1 to 4); `notRaised`: not raised by the bound devices.
int BoxCount(bool notRaised);
} // namespace ConnectScreen
