// One typed character matched against every code list (the goal: 5 us), with
// the built-in lists and a pack that adds aliases and renames; the characters
// never complete a code, so every entry of both lists is compared each time.
#include <benchmark/benchmark.h>

#include <string>

#include "globals/globals.h"
#include "main/cheats/cheats.h"
#include "main/game_info/game_info.h"

namespace
{
void typeAgainstLists(benchmark::State& state, bool packWords)
{
    g_gameInfo = GameInfo();
    if (packWords)
    {
        for (int i = 0; i < 40; i++)
        {
            g_gameInfo.cheatsLevelAliases.emplace_back("godmode", "packalias" + std::to_string(i));
            g_gameInfo.cheatsGlobalAliases.emplace_back("hdview", "packview" + std::to_string(i));
        }
        g_gameInfo.cheatsLevelRenames.emplace_back("needashell", "packshell");
    }
    cheats_reset();
    cheats_clearBuffer();
    GameMenu = LevelEditor = BattleMode = LevelSelect = false;

    const std::string typed = "xqjvkxqjvkxqjvkxqjvkxqjvkxqjvk";
    size_t at = 0;
    for (auto _ : state)
    {
        CheatCode(typed[at]);
        at = (at + 1) % typed.size();
    }
    state.counters["entries"] =
        static_cast<double>(cheats_list(CheatsScope::Global).size() + cheats_list(CheatsScope::Level).size());
    state.SetItemsProcessed(state.iterations());
}

void BM_Cheats_TypedCharacter(benchmark::State& state)
{
    typeAgainstLists(state, false);
}

void BM_Cheats_TypedCharacterWithPackWords(benchmark::State& state)
{
    typeAgainstLists(state, true);
}
} // namespace

BENCHMARK(BM_Cheats_TypedCharacter)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Cheats_TypedCharacterWithPackWords)->Unit(benchmark::kNanosecond);
