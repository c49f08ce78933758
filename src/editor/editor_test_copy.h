#pragma once
// The copy of the edited level that a test plays: written into a folder of
// its own made for the test in the system's temporary folder, in the level's
// own format (so the test plays what that format keeps, by its rules), and
// read under the edited level's own path so that its folder's custom
// graphics, sounds, music and scripts resolve as for the original. Nothing is
// written beside the level. The editor's document is held beside the copy,
// whole: the return gives it back, also what the level's format cannot keep.

#include <string>

#include "editor/editor_kept_document.h"

struct EditorTestCopy_t
{
    std::string folder;
    std::string path;
    // the level as the editor held it when the copy was written
    KeptDocument_t document;
};

// Writes the live level and holds it; false with `reason`, a sentence for the
// user, and `logged`, the same for the log, when no folder could be made or
// the save failed (nothing is left behind then).
bool writeEditorTestCopy(EditorTestCopy_t& copy, std::string& reason, std::string& logged);
// Opens the copy into the arrays as the level at `asPath`; in the editor it
// is read back as the editor's own document (its unsaved work stays unsaved).
bool readEditorTestCopy(const std::string& copyPath, const std::string& asPath);
// Deletes the copy by its path, then the folder made for it.
void removeEditorTestCopy(EditorTestCopy_t& copy);
