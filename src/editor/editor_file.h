#pragma once
// The panel's file menu and file browser are members of EditorScreen; this is
// what they share with the test play start.

#include <string>

// Whether a file can be saved at `path` (its folder exists and takes a new
// file); `err` is the errno that says why not. Nothing is left behind.
bool editorFileWritable(const std::string& path, int& err);
