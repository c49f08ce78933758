/*
 * Section echo and reverb: the one post-mix effect that the local player's
 * section asks for.
 */
#include "config/config.h"
#include "globals/globals.h"
#include "sound/dsp/echo.h"
#include "sound/dsp/reverb.h"
#include "sound/sound_private.h"

namespace
{

// At most one of these two is set, because creating either effect first runs SoundFX_Clear. A set
// pointer also means that the effect is registered with the mixer, and whoever frees the state
// must null it.
SpcEcho* effectEcho = nullptr;
FxReverb* effectReverb = nullptr;

// Comparing the state with the current pointer makes a late or repeated notice harmless: once the
// pointer is null or replaced, nothing is freed a second time.
void echoEffectDone(int, void* state)
{
    if (state && state == effectEcho)
    {
        echoEffectFree(effectEcho);
        effectEcho = nullptr;
    }
}

void reverbEffectDone(int, void* state)
{
    if (state && state == effectReverb)
    {
        reverbEffectFree(effectReverb);
        effectReverb = nullptr;
    }
}

void reverbCallback(int chan, void* stream, int len, void* udata)
{
    reverbEffect(chan, stream, len, udata);
}

} // namespace

bool soundFxEchoActive()
{
    return effectEcho != nullptr;
}

bool soundFxReverbActive()
{
    return effectReverb != nullptr;
}

// Unregistering may run the done callback at once, which frees the state and nulls the pointer.
// The pointer is therefore tested again after the call, and the state is freed here only if it is
// still set.
void SoundFX_Clear()
{
    if (!g_mixerLoaded)
        return;
    if (effectEcho)
    {
        g_mixer->unregisterEffect(MIXER_CHANNEL_POST, spcEchoEffect);
        if (effectEcho) // the mixer did not call the done callback
        {
            echoEffectFree(effectEcho);
            effectEcho = nullptr;
        }
    }
    if (effectReverb)
    {
        g_mixer->unregisterEffect(MIXER_CHANNEL_POST, reverbCallback);
        if (effectReverb)
        {
            reverbEffectFree(effectReverb);
            effectReverb = nullptr;
        }
    }
}

// A running echo just gets its registers rewritten in place. With none running, a reverb is
// cleared first, then a state is built for the obtained device format.
void SoundFX_SetEcho(const SoundFXEchoSetup& setup)
{
    if (!g_mixerLoaded)
        return;
    bool created = false;
    if (!effectEcho)
    {
        SoundFX_Clear();
        effectEcho = echoEffectInit(g_audioObtained.rate, g_audioObtained.format, g_audioObtained.channels);
        if (!effectEcho)
            return;
        created = true;
    }
    echoEffectSetRegs(effectEcho, setup.reg);
    // The registers are written before this, so the mixer's first pass already has them. If
    // registration fails, the state is dropped at once, otherwise the pointer would claim an
    // effect that is not registered.
    if (created && !g_mixer->registerEffect(MIXER_CHANNEL_POST, spcEchoEffect, echoEffectDone, effectEcho))
    {
        echoEffectFree(effectEcho);
        effectEcho = nullptr;
    }
}

void SoundFX_SetReverb(const SoundFXReverb& setup)
{
    if (!g_mixerLoaded)
        return;
    bool created = false;
    if (!effectReverb)
    {
        SoundFX_Clear();
        effectReverb =
            reverbEffectInit(g_audioObtained.rate, g_audioObtained.format, g_audioObtained.channels);
        if (!effectReverb)
            return;
        created = true;
    }
    reverbUpdateSetup(effectReverb, setup);
    if (created &&
        !g_mixer->registerEffect(MIXER_CHANNEL_POST, reverbCallback, reverbEffectDone, effectReverb))
    {
        reverbEffectFree(effectReverb);
        effectReverb = nullptr;
    }
}

// A section outside 0..maxSections leaves the running effect as it is.
void UpdateSoundFX(int section)
{
    if (!g_mixerLoaded || LevelSelect)
        return;
    if (section < 0 || section > maxSections)
        return;
    const SectionEffect_t fx = g_config.sfx_audio_fx ? s_sectionEffect[section] : SectionEffect_t();
    // Kept beyond this call because PlayMusic applies it to streams loaded later.
    s_musicDisableSpcEcho = fx.spcEchoOff;
    if (g_curMusic)
        g_mixer->gmeSetSpcEchoDisabled(g_curMusic, s_musicDisableSpcEcho ? 1 : 0);
    if (fx.fx == SoundFx_Echo)
        SoundFX_SetEcho(fx.echo);
    else if (fx.fx == SoundFx_Reverb)
        SoundFX_SetReverb(fx.reverb);
    else
        SoundFX_Clear();
}

void Audio::UpdateAudioSection(int section)
{
    // Script sounds follow the sections of all players, not the section passed in.
    UpdateExtSoundSections();
    UpdateSoundFX(section);
}

void Audio::ResetSoundFX()
{
    SoundFX_Clear();
    s_musicDisableSpcEcho = false;
}
