/*
 * Carries the player rules' requests to the level loop's globals and free functions. The overrides
 * are mainly plain forwards, and the class has no fields of its own: medals, death counter, level
 * fader and menu position live elsewhere and are shared with the rest of the program. The rules
 * reach it through the PlayerFlowBackend_t interface of one static object.
 */
#include "main/game_loop/level_player_flow.h"

#include "FileUtils/dirlist_ci.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/fail_counter.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_pass.h"
#include "main/game_loop/pause_loop.h"
#include "main/game_loop/test_run.h"
#include "main/game_main/game_main.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw.h"
#include "main/level_file/level_load.h"
#include "main/level_save_info/level_save_info.h"
#include "player/player_flow.h"
#include "graphics/screen_fader/screen_fader.h"

namespace
{
class LevelPlayerFlow final : public PlayerFlowBackend_t
{
public:
    void medalsResetCheckpoint() override { g_curLevelMedals.reset_checkpoint(); }
    void medalsResumeFromCheckpoint() override { g_curLevelMedals.resume_from_checkpoint(); }
    void medalsOnAnyDeath() override { g_curLevelMedals.on_any_death(); }
    void medalsOnAllDead() override { g_curLevelMedals.on_all_dead(); }
    void medalsOnCheckpoint() override { g_curLevelMedals.on_checkpoint(); }
    void medalsGet(uint8_t i) override { g_curLevelMedals.get(i); }

    void markDeath(bool save) override { gDeathCounter.MarkDeath(save); }
    // the level sequencing writes the slot
    void saveGame() override { levelFlow().saveGame(); }
    void clearLevel() override { ClearLevel(); }
    // a level reloaded for a restart is entered again by the level pass (a
    // level maker's test restarts through its own start instead)
    bool openLevel(const std::string& path) override
    {
        // A failed load leaves before levelPassExpect, so the level pass is not told to expect a
        // level that did not open.
        if (!OpenLevel(path))
            return false;
        if (!TestLevel)
            levelPassExpect();
        return true;
    }
    void reportLoadFailure(const std::string& path, bool fatal) override { ReportLoadFailure(path, fatal); }
    void clearScreen() override { GraphicsClearScreen(); }
    void resetMainMenu() override
    {
        MenuMode = -1;
        MenuCursor = 0;
    }

    void levelFade(int step, int from, int to) override
    {
        g_levelScreenFader.setupFader(step, from, to, ScreenFader::S_FADE);
    }
    bool levelFadeIsFadingIn() const override { return g_levelScreenFader.isFadingIn(); }
    // Blocks in a nested draw-only frame loop that also returns when the game stops being active,
    // so a return does not prove that the fade is complete.
    void waitForLevelFade() override { levelWaitForFade(); }
    // The leading :: reaches the free function; without it the call would find this method and
    // recurse.
    void clearScreenFaders() override { ::clearScreenFaders(); }

    // warps name level files as the episode's author wrote them; the
    // folder may spell them in another case
    std::string resolveEpisodeFile(const std::string& name) override
    {
        // With no current episode the pointer is null and FileNamePath is searched instead.
        const SelectWorld_t* episode = currentEpisode();
        DirListCI dir(episode ? episode->WorldPath : FileNamePath);
        return dir.resolveFileCaseExists(name);
    }
};

LevelPlayerFlow s_flow;
} // namespace

PlayerFlowBackend_t& levelPlayerFlow()
{
    return s_flow;
}
