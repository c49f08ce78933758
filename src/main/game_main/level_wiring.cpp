/*
 * Connects the level loader's service interface to the subsystems that do the work: custom
 * graphics, sounds and fonts, translations, NPC set, lighting, camera and editor. Most methods
 * forward directly; a few combine calls or check a condition first. The wiring object holds no
 * data of its own and works on the global state of those subsystems.
 */
#include "main/game_main/level_wiring.h"

#include "editor/editor.h"
#include "editor/editor_sections.h"
#include "editor/editor_unsaved.h"
#include "globals/globals.h"
#include "FileUtils/folder_lists.h"
#include "core/gl_light.h"
#include "core/gl_program_bank.h"
#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/screen_shake.h"
#include "graphics/screen_fader/screen_fader.h"
#include "fontman/font_manager.h"
#include "main/level_file/level_services.h"
#include "main/status_screens/progress_screen.h"
#include "npc/npc_update.h"
#include "graphics/scene_gfx/custom_config.h"
#include "graphics/scene_gfx/custom_gfx.h"
#include "sound/sound.h"

// Both hooks start as null, and the methods below test them before each call, so a program without
// translations need not install anything.
LevelTranslationHooks_t g_levelTranslationHooks;

namespace
{
class LevelWiring : public LevelServices_t
{
public:
    void findCustomPlayers() override { FindCustomPlayers(); }
    void findCustomNPCs() override { FindCustomNPCs(); }
    void loadNPCDefaults() override { LoadNPCDefaults(); }
    void loadPlayerDefaults() override { LoadPlayerDefaults(); }
    // The flag separates the two loads: false for a level's graphics, true for a world map's.
    void loadCustomGFX() override { LoadCustomGFX(false); }
    void loadWorldCustomGFX() override { LoadCustomGFX(true); }
    void unloadCustomGFX() override { UnloadCustomGFX(); }
    void unloadWorldCustomGFX() override { UnloadWorldCustomGFX(); }
    void loadCustomSound() override { LoadCustomSound(); }
    void unloadCustomSound() override { UnloadCustomSound(); }

    void loadCustomFonts() override
    {
        // When the episode folder is the pack folder itself, an empty episode is passed on and
        // only the custom folder names further fonts. The test compares text, so both paths have
        // to be spelled alike, down to the closing slash.
        std::string episode = g_dirEpisode.getCurDir();
        // the pack's own fonts are loaded already
        if (episode == AppPath)
            episode.clear();
        FontManager::loadCustomFonts(episode, g_dirCustom.getCurDir());
    }
    void clearLevelFonts() override { FontManager::clearLevelFonts(); }

    void loadLevelTranslation(const std::string& levelFile) override
    {
        if (g_levelTranslationHooks.level)
            g_levelTranslationHooks.level(levelFile);
    }
    void loadWorldTranslation(const std::string& worldFile) override
    {
        if (g_levelTranslationHooks.world)
            g_levelTranslationHooks.world(worldFile);
    }

    void constructCanonicalNPCSet() override { NPC_ConstructCanonicalSet(); }
    // every section unlit, without effect and particles again
    void resetSectionEffects() override
    {
        // Lighting and shader references are kept by different modules, so both need a reset;
        // otherwise one of them would carry over from the level before.
        GLLighting::resetSectionLighting();
        GLProgramBank::resetSectionReferences();
    }
    int loadTransitEffect(const std::string& name) override { return ScreenFader::loadTransitEffect(name); }
    // a shake or a small screen's look-around does not carry into the next level
    void resetCameraEffects() override
    {
        doShakeScreenClear();
        ResetCameraPanning();
    }

    // a level opened in the editor shows the section of its first start, and
    // changes to it are unsaved work from here on
    void editorLevelLoaded() override
    {
        // The scroll positions are reset before the section is selected. The document is marked as
        // opened last, so this set-up falls before the point from which changes count as unsaved.
        ResetSectionScrolls();
        SetSection(curSection);
        editorDocumentOpened();
    }
    void editorWorldLoaded() override { editorDocumentOpened(); }

    void indicateProgress(uint32_t start, double fraction, const std::string& message) override
    {
        IndicateProgress(start, fraction, message);
    }
};

// The one instance lives as long as the program, so the reference handed out below stays valid.
LevelWiring s_wiring;
} // namespace

LevelServices_t& levelWiring()
{
    return s_wiring;
}
