/*
 * Replaces the game's sound, modal, scene and host back ends with classes whose overrides append
 * their arguments to a public list, raise a counter, or answer from a field or map the test has
 * filled. The code under test calls them through the installed interfaces, and the test then reads
 * the same public fields directly. Each list has its own order; the order between two lists, or
 * between a list and a counter, is not kept. Nothing here clears a record, so a test that wants a
 * clean start takes a new object.
 */
#pragma once
// Recording back ends for tests and replay checks: each keeps every call in order and
// answers queries from fields the test sets. Install with the matching
// set...Backend call and uninstall (nullptr) when done; RecordingInstall does
// both for the scope of a test.

#include "gameplay/host.h"
#include "gameplay/modal.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One record shape serves all sound calls, which keeps them in a single ordered list. Fields a
// call has no argument for stay at zero.
struct SoundCall_t
{
    enum Kind
    {
        Play,
        PlaySpatial,
        StartMusic,
        StopMusic,
        FadeOutMusic,
        ResetSoundFX,
        UpdateSkelbMusic,
        UpdateAudioSection,
    };
    Kind kind = Play;
    // the sound, the section or the fade time
    int value = 0;
    // For StartMusic this holds the fade time in milliseconds, since startMusic passes it through
    // the same argument of add().
    int loops = 0;
    int volume = 0;
    // Filled by PlaySpatial alone.
    double left = 0, top = 0, right = 0, bottom = 0;
};

class RecordingSound final : public SoundBackend_t
{
public:
    std::vector<SoundCall_t> calls;
    // hasSound(n) is true for n up to this
    int soundsLoaded = 200;
    bool delayedMusic = false;

    void playSound(int sound, int loops, int volume) override
    {
        SoundCall_t c;
        c.kind = SoundCall_t::Play;
        c.value = sound;
        c.loops = loops;
        c.volume = volume;
        calls.push_back(c);
    }
    void playSoundSpatial(int sound, double l, double t, double r, double b, int loops, int volume) override
    {
        SoundCall_t c;
        c.kind = SoundCall_t::PlaySpatial;
        c.value = sound;
        c.loops = loops;
        c.volume = volume;
        c.left = l;
        c.top = t;
        c.right = r;
        c.bottom = b;
        calls.push_back(c);
    }
    // With the default of 200, sound 200 exists and 201 does not. There is no lower bound, so zero
    // and negative numbers count as loaded.
    bool hasSound(int n) const override { return n <= soundsLoaded; }
    // startMusic(3, 500) is recorded as value 3 and loops 500.
    void startMusic(int section, int fadeMs) override { add(SoundCall_t::StartMusic, section, fadeMs); }
    void stopMusic() override { add(SoundCall_t::StopMusic, 0); }
    void fadeOutMusic(int ms) override { add(SoundCall_t::FadeOutMusic, ms); }
    bool delayMusicIsSet() const override { return delayedMusic; }
    void resetSoundFX() override { add(SoundCall_t::ResetSoundFX, 0); }
    void updateSkelbMusic() override { add(SoundCall_t::UpdateSkelbMusic, 0); }
    void updateAudioSection(int section) override { add(SoundCall_t::UpdateAudioSection, section); }

    // The sound numbers played, spatial or not, in order.
    std::vector<int> played() const
    {
        std::vector<int> out;
        for (const auto& c : calls)
            if (c.kind == SoundCall_t::Play || c.kind == SoundCall_t::PlaySpatial)
                out.push_back(c.value);
        return out;
    }

    // Adds the comparison itself, which is 1 for a matching kind and 0 otherwise.
    int count(SoundCall_t::Kind kind) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += (c.kind == kind);
        return n;
    }

private:
    // Shared by the calls that have no volume or position. playSound and playSoundSpatial fill
    // their records themselves.
    void add(SoundCall_t::Kind kind, int value, int loops = 0)
    {
        SoundCall_t c;
        c.kind = kind;
        c.value = value;
        c.loops = loops;
        calls.push_back(c);
    }
};

