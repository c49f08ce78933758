// The episode translation of a level from a 50 MB file whose wanted member
// comes last with 100,000 NPC entries (goals: at most 1.5 s and 8 MB of peak
// memory growth), and a full engine translation reload with complete engine
// and assets files (goal: 30 ms).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppPath/app_path.h"
#include "globals/globals.h"
#include "globals/npc.h"
#include "globals/string_bank.h"
#include "main/language/language.h"
#include "main/translate/translate.h"
#include "main/translate/translate_episode.h"

namespace
{
// A scratch folder removed at the end of the benchmark.
struct ScratchDir
{
    std::string path;
    ScratchDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "veltrane-bench-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer; the
        // folder already exists when it returns.
        if (::mkdtemp(&tmpl[0]))
            path = tmpl;
    }
    ~ScratchDir()
    {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string join(const std::string& rel) const { return path + "/" + rel; }
};

// Highest resident size of the process so far, which Linux gives in kilobytes. It never drops, so
// the difference of two readings shows only growth past the earlier peak.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Written in pieces, so the file is never held in memory here either.
void writeLargeTranslation(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "{";
    const std::string filler(200, 'x');
    size_t written = 1;
    // Each member holds 100 entries of about 220 bytes, some 22 KB in all, so about 2,100 members
    // are written before the count passes 45 MiB.
    for (int level = 0; written < 45u * 1024 * 1024; level++)
    {
        std::string member = "\"other" + std::to_string(level) + ".lvl\": {\"npc\": [";
        for (int i = 0; i < 100; i++)
            member += std::string(i ? "," : "") + "{\"i\": " + std::to_string(i) + ", \"talk\": \"" + filler +
                      "\"}";
        // The trailing comma keeps the JSON valid because the wanted level's member still follows.
        member += "]},";
        out << member;
        written += member.size();
    }
    out << "\"forest.lvl\": {\"npc\": [";
    for (int i = 0; i < 100000; i++)
        out << (i ? "," : "") << "{\"i\": " << i << ", \"talk\": \"Text number " << i
            << " of the wanted level\"}";
    out << "], \"title\": \"Wald\"}}";
}

void BM_Translate_LargeEpisodeFile(benchmark::State& state)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir.join("ep/i18n"));
    const std::string file = dir.join("ep/i18n/translation_de.json");
    writeLargeTranslation(file);
    // Opened at its end, so tellg gives the file's size.
    std::ifstream sized(file, std::ios::binary | std::ios::ate);
    const double megabytes = static_cast<double>(sized.tellg()) / (1024.0 * 1024.0);

    setTranslationFontCheck([] { return TranslationFonts::Outline; });
    XLanguage::CurrentLanguage = "de";
    XLanguage::CurrentLangDialect.clear();
    FileNamePath = dir.join("ep/");
    FileName = "forest";
    // The wanted member's 100,000 entries far outnumber these NPCs.
    numNPCs = 5000;
    for (int i = 1; i <= numNPCs; i++)
        SetS(NPC[i].Text, "Talk " + std::to_string(i));

    // Read once the file and the NPC texts exist, so the memory they took is already in the
    // baseline and does not count as growth.
    const long before = peakKilobytes();
    for (auto _ : state)
        TranslateEpisode().loadLevelTranslation("forest.lvl");
    state.counters["file_MB"] = megabytes;
    // One figure for all iterations together, since the peak cannot be reset between them.
    state.counters["peak_growth_MB"] = static_cast<double>(peakKilobytes() - before) / 1024.0;

    // Must come before numNPCs is cleared, as numNPCs bounds the loop.
    for (int i = 1; i <= numNPCs; i++)
        FreeS(NPC[i].Text);
    numNPCs = 0;
    setTranslationFontCheck(nullptr);
}

void BM_Translate_Reload(benchmark::State& state)
{
    const std::string pack = std::string(VELTRANE_PACK_SOURCE) + "/";
    AppPathManager::setCurrentAssetPack("veltrane", pack);
    setTranslationFontCheck([] { return TranslationFonts::Outline; });
    for (auto _ : state)
    {
        // Inside the timed loop, so resolving the language counts towards the reload time.
        XLanguage::resolveLanguage("de");
        QuenzaTranslate tr;
        tr.reset();
        benchmark::DoNotOptimize(tr.translate());
    }
    QuenzaTranslate().reset();
    setTranslationFontCheck(nullptr);
}
} // namespace

BENCHMARK(BM_Translate_LargeEpisodeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Translate_Reload)->Unit(benchmark::kMillisecond);
