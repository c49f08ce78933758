#pragma once
// Whether the level or world map in the editor holds work its file has not:
// the document as a save writes it is kept from the moment it was opened or
// saved and compared with what the editor holds now (the objects a save puts
// into its own order, and a world map's objects, are compared without their
// order). A quit request waits for the editor's question while such work is
// at stake.

// The document as the editor holds it now is the reference from here on.
// After a save that left part of it out (`fileLacksPart`) that part stays
// unsaved work until a save keeps all or another document takes its place.
void editorTakeReference(bool fileLacksPart = false);
// A level or world map was opened in the editor: it is what its file holds,
// unless the editor is reading back its own document (below).
void editorDocumentOpened();
// While one lives, a document opened in the editor is the copy of the one it
// held (the return from a test play, the way back from a failed open): the
// work it held stays, saved or not.
class EditorReadingBack_t
{
public:
    EditorReadingBack_t();
    ~EditorReadingBack_t();
    EditorReadingBack_t(const EditorReadingBack_t&) = delete;
    EditorReadingBack_t& operator=(const EditorReadingBack_t&) = delete;

private:
    bool m_was;
};
// The document in the editor differs from its file (false outside the editor).
bool editorHasUnsavedChanges();

// The program was asked to quit while unsaved work may be at stake.
void editorRequestQuit();
bool editorQuitRequested();
// Takes the waiting request; false when there was none.
bool editorTakeQuitRequest();