class RecordingModal final : public ModalBackend_t
{
public:
    struct Pause
    {
        int code;
        int player;
        // MessageText when the screen opened
        std::string message;
    };
    // One entry per pauseGame call, added before onPause runs, so a nested pause started by the
    // hook comes after the outer one.
    std::vector<Pause> pauses;
    std::vector<std::pair<std::string, std::string>> boxes;
    // Called inside pauseGame, as the nested loop would run (may be empty).
    void (*onPause)(int code, int player) = nullptr;
    // what pauseGame answers
    int result = 0;

    int pauseGame(int code, int player) override;
    void messageBox(const std::string& title, const std::string& text) override
    {
        boxes.emplace_back(title, text);
    }
};

class RecordingScene final : public SceneBackend_t
{
public:
    struct Shake
    {
        int forceX, forceY, type, duration;
        double decay;
    };
    std::vector<Shake> shakes;
    int blockInvalidations = 0;
    int bgoInvalidations = 0;
    // viewport records by index; missing ones are zero
    std::map<int, ViewportBox_t> viewports;
    std::vector<int> logicViewportList;

    void shakeScreen(int fx, int fy, int type, int duration, double decay) override
    {
        shakes.push_back({fx, fy, type, duration, decay});
    }
    void invalidateDrawBlocks() override { ++blockInvalidations; }
    void invalidateDrawBGOs() override { ++bgoInvalidations; }
    ViewportBox_t viewport(int v) const override
    {
        // Uses find and not operator[], which would insert an entry and cannot be called in a
        // const method.
        auto it = viewports.find(v);
        return it == viewports.end() ? ViewportBox_t() : it->second;
    }
    void logicViewports(std::vector<int>& out) const override
    {
        // Appends, so whatever the caller already had in the list stays in front.
        out.insert(out.end(), logicViewportList.begin(), logicViewportList.end());
    }

    // Screens by index; when empty, the plain default screen.
    std::vector<ScreenInfo_t> screens;
    int setupScreensCalls = 0;
    std::vector<int> autoCameras;
    int clearBufferRequests = 0;

    std::vector<std::pair<int, int>> assignedPlayers; // player, screen
    std::vector<int> droppedPlayers;
    void assignPlayer(int player, int screen) override { assignedPlayers.emplace_back(player, screen); }
    void dropPlayer(int player) override { droppedPlayers.push_back(player); }

    ScreenInfo_t screenOfPlayer(int player) const override
    {
        // The first screen that lists the player wins. The limit of 4 keeps the search to the
        // first four places even when a test sets a larger playerCount. A player on no listed
        // screen gets the base class's answer.
        for (const ScreenInfo_t& s : screens)
            for (int i = 0; i < s.playerCount && i < 4; i++)
                if (s.players[i] == player)
                    return s;
        return SceneBackend_t::screenOfPlayer(player);
    }
    ScreenInfo_t screenInfo(int screen) const override
    {
        // The base class answers only while the test has listed no screens. Once there are some,
        // an index that is not among them gives a default record carrying the index asked for, not
        // the base class's screen.
        if (screens.empty())
            return SceneBackend_t::screenInfo(screen);
        for (const ScreenInfo_t& s : screens)
            if (s.index == screen)
                return s;
        ScreenInfo_t none;
        none.index = screen;
        return none;
    }
    // Only the number of calls is kept; the argument is dropped.
    void setupScreens(bool) override { ++setupScreensCalls; }

    std::map<int, int> viewportPlayers;
    int activationPlayer(int v) const override
    {
        auto it = viewportPlayers.find(v);
        // A viewport the test has not listed answers player 0.
        return it == viewportPlayers.end() ? 0 : it->second;
    }

    std::vector<ThrumView_t> thrumList;
    void thrumViewports(std::vector<ThrumView_t>& out) override
    {
        out.insert(out.end(), thrumList.begin(), thrumList.end());
    }

