#pragma once
// The level or world map open in the editor, held in memory while another
// file is opened over it: when that file cannot be opened, the editor gets
// its document back as it had it, section and cameras included, so a broken
// file costs no work.

#include <cstdint>
#include <string>
#include <vector>

#include "lvl_filedata.h"
#include "wld_filedata.h"

struct KeptDocument_t
{
    bool world = false;
    // false when the document could not be held
    bool held = false;
    std::string path;
    // a level as the editor's save writes it, in the extended format
    std::string levelText;
    WorldData worldData;
    // what the file held beyond the arrays
    LevelData levelCarry;
    WorldData worldCarry;
    // what the level's own file decides, which a read of the held text
    // would change: the format it is saved in (and the rules that format
    // implies), whether it names this engine, the sections it counts
    int levelFormat = 0;
    bool levelTargetsEngine = true;
    int levelSections = 0;
    int section = 0;
    std::vector<int32_t> sectionCameraX, sectionCameraY;
    double cameraX = 0.0, cameraY = 0.0;
};

// Holds the document open now (the level editor's level or the world map),
// which came from the file at `path`.
KeptDocument_t keepEditorDocument(const std::string& path);
// Opens the held document again as the file it came from; false when it
// could not be. The file names are the caller's to put back.
bool bringBackEditorDocument(const KeptDocument_t& kept);

// Holds the level of the level editor as the arrays have it now, in their
// order (a save has just put them into it), as the file at `path`.
KeptDocument_t keepEditorLevelAsIs(const std::string& path);
// Reads a held level back into the arrays as the file it came from, with
// what that file held beyond them and what it decides; the section and the
// cameras are left as the read makes them. False when it could not be. The
// work it held stays unsaved (or saved) as it was.
bool readBackEditorLevel(const KeptDocument_t& kept);
