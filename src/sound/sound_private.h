/*
 * The audio subsystem's shared state between its files (and its tests).
 */
#pragma once
#ifndef SOUND_SOUND_PRIVATE_H
#define SOUND_SOUND_PRIVATE_H

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "sound/dsp/fx_types.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

class IniProcessing;

// Where an entry's file is looked up.
enum SoundScope
{
    SoundScope_AssetPack = 0,
    SoundScope_Episode = 1,
    SoundScope_Custom = 2,
};

struct SFX_t
{
    std::string path;
    std::string customPath;
    MixerChunk_t* chunk = nullptr;
    MixerMusic_t* music = nullptr;
    MixerChunk_t* chunkOrig = nullptr; // the defaults while a custom one is in place
    MixerMusic_t* musicOrig = nullptr;
    bool isCustom = false;
    bool isSilent = false;
    bool isSilentOrig = false;
    int channel = -1;
};

struct Music_t
{
    std::string path;
    int volume = 52;
    int skelbTrack = -1;
};

extern std::map<int, SFX_t> sound;
// The sound-effect thread looks a request up in `sound` and starts what the
// entry holds under this lock; whoever adds, changes or empties entries, or
// frees what one holds, takes it too, so a level's load waits until the
// thread no longer uses the sound it replaces.
extern std::mutex g_soundTableMutex;
extern std::map<std::string, Music_t> music;
extern std::string musicIni;
extern std::string sfxIni;
extern bool g_customMusicInDataFolder;
extern bool g_customSoundsInDataFolder;
extern bool s_useIceBallSfx;
extern bool s_useNewIceSfx;

// Highest sound number; "total" beyond it is cut.
constexpr unsigned c_maxSounds = 200;
// Highest music "total" of each kind.
constexpr unsigned c_maxMusicEntries = 1000;
// Channels mixed at once; single-channel sounds may reserve all but the last
// c_minFreeChannels of them.
constexpr int c_mixerChannels = 91;
constexpr int c_minFreeChannels = 16;

// The obtained device parameters (the wanted ones when the query failed).
extern MixerSpec_t g_audioObtained;

// Rewrites the arguments of "file|args": {e}, {d} and {r}; reads the groove
// track ("sm=N") into *grooveTrack when it is given.
std::string processPathArgs(const std::string& value, const std::string& episodeRoot,
                            const std::string& dataDir, int* grooveTrack = nullptr);

// The file of an entry in its scope: a name that leaves the scope's folder
// or names no regular file gives an empty text (and a warning).
std::string soundResolveFile(int scope, const std::string& root, const std::string& value);
// The same for "file|args" values: only the file part is resolved.
std::string soundResolveMusicFile(int scope, const std::string& root, const std::string& value);
// A path that is not there, or is a regular file (a folder or device is refused).
bool soundIsRegularOrMissing(const std::string& path);

// Loads one file as a sound: a sample, or a stream when it lasts 5 s or more.
bool soundLoadFile(const std::string& path, MixerChunk_t*& chunk, MixerMusic_t*& musicOut);
// Frees what the entry holds (its defaults too); with g_soundTableMutex held.
void soundReleaseEntry(SFX_t& s);

// Section effects (reading in the tables, applying in sound_fx.cpp).
extern std::map<std::string, SectionEffect_t> s_effectsList;
extern SectionEffect_t s_sectionEffect[201];
extern bool s_musicDisableSpcEcho;
void readFx(IniProcessing& ini, SectionEffect_t& fx);
void restoreDefaultSfx();
void SoundFX_SetEcho(const SoundFXEchoSetup& setup);
void SoundFX_SetReverb(const SoundFXReverb& setup);
void SoundFX_Clear();

// The current music stream.
extern MixerMusic_t* g_curMusic;
void soundFreeCurrentMusic();
extern int s_recentMusicA;

// Script sounds.
extern std::atomic<int> extSfxBusy;
// Forgets every playing script sound (their channels were halted).
void soundExtForgetPlaying();

// Most script sounds kept loaded, and the most bytes of their files.
constexpr size_t c_maxExtSounds = 256;
constexpr size_t c_maxExtSoundBytes = 64u * 1024u * 1024u;
size_t soundExtPlayingCount();
size_t soundExtLoadedCount();

// Which post-mix effect is registered.
bool soundFxEchoActive();
bool soundFxReverbActive();

#endif // SOUND_SOUND_PRIVATE_H
