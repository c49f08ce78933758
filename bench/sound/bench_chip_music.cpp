// Decoding chip music: 60 seconds of a four-voice stream at 44.1 kHz stereo.
// The goal: one stream costs at most 2% of one core, that is 60 s of sound
// decoded in at most 1.2 s.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "chip_fixture.h"
#include "sound/mixer/chip_music.h"

namespace
{

void BM_ChipMusicSixtySeconds(benchmark::State& state)
{
    const std::vector<uint8_t> file = ChipFixture::fourVoiceVgm(61);
    std::vector<int16_t> buffer(1024 * 2);
    for (auto _ : state)
    {
        std::string error;
        auto stream = ChipMusicStream::open(file.data(), file.size(), 44100, 0, error);
        if (!stream)
        {
            state.SkipWithError("open failed");
            break;
        }
        size_t frames = 0;
        while (frames < 44100u * 60)
            frames += stream->render(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    // seconds of sound decoded per second of one core: its inverse is the
    // share of a core one stream takes (the goal: at least 50)
    state.counters["sound_s_per_s"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChipMusicSixtySeconds)->Unit(benchmark::kMillisecond);

} // namespace
