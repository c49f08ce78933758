/*
 * Sound effects by number: remaps and fallbacks, replay delays, positional
 * panning, and the "SFX thread" that talks to the mixer for the main thread.
 */
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <SDL2/SDL_rwops.h>

#include "Logger/logger.h"
#include "config/config.h"
#include "globals/globals.h"
#include "globals/sfx.h"
#include "graphics/screens/screens.h"
#include "sound/sfx_clips.h"
#include "sound/sound_private.h"

namespace
{

// Waits, counted in UpdateSound calls, before a played sound may start again. Stomp sets 12, so
// further gameplay requests for it are dropped until twelve calls have brought it to 0. Numbers
// not listed get 4 from soundDelay.
const std::map<int, int> s_soundDelays = {
    {Sfx::Stomp, 12},      {Sfx::Bump, 12},  {Sfx::BlockBreak, 12}, {Sfx::PlayerShrink, 30},
    {Sfx::PlayerDies, 10}, {Sfx::Kick, 4},   {Sfx::Skid, 8},        {Sfx::ItemStored, 10},
    {Sfx::Pipe, 10},       {Sfx::Cursor, 8}, {Sfx::Keyhole, 20},    {Sfx::Pound, 10},
    {Sfx::EnemyFire, 16},  {Sfx::Tongue, 8}, {Sfx::PlayerGone, 8},  {Sfx::Climb, 9},
    {Sfx::Click, 8},       {Sfx::Gem, 5},    {Sfx::RunDust, 8},     {Sfx::IceBreak, 4}};

const std::map<int, int> s_soundFallback = {{Sfx::IceBall, Sfx::Fireball},
                                            {Sfx::Freeze, Sfx::Kick},
                                            {Sfx::IceBreak, Sfx::Kick},
                                            {Sfx::Hammer, Sfx::Fireball},
                                            {Sfx::SproutFromBlock, Sfx::ItemFromBlock},
                                            {Sfx::BossFlung, Sfx::Blast},
                                            {Sfx::IceBeam, Sfx::ShotBreaks},
                                            {Sfx::Beam, Sfx::ShotBreaks},
                                            {Sfx::HeldShot, Sfx::ShotBreaks}};

// One PlaySfx call, copied by value. Loops and volume are narrowed to a byte: -1 (endless) is
// stored as 255 and turned back on the thread, so a finite loop count must stay below 255.
struct EnqueuedSfx_t
{
    int32_t A = 0;
    uint8_t loops = 0;
    uint8_t volume = 0;
    uint8_t left = 0;
    uint8_t right = 0;
};

// s_sfx_queue is shared and needs s_sound_thread_mutex. s_sfx_queue_pop is the thread's own side
// of the swap, which it plays from with the mutex released.
std::vector<EnqueuedSfx_t> s_sfx_queue;
std::vector<EnqueuedSfx_t> s_sfx_queue_pop;
std::mutex s_sound_thread_mutex;
std::condition_variable s_sound_thread_cond;
bool s_sound_thread_quit = false;
std::thread s_sound_thread;
bool s_sound_thread_running = false;
std::atomic<SfxThreadHook> s_sfxThreadHook{nullptr};

// The active viewports of the local screen.
int screenViewports(SoundViewport_t* out, int& screenWidth)
{
    if (!l_screen)
        return 0;
    screenWidth = l_screen->W;
    int n = 0;
    // The numbers run from active_begin() + 1 up to and including active_end(): begin 0 and end 2
    // give vScreens 1 and 2.
    for (int i = l_screen->active_begin() + 1; i <= l_screen->active_end() && n < c_soundMaxViewports; ++i)
    {
        const vScreen_t& v = l_screen->vScreen(i);
        out[n++] = {v.X, v.Y, v.Width, v.Height, v.ScreenLeft};
    }
    return n;
}

SoundViewportSource s_viewportSource = screenViewports;
std::atomic<int> s_sfxVolume{100};

int soundDelay(int A)
{
    auto it = s_soundDelays.find(A);
    return it == s_soundDelays.end() ? 4 : it->second;
}

int soundFallback(int A)
{
    auto it = s_soundFallback.find(A);
    return it == s_soundFallback.end() ? A : it->second;
}

bool validNumber(int A)
{
    return A >= 1 && A <= 200;
}

// Steps 4 to 6 shared by the gameplay entry points: the sound to play, or 0
// when its delay still runs (or the number has no delay entry).
int chooseGameplaySound(int A)
{
    int S;
    if (A > static_cast<int>(g_totalSounds) || !g_config.sfx_modern)
        S = soundFallback(A);
    else
    {
        S = A;
        // The pack's sounds.ini sets both switches. With one off, its sounds are replaced as in
        // the fallback table even though the pack declares their numbers.
        if (!s_useIceBallSfx && (S == Sfx::IceBall || S == Sfx::IceBeam))
            S = S == Sfx::IceBall ? Sfx::Fireball : Sfx::ShotBreaks;
        else if (!s_useNewIceSfx && (S == Sfx::Freeze || S == Sfx::IceBreak))
            S = Sfx::Kick;
    }

    // Set before the delay test below, so a Skid request in this mode finds a running delay and is
    // dropped.
    if (g_ClonedPlayerMode)
        SoundPause[Sfx::Skid] = 1;

    // numbers outside 1..200 (from level scripts) have no delay entry: they
    // play nothing
    if (!validNumber(S) || SoundPause[S] != 0)
        return 0;
    return S;
}

// Takes the whole queue in one swap under the lock, then plays it in request order with the lock
// released, so a PlaySfx call that queues does not wait for mixer work.
void s_sound_thread_main()
{
    for (;;)
    {
        bool quit;
        {
            std::unique_lock<std::mutex> lock(s_sound_thread_mutex);
            // Testing under the mutex keeps a request or the quit flag from slipping in unnoticed
            // before the wait. A spurious wake-up does no harm: the swap yields an empty list and
            // the loop comes back here.
            if (!s_sound_thread_quit && s_sfx_queue.empty())
                s_sound_thread_cond.wait(lock);
            s_sfx_queue.swap(s_sfx_queue_pop);
            quit = s_sound_thread_quit;
        }
        // Quitting comes before playing: the batch just taken is dropped, which keeps the join in
        // EndSfxThread short.
        if (quit)
        {
            s_sfx_queue_pop.clear();
            return;
        }
        for (const auto& r : s_sfx_queue_pop)
        {
            if (const SfxThreadHook hook = s_sfxThreadHook.load(std::memory_order_acquire))
                hook(r.A);
            PlaySfx_Blocking(r.A, r.loops == 255 ? -1 : r.loops, r.volume, r.left, r.right);
        }
        s_sfx_queue_pop.clear();
    }
}

} // namespace

