/*
 * Console-chip music (SPC, NSF, VGM, GBS, HES, KSS, AY and the other formats
 * of Debian's libgme) decoded into 16-bit stereo samples at the mixer's rate.
 * The chip's voices are the stream's tracks: each can be muted on its own,
 * which is how a groove track is switched. One song of a multi-song file
 * plays, chosen when the stream opens. The header is checked before the
 * library sees the file (chip_header.h).
 */
#pragma once
#ifndef SOUND_CHIP_MUSIC_H
#define SOUND_CHIP_MUSIC_H

#include "sound/mixer/music_decoder.h"

struct Music_Emu;

class ChipMusicStream final : public MusicDecoder
{
public:
    ~ChipMusicStream() override;
    ChipMusicStream(const ChipMusicStream&) = delete;
    ChipMusicStream& operator=(const ChipMusicStream&) = delete;

    //! Opens the file's bytes (copied) at `rate` samples a second and starts
    //! song `song` (counted from 0; one past the file's songs is refused).
    //! Null with the reason in `error` when the bytes are not a chip file
    //! that is safe to play.
    static std::unique_ptr<ChipMusicStream> open(const void* data, size_t size, int rate, int song,
                                                 std::string& error);

    //! Whether the first bytes name a chip format (at least four bytes)
    static bool isChipMusic(const void* data, size_t size);

    int trackCount() const override;
    bool setTrackMute(int track, bool mute) override;
    //! Decoding never waits
    size_t render(int16_t* out, size_t frames) override;
    bool restart() override;
    std::string title() const override { return m_title; }
    double duration() const override { return m_duration; }

    //! The song has played to its end (a song without one never ends)
    bool ended() const;

private:
    ChipMusicStream(Music_Emu* emu, int song) : m_emu(emu), m_song(song) {}

    Music_Emu* m_emu = nullptr;
    int m_song = 0;
    int m_muteMask = 0;
    std::string m_title;
    double m_duration = -1.0;
};

#endif // SOUND_CHIP_MUSIC_H
