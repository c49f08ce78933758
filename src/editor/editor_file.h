#pragma once
// The panel's file menu and file browser are members of EditorScreen; this is
// what they share with the test play start.

#include <string>

// Whether a file can be saved at `path` (its folder exists and takes a new
// file); `err` is the errno that says why not. Nothing is left behind.
bool editorFileWritable(const std::string& path, int& err);

// A quit request while the editor holds unsaved work: the panel shows the
// file menu's question of Exit (save, then quit; quit without saving; cancel,
// which leaves the panel as it was), and the program ends by the answer.
void editorAskBeforeQuit();