    // Camera changes are kept one by one, while sectionCamerasDone only raises cameraCommits. Two
    // changes followed by one commit leave two entries and a count of 1.
    std::vector<SectionCamera_t> cameraChanges;
    int cameraCommits = 0;
    void sectionCamera(const SectionCamera_t& c) override { cameraChanges.push_back(c); }
    void sectionCamerasDone() override { ++cameraCommits; }
    void autoCamera(int viewport) override { autoCameras.push_back(viewport); }
    void requestClearBuffer() override { ++clearBufferRequests; }
    // (screen, delay) of each smooth-shift request; delay -1 marks the first half.
    std::vector<std::pair<int, int>> avoidJumps;
    void sharedScreenAvoidJumpPre(int screen) override { avoidJumps.emplace_back(screen, -1); }
    // The second half shares the list with the first, so a full request for screen 0 with delay 10
    // reads as (0, -1) followed by (0, 10).
    void sharedScreenAvoidJumpPost(int screen, int delay) override { avoidJumps.emplace_back(screen, delay); }
    std::vector<int> resetTemps;
    void sharedScreenResetTemp(int screen) override { resetTemps.push_back(screen); }

    // viewport of each player; missing ones use their screen's first viewport
    std::map<int, int> playerViewports;
    int viewportOfPlayer(int player) const override
    {
        auto it = playerViewports.find(player);
        // An entry in the map wins over the base class, even when its value is 0.
        return it == playerViewports.end() ? SceneBackend_t::viewportOfPlayer(player) : it->second;
    }
    std::vector<std::pair<int, ViewportFade_t>> fades;
    // viewports whose fader covers something
    std::map<int, bool> faderVisible;
    void viewportFade(int viewport, const ViewportFade_t& fade) override
    {
        fades.emplace_back(viewport, fade);
    }
    bool viewportFaderVisible(int viewport) const override
    {
        auto it = faderVisible.find(viewport);
        // A viewport counts as covered only if it is listed and its value is true; an entry set to
        // false is the same as none.
        return it != faderVisible.end() && it->second;
    }
};

class RecordingHost final : public HostBackend_t
{
public:
    // A clock that moves only when a test sets it or waitMs is called, which makes timing in tests
    // repeatable.
    uint64_t now = 0;
    int eventPumps = 0;
    int frameTimerResets = 0;
    int bossDead = 0;
    // player 0: every controller at once
    struct Rumble
    {
        int player, ms;
        float strength;
    };
    std::vector<Rumble> rumbles;

    void doEvents() override { ++eventPumps; }
    uint64_t ticksMs() override { return now; }
    void resetFrameTimer() override { ++frameTimerResets; }
    void rumble(int player, int ms, float strength) override { rumbles.push_back({player, ms, strength}); }
    // Stored in the same list as rumble() with player 0, so calls to one controller and to all of
    // them stay in order.
    void rumbleAll(int ms, float strength) override { rumbles.push_back({0, ms, strength}); }
    void speedRunBossDead() override { ++bossDead; }
    // The pauses asked for; each moves the clock on by its length.
    std::vector<int> waits;
    // Returns at once without sleeping: with now at 1000, waitMs(16) leaves it at 1016. The length
    // must not be negative, as the cast to unsigned would turn it into a huge step.
    void waitMs(int ms) override
    {
        waits.push_back(ms);
        now += static_cast<uint64_t>(ms);
    }
};

// Installs fresh recording back ends for its lifetime.
struct RecordingInstall
{
    // The back ends are handed out by address, so these members have to stay in place for as long
    // as they are installed.
    RecordingSound sound;
    RecordingModal modal;
    RecordingScene scene;
    RecordingHost host;

    RecordingInstall();
    // Sets the back ends to nullptr and does not bring back earlier ones, so an inner install that
    // ends also ends the outer one.
    ~RecordingInstall();
    // A copy's destructor would uninstall the back ends while the first object is still in use.
    RecordingInstall(const RecordingInstall&) = delete;
    RecordingInstall& operator=(const RecordingInstall&) = delete;
};
