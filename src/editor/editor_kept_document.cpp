#include "editor/editor_kept_document.h"

#include "Logger/logger.h"
#include "editor/editor.h"
#include "editor/editor_private.h"
#include "editor/editor_save.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "ff_textio.h"
#include "globals/globals.h"
#include "lvlx_file.h"
#include "main/level_file/level_carry.h"
#include "main/level_file/level_load.h"
#include "main/world_file/world_carry.h"
#include "main/world_file/world_load.h"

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
    data.stars = maxStars;
    kept.held = FileFormats::WriteExtendedLvlFileRaw(data, kept.levelText);
    kept.levelCarry = g_levelCarry;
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
        std::string text = kept.levelText;
        Qel_FileFormats_misc::RawTextInput in(&text, kept.path);
        ok = OpenLevelData(in, kept.path);
        if (ok)
            OpenLevelDataPost();
        g_levelCarry = kept.levelCarry;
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