void setSoundViewportSource(SoundViewportSource source)
{
    s_viewportSource = source ? source : screenViewports;
}

bool Audio::HasSound(int A)
{
    return A <= static_cast<int>(g_totalSounds);
}

void Audio::PlaySound(int A, int loops, int volume)
{
    if (!g_mixerLoaded)
        return;
    // Tested before the menu and outro check, so the built-in clips can be heard there too.
    if (g_totalSounds == 0)
    {
        playFallbackSfx(A, loops, volume);
        return;
    }
    if (GameMenu || GameOutro)
        return;
    const int S = chooseGameplaySound(A);
    if (S == 0)
        return;
    PlaySfx(S, loops, volume, 255, 255);
    // The delay belongs to the sound played, not the one requested. An IceBreak that became Kick
    // starts Kick's delay of 4 and so holds back plain Kick requests as well.
    SoundPause[S] = soundDelay(S);
}

void Audio::PlaySoundSpatial(int A, int l, int t, int r, int b, int loops, int volume)
{
    if (!g_mixerLoaded || GameMenu || GameOutro)
        return;
    const int S = chooseGameplaySound(A);
    if (S == 0)
        return;
    uint8_t left = 255, right = 255;
    if (g_config.sfx_spatial_audio)
        Sound_ResolveSpatialMod(left, right, l, t, r, b);
    PlaySfx(S, loops, volume, left, right);
    SoundPause[S] = soundDelay(S);
}

void Audio::PlaySoundSpatial(int A, const Location_t& loc, int loops, int volume)
{
    Audio::PlaySoundSpatial(A, static_cast<int>(loc.X), static_cast<int>(loc.Y),
                            static_cast<int>(loc.X + loc.Width), static_cast<int>(loc.Y + loc.Height), loops,
                            volume);
}

