#pragma once
// Test play of a level the external editor sends over its channel.

// Asks the external editor for the level and opens it (with the editor's
// sections of a level opened for play). False when no level was opened: the
// game was closed while waiting, or the editor did not answer (shown in a
// message box), sent a level over the channel's limit (the reason shown) or
// one that does not read (reported as a load failure); the game is then being
// closed and the run has failed (exit status 1), as with a level file that
// does not open. When the editor's end of the channel closes while it waits,
// or while one of those messages shows, no one is left to answer: the run ends
// at once, failed as well.
bool openLevelFromEditorChannel();

// The level the editor sent did not come, was refused or cannot start: the
// message in MessageText shows unless the editor has gone, and the run ends
// as a failed one (exit status 1).
void endChannelTestWithMessage();
