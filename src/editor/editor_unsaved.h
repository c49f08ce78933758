#pragma once
// Whether the level or world map in the editor holds work its file has not:
// the document as a save writes it is kept from the moment it was opened or
// saved and compared with what the editor holds now. A quit request waits
// for the editor's question while such work is at stake.

// The document as the editor holds it now is the reference from here on;
// `unsaved` says whether it holds work its file has not (false: just opened
// or saved; otherwise what it was before a save reordered its objects or a
// copy of it was read back).
void editorSetUnsaved(bool unsaved);
// The document in the editor differs from its file (false outside the editor).
bool editorHasUnsavedChanges();

// The program was asked to quit while unsaved work was at stake.
void editorRequestQuit();
bool editorQuitRequested();
// Takes the waiting request; false when there was none.
bool editorTakeQuitRequest();