// Skips the ice remaps and the cloned-player rule of the gameplay calls. Numbers above the pack's
// total go to the built-in clips and set no delay.
void PlaySoundMenu(int A, int loops)
{
    if (validNumber(A) && SoundPause[A] > 0)
        return;
    if (g_totalSounds == 0 || static_cast<int>(g_totalSounds) < A)
    {
        playFallbackSfx(A, loops, 128);
        return;
    }
    if (!validNumber(A))
        return;
    PlaySfx(A, loops, 128, 255, 255);
    SoundPause[A] = soundDelay(A);
}

void UpdateSound()
{
    if (!g_mixerLoaded)
        return;
    for (int i = 1; i <= 200; ++i)
    {
        if (SoundPause[i] > 0)
            SoundPause[i] -= 1;
    }
    g_mixer->pumpFinished();
}

void StopAllSounds()
{
    if (!g_mixerLoaded)
        return;
    extSfxBusy = 1;
    g_mixer->haltChannel(-1);
    extSfxBusy = 0;
    soundExtForgetPlaying();
}

// Rates a world box against each viewport and keeps the loudest value per side, so in split screen
// a distant view does not weaken a near one. Without viewports both sides stay 0.
void Sound_ResolveSpatialMod(uint8_t& left, uint8_t& right, int l, int t, int r, int b)
{
    left = 0;
    right = 0;
    if (!s_viewportSource)
        return;
    SoundViewport_t vp[c_soundMaxViewports];
    int screenW = 0;
    int n = s_viewportSource(vp, screenW);
    if (n > c_soundMaxViewports)
        n = c_soundMaxViewports;
    const int half = screenW / 2;

    for (int i = 0; i < n; ++i)
    {
        const SoundViewport_t& v = vp[i];
        // X and Y hold the negated world position of the view's corner: X = -1000 and Width = 800
        // give camL 1000, camC 1400 and camR 1800.
        const int camL = static_cast<int>(-v.X);
        const int camR = static_cast<int>(camL + v.Width);
        const int camC = static_cast<int>(camL + 0.5 * v.Width);
        const int camT = static_cast<int>(-v.Y);
        const int camB = static_cast<int>(camT + v.Height);

        // dL and dR are the gaps for each side's own share, dO the gap for the share both sides
        // get. In view, dO is 0 and at most the side facing away from the source has a gap. Out of
        // view, the nearer side measures from its edge and the other from the centre, which makes
        // it weaker.
        int64_t dL, dR, dO;
        if (r < camL)
        {
            dL = camL - r;
            dR = camC - r;
            dO = camL - r;
        }
        else if (l > camR)
        {
            dL = l - camC;
            dR = l - camR;
            dO = l - camR;
        }
        else
        {
            dL = l - camC > 0 ? l - camC : 0;
            dR = camC - r > 0 ? camC - r : 0;
            dO = 0;
        }

        int64_t dV = 0;
        if (b < camT)
            dV = camT - b;
        else if (t > camB)
            dV = t - camB;

        // The 80000 keeps the divisor above zero and sets the peak: 10160000 / 80000 = 127 plus
        // 10240000 / 80000 = 128 is 255, the most a uint8_t holds. A box in view, level with it
        // and 200 right of the centre, gets 10160000 / 120000 = 84 plus 128 = 212 on the left and
        // 255 on the right.
        const int64_t B = dV * dV + 80000;
        const int64_t pL = 10160000 / (B + dL * dL);
        const int64_t pR = 10160000 / (B + dR * dR);
        const int64_t pO = 10240000 / (B + dO * dO);
        int vl = static_cast<int>(pL + pO);
        int vr = static_cast<int>(pR + pO);

        // A view lying wholly in one half of the screen loses a quarter on the opposite side, 255
        // becoming 191. A single full-width view meets neither test.
        if (v.ScreenLeft >= half)
            vl = (vl * 3) >> 2;
        else if (v.ScreenLeft + v.Width <= half)
            vr = (vr * 3) >> 2;

        if (vl > left)
            left = static_cast<uint8_t>(vl);
        if (vr > right)
            right = static_cast<uint8_t>(vr);
    }
}

