// Opens random bytes as a MIDI file (with the installed General MIDI sound
// font, loaded once) and plays a little of it.
#include "sound/mixer/midi_music.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "music_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string s_font = musicSoundFont();
    std::string error;
    auto stream = openMidiMusic(data, size, 44100, s_font, error);
    if (stream)
        fuzzMusicDecoder(*stream);
    return 0;
}
