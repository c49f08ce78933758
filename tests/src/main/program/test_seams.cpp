/*
 * The composition root: what one subsystem asks of another arrives once the
 * seams are installed, and removing them leaves every hook table as it was
 * before the start-up.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "control/controls_hooks.h"
#include "core/events.h"
#include "core/frm_main.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/opengl/glsl_translator/glsl_translator.h"
#include "gameplay/scene.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "editor/editor_hooks.h"
#include "editor/editor_view.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/test_run.h"
#include "main/game_loop/world_loop.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "main/program/program_services.h"
#include "main/program/seams.h"
#include "main/trees/trees.h"
#include "sound/sound.h"

namespace
{
template <class T> bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class Seams : public ::testing::Test
{
protected:
    CmdLineSetup_t setup;

    void SetUp() override { installSeams(setup); }
    void TearDown() override
    {
        removeSeams();
        g_config.emulate_classic_block_order = false;
        screenShake() = ScreenShake_t();
    }
};

TEST_F(Seams, ASettingReachesTheSubsystemAboveTheSettings)
{
    g_config.emulate_classic_block_order = true;
    EXPECT_TRUE(treeSettings().classic_block_order);
    g_config.emulate_classic_block_order = false;
    EXPECT_FALSE(treeSettings().classic_block_order);
}

TEST_F(Seams, AGameplayShakeReachesTheLevelDrawing)
{
    GameMenu = false;
    doShakeScreen(4, 4, 1, 10, 0.5);
    EXPECT_TRUE(screenShake().active);
    EXPECT_DOUBLE_EQ(screenShake().duration, 10.0);
}

TEST_F(Seams, TheLevelFrameAndTheWorldMapReachTheEditor)
{
    // the magic hand's editing step in the level frame, the world editor's overlay
    EXPECT_NE(dynamic_cast<ProgramLevelFlow_t*>(&levelFlow()), nullptr);
    EXPECT_EQ(g_levelDrawHooks.drawEditorWorld, &DrawEditorWorld);
    EXPECT_EQ(g_levelDrawHooks.drawEditorLevel, &DrawEditorLevel);
    EXPECT_EQ(g_levelDrawHooks.drawEditorUI, &DrawEditorLevel_UI);
    // a held music box plays through the map's own music rules
    EXPECT_EQ(g_editorHooks.worldMusicDiffers, &g_isWorldMusicNotSame);
    EXPECT_EQ(g_editorHooks.playWorldMusic, &g_playWorldMusic);
    // the external editor's end closing can end the program's loops
    EXPECT_NE(g_testRunHooks.requestQuit, nullptr);
    // the level loader's services (custom pictures and sounds, camera effects)
    EXPECT_EQ(&levelServices(), &levelWiring());
}

TEST_F(Seams, TheRenderersShaderTranslatorDrivesTheBuiltLibrary)
{
    // null when the build had no glslang or SPIRV-Cross: then there is none to drive
    EXPECT_EQ(QuenzaShaderTranslator::library(), desktopGlslTranslator());
}

TEST_F(Seams, RemovingThemLeavesEveryHookTableAsAtStart)
{
    removeSeams();
    EXPECT_EQ(dynamic_cast<ProgramLevelFlow_t*>(&levelFlow()), nullptr);

    EXPECT_TRUE(sameBytes(g_configHookTargets, ConfigHookTargets_t()));
    EXPECT_TRUE(sameBytes(Controls::g_hooks, Controls::Hooks_t()));
    EXPECT_TRUE(sameBytes(g_eventHooks, EventHooks_t()));
    EXPECT_TRUE(sameBytes(g_frmMainHooks, FrmMainHooks_t()));
    EXPECT_TRUE(sameBytes(g_sceneHooks, SceneLogicHooks_t()));
    EXPECT_TRUE(sameBytes(g_levelDrawHooks, LevelDrawHooks_t()));
    EXPECT_TRUE(sameBytes(g_soundLoadUi, SoundLoadUi_t()));
    EXPECT_TRUE(sameBytes(g_testRunHooks, TestRunHooks_t()));
    EXPECT_EQ(QuenzaShaderTranslator::library(), nullptr);

    // and the gameplay core's shake goes nowhere again
    doShakeScreen(4, 4, 1, 10, 0.5);
    EXPECT_FALSE(screenShake().active);
}
} // namespace
