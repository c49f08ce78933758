#pragma once
// What the player rules ask of game flow: the level medals, the fail counter,
// saving, reloading or clearing the level and the level fade. Game flow
// installs its back end; the null one does nothing and reports a failed reload,
// so tests and benchmarks run the player rules without a level on disk.

#include <cstdint>
#include <string>

class PlayerFlowBackend_t
{
public:
    virtual ~PlayerFlowBackend_t() = default;

    // The medal record of the current level.
    virtual void medalsResetCheckpoint() {}
    virtual void medalsResumeFromCheckpoint() {}
    virtual void medalsOnAnyDeath() {}
    virtual void medalsOnAllDead() {}
    // A checkpoint was taken; medal i (0-based) was collected.
    virtual void medalsOnCheckpoint() {}
    virtual void medalsGet(uint8_t i) { (void)i; }
    // Counts one death of the current level; `save` writes the counter.
    virtual void markDeath(bool save) { (void)save; }
    virtual void saveGame() {}
    virtual void clearLevel() {}
    // Loads the level again; false when it failed.
    virtual bool openLevel(const std::string& path)
    {
        (void)path;
        return false;
    }
    virtual void reportLoadFailure(const std::string& path, bool fatal)
    {
        (void)path;
        (void)fatal;
    }
    virtual void clearScreen() {}
    // Game over: the main menu opens at its first screen and entry.
    virtual void resetMainMenu() {}
    // Starts the level screen's fade (step per frame, from, to; shape 0 plain).
    virtual void levelFade(int step, int from, int to) { (void)step, (void)from, (void)to; }
    virtual bool levelFadeIsFadingIn() const { return false; }
    // Runs paced frames until the level fade is complete.
    virtual void waitForLevelFade() {}
    // Ends every fade of the level screen and its viewports at once.
    virtual void clearScreenFaders() {}
    // A level file named by a warp, as found in the episode folder's
    // case-insensitive listing; empty when there is no such file. The null
    // back end finds every name as given.
    virtual std::string resolveEpisodeFile(const std::string& name) { return name; }
};

// Installs a back end (not owned); nullptr restores the null one.
void setPlayerFlowBackend(PlayerFlowBackend_t* backend);
PlayerFlowBackend_t& playerFlow();
