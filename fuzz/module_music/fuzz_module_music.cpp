// Opens random bytes as a tracker module and plays a little of it.
#include "sound/mixer/module_music.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "music_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto stream = openModuleMusic(data, size, 44100, error);
    if (stream)
        fuzzMusicDecoder(*stream);
    return 0;
}
