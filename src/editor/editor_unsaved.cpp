#include "editor/editor_unsaved.h"

#include <string>

#include "Logger/logger.h"
#include "editor/editor_save.h"
#include "ff_textio.h"
#include "globals/globals.h"
#include "lvl_filedata.h"
#include "lvlx_file.h"
#include "wld_extended.h"
#include "wld_filedata.h"

namespace
{
// the document as it was when it became the reference, and what it was then
std::string s_reference;
bool s_referenceOk = false;
bool s_unsaved = false;
bool s_quitRequested = false;

// The document as the extended format writes it, the kind first; false when
// it could not be written (and so cannot be compared).
bool documentText(std::string& text)
{
    text.clear();
    std::string body;
    bool ok;
    if (WorldEditor)
    {
        WorldData data;
        BuildWorldData(data);
        Qel_FileFormats_misc::RawTextOutput out(&body);
        ok = FileFormats::WriteExtendedWldFile(out, data);
        text = "world\n";
    }
    else
    {
        LevelData data;
        // in the live order: the comparison moves nothing
        BuildLevelDataAsIs(data);
        ok = FileFormats::WriteExtendedLvlFileRaw(data, body);
        text = "level\n";
    }
    if (!ok)
    {
        pLogWarning("Editor: the document could not be compared with its file");
        return false;
    }
    text += body;
    return true;
}
} // namespace

void editorSetUnsaved(bool unsaved)
{
    s_referenceOk = documentText(s_reference);
    s_unsaved = unsaved;
}

bool editorHasUnsavedChanges()
{
    if (!LevelEditor && !WorldEditor)
        return false;
    if (s_unsaved || !s_referenceOk)
        return true;
    std::string now;
    return !documentText(now) || now != s_reference;
}

void editorRequestQuit()
{
    s_quitRequested = true;
}

bool editorQuitRequested()
{
    return s_quitRequested;
}

bool editorTakeQuitRequest()
{
    const bool was = s_quitRequested;
    s_quitRequested = false;
    return was;
}
