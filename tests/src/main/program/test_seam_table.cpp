/*
 * What installSeams leaves in every hook table and service of the running
 * program: each entry of each table is listed with what it must hold, and a
 * table with an entry this list does not name fails, so a hook added to a
 * table and never installed (or never listed) shows here.
 */
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "cmdline/cmdline.h"
#include "config/config_hooks.h"
#include "config/config_option.h"
#include "control/controls_hooks.h"
#include "core/events.h"
#include "core/frm_main.h"
#include "core/render.h"
#include "core/sdl/window_sdl.h"
#include "editor/editor_hooks.h"
#include "gameplay/host.h"
#include "gameplay/scene.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_gfx/loading_screen.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/scene_logic/screen_shake.h"
#include "main/asset_packs/asset_packs.h"
#include "main/cheats/cheats.h"
#include "main/episode_list/episode_list.h"
#include "main/front_end/front_end_services.h"
#include "main/front_end/main_menu.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/test_run.h"
#include "main/game_main/game_services.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "main/program/program_services.h"
#include "main/program/seams.h"
#include "main/recording/record_settings.h"
#include "main/world_file/world_paths.h"
#include "script/vesk/script_services.h"
#include "sound/sound.h"

namespace
{
// What an entry holds once the program's seams are in.
enum class Fill
{
    // the program's own implementation
    Program,
    // null on purpose: the caller's null case is what the program does (the
    // table's header says what that is)
    Default,
};

// Used only in failure messages, where it completes the words "should be".
const char* fillName(Fill f)
{
    return f == Fill::Program ? "the program's" : "null (on purpose)";
}

// One expected entry of a table. It holds the address of the member inside the live table rather
// than the member's value, because checkTable needs the address to work out the slot and reads the
// value through it.
struct Entry_t
{
    const char* name;
    const void* at;
    Fill fill;
};

// Writes the member's name once for both the text and the address, so the two cannot drift apart,
// and a member that no longer exists does not compile. ENTRY(g_eventHooks, quit, Program) becomes
// an Entry_t of "quit", the address of g_eventHooks.quit and Fill::Program.
#define ENTRY(table, member, fill) (Entry_t{#member, &(table).member, Fill::fill})

// A table of plain pointers (to functions and to texts): every slot must be
// listed once, and each must hold what its entry says.
template <class T> void checkTable(const char* name, const T& table, const std::vector<Entry_t>& entries)
{
    // The slots below are counted from the size alone, so a table whose size is not a whole number
    // of pointers is refused when compiling.
    static_assert(sizeof(T) % sizeof(void*) == 0, "a table of pointers only");
    // Seen as bytes, the table lets an entry's place be found by subtracting addresses, whatever
    // the type of its member.
    const char* base = reinterpret_cast<const char*>(&table);
    // With pointers of 8 bytes, the two entries of g_renderText take 16 bytes and give the slots 0
    // and 1.
    const size_t slots = sizeof(T) / sizeof(void*);
    // Collects the slots that the entries name, to find both an entry listed twice and, at the
    // end, a slot that nobody listed.
    std::set<size_t> listed;
    for (const Entry_t& e : entries)
    {
        const size_t offset = static_cast<size_t>(static_cast<const char*>(e.at) - base);
        // An ASSERT that fails leaves checkTable only, so the test goes on to the next table.
        ASSERT_EQ(offset % sizeof(void*), 0u) << name << "." << e.name;
        const size_t slot = offset / sizeof(void*);
        // Guards the read below against an entry taken from another table. An address in front of
        // this table gives a negative difference, which turns into a huge unsigned offset and is
        // stopped here too.
        ASSERT_LT(slot, slots) << name << "." << e.name;
        // insert reports false when the slot is already in the set. The check does not stop the
        // loop, so the value of the repeated entry is looked at as well.
        EXPECT_TRUE(listed.insert(slot).second) << name << "." << e.name << " is listed twice";

        void* value = nullptr;
        // The members are function pointers of many types. Copying the bytes reads each of them
        // the same way, without a cast from a function pointer to an object pointer.
        std::memcpy(&value, base + offset, sizeof(value));
        const bool set = value != nullptr;
        // This works in both directions: an entry marked Program must not be null, and one marked
        // Default must be null. Installing a hook that is marked Default therefore fails until its
        // entry here is changed.
        EXPECT_EQ(set, e.fill == Fill::Program) << name << "." << e.name << " should be " << fillName(e.fill)
                                                << " but is " << (set ? "installed" : "null");
    }
    // The other half of the check, for members that have no entry. With three slots and the
    // entries covering 0 and 2, slot 1 is reported; only its number is known, so count the members
    // in the table's declaration to find it.
    for (size_t slot = 0; slot < slots; slot++)
        EXPECT_TRUE(listed.count(slot))
            << name << " has an entry (slot " << slot << ") that is not listed here";
}

// A service function is the program's own when a class below the interface declares it.
template <class Interface, class R, class C, class... A> constexpr bool overridden(R (C::*)(A...))
{
    // The type of a pointer to a member function names the class that declares the function, not
    // the class it was reached through. If ProgramServices_t merely inherited hideHUD from
    // GameMainServices_t, C would be deduced as GameMainServices_t and the result would be false.
    // The pattern matches functions that are not const.
    return !std::is_same<C, Interface>::value;
}

// The tables are globals shared by the whole test program, so the seams go in before the test and
// come out after it.
class InstalledSeams : public ::testing::Test
{
protected:
    // Handed to installSeams. As a member of the fixture it lives until after TearDown has taken
    // the seams out.
    CmdLineSetup_t setup;

