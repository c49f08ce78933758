#pragma once
// Sound effects and music as the gameplay core asks for them. The calls forward
// to an installed back end (the audio subsystem installs its mixer-backed one
// at start-up); without one they do nothing, so tests and replays run silent.

#include "globals/location.h"
#include "globals/sfx.h"

class SoundBackend_t
{
public:
    virtual ~SoundBackend_t() = default;

    // The back end applies the per-sound replay delay (SoundPause).
    virtual void playSound(int sound, int loops, int volume) = 0;
    virtual void playSoundSpatial(int sound, double left, double top, double right, double bottom, int loops,
                                  int volume) = 0;
    virtual bool hasSound(int n) const = 0;
    // section -1 starts the special (switch) music.
    virtual void startMusic(int section, int fadeMs) = 0;
    virtual void stopMusic() = 0;
    virtual void fadeOutMusic(int ms) = 0;
    virtual bool delayMusicIsSet() const = 0;
    virtual void resetSoundFX() = 0;
    virtual void updateSkelbMusic() = 0;
    virtual void updateAudioSection(int section) = 0;
};

// Installs a back end (not owned); nullptr restores the silent one.
void setSoundBackend(SoundBackend_t* backend);
SoundBackend_t& soundBackend();

void PlaySound(int sound, int loops = 0, int volume = 128);
void PlaySoundSpatial(int sound, const Location_t& box, int loops = 0, int volume = 128);
void PlaySoundSpatial(int sound, const SpeedlessLocation_t& box, int loops = 0, int volume = 128);
void PlaySoundSpatial(int sound, double left, double top, double right, double bottom, int loops = 0,
                      int volume = 128);
bool HasSound(int n);
void StartMusic(int section, int fadeMs = 0);
void StopMusic();
void FadeOutMusic(int ms);
bool delayMusicIsSet();
void ResetSoundFX();
void UpdateSkelbMusic();
void UpdateAudioSection(int section);
// Every sound waits 10 frames before it may play (a level has just loaded).
void BlockSound();

// Written by the audio subsystem, read by gameplay.
// The music number playing; negative when none.
extern int curMusic;
// The sound of the state-6 throw (sound configuration may change it).
extern int playerHammerSFX;
