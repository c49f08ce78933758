// Throughput of the INI reader and writer on a large settings-like document.

#include <benchmark/benchmark.h>

#include <string>

#include "IniProcessing/ini_processing.h"

namespace
{

// Both counts size the document and the item totals the benchmarks report, 500 * 20 = 10,000 keys
// a pass, so changing one here keeps the keys-per-second figures right.
const int s_groups = 500;
const int s_keysPerGroup = 20;

// 10,000 keys in 500 groups, with the mix of value forms real files have:
// bare numbers, quoted texts with escapes, lists, booleans and comments.
std::string makeDocument()
{
    std::string text = "; generated for the benchmark\r\n";
    for (int g = 0; g < s_groups; ++g)
    {
        text += "[group-" + std::to_string(g) + "]\r\n";
        for (int k = 0; k < s_keysPerGroup; ++k)
        {
            const std::string key = "Key-" + std::to_string(k);
            // Each form gets 4 of a group's 20 keys. In group 7, Key-5 is 7005 (7 * 1000 + 5) and
            // Key-4 is 7.25e-3.
            switch (k % 5)
            {
            case 0:
                text += key + " = " + std::to_string(g * 1000 + k) + "\r\n";
                break;
            case 1:
                text += key + " = \"some text with \\\"quotes\\\" and\\tescapes\"\r\n";
                break;
            case 2:
                text += key + " = 1, 2, 3, 4, 5 ; a list\r\n";
                break;
            case 3:
                text += key + "=true\r\n";
                break;
            default:
                text += key + " = " + std::to_string(g) + ".25e-3\r\n";
                break;
            }
        }
        text += "\r\n";
    }
    return text;
}

void BM_ParseLargeDocument(benchmark::State& state)
{
    // Built before the loop, so the time covers only constructing and destroying the reader.
    const std::string text = makeDocument();
    for (auto _ : state)
    {
        IniProcessing ini(text.data(), text.size());
        // Using the result keeps the compiler from dropping a parse nobody reads.
        benchmark::DoNotOptimize(ini.isOpened());
    }
    // The library wants totals over the whole run, hence the factor of iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * s_groups * s_keysPerGroup);
}
BENCHMARK(BM_ParseLargeDocument)->Unit(benchmark::kMillisecond);

void BM_FormatLargeDocument(benchmark::State& state)
{
    const std::string text = makeDocument();
    IniProcessing ini(text.data(), text.size());
    // Throughput counts the bytes written, which may differ from the length of the parsed text.
    // The last pass's size stands for every pass, as the same document is formatted each time.
    size_t written = 0;
    for (auto _ : state)
    {
        const std::string out = IniProcessing_formatDocument(ini);
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * s_groups * s_keysPerGroup);
}
BENCHMARK(BM_FormatLargeDocument)->Unit(benchmark::kMillisecond);

} // namespace
