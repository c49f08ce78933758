#pragma once
// Test play of a level the external editor sends over its channel.

// Asks the external editor for the level and opens it (with the editor's
// sections of a level opened for play). False when no level was opened: the
// game was closed while waiting, or the editor did not answer (shown in a
// message box) or sent a level that does not read (reported as a load
// failure); the game is then being closed.
bool openLevelFromEditorChannel();
