#include "editor/editor_kept_document.h"

#include "Logger/logger.h"
#include "editor/editor.h"
#include "editor/editor_private.h"
#include "editor/editor_save.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "editor/editor_unsaved.h"
#include "ff_textio.h"
#include "globals/globals.h"
#include "lvlx_file.h"
#include "main/level_file/level_carry.h"
#include "main/level_file/level_load.h"
#include "main/world_file/world_carry.h"
#include "main/world_file/world_load.h"

namespace
{
// The level's part: in the extended format, which keeps all of it, with what
// its own file decides beside it.
void holdLevel(KeptDocument_t& kept, LevelData& data)
{
    data.stars = maxStars;
    kept.held = FileFormats::WriteExtendedLvlFileRaw(data, kept.levelText);
    kept.levelCarry = g_levelCarry;
    kept.levelFormat = FileFormat;
    kept.levelTargetsEngine = LevelTargetsEngine;
    kept.levelSections = numSections;
}
} // namespace

KeptDocument_t keepEditorDocument(const std::string& path)
{
    KeptDocument_t kept;
    kept.world = WorldEditor;
    kept.path = path;
    const vScreen_t& cam = editor_detail::editorCamera();
    kept.cameraX = cam.X;
    kept.cameraY = cam.Y;
    if (kept.world)
    {
        BuildWorldData(kept.worldData);
        kept.worldCarry = g_worldCarry;
        kept.held = true;
        return kept;
    }

    LevelData data;
    BuildLevelData(data);
    holdLevel(kept, data);
    kept.section = curSection;
    for (int i = 0; i <= maxSections; ++i)
    {
        kept.sectionCameraX.push_back(last_vScreenX[i]);
        kept.sectionCameraY.push_back(last_vScreenY[i]);
    }
    return kept;
}

bool bringBackEditorDocument(const KeptDocument_t& kept)
{
    if (!kept.held)
        return false;

    bool ok;
    if (kept.world)
    {
        EditorScreen::EnsureWorld();
        WorldData data = kept.worldData;
        ok = OpenWorldData(kept.path, data);
        g_worldCarry = kept.worldCarry;
    }
    else
    {
        EditorScreen::EnsureLevel();
        ok = readBackEditorLevel(kept);
        if (ok)
        {
            // the section's music, then the cameras the editor had
            SetSection(kept.section);
            for (int i = 0; i <= maxSections; ++i)
            {
                last_vScreenX[i] = kept.sectionCameraX[static_cast<size_t>(i)];
                last_vScreenY[i] = kept.sectionCameraY[static_cast<size_t>(i)];
            }
        }
    }
    vScreen_t& cam = editor_detail::editorCamera();
    cam.X = kept.cameraX;
    cam.Y = kept.cameraY;
    if (!ok)
        pLogWarning("Editor: the document open before could not be brought back: %s", kept.path.c_str());
    return ok;
}

KeptDocument_t keepEditorLevelAsIs(const std::string& path)
{
    KeptDocument_t kept;
    kept.path = path;
    LevelData data;
    BuildLevelDataAsIs(data);
    holdLevel(kept, data);
    return kept;
}

bool readBackEditorLevel(const KeptDocument_t& kept)
{
    if (!kept.held || kept.world)
        return false;
    // the work the held level holds stays unsaved
    const EditorReadingBack_t readingBack;
    std::string text = kept.levelText;
    Qel_FileFormats_misc::RawTextInput in(&text, kept.path);
    const bool ok = OpenLevelData(in, kept.path);
    if (ok)
        OpenLevelDataPost();
    g_levelCarry = kept.levelCarry;
    // the held text reads as an extended file of this engine; the level is
    // still saved in its own format and plays by the rules that implies
    FileFormat = kept.levelFormat;
    LevelTargetsEngine = kept.levelTargetsEngine;
    if (ok)
        numSections = kept.levelSections;
    return ok;
}
