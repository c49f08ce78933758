/*
 * Cost of the echo and the reverb per stereo sample frame, on a buffer of the
 * default size (512 frames of 32-bit float at 44100 Hz: 11.6 ms of audio).
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "sound/dsp/echo.h"
#include "sound/dsp/reverb.h"

namespace
{

constexpr int c_frames = 512;

void BM_Echo(benchmark::State& state)
{
    SpcEcho* e = echoEffectInit(44100, 0x8120, 2);
    const int regs[15] = {1, 6, 30, 127, 127, 28, 28, 99, -52, 32, 50, 25, 51, -35, 56};
    for (int i = 0; i < 15; ++i)
        echoEffectSetReg(e, i, regs[i]);
    std::vector<float> buf(c_frames * 2, 0.25f);
    for (auto _ : state)
    {
        spcEchoEffect(-2, buf.data(), static_cast<int>(buf.size() * 4), e);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetItemsProcessed(state.iterations() * c_frames);
    echoEffectFree(e);
}
BENCHMARK(BM_Echo);

void BM_Reverb(benchmark::State& state)
{
    FxReverb* r = reverbEffectInit(44100, 0x8120, 2);
    std::vector<float> buf(c_frames * 2, 0.25f);
    for (auto _ : state)
    {
        reverbEffect(-2, buf.data(), static_cast<int>(buf.size() * 4), r);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetItemsProcessed(state.iterations() * c_frames);
    reverbEffectFree(r);
}
BENCHMARK(BM_Reverb);

} // namespace
