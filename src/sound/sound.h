/*
 * Audio: the device, the sound and music tables, sound effects by number and
 * music by section or alias. Every operation is safe with the device closed:
 * it then does nothing. Everything here runs on the main thread unless said
 * otherwise; queued sound effects play on the "SFX thread".
 */
#pragma once
#ifndef SOUND_SOUND_H
#define SOUND_SOUND_H

#include <cstdint>
#include <string>

#include "gameplay/sound.h" // curMusic, playerHammerSFX

struct Location_t;

// The operations the gameplay core also reaches through its sound back end
// (gameplay/sound.h) carry the same names there; here they live in Audio.
namespace Audio
{
void PlaySound(int A, int loops = 0, int volume = 128);
void PlaySoundSpatial(int A, int l, int t, int r, int b, int loops = 0, int volume = 128);
void PlaySoundSpatial(int A, const Location_t& loc, int loops = 0, int volume = 128);
bool HasSound(int A);
void StartMusic(int A, int fadeInMs = 0);
void StopMusic();
void FadeOutMusic(int ms);
bool delayMusicIsSet();
void ResetSoundFX();
void UpdateSkelbMusic();
void UpdateAudioSection(int section);
} // namespace Audio

// ---- Device (start-up and shut-down) ----
extern bool g_mixerLoaded;
extern std::string MusicRoot;
extern std::string SfxRoot;

void InitSondrel();
void QuitSondrel();
void RestartSondrel();
void SoundPauseEngine(int paused);
// The audio settings' on-change targets: each brings the running audio in line
// with its setting once the game runs.
void onAudioDeviceSettingChanged();
void onAudioEffectsSettingChanged();
void onMusicVolumeSettingChanged();
void onMountDrumsSettingChanged();
// The gameplay core's sound calls, played through this subsystem.
class SoundBackend_t;
SoundBackend_t& mixerSoundBackend();
// Name of a sample format for log lines ("<unknown>" for others).
const char* audio_format_to_string(int format);

// ---- Sound and music tables ----
extern unsigned g_totalSounds;
extern int g_reservedChannels;
extern int g_errorsSfx;
extern unsigned g_totalMusicLevel;
extern unsigned g_totalMusicWorld;
extern unsigned g_totalMusicSpecial;
extern int g_customLvlMusicId;
extern int g_customWldMusicId;

void InitSound();
void UnloadSound();
void LoadCustomSound();
void UnloadCustomSound();
int CustomWorldMusicId();

// ---- Sound effects ----
void PlaySoundMenu(int A, int loops = 0);
void UpdateSound();
void StopAllSounds();
void Sound_ResolveSpatialMod(uint8_t& left, uint8_t& right, int l, int t, int r, int b);
void PlaySfx(int A, int loops, int volume, uint8_t left, uint8_t right);
void PlaySfx_Blocking(int A, int loops, int volume, uint8_t left, uint8_t right);
void StartSfxThread();
void EndSfxThread();
bool SfxThreadRunning();
void playFallbackSfx(int A, int loops, int volume);
// Test seam: called on the sound-effect thread with each request's number
// before the request is played (null: nothing is called).
using SfxThreadHook = void (*)(int A);
void setSfxThreadHook(SfxThreadHook hook);

// The viewports that positioned sounds are heard through: by default the
// active viewports of the local screen (l_screen); tests install their own.
struct SoundViewport_t
{
    double X = 0.0; // camera offset
    double Y = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    double ScreenLeft = 0.0; // horizontal position on the screen
};
constexpr int c_soundMaxViewports = 4;
// Fills up to c_soundMaxViewports active viewports of the local screen in
// order, and the screen's width; gives how many.
using SoundViewportSource = int (*)(SoundViewport_t* out, int& screenWidth);
// null puts the local screen's viewports back
void setSoundViewportSource(SoundViewportSource source);

// ---- Music ----
extern bool musicPlaying;
extern std::string musicName;

void PlayMusic(const std::string& alias, int fadeInMs = 0);
void PauseMusic();
void ResumeMusic();
void UpdateMusicVolume();
void setMusicStartDelay();
void delayedMusicReset();
void delayedMusicStart();
void PlayInitSound();
// Title and file name of the music playing, for the statistics overlay.
const std::string& soundMusicTitle();
const std::string& soundMusicFile();

// ---- Section echo and reverb ----
void UpdateSoundFX(int section);

// ---- Extra sounds of the script layer ----
void PreloadExtSound(const std::string& path);
void PlayExtSound(const std::string& path, int loops = 0, int volume = 128, bool pausable = false,
                  int section = -1);
void StopExtSound(const std::string& path);
void SuspendExtSound(bool suspend);
void UpdateExtSoundSections();
void UnloadExtSounds();
void extSfxStopCallback(int channel, uint32_t play);

// ---- What the loading screen shows while sounds load (installed by the
// drawing; each may be null) ----
struct SoundLoadUi_t
{
    void (*caption)(const std::string& text) = nullptr; // the loader's caption
    void (*redraw)() = nullptr;                         // a loading-screen redraw
    // the progress screen of a reload off the loader (`startMs`: the gameplay
    // clock when the reload began)
    void (*progress)(uint32_t startMs, float done, const std::string& text) = nullptr;
};
extern SoundLoadUi_t g_soundLoadUi;

#endif // SOUND_SOUND_H
