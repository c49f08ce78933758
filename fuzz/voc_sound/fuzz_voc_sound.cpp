// Reads random bytes as a VOC sound and makes the WAV image the mixer would
// be given. A crafted file must be refused or read within bounded time and
// memory, and what is read is whole frames.
#include "sound/mixer/voc_sound.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VocSound_t sound;
    std::string error;
    if (!readVocSound(data, size, sound, error))
        return 0;
    FuzzReached::mark();
    if (sound.channels < 1 || sound.channels > 2 || sound.rate < 1 || sound.samples.empty() ||
        sound.samples.size() % static_cast<size_t>(sound.channels) != 0)
        std::abort();
    if (vocWavImage(sound).size() != 44 + sound.samples.size() * 2)
        std::abort();
    return 0;
}
