/*
 * The two built-in clips that stand in for sounds 47 and 67 when no sound set
 * is loaded: short Standard MIDI Files, each followed by one zero byte.
 */
#pragma once
#ifndef SOUND_SFX_CLIPS_H
#define SOUND_SFX_CLIPS_H

#include <cstddef>
#include <cstdint>

struct SfxClip_t
{
    const uint8_t* data;
    size_t size; // with the trailing zero byte
};

// A four-note music-box melody (format 1, three tracks).
extern const SfxClip_t& g_clipMessage;
// A crash of taiko drum, gunshot and agogo (format 1, five tracks).
extern const SfxClip_t& g_clipGlass;

#endif // SOUND_SFX_CLIPS_H
