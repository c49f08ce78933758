// The cheat buffer, the lists and their matching.
#include "cheats_fixture.h"

#include <cstring>

#include "support/log_capture.h"

using namespace CheatsTest;

namespace
{
using Matching = CheatsFixture;

// Copies the words of a list in their order, variants included. The length is passed along because
// each entry stores it beside the pointer.
std::vector<std::string> codesOf(CheatsScope scope)
{
    std::vector<std::string> out;
    for (const CheatCode_t& c : cheats_list(scope))
        out.emplace_back(c.code, c.length);
    return out;
}

// Where a word stands in a list, -1 when it is not there.
int positionOf(CheatsScope scope, const std::string& word)
{
    // The list is read anew at each call, so a position taken after an alias, rename or erase
    // shows the edited state. When a word occurs twice, the first place counts.
    const std::vector<std::string> codes = codesOf(scope);
    for (size_t i = 0; i < codes.size(); i++)
    {
        if (codes[i] == word)
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

TEST_F(Matching, TheBufferKeepsTheLast25Characters)
{
    type(std::string(30, 'x'));
    EXPECT_EQ(cheats_get(), std::string(25, 'x'));

    // a code typed as characters 24 to 30 of a longer run still fires
    type(std::string(23, 'q') + "tooslow");
    // The run is 30 characters long, so its first five have been pushed out by the time the last
    // letter arrives. The match needs only the end of the buffer.
    EXPECT_TRUE(SuperSpeed);
    EXPECT_EQ(cheats_get(), "");

    // and the rolling keeps working across many wraps
    type(std::string(200, 'x') + "abcdef");
    // 206 characters have been typed and the last 25 remain: 19 of the x and the six letters.
    EXPECT_EQ(cheats_get(), std::string(19, 'x') + "abcdef");
    EXPECT_TRUE(cheats_contains("xabcdef"));
    // These letters are in the buffer but not at its end, where "f" stands. The question is
    // whether the buffer ends with the text, not whether it occurs somewhere.
    EXPECT_FALSE(cheats_contains("abcde"));
    // One character more than the buffer can hold, so it can never match.
    EXPECT_FALSE(cheats_contains(std::string(26, 'x')));
}

TEST_F(Matching, ACodeFiresByTheEndOfTheBufferOnceAndEmptiesIt)
{
    type("ab");
    EXPECT_EQ(cheats_get(), "ab");
    type("needashell");
    EXPECT_EQ(Player[1].HeldBonus, 113);
    EXPECT_EQ(played(), std::vector<int>({12}));
    // The leading "ab" goes as well: a match empties the whole buffer and not just the letters of
    // the code.
    EXPECT_EQ(cheats_get(), "");
}

// Entering a text at once cuts it at the other side from typing: the first 25 bytes stay and the
// rest is dropped. With 23 letters in front, only "go" of "godmode" survives and nothing fires;
// with 18 in front, the code ends exactly at byte 25 and does.
TEST_F(Matching, AnEnteredCodeKeepsOnlyItsFirst25Bytes)
{
    struct Case
    {
        std::string text;
        bool fires;
        std::string left;
    } cases[] = {
        {std::string(23, 'k') + "godmode", false, std::string(23, 'k') + "go"},
        {std::string(18, 'k') + "godmode", true, ""},
        {"godmode", true, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GodMode = false;
        // Typed or entered text left by the row before would otherwise still be there, since a
        // text that does not fire stays in the buffer.
        cheats_clearBuffer();
        cheats_setBuffer(c.text);
        EXPECT_EQ(GodMode, c.fires);
        EXPECT_EQ(cheats_get(), c.left);
    }
}

// LevelSelect picks the world list or the level list, and the global list is searched in both
// places. "4split" is in both specific lists, so it works on the map and in a level.
TEST_F(Matching, ScopesDecideWhereACodeWorks)
{
    struct Case
    {
        const char* code;
        bool worldMap;
        bool fires;
    } cases[] = {
        {"4split", true, true},       // the world list
        {"4split", false, true},      // the level list
        {"opensesame", false, false}, // a world code inside a level
        {"godmode", true, false},     // a level code on the map
        {"hdview", true, true},       // global: both
        {"hdview", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.code) + (c.worldMap ? " on the map" : " in a level"));
        cheats_clearBuffer();
        LevelSelect = c.worldMap;
        type(c.code);
        // A code that fires empties the buffer and one that does not leaves its letters there, so
        // one check serves every code whatever its effect.
        EXPECT_EQ(cheats_get().empty(), c.fires);
    }
    LevelSelect = false;
}

TEST_F(Matching, TypedCharactersAreRefusedInTheMenuTheEditorAndBattle)
{
    bool* modes[] = {&GameMenu, &LevelEditor, &BattleMode};
    for (bool* mode : modes)
    {
        // Something is put in the buffer before the mode is switched on, which shows that typing
        // there clears old text as well as ignoring new letters.
        cheats_setBuffer("abc");
        *mode = true;
        type("hdview");
        EXPECT_EQ(cheats_get(), "");
        EXPECT_NE(g_config.internal_res.level, ConfigSetLevel::cheats);

        // an entered code is the caller's decision
        cheats_setBuffer("hdview");
        EXPECT_EQ(g_config.internal_res.level, ConfigSetLevel::cheats);
        EXPECT_EQ(g_config.internal_res.value, ConfigPair_t(1280, 720));
        *mode = false;
        // Takes the resolution off the cheats layer again; otherwise the check that typing had no
        // effect would fail for the next mode.
        ConfigResetAll();
    }
}

// Variants follow their word directly in the list. QWERTZ swaps y and z; AZERTY swaps a with q and
// w with z, and puts ";" for m. Each starts from the original word, so "moneytree" gives
// "moneztree" and ";oneytree" but not ";oneztree". A word that a layout leaves unchanged gets no
// entry for it.
TEST_F(Matching, KeyboardVariantsAreMadeFromTheUnchangedWord)
{
    struct Case
    {
        CheatsScope scope;
        const char* word;
        std::vector<std::string> variants;
    } cases[] = {
        {CheatsScope::Level, "moneytree", {"moneztree", ";oneytree"}},
        {CheatsScope::Level, "needashell", {"needqshell"}},
        {CheatsScope::World, "skywalk", {"skzwalk", "skyzqlk"}},
        {CheatsScope::Level, "4split", {}},
        {CheatsScope::Level, "godmode", {"god;ode"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        const std::vector<std::string> codes = codesOf(c.scope);
        const int at = positionOf(c.scope, c.word);
        // Stops the test when the word is missing, because the position is used as an index below.
        ASSERT_GE(at, 0);
        for (size_t i = 0; i < c.variants.size(); i++)
        {
            ASSERT_LT(at + 1 + i, codes.size());
            EXPECT_EQ(codes[at + 1 + i], c.variants[i]);
        }
    }
    // an AZERTY keyboard sends the US letters of its keys: god;ode
    type("god;ode");
    EXPECT_TRUE(GodMode);
}

// Matching looks at the end of the buffer and takes the first entry that fits. An earlier word
// that ends a later one would therefore fire in its place, and the later code could never be
// reached.
TEST_F(Matching, EarlierEntriesWinAndSuffixesDoNotShadowEachOther)
{
    // every code of a list fires its own entry when typed alone: no earlier
    // entry is a suffix of a later one
    const CheatsScope scopes[] = {CheatsScope::Global, CheatsScope::World, CheatsScope::Level};
    for (CheatsScope scope : scopes)
    {
        const std::vector<CheatCode_t>& list = cheats_list(scope);
        for (size_t i = 0; i < list.size(); i++)
        {
            const std::string code(list[i].code, list[i].length);
            for (size_t j = 0; j < i; j++)
            {
                const std::string earlier(list[j].code, list[j].length);
                const bool suffix = earlier.size() <= code.size() &&
                                    code.compare(code.size() - earlier.size(), earlier.size(), earlier) == 0;
                // Entries with the same handler may overlap, since it makes no difference which of
                // them fires.
                EXPECT_FALSE(suffix && list[j].handler != list[i].handler) << earlier << " shadows " << code;
            }
        }
    }
    EXPECT_EQ(positionOf(CheatsScope::Level, "needashell"), 0);
    const std::vector<std::string> level = codesOf(CheatsScope::Level);
    ASSERT_GE(level.size(), 2u);
    EXPECT_EQ(level[level.size() - 2], "itsvegas");
    // The variant of the last word closes the list, so "itsvegas" itself is second from the end.
    EXPECT_EQ(level.back(), "itsvegqs");
    EXPECT_EQ(positionOf(CheatsScope::Global, "honestlantern"), 0);
}

// Game information can add words to the lists and replace words in them. The rows cover the
// refusals too: unknown originals and empty new words change nothing, and a word that is too long
// is cut to 24 characters.
TEST_F(Matching, AliasesAndRenamesOfTheGameInformation)
{
    g_gameInfo.cheatsLevelAliases = {{"godmode", "zenmode"},
                                     {"nosuchcode", "ghostword"},
                                     {"tooslow", std::string(30, 'r')},
                                     {"wingman", ""}};
    g_gameInfo.cheatsLevelRenames = {
        {"needashell", "shellplease"}, {"nosuchcode", "other"}, {"moneytree", ""}};
    g_gameInfo.cheatsGlobalRenames = {{"hdview", "bigview"}};
    g_gameInfo.cheatsWorldAliases = {{"opensesame", "dooropen"}};
    // The edits take effect when the lists are rebuilt, so this has to come after all the
    // assignments above.
    cheats_reset();

    struct Case
    {
        CheatsScope scope;
        std::string word;
        bool present;
    } cases[] = {
        {CheatsScope::Level, "zenmode", true},
        {CheatsScope::Level, "yenmode", true}, // its QWERTZ variant
        {CheatsScope::Level, "wen;ode", true}, // and its AZERTY one
        {CheatsScope::Level, "ghostword", false},
        {CheatsScope::Level, std::string(24, 'r'), true},
        {CheatsScope::Level, "needashell", false},
        {CheatsScope::Level, "needqshell", false}, // the old word's variant goes too
        {CheatsScope::Level, "shellplease", true},
        {CheatsScope::Level, "shellpleqse", true},
        {CheatsScope::Level, "other", false},
        {CheatsScope::Level, "moneytree", true}, // an empty new word is refused
        {CheatsScope::Level, "", false},
        {CheatsScope::Global, "hdview", false},
        {CheatsScope::Global, "bigview", true},
        {CheatsScope::World, "dooropen", true},
        {CheatsScope::World, "doorppen", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(positionOf(c.scope, c.word) >= 0, c.present);
    }

    // an alias comes after every default entry and its variants
    EXPECT_GT(positionOf(CheatsScope::Level, "zenmode"), positionOf(CheatsScope::Level, "itsvegas"));
    // a rename keeps the place of the word it renames
    EXPECT_EQ(positionOf(CheatsScope::Level, "shellplease"), 0);

    type("zenmode");
    EXPECT_TRUE(GodMode) << cheats_get();
    // The thirty letters of the alias were cut to 24, so 24 are enough to fire it.
    type(std::string(24, 'r'));
    EXPECT_TRUE(SuperSpeed);
    type("shellplease");
    EXPECT_EQ(Player[1].HeldBonus, 113);
    // the empty alias of "wingman" added no code that fires on every key
    type("x");
    // An empty word would fit the end of every buffer. The "x" still standing here shows that no
    // such entry was made.
    EXPECT_EQ(cheats_get(), "x");
    EXPECT_FALSE(FlyForever);
}

TEST_F(Matching, EditsOfOneListByScope)
{
    // Taken before the edits, to show further down that the renamed word stays at the same index.
    const int moonwalk = positionOf(CheatsScope::World, "moonwalk");
    cheats_addAlias(CheatsScope::Global, "maskfold", "foldmask");
    cheats_rename(CheatsScope::World, "moonwalk", "starwalk");
    cheats_erase(CheatsScope::Level, "uncle");
    // Erasing a word that is not in the list must pass without effect.
    cheats_erase(CheatsScope::Level, "nosuchcode");

    EXPECT_GE(positionOf(CheatsScope::Global, "foldmask"), 0);
    EXPECT_LT(positionOf(CheatsScope::Level, "foldmask"), 0);
    EXPECT_EQ(positionOf(CheatsScope::World, "starwalk"), moonwalk);
    EXPECT_LT(positionOf(CheatsScope::World, "moonwalk"), 0);
    EXPECT_LT(positionOf(CheatsScope::Level, "uncle"), 0);
    EXPECT_GE(positionOf(CheatsScope::Level, "stophittingme"), 0);
}

TEST_F(Matching, ACheatMarksTheGameAndLogsTheWholeBuffer)
{
    // Has to exist before the first code is typed, as it is asked for the messages of the whole
    // loop.
    TestSupport::LogCapture log;
    struct Case
    {
        const char* typed;
        bool cheater;
    } cases[] = {
        {"framerate", false},
        {"speeddemon", false},
        {"hdview", false},
        {"abgodmode", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Cheater = false;
        type(c.typed);
        EXPECT_EQ(Cheater, c.cheater);
    }
    // The message carries the buffer as it was at the match, with the "ab" typed in front, so it
    // must be written before the buffer is emptied.
    EXPECT_EQ(log.count("Cheating detected!!! [abgodmode]"), 1u);
    // The shorter text is part of the message above. A count of one shows that the three harmless
    // codes logged nothing.
    EXPECT_EQ(log.count("Cheating detected!!!"), 1u);
}

TEST_F(Matching, TheForgivingCodeClearsTheMark)
{
    type("godmode");
    EXPECT_TRUE(Cheater);
    type("honestlantern");
    EXPECT_FALSE(Cheater);
    // Only the last sound is compared, because the one of "godmode" is still recorded before it.
    EXPECT_EQ(played().back(), 69);
}
