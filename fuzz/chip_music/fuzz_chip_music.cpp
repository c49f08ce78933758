// Opens random bytes as chip music (the header checks first, then the
// library) and plays a little of every song it takes.
#include "sound/mixer/chip_music.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "music_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int song = 0; song < 3; ++song)
    {
        std::string error;
        auto stream = ChipMusicStream::open(data, size, 44100, song, error);
        if (!stream)
            break;
        fuzzMusicDecoder(*stream);
    }
    return 0;
}
