// Chip music through libgme: opening, voices as tracks, rendering.

#include "sound/mixer/chip_music.h"
#include "sound/mixer/chip_header.h"

#include <climits>

#include <gme/gme.h>

ChipMusicStream::~ChipMusicStream()
{
    if (m_emu)
        gme_delete(m_emu);
}

bool ChipMusicStream::isChipMusic(const void* data, size_t size)
{
    if (!data || size < 4)
        return false;
    // The library looks at the first four bytes, hence the size test above, and gives an empty
    // string for a type it does not know.
    const char* type = gme_identify_header(data);
    return type && *type;
}

std::unique_ptr<ChipMusicStream> ChipMusicStream::open(const void* data, size_t size, int rate, int song,
                                                       std::string& error)
{
    error.clear();
    // The upper limit is there because gme_open_data takes the size as a long, and the cast below
    // must not change it.
    if (!data || size < 4 || size > static_cast<size_t>(LONG_MAX))
    {
        error = "Not a chip music file";
        return nullptr;
    }
    if (!isChipMusic(data, size))
    {
        error = gme_wrong_file_type;
        return nullptr;
    }
    // Must run before gme_open_data, which would act on the header's values. It is also stricter
    // than isChipMusic: an NSF file is recognised there but refused here.
    if (!chipHeaderIsSound(data, size, error))
        return nullptr;
    Music_Emu* emu = nullptr;
    gme_err_t err = gme_open_data(data, static_cast<long>(size), &emu, rate);
    if (err || !emu)
    {
        error = err ? err : "Out of memory";
        if (emu)
            gme_delete(emu);
        return nullptr;
    }
    // From here the stream owns the emulator, so each early return below frees it through the
    // destructor.
    std::unique_ptr<ChipMusicStream> stream(new ChipMusicStream(emu, song));
    if (song < 0 || song >= gme_track_count(emu))
    {
        error = "No song " + std::to_string(song) + " in the file";
        return nullptr;
    }
    // no decoding ahead to skip a silent start: opening stays quick
    gme_ignore_silence(emu, 1);
    err = gme_start_track(emu, song);
    if (err)
    {
        error = err;
        return nullptr;
    }
    gme_info_t* info = nullptr;
    // Missing track information is not an error: the title then stays empty and the duration stays
    // -1.
    if (!gme_track_info(emu, &info, song) && info)
    {
        stream->m_title = info->song ? info->song : "";
        // The library counts in milliseconds, so 90500 becomes 90.5 seconds. A length that is zero
        // or negative is reported as -1.
        stream->m_duration = info->length > 0 ? info->length / 1000.0 : -1.0;
        gme_free_info(info);
    }
    return stream;
}

int ChipMusicStream::trackCount() const
{
    return gme_voice_count(m_emu);
}

bool ChipMusicStream::setTrackMute(int track, bool mute)
{
    if (track < 0 || track >= trackCount())
        return false;
    gme_mute_voice(m_emu, track, mute ? 1 : 0);
    // Mirrors the mute state given to the library, so that restart can apply it again.
    if (track < 32)
        m_muteMask = mute ? (m_muteMask | 1 << track) : (m_muteMask & ~(1 << track));
    return true;
}

size_t ChipMusicStream::render(int16_t* out, size_t frames)
{
    size_t done = 0;
    // the library takes a count of samples (two a frame) as an int
    constexpr size_t c_block = 4096;
    while (done < frames && !gme_track_ended(m_emu))
    {
        const size_t n = frames - done < c_block ? frames - done : c_block;
        // Samples are interleaved stereo, so a full block of 4096 frames asks for 8192. On an
        // error the frames finished so far are still returned; a short count means the song ended
        // or decoding failed.
        if (gme_play(m_emu, static_cast<int>(n * 2), out + done * 2))
            break;
        done += n;
    }
    return done;
}

bool ChipMusicStream::restart()
{
    if (gme_start_track(m_emu, m_song))
        return false;
    gme_mute_voices(m_emu, m_muteMask); // kept over a restart
    return true;
}

bool ChipMusicStream::ended() const
{
    return gme_track_ended(m_emu) != 0;
}
