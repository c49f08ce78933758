/*
 * Music in the formats SDL_mixer has no multi-track decoder for, decoded by
 * the system's own libraries behind one interface: tracker modules
 * (libopenmpt; the module's channels are the tracks), MIDI (FluidSynth with a
 * General MIDI sound font; the sixteen MIDI channels) and console-chip files
 * (libgme; the chip's voices). The mixer layer plays a decoder on a hidden
 * channel and keeps SDL_mixer's own decoders for everything else.
 *
 * A decoder is used by one thread at a time; it never waits and its memory
 * stays what it took when it opened.
 */
#pragma once
#ifndef SOUND_MUSIC_DECODER_H
#define SOUND_MUSIC_DECODER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class MusicDecoder
{
public:
    virtual ~MusicDecoder() = default;

    //! The stream's tracks (module channels, MIDI channels, chip voices)
    virtual int trackCount() const = 0;
    //! Mutes or unmutes one track; a track outside the count changes nothing (false)
    virtual bool setTrackMute(int track, bool mute) = 0;
    //! Fills `frames` interleaved 16-bit stereo frames; gives the frames
    //! written, fewer once the song has ended
    virtual size_t render(int16_t* out, size_t frames) = 0;
    //! Back to the start of the song (a loop); false when that failed
    virtual bool restart() = 0;
    //! The song's title, empty when the file names none
    virtual std::string title() const = 0;
    //! Length of one pass in seconds, below 0 when not known
    virtual double duration() const = 0;
};

enum class MusicDecoderKind
{
    None, // SDL_mixer decodes it
    Module,
    Midi,
    Chip,
};

//! Which of the decoders takes a file, from its first `size` bytes (a few
//! kilobytes do) of a file of `fileSize` bytes
MusicDecoderKind musicDecoderKind(const void* data, size_t size, uint64_t fileSize);
inline MusicDecoderKind musicDecoderKind(const void* data, size_t size)
{
    return musicDecoderKind(data, size, size);
}

//! A sound or music file's format as its first bytes tell it, to name the
//! reader that a refusal comes from
enum class SoundFileFormat
{
    Unknown,
    Wav,
    Aiff,
    Voc,
    Ogg, // Vorbis or Opus
    Flac,
    Mp3,
    Midi,
    Module,
    Chip,
};

//! The format of a file from its first `size` bytes (a few kilobytes do) of `fileSize` bytes
SoundFileFormat soundFileFormat(const void* data, size_t size, uint64_t fileSize);
//! The name a refusal gives the format ("WAV", "VOC", "OGG" ...)
const char* soundFormatName(SoundFileFormat format);

//! Opens a file in one of the decoders' formats at `rate` frames a second.
//! `args` is the part of the name after "|": for a chip file its first item
//! that is a number chooses the song (counted from 0). Null with the reason in
//! `error` when the file is broken or not in such a format.
std::unique_ptr<MusicDecoder> openMusicDecoder(const void* data, size_t size, int rate,
                                               const std::string& args, std::string& error);

//! The General MIDI sound font MIDI is played with: the first of
//! SDL_SOUNDFONTS (';'-separated) that exists, else a packaged one; empty
//! when there is none
std::string musicSoundFont();

#endif // SOUND_MUSIC_DECODER_H
