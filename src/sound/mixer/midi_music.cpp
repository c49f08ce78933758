// MIDI through FluidSynth: its player feeds the synthesizer from the file,
// timed by the samples rendered (no timer thread), and every event passes
// through our filter, which drops the notes of muted channels.

#include "sound/mixer/midi_music.h"

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include <fluidsynth.h>

namespace
{

constexpr int c_midiChannels = 16;
constexpr int c_noteOn = 0x90;

uint32_t be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The library's messages would go to the console on every broken file
void silenceLibrary()
{
    // The log functions are set for the whole process, so once is enough however many files are
    // opened.
    static std::once_flag s_once;
    std::call_once(s_once,
                   []
                   {
                       for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
                           fluid_set_log_function(level, nullptr, nullptr);
                   });
}

// The file's chunks: a header of the right size, then chunks that lie whole
// inside the file, at least one of them a track. Gives the bytes from "MThd"
// on, or null.
const uint8_t* checkChunks(const uint8_t* p, size_t& size, std::string& error)
{
    // A RIFF wrapper puts 20 bytes before the MIDI data: two four-byte tags, each with a four-byte
    // size, and the RMID type between them. The size is a reference, so the caller's length
    // shrinks along with the returned pointer.
    if (size >= 20 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMIDdata", 8) == 0)
    {
        p += 20;
        size -= 20;
    }
    // 14 bytes are the chunk's tag and length plus the six bytes of header fields read below.
    if (size < 14 || std::memcmp(p, "MThd", 4) != 0 || be32(p + 4) < 6)
    {
        error = "The MIDI header is missing or cut short";
        return nullptr;
    }
    const unsigned format = static_cast<unsigned>(p[8] << 8 | p[9]);
    const unsigned division = static_cast<unsigned>(p[12] << 8 | p[13]);
    if (format > 2 || division == 0)
    {
        error = "The MIDI header names no format or timing that exists";
        return nullptr;
    }
    bool track = false;
    // The walk begins with the header chunk itself: a length of 6 moves it on to offset 14. Fewer
    // than 8 bytes left over at the end cannot hold a chunk header and are ignored.
    for (size_t at = 0; at + 8 <= size;)
    {
        // Kept in 64 bits so that a length near 4 GiB cannot wrap round in the sum and pass the
        // test below.
        const uint64_t length = be32(p + at + 4);
        if (at + 8 + length > size)
        {
            error = "A MIDI chunk runs past the end of the file";
            return nullptr;
        }
        track = track || std::memcmp(p + at, "MTrk", 4) == 0;
        at += 8 + static_cast<size_t>(length);
    }
    if (!track)
    {
        error = "The MIDI file has no track";
        return nullptr;
    }
    return p;
}

class MidiMusic final : public MusicDecoder
{
public:
    MidiMusic(std::vector<uint8_t> file) : m_file(std::move(file)) {}
    ~MidiMusic() override
    {
        // The player uses the synthesizer and the synthesizer uses the settings, so they are
        // deleted in that order. Each may be null if start failed partway.
        if (m_player)
            delete_fluid_player(m_player);
        if (m_synth)
            delete_fluid_synth(m_synth);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }
    MidiMusic(const MidiMusic&) = delete;
    MidiMusic& operator=(const MidiMusic&) = delete;

    bool start(int rate, const std::string& font, std::string& error)
    {
        m_settings = new_fluid_settings();
        if (!m_settings)
            return fail(error, "Out of memory");
        fluid_settings_setnum(m_settings, "synth.sample-rate", rate);
        // Turns off the synthesizer's own locking. Calls to render, setTrackMute and restart on
        // one object must therefore not overlap.
        fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
        // The player advances with the samples rendered instead of the system clock, so events
        // land at the right place however fast or unevenly render is called. It has to be set
        // before the player is created.
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        m_synth = new_fluid_synth(m_settings);
        if (!m_synth)
            return fail(error, "The synthesizer does not start");
        // An empty path is caught before the library is asked to load it, and gets a message of
        // its own.
        if (font.empty() || fluid_synth_sfload(m_synth, font.c_str(), 1) == FLUID_FAILED)
            return fail(error, font.empty() ? "No General MIDI sound font is installed"
                                            : "The sound font " + font + " does not load");
        // The first start takes the same path as a later one; restart skips deleting a player when
        // there is none yet.
        return restart() ? true : fail(error, "The MIDI player does not start");
    }

    int trackCount() const override { return c_midiChannels; }

    bool setTrackMute(int track, bool mute) override
    {
        if (track < 0 || track >= c_midiChannels)
            return false;
        // The flag makes onEvent drop notes to come, and the call below releases those already
        // sounding. Without it a held note would ring on after the mute.
        m_muted[static_cast<size_t>(track)] = mute;
        if (mute)
            fluid_synth_all_notes_off(m_synth, track);
        return true;
    }

    size_t render(int16_t* out, size_t frames) override
    {
        size_t done = 0;
        while (done < frames && !songEnded())
        {
            const size_t n = frames - done < c_block ? frames - done : c_block;
            // Left and right go into the same buffer, at offsets 0 and 1 with a step of 2, which
            // gives interleaved stereo. Rendering is also what moves the player forward and makes
            // it call onEvent.
            if (fluid_synth_write_float(m_synth, static_cast<int>(n), m_float.data(), 0, 2, m_float.data(), 1,
                                        2) != FLUID_OK)
                break;
            for (size_t i = 0; i < n * 2; ++i)
            {
                float v = m_float[i] * 32767.0f;
                // Loud passages can exceed full scale, and casting such a value to int16_t would
                // be undefined. A sample of 1.5 becomes 49150.5 and is held at 32767.
                v = v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
                out[done * 2 + i] = static_cast<int16_t>(v);
            }
            done += n;
        }
        return done;
    }

    bool restart() override
    {
        // a finished player does not start again: a new one reads the file;
        // the notes still sounding are released, so a loop rings over
        if (m_player)
            delete_fluid_player(m_player);
        // Channel -1 stands for all channels. The old player is gone by now, so it cannot start
        // new notes after this.
        fluid_synth_all_notes_off(m_synth, -1);
        m_player = new_fluid_player(m_synth);
        if (!m_player)
            return false;
        // Replaces the player's direct route to the synthesizer, so it must be in place before
        // playing starts or muted notes would get through.
        fluid_player_set_playback_callback(m_player, &MidiMusic::onEvent, this);
        return fluid_player_add_mem(m_player, m_file.data(), m_file.size()) == FLUID_OK &&
               fluid_player_play(m_player) == FLUID_OK;
    }

    std::string title() const override { return std::string(); }
    double duration() const override { return -1.0; }

private:
    static constexpr size_t c_block = 1024;

    bool fail(std::string& error, const std::string& why)
    {
        error = why;
        return false;
    }

    // The song ends at its last tick (the player itself would keep going for
    // a while to let the notes ring out)
    bool songEnded() const
    {
        // Also covers a player that has stopped for any other reason, so the loop in render cannot
        // go on without one that is playing.
        if (fluid_player_get_status(m_player) != FLUID_PLAYER_PLAYING)
            return true;
        const int total = fluid_player_get_total_ticks(m_player);
        // A total of 0 says nothing about the end; without the first test such a song would count
        // as over at tick 0.
        return total > 0 && fluid_player_get_current_tick(m_player) >= total;
    }

    // The player calls this for each event while render runs. It is static because the library
    // takes a plain function; data is the object given in restart.
    static int onEvent(void* data, fluid_midi_event_t* event)
    {
        auto* self = static_cast<MidiMusic*>(data);
        const int channel = fluid_midi_event_get_channel(event);
        // Only note-on events are dropped. Program changes, controllers and note-offs still reach
        // a muted channel, so it has the right instrument and settings when it is unmuted.
        if (fluid_midi_event_get_type(event) == c_noteOn && channel >= 0 && channel < c_midiChannels &&
            self->m_muted[static_cast<size_t>(channel)])
            return FLUID_OK;
        return fluid_synth_handle_midi_event(self->m_synth, event);
    }

    // Kept for the life of the object, because each restart gives the bytes to a new player.
    std::vector<uint8_t> m_file;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
    // Belongs to this object and not to the player, so mutes last over a restart.
    std::array<bool, c_midiChannels> m_muted{};
    std::array<float, c_block * 2> m_float{};
};

} // namespace

// A quick look at the tags only. It is looser than checkChunks, which also wants the data chunk
// straight after RMID, so a file accepted here may still be refused by openMidiMusic.
bool isMidiMusic(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 4)
        return false;
    if (std::memcmp(p, "MThd", 4) == 0)
        return true;
    return size >= 16 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMID", 4) == 0;
}

std::unique_ptr<MusicDecoder> openMidiMusic(const void* data, size_t size, int rate, const std::string& font,
                                            std::string& error)
{
    error.clear();
    if (!data || rate <= 0)
    {
        error = "Not a MIDI file";
        return nullptr;
    }
    // Changes size as well as returning the pointer; from here on the two must be used together,
    // as they no longer describe the caller's whole buffer when a RIFF wrapper was skipped.
    const uint8_t* p = checkChunks(static_cast<const uint8_t*>(data), size, error);
    if (!p)
        return nullptr;
    silenceLibrary();
    // Copies the bytes, so the caller may release its buffer once this function returns.
    auto midi = std::make_unique<MidiMusic>(std::vector<uint8_t>(p, p + size));
    // If this fails, the destructor frees whatever start had already created, and error holds the
    // reason.
    if (!midi->start(rate, font, error))
        return nullptr;
    return midi;
}
