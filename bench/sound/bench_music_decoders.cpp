// Decoding a module and a MIDI file: 60 seconds of each at 44.1 kHz stereo.
// The goal: one stream costs at most 2% of one core, that is 60 s of sound
// decoded in at most 1.2 s.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "music_fixtures.h"
#include "sound/mixer/music_decoder.h"

namespace
{

void sixtySeconds(benchmark::State& state, const std::vector<uint8_t>& file)
{
    std::vector<int16_t> buffer(1024 * 2);
    for (auto _ : state)
    {
        std::string error;
        auto stream = openMusicDecoder(file.data(), file.size(), 44100, std::string(), error);
        if (!stream)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        size_t frames = 0;
        while (frames < 44100u * 60)
        {
            const size_t n = stream->render(buffer.data(), 1024);
            frames += n;
            if (n < 1024)
                stream->restart(); // loop as the mixer does
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    // seconds of sound decoded per second of one core: its inverse is the
    // share of a core one stream takes (the goal: at least 50)
    state.counters["sound_s_per_s"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ModuleSixtySeconds(benchmark::State& state)
{
    sixtySeconds(state, MusicFixture::fourChannelMod({true, true, true, true}));
}
BENCHMARK(BM_ModuleSixtySeconds)->Unit(benchmark::kMillisecond);

void BM_MidiSixtySeconds(benchmark::State& state)
{
    sixtySeconds(state, MusicFixture::midiNotes({0, 1, 2, 9}, 61));
}
BENCHMARK(BM_MidiSixtySeconds)->Unit(benchmark::kMillisecond);

} // namespace