    void SetUp() override { installSeams(setup); }
    // Runs even when a check in the test has failed, so the hooks do not stay in place for the
    // tests that follow.
    void TearDown() override { removeSeams(); }
};

// Each kind of seam is checked in the way its form allows: tables of pointers slot by slot,
// callables by whether they are set, service objects by their class or address, their functions
// when compiling, and the level loader's reset by its effect. A new hook needs an entry in its
// table's list here.
TEST_F(InstalledSeams, EveryHookAndServiceIsTheProgramsOwn)
{
    // The order of the entries is free, since the slot comes from the member's address and not
    // from its position in the list.
    checkTable("g_configHookTargets", g_configHookTargets,
               {
                   ENTRY(g_configHookTargets, classic_block_order, Program),
                   ENTRY(g_configHookTargets, render_size, Program),
                   ENTRY(g_configHookTargets, screen_modes, Program),
                   ENTRY(g_configHookTargets, audio_device_changed, Program),
                   ENTRY(g_configHookTargets, audio_fx_changed, Program),
                   ENTRY(g_configHookTargets, music_volume_changed, Program),
                   ENTRY(g_configHookTargets, mount_drums_changed, Program),
                   ENTRY(g_configHookTargets, fullscreen_type_changed, Program),
                   ENTRY(g_configHookTargets, video_mode_changed, Program),
                   ENTRY(g_configHookTargets, fullscreen_changed, Program),
                   ENTRY(g_configHookTargets, render_mode_changed, Program),
                   ENTRY(g_configHookTargets, language_changed, Program),
                   ENTRY(g_configHookTargets, integrations_changed, Program),
               });

    // A reference and not a copy, so the entries still point into the live table while their lines
    // stay short.
    const Controls::Hooks_t& c = Controls::g_hooks;
    checkTable("Controls::g_hooks", c,
               {
                   ENTRY(c, gamePaused, Program),
                   ENTRY(c, pollingInput, Program),
                   ENTRY(c, assetPackChooserActive, Program),
                   ENTRY(c, replayPlaying, Program),
                   ENTRY(c, replayGivesDevices, Program),
                   ENTRY(c, editorPanelShown, Program),
                   ENTRY(c, swapCharAllowed, Program),
                   ENTRY(c, textEntryCommit, Program),
                   ENTRY(c, textEntryBackspace, Program),
                   ENTRY(c, textEntryCursorLeft, Program),
                   ENTRY(c, textEntryCursorRight, Program),
                   ENTRY(c, textEntryInsert, Program),
                   ENTRY(c, textEntryRun, Program),
                   ENTRY(c, cheatCode, Program),
                   ENTRY(c, cheatsSetBuffer, Program),
                   ENTRY(c, pauseGame, Program),
                   ENTRY(c, clearMenuLatches, Program),
                   ENTRY(c, changeScreen, Program),
                   ENTRY(c, takeScreenshot, Program),
                   ENTRY(c, toggleGifRecorder, Program),
                   ENTRY(c, nextStatsPage, Program),
                   ENTRY(c, toggleHUD, Program),
                   ENTRY(c, updateInternalRes, Program),
                   ENTRY(c, playSoundMenu, Program),
                   ENTRY(c, recordSync, Program),
                   ENTRY(c, speedRunSyncControlKeys, Program),
               });

    // checkTable sees only that a hook is set, not which function it is. For quit the exact
    // function matters, so it is compared separately after the table.
    checkTable("g_eventHooks", g_eventHooks,
               {
                   ENTRY(g_eventHooks, quit, Program),
                   ENTRY(g_eventHooks, gameActive, Program),
                   ENTRY(g_eventHooks, assetsLoading, Program),
                   ENTRY(g_eventHooks, resized, Program),
                   ENTRY(g_eventHooks, soundPause, Program),
                   ENTRY(g_eventHooks, textEntryOpen, Program),
               });
    // a quit request asks the editor first while its work is unsaved (the
    // editor's quit tests install this same hook)
    EXPECT_EQ(g_eventHooks.quit, &programQuitRequest);

    checkTable("g_frmMainHooks", g_frmMainHooks,
               {
                   ENTRY(g_frmMainHooks, updateInternalRes, Program),
                   ENTRY(g_frmMainHooks, unloadGfx, Program),
                   ENTRY(g_frmMainHooks, fontsQuit, Program),
               });

    checkTable("g_renderText", g_renderText,
               {
                   ENTRY(g_renderText, print, Program),
                   ENTRY(g_renderText, printScreenCenter, Program),
               });

    // npcScreenLogic is the one entry here that has to stay null.
    checkTable("g_sceneHooks", g_sceneHooks,
               {
                   ENTRY(g_sceneHooks, playerWaitingInWarp, Program),
                   ENTRY(g_sceneHooks, npcScreenLogic, Default),
                   ENTRY(g_sceneHooks, requestClearBuffer, Program),
                   ENTRY(g_sceneHooks, editorSection, Program),
                   ENTRY(g_sceneHooks, gamePaused, Program),
                   ENTRY(g_sceneHooks, assetPackScreenActive, Program),
                   ENTRY(g_sceneHooks, menuCursorPicture, Program),
                   ENTRY(g_sceneHooks, cameraPicture, Program),
                   ENTRY(g_sceneHooks, updateLoad, Program),
               });

    // Two entries have to stay null, npcInactiveRender and viewportOverlays; the rest must be set.
    const LevelDrawHooks_t& d = g_levelDrawHooks;
    checkTable("g_levelDrawHooks", d,
               {
                   ENTRY(d, screenshotRequested, Program),
                   ENTRY(d, veskRenderStart, Program),
                   ENTRY(d, veskRenderEnd, Program),
                   ENTRY(d, drawBackdrop, Program),
                   ENTRY(d, drawFrozenNPC, Program),
                   ENTRY(d, npcInactiveRender, Default),
                   ENTRY(d, editorNPCFrame, Program),
                   ENTRY(d, speedRunRenderControls, Program),
                   ENTRY(d, drawMeta, Program),
                   ENTRY(d, viewportOverlays, Default),
                   ENTRY(d, veskRender, Program),
                   ENTRY(d, veskRenderHud, Program),
                   ENTRY(d, builtInHudHidden, Program),
                   ENTRY(d, drawWarningNPC, Program),
                   ENTRY(d, drawEditorLevel, Program),
                   ENTRY(d, drawEditorWorld, Program),
                   ENTRY(d, drawMainMenu, Program),
                   ENTRY(d, drawDeviceBattery, Program),
                   ENTRY(d, speedRunRenderTimer, Program),
                   ENTRY(d, drawEditorUI, Program),
                   ENTRY(d, drawModalScreen, Program),
                   ENTRY(d, selectHint, Program),
                   ENTRY(d, drawHint, Program),
                   ENTRY(d, updateControls, Program),
                   ENTRY(d, worldHasFrameAssets, Program),
               });

    checkTable("g_soundLoadUi", g_soundLoadUi,
               {
                   ENTRY(g_soundLoadUi, caption, Program),
                   ENTRY(g_soundLoadUi, redraw, Program),
                   ENTRY(g_soundLoadUi, progress, Program),
               });

    checkTable("g_configFrontEnd", g_configFrontEnd,
               {
                   ENTRY(g_configFrontEnd, hasTtfSupport, Program),
                   ENTRY(g_configFrontEnd, getVideoModes, Program),
                   ENTRY(g_configFrontEnd, textEntry, Program),
                   ENTRY(g_configFrontEnd, isMainMenu, Program),
                   ENTRY(g_configFrontEnd, isOutro, Program),
               });

    checkTable("g_mainMenuServices", g_mainMenuServices,
               {
                   ENTRY(g_mainMenuServices, assetPackCount, Program),
                   ENTRY(g_mainMenuServices, editorIconsLoaded, Program),
                   ENTRY(g_mainMenuServices, editorConfigLoaded, Program),
                   ENTRY(g_mainMenuServices, cheatsClearBuffer, Program),
                   ENTRY(g_mainMenuServices, drawAssetPackBackground, Program),
               });

    // The list has a single entry, so the table must be exactly one pointer in size: a second
    // member would show up as slot 1, not listed.
    checkTable("g_frontEndServices", g_frontEndServices, {ENTRY(g_frontEndServices, setupCredits, Program)});

    checkTable("g_assetPackServices", g_assetPackServices,
               {
                   ENTRY(g_assetPackServices, loadUIGraphics, Program),
                   ENTRY(g_assetPackServices, unloadUIGraphics, Program),
                   ENTRY(g_assetPackServices, reloadTranslations, Program),
                   ENTRY(g_assetPackServices, unloadAll, Program),
                   ENTRY(g_assetPackServices, loadAll, Program),
                   ENTRY(g_assetPackServices, initSound, Program),
               });

    checkTable("g_levelTranslationHooks", g_levelTranslationHooks,
               {
                   ENTRY(g_levelTranslationHooks, level, Program),
                   ENTRY(g_levelTranslationHooks, world, Program),
               });

    // The two tables on these lines and the one after them have one entry each, and a member added
    // to any of them is reported in the same way.
    checkTable("g_worldRevealHooks", g_worldRevealHooks, {ENTRY(g_worldRevealHooks, pathWait, Program)});
    checkTable("g_cheatWorldHooks", g_cheatWorldHooks, {ENTRY(g_cheatWorldHooks, levelPath, Program)});
    checkTable("g_episodeListHooks", g_episodeListHooks,
               {ENTRY(g_episodeListHooks, translateTitle, Program)});

    checkTable("g_testRunHooks", g_testRunHooks,
               {
                   ENTRY(g_testRunHooks, clearCustomFonts, Program),
                   ENTRY(g_testRunHooks, enterFullScreen, Program),
                   ENTRY(g_testRunHooks, showStartScreen, Program),
                   ENTRY(g_testRunHooks, requestQuit, Program),
               });

    // Some names, such as cheatsSetBuffer, also occur in the tables of the controls and the
    // editor. Each table has its own pointer, so filling one says nothing about the others and
    // each is listed.
    checkTable("g_scriptServices", g_scriptServices,
               {
                   ENTRY(g_scriptServices, cheatsGet, Program),
                   ENTRY(g_scriptServices, cheatsSetBuffer, Program),
                   ENTRY(g_scriptServices, cheatsContains, Program),
                   ENTRY(g_scriptServices, cheatsClearBuffer, Program),
                   ENTRY(g_scriptServices, loadVeskScript, Program),
                   ENTRY(g_scriptServices, trScriptLine, Program),
                   ENTRY(g_scriptServices, drawFailCounter, Program),
                   ENTRY(g_scriptServices, playExtSound, Program),
                   ENTRY(g_scriptServices, stopExtSound, Program),
                   ENTRY(g_scriptServices, preloadExtSound, Program),
               });

    // These come in pairs, a plain name and its set counterpart. Both halves are slots of their
    // own, so a pair that is only half installed fails.
    checkTable("g_recordHooks", g_recordHooks,
               {
                   ENTRY(g_recordHooks, scriptVariables, Program),
                   ENTRY(g_recordHooks, setScriptVariables, Program),
                   ENTRY(g_recordHooks, scriptBank, Program),
                   ENTRY(g_recordHooks, setScriptBank, Program),
                   ENTRY(g_recordHooks, devices, Program),
                   ENTRY(g_recordHooks, setDevices, Program),
               });

    // panelPrinted and panelButton have to stay null in the running program; every other entry
    // must be set.
    checkTable("g_editorHooks", g_editorHooks,
               {
                   ENTRY(g_editorHooks, pollInputMethod, Program),
                   ENTRY(g_editorHooks, worldMusicDiffers, Program),
                   ENTRY(g_editorHooks, playWorldMusic, Program),
                   ENTRY(g_editorHooks, askText, Program),
                   ENTRY(g_editorHooks, startTestPlay, Program),
                   ENTRY(g_editorHooks, playerButtonNames, Program),
                   ENTRY(g_editorHooks, editorButtonNames, Program),
                   ENTRY(g_editorHooks, caseNone, Program),
                   ENTRY(g_editorHooks, formatNumber, Program),
                   ENTRY(g_editorHooks, wordPlayer, Program),
                   ENTRY(g_editorHooks, fadeOutForExit, Program),
                   ENTRY(g_editorHooks, setEditorFile, Program),
                   ENTRY(g_editorHooks, reportOpenFailure, Program),
                   ENTRY(g_editorHooks, wordYes, Program),
                   ENTRY(g_editorHooks, wordNo, Program),
                   ENTRY(g_editorHooks, cheatsSetBuffer, Program),
                   ENTRY(g_editorHooks, panelPrinted, Default),
                   ENTRY(g_editorHooks, panelButton, Default),
                   ENTRY(g_editorHooks, quitProgram, Program),
               });

    // the loading screen's hooks are callables: each is listed, and the
    // table holds nothing else
    const LoaderHooks& l = loaderHooks();
    // A callable is an object and need not be a single pointer, so checkTable cannot read it. Each
    // row stores whether the callable is set instead of its address.
    struct Callable_t
    {
        const char* name;
        // Taken when the array below is built, which is after SetUp has installed the seams.
        bool set;
        Fill fill;
    };
    const Callable_t loader[] = {
        {"print", bool(l.print), Fill::Program},
        {"editorChannelEnabled", bool(l.editorChannelEnabled), Fill::Program},
        {"editorChannelState", bool(l.editorChannelState), Fill::Program},
        {"chooserActive", bool(l.chooserActive), Fill::Program},
        {"drawChooserBackground", bool(l.drawChooserBackground), Fill::Program},
        {"pumpEvents", bool(l.pumpEvents), Fill::Program},
        // null: the platform's millisecond ticks
        {"ticks", bool(l.ticks), Fill::Default},
    };
    // Stands in for the slot count of checkTable and relies on all the callables having the same
    // size. If one takes 32 bytes, the seven listed make 224; an eighth member would make the
    // struct 256 and fail here.
    EXPECT_EQ(sizeof(LoaderHooks), std::size(loader) * sizeof(l.print))
        << "LoaderHooks has an entry not listed here";
    // The same two-way rule as for the pointer tables: ticks fails when it is set, the others when
    // they are not.
    for (const Callable_t& e : loader)
        EXPECT_EQ(e.set, e.fill == Fill::Program)
            << "LoaderHooks." << e.name << " should be " << fillName(e.fill);

    // the window's text input follows the keyboards' text-entry style
    EXPECT_NE(WindowSDL::s_textEntryAllowed, nullptr) << "WindowSDL::s_textEntryAllowed";

    // the mode loop's services and modes, the gameplay core's host and the
    // level loader's services are the program's
    EXPECT_NE(dynamic_cast<ProgramServices_t*>(&gameMainServices()), nullptr);
    // A dynamic_cast of a pointer gives null when the object is not of that class, so this checks
    // the object really in use behind the interface. The casts around it work the same way.
    EXPECT_NE(dynamic_cast<ProgramModes_t*>(&gameModes()), nullptr);
    EXPECT_NE(dynamic_cast<ProgramHost_t*>(&hostBackend()), nullptr);
    // Compared by address: the accessor must hand out the very object that levelWiring returns.
    EXPECT_EQ(&levelServices(), &levelWiring());
    EXPECT_NE(dynamic_cast<ProgramLevelFlow_t*>(&levelFlow()), nullptr);

    // and each entry of theirs that the running program reaches is its own
    using S = GameMainServices_t;
    // The casts above show which class is installed, but that class could still inherit a function
    // from the interface. These lines settle that when compiling, so a lost override stops the
    // build and not just the test.
    static_assert(overridden<S>(&ProgramServices_t::hideHUD), "hideHUD");
    static_assert(overridden<S>(&ProgramServices_t::showMissingAssets), "showMissingAssets");
    static_assert(overridden<S>(&ProgramServices_t::graphicsClearScreen), "graphicsClearScreen");
    static_assert(overridden<S>(&ProgramServices_t::setOrigRes), "setOrigRes");
    static_assert(overridden<S>(&ProgramServices_t::syncSysCursor), "syncSysCursor");
    static_assert(overridden<S>(&ProgramServices_t::reloadTranslations), "reloadTranslations");
    // The interface is named anew for each group, because overridden compares the declaring class
    // with exactly that one.
    static_assert(overridden<GameModes_t>(&ProgramModes_t::outroAfterTicks), "outroAfterTicks");
    static_assert(overridden<GameModes_t>(&ProgramModes_t::editorDraw), "editorDraw");
    // The functions of the gameplay host, compared with HostBackend_t.
    static_assert(overridden<HostBackend_t>(&ProgramHost_t::waitMs), "waitMs");
    static_assert(overridden<HostBackend_t>(&ProgramHost_t::rumble), "rumble");
    static_assert(overridden<HostBackend_t>(&ProgramHost_t::rumbleAll), "rumbleAll");
    // The same for the level flow, whose three functions listed here all belong to the editor.
    static_assert(overridden<LevelFlow_t>(&ProgramLevelFlow_t::editorFrame), "editorFrame");
    static_assert(overridden<LevelFlow_t>(&ProgramLevelFlow_t::editorQuitPending), "editorQuitPending");
    static_assert(overridden<LevelFlow_t>(&ProgramLevelFlow_t::editorModalClosed), "editorModalClosed");

    // the level loader's services are not a class of their own to look at:
    // the camera effects' reset is seen ending a shake
    GameMenu = false;
    // Starts a real shake, so that the reset below has something to end.
    doShakeScreen(4, 4, 1, 10, 0.5);
    // Without this check the test would also pass if the shake had never started, since the reset
    // would then find it inactive already.
    ASSERT_TRUE(screenShake().active);
    // Called through levelServices, the way to the installed services, so what is tested is the
    // wiring and not just the reset itself.
    levelServices().resetCameraEffects();
    EXPECT_FALSE(screenShake().active) << "LevelServices_t::resetCameraEffects";
    // The shake's state is global and removeSeams is all that TearDown calls, so the remaining
    // values are put back to their defaults here.
    screenShake() = ScreenShake_t();
}
} // namespace