// Queues the request for the thread, or plays it on the caller's thread when none runs. Queued
// sounds use the volume setting stored last before they start.
void PlaySfx(int A, int loops, int volume, uint8_t left, uint8_t right)
{
    // the settings belong to the main thread; the sound-effect thread reads
    // this copy of the volume
    s_sfxVolume.store(g_config.audio_sfx_volume, std::memory_order_relaxed);
    if (!s_sound_thread_running)
    {
        PlaySfx_Blocking(A, loops, volume, left, right);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_sound_thread_mutex);
        s_sfx_queue.push_back({A, static_cast<uint8_t>(loops), static_cast<uint8_t>(volume), left, right});
    }
    s_sound_thread_cond.notify_one();
}

void PlaySfx_Blocking(int A, int loops, int volume, uint8_t left, uint8_t right)
{
    if (!g_mixerLoaded)
        return;
    const int V = s_sfxVolume.load(std::memory_order_relaxed);
    if (V == 0)
        return;

    // held until the sound has started: a level's load that replaces it waits
    const std::lock_guard<std::mutex> lock(g_soundTableMutex);
    auto it = sound.find(A);
    // An entry without data falls back to its substitute, but a silent one is kept: it matches
    // neither branch below, so nothing is heard.
    if (it == sound.end() || (!it->second.chunk && !it->second.music && !it->second.isSilent))
    {
        it = sound.find(soundFallback(A));
        if (it == sound.end())
            return;
    }
    SFX_t& s = it->second;
    const int vol = volume * V / 100;
    if (s.chunk)
        g_mixer->playChannelTimedVolume(s.channel, s.chunk, loops, -1, vol, left, right);
    else if (s.music)
    {
        if (g_mixer->playingMusicStream(s.music))
            g_mixer->rewindMusicStream(s.music);
        g_mixer->volumeMusicStream(s.music, vol);
        g_mixer->setMusicEffectPanning(s.music, left, right);
        g_mixer->playMusicStream(s.music, loops);
    }
}

void StartSfxThread()
{
    // A running thread has to be joined first, since assigning over a joinable std::thread
    // terminates the program.
    EndSfxThread();
    s_sound_thread_quit = false;
    try
    {
        s_sound_thread = std::thread(s_sound_thread_main);
        s_sound_thread_running = true;
    }
    catch (const std::exception& e)
    {
        pLogWarning("Can't start the SFX thread (%s); sounds play at once", e.what());
        s_sound_thread_running = false;
    }
}

void EndSfxThread()
{
    if (!s_sound_thread_running)
        return;
    {
        std::lock_guard<std::mutex> lock(s_sound_thread_mutex);
        s_sound_thread_quit = true;
    }
    s_sound_thread_cond.notify_one();
    // The quit flag may be reset only after the join, or the thread could miss it and go back to
    // waiting.
    s_sound_thread.join();
    s_sound_thread_running = false;
    s_sound_thread_quit = false;
    std::lock_guard<std::mutex> lock(s_sound_thread_mutex);
    s_sfx_queue.clear(); // requests that were still queued are dropped
}

bool SfxThreadRunning()
{
    return s_sound_thread_running;
}

void setSfxThreadHook(SfxThreadHook hook)
{
    s_sfxThreadHook.store(hook, std::memory_order_release);
}

void playFallbackSfx(int A, int loops, int volume)
{
    if (!g_mixerLoaded)
        return;
    const SfxClip_t* clip = A == Sfx::Message ? &g_clipMessage : (A == Sfx::Alarm ? &g_clipGlass : nullptr);
    if (!clip)
        return;
    SDL_RWops* rw = SDL_RWFromConstMem(clip->data, static_cast<int>(clip->size));
    if (!rw)
        return;
    MixerMusic_t* m = g_mixer->loadMUS_RW_ARG(rw, 1, "s0;b58;e0;c1;");
    if (!m)
        return;
    g_mixer->volumeMusicStream(m, volume);
    // A stream that did not start is freed here. One that did is left to the mixer through
    // setFreeOnStop, as no pointer to it is kept.
    if (g_mixer->playMusicStream(m, loops) < 0)
    {
        g_mixer->freeMusic(m);
        return;
    }
    g_mixer->setFreeOnStop(m, 1);
}
