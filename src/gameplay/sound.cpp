/*
 * Hands sound and music calls to the installed back end, with a silent null object standing in
 * when there is none. Box overloads are turned into edges first, so a back end handles only one
 * spatial form. BlockSound is the exception: it writes the global SoundPause table and involves no
 * back end.
 */
#include "gameplay/sound.h"

#include "globals/globals.h"

int curMusic = -1;
int playerHammerSFX = Sfx::Fireball;

namespace
{
class NullSound final : public SoundBackend_t
{
public:
    void playSound(int, int, int) override {}
    void playSoundSpatial(int, double, double, double, double, int, int) override {}
    // With no back end every sound reports as absent, so callers that test HasSound take their
    // fallback path.
    bool hasSound(int) const override { return false; }
    void startMusic(int, int) override {}
    void stopMusic() override {}
    void fadeOutMusic(int) override {}
    bool delayMusicIsSet() const override { return false; }
    void resetSoundFX() override {}
    void updateSkelbMusic() override {}
    void updateAudioSection(int) override {}
};

NullSound s_nullSound;
SoundBackend_t* s_sound = &s_nullSound;
} // namespace

void setSoundBackend(SoundBackend_t* backend)
{
    // Only the pointer is kept, so a back end must stay alive until another one, or nullptr, is
    // installed.
    s_sound = backend ? backend : &s_nullSound;
}

SoundBackend_t& soundBackend()
{
    return *s_sound;
}

void PlaySound(int sound, int loops, int volume)
{
    s_sound->playSound(sound, loops, volume);
}

void PlaySoundSpatial(int sound, const Location_t& box, int loops, int volume)
{
    // Converts position and size to left, top, right, bottom: X 100 with Width 32 passes 100 and
    // 132. The box's speed is not passed on.
    s_sound->playSoundSpatial(sound, box.X, box.Y, box.X + box.Width, box.Y + box.Height, loops, volume);
}

void PlaySoundSpatial(int sound, const SpeedlessLocation_t& box, int loops, int volume)
{
    s_sound->playSoundSpatial(sound, box.X, box.Y, box.X + box.Width, box.Y + box.Height, loops, volume);
}

// Takes right and bottom as edges, not as width and height.
void PlaySoundSpatial(int sound, double left, double top, double right, double bottom, int loops, int volume)
{
    s_sound->playSoundSpatial(sound, left, top, right, bottom, loops, volume);
}

bool HasSound(int n)
{
    return s_sound->hasSound(n);
}

void StartMusic(int section, int fadeMs)
{
    s_sound->startMusic(section, fadeMs);
}

void StopMusic()
{
    s_sound->stopMusic();
}

void FadeOutMusic(int ms)
{
    s_sound->fadeOutMusic(ms);
}

bool delayMusicIsSet()
{
    return s_sound->delayMusicIsSet();
}

void ResetSoundFX()
{
    s_sound->resetSoundFX();
}

void UpdateSkelbMusic()
{
    s_sound->updateSkelbMusic();
}

void UpdateAudioSection(int section)
{
    s_sound->updateAudioSection(section);
}

void BlockSound()
{
    // Slots 1 to 200 are overwritten with 10 whatever they held, even a larger value; slot 0 is
    // left alone.
    for (int i = 1; i <= 200; ++i)
        SoundPause[i] = 10;
}
