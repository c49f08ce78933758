/*
 * Takes the level being edited out to disk for a test and back again. Writing saves the live
 * arrays into a fresh folder and then holds the document; reading loads such a file into the
 * arrays under another path; removing deletes what the write recorded. The struct filled by the
 * write is all that removal goes by, so it must be kept until then.
 */
#include "editor/editor_test_copy.h"

#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "editor/editor_save.h"
#include "editor/editor_unsaved.h"
#include "ff_textio.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "main/level_file/level_load.h"

bool writeEditorTestCopy(EditorTestCopy_t& copy, std::string& reason, std::string& logged)
{
    copy = EditorTestCopy_t();
    const std::string folder = PlatformFs::makePrivateTempFolder("veltrane-test-play-");
    if (folder.empty())
    {
        reason = g_gameStrings.messageTestFolderNotMade;
        logged = GameStrings_t().messageTestFolderNotMade;
        return false;
    }
    // A level without a file name becomes "level", and a name with neither suffix gets one by
    // format: with FileFormat 1 the copy is "level.lvl", with 3 "level.lvlx".
    std::string name = FileNameFull.empty() ? std::string("level") : Files::basename(FileNameFull);
    if (!Files::hasSuffix(name, ".lvl") && !Files::hasSuffix(name, ".lvlx"))
        name += (FileFormat == 1 || FileFormat == 2) ? ".lvl" : ".lvlx";
    const std::string path = folder + "/" + name;
    if (!SaveLevel(path, FileFormat, 64))
    {
        reason = lastSaveError();
        logged = lastSaveErrorLogged();
        DirMan::rmAbsPath(folder);
        return false;
    }
    // Filled in only once the save has succeeded, so after a failure the struct is empty and the
    // folder has to be removed above.
    copy.folder = folder;
    copy.path = path;
    // in the order the save has just given the arrays, as the copy has them
    copy.document = keepEditorLevelAsIs(FullFileName);
    if (!copy.document.held)
        pLogWarning("Editor: the level could not be held for the test; it comes back as its copy holds it");
    return true;
}

bool readEditorTestCopy(const std::string& copyPath, const std::string& asPath)
{
    // the copy is the editor's own document: opened in the editor, the work
    // it held stays unsaved
    const EditorReadingBack_t readingBack;
    Qel_FileFormats_misc::TextFileInput in;
    if (!in.open(copyPath))
        return false;
    if (!OpenLevelData(in, asPath))
        return false;
    OpenLevelDataPost();
    return true;
}

void removeEditorTestCopy(EditorTestCopy_t& copy)
{
    if (!copy.path.empty())
    {
        Files::deleteFile(copy.path);
        // a legacy copy's bookmarks went to a sidecar
        Files::deleteFile(copy.path + ".meta");
    }
    if (!copy.folder.empty())
        DirMan::rmAbsPath(copy.folder);
    // With both paths cleared, a second call deletes nothing.
    copy = EditorTestCopy_t();
}
