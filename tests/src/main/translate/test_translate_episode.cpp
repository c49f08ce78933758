// Episode translation files read as a stream: which member applies to the
// loaded file, how entries pick their texts, and what a broken file leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "globals/globals.h"
#include "globals/npc.h"
#include "globals/string_bank.h"
#include "globals/warp.h"
#include "layers/events.h"
#include "main/language/language.h"
#include "main/translate/translate.h"
#include "main/translate/translate_episode.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using TestSupport::TempDir;

namespace
{
// Each test starts in German without a region, with level forest.lvl of world map loaded and a few
// known texts. The game state is global, so TearDown has to undo what SetUp and the tests put
// there.
class EpisodeTranslation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing is translated unless this check reports outline fonts, so the tests that expect
        // a translation depend on this answer.
        setTranslationFontCheck([] { return TranslationFonts::Outline; });
        XLanguage::CurrentLanguage = "de";
        XLanguage::CurrentLangDialect.clear();
        FileNamePath = m_dir.join("ep/");
        FileName = "forest";
        FileNameFull = "forest.lvl";
        FileNameWorld = "map";
        ClearStringsBank();
        numNPCs = 3;
        // "Hello" stands in NPC 1, NPC 3 and event 0, so a match by text can be told from a match
        // by index. NPCs and warps count from 1 here, events from 0.
        SetS(NPC[1].Text, "Hello");
        SetS(NPC[2].Text, "Bye");
        SetS(NPC[3].Text, "Hello");
        numEvents = 2;
        SetS(Events[0].Text, "Hello");
        SetS(Events[1].Text, "Event two");
        numWarps = 1;
        SetS(Warp[1].StarsMessage, "Need stars");
        LevelName = "Forest";
    }

    void TearDown() override
    {
        for (int i = 1; i <= 3; i++)
            FreeS(NPC[i].Text);
        FreeS(Events[0].Text);
        FreeS(Events[1].Text);
        FreeS(Warp[1].StarsMessage);
        numNPCs = numEvents = numWarps = 0;
        // Set by the world test only, but cleared here for all, so that no later test sees its
        // levels or credits.
        numWorldLevels = 0;
        numWorldCredits = 0;
        XLanguage::CurrentLanguage.clear();
        setTranslationFontCheck(nullptr);
    }

    // The path is relative to the episode folder. Tests that loop over cases write the same name
    // again and count on the new text replacing the old.
    void writeTr(const std::string& rel, const std::string& text) const { m_dir.write("ep/" + rel, text); }

    TempDir m_dir;
};
} // namespace

// A member applies when its name equals the loaded file's, with .lvl and .lvlx taken as equal. The
// extension must be there, and upper and lower case differ.
TEST_F(EpisodeTranslation, LevelMemberByName)
{
    struct Case
    {
        const char* member;
        const char* loaded;
        bool applies;
    };
    const Case cases[] = {
        {"forest.lvlx", "forest.lvl", true},  {"forest.lvl", "forest.lvlx", true},
        {"forest.lvlx", "forest.lvlx", true}, {"forest", "forest.lvl", false},
        {"Forest.lvl", "forest.lvl", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.member) + " for " + c.loaded);
        // A case that applied leaves "Wald" behind, which would let the next one pass or fail
        // wrongly.
        LevelName = "Forest";
        // The member for other.lvl comes first, so the reader has to pass over a whole foreign
        // object and still find the next one.
        writeTr("i18n/translation_de.json",
                std::string(R"({"other.lvl": {"title": "Nein"}, ")") + c.member + R"(": {"title": "Wald"}})");
        TranslateEpisode().loadLevelTranslation(c.loaded);
        EXPECT_EQ(LevelName, c.applies ? "Wald" : "Forest");
    }
}

TEST_F(EpisodeTranslation, EntriesByIndexOrByText)
{
    // "i" counts from 0 in the file: 1 means NPC[2], and 3 is already past the last of three NPCs.
    // 4294967296 is 2^32, which cut to 32 bits would become 0 and hit NPC[1]. The empty talk for
    // index 0 must not wipe the "Hallo" set just before it, and an entry with neither index nor
    // tr-id changes nothing.
    writeTr("i18n/translation_de.json", R"({"forest.lvlx": {
        "npc": [{"i": 1, "talk": "Tschuess"}, {"i": 3, "talk": "zu weit"}, {"i": -1, "talk": "negativ"},
                {"i": 4294967296, "talk": "zu gross"}, {"i": 0, "tr-id": "Hello", "talk": "Hallo"},
                {"i": 0, "talk": ""}, {"talk": "ohne Ziel"}],
        "events": [{"i": 1, "msg": "Ereignis zwei"}, {"i": 2, "msg": "zu weit"}],
        "warps": [{"i": 0, "stars-msg": "Mehr Sterne"}, {"i": 1, "stars-msg": "zu weit"}],
        "title": "Wald"
    }})");
    TranslateEpisode().loadLevelTranslation("forest.lvl");
    // by its tr-id: every text that equals it, whatever it belongs to
    EXPECT_EQ(GetS(NPC[1].Text), "Hallo");
    EXPECT_EQ(GetS(NPC[3].Text), "Hallo");
    EXPECT_EQ(GetS(Events[0].Text), "Hallo");
    EXPECT_EQ(GetS(NPC[2].Text), "Tschuess");
    EXPECT_EQ(GetS(Events[1].Text), "Ereignis zwei");
    EXPECT_EQ(GetS(Warp[1].StarsMessage), "Mehr Sterne");
    // The title follows all the arrays, so it is reached only if no bad entry stopped the reading.
    EXPECT_EQ(LevelName, "Wald");
}

// Each case has a single file in a new episode, so this shows which names are looked for, not
// which of two files wins.
TEST_F(EpisodeTranslation, FileChoiceAndFallback)
{
    struct Case
    {
        const char* file;
        const char* region;
        bool applies;
    };
    // With region "at" the plain German file still serves when there is no de-at file. English
    // files stand in for a missing German one, a French file does not.
    const Case cases[] = {
        {"forest/i18n/translation_de-at.json", "at", true},
        {"i18n/translation_de-at.json", "at", true},
        {"forest/i18n/translation_de.json", "", true},
        {"i18n/translation_de.json", "at", true},
        {"i18n/translation_en-gb.json", "", true},
        {"i18n/translation_en.json", "", true},
        {"i18n/translation_fr.json", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // Replaces the path from SetUp; writeTr would still write below m_dir, so the file is
        // written through dir.
        FileNamePath = dir.join("ep/");
        XLanguage::CurrentLangDialect = c.region;
        dir.write(std::string("ep/") + c.file, R"({"forest.lvl": {"title": "Wald"}})");
        LevelName = "Forest";
        TranslateEpisode().loadLevelTranslation("forest.lvl");
        EXPECT_EQ(LevelName, c.applies ? "Wald" : "Forest");
    }
}

// A translation may be a link to elsewhere in the episode, not out of it:
// neither the file, its folder nor the level's folder may lead elsewhere.
TEST_F(EpisodeTranslation, LinksOutOfTheEpisodeAreNotRead)
{
    const std::string json = R"({"forest.lvl": {"title": "Wald"}})";
    // Holds a valid translation under each path that a link below leads to, so following one would
    // show up as "Wald".
    TempDir outside;
    outside.write("tr.json", json);
    outside.write("i18n/translation_de.json", json);
    outside.write("forest/i18n/translation_de.json", json);
    struct Case
    {
        const char* what;
        // A relative target is resolved from the folder of the link: ../../shared/tr.json seen
        // from ep/forest/i18n is ep/shared/tr.json.
        std::string target;
        const char* at;
        bool applies;
    };
    const Case cases[] = {
        {"the episode's file", outside.join("tr.json"), "i18n/translation_de.json", false},
        {"the episode's folder of translations", outside.join("i18n"), "i18n", false},
        {"the level's file", outside.join("tr.json"), "forest/i18n/translation_de.json", false},
        {"the level's folder", outside.join("forest"), "forest", false},
        {"the level's file, inside the episode", "../../shared/tr.json", "forest/i18n/translation_de.json",
         true},
        {"the episode's file, inside the episode", "../shared/tr.json", "i18n/translation_de.json", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FileNamePath = dir.join("ep/");
        dir.write("ep/shared/tr.json", json);
        dir.mkdirs("ep/forest/i18n");
        dir.mkdirs("ep/i18n");
        const std::string at = dir.join(std::string("ep/") + c.at);
        // symlink fails if the name exists, so a folder made above has to go before a link takes
        // its place. For the file cases there is nothing to remove.
        std::filesystem::remove_all(at);
        ASSERT_EQ(::symlink(c.target.c_str(), at.c_str()), 0);
        LevelName = "Forest";
        TranslateEpisode().loadLevelTranslation("forest.lvl");
        EXPECT_EQ(LevelName, c.applies ? "Wald" : "Forest");
    }
}

// Entries are applied while the file is read, so those before the error stay.
TEST_F(EpisodeTranslation, ParseErrorKeepsWhatWasApplied)
{
    // The second entry lacks the comma after its index. It names NPC[1], which must therefore keep
    // "Hello".
    writeTr("i18n/translation_de.json",
            R"({"forest.lvl": {"npc": [{"i": 1, "talk": "Tschuess"}, {"i": 0 "talk"]}})");
    TestSupport::LogCapture log(Qel_LogLevel::Warning);
    TranslateEpisode().loadLevelTranslation("forest.lvl");
    EXPECT_EQ(GetS(NPC[2].Text), "Tschuess");
    EXPECT_EQ(GetS(NPC[1].Text), "Hello");
    EXPECT_EQ(log.count("JSON parsing error: pos: "), 1u);
}

// Static, so that the lambda given to setTranslationFontCheck can read it without a capture.
static TranslationFonts s_fonts = TranslationFonts::Outline;

// the log says why only where the pack's fonts were loaded and none was an outline font
TEST_F(EpisodeTranslation, NothingWithoutOutlineFonts)
{
    writeTr("i18n/translation_de.json", R"({"forest.lvl": {"title": "Wald"}})");
    // The second value is the number of warnings expected in the log.
    const std::pair<TranslationFonts, size_t> cases[] = {{TranslationFonts::LegacyOnly, 1},
                                                         {TranslationFonts::NotLoaded, 0}};
    for (const auto& c : cases)
    {
        s_fonts = c.first;
        setTranslationFontCheck([] { return s_fonts; });
        TestSupport::LogCapture log(Qel_LogLevel::Warning);
        TranslateEpisode().loadLevelTranslation("forest.lvl");
        EXPECT_EQ(LevelName, "Forest");
        EXPECT_EQ(log.count("TranslateEpisode: Translations aren't supported"), c.second);
    }
}

TEST_F(EpisodeTranslation, WorldMember)
{
    numWorldLevels = 3;
    WorldLevel[1].LevelName = "Start";
    WorldLevel[2].LevelName = "Cave";
    WorldLevel[3].LevelName = "Cave";
    WorldName = "Vale";
    std::string credits;
    // Writes backslash and n between the numbers, the JSON escape for a line break, giving 120
    // lines of credits.
    for (int i = 1; i <= 120; i++)
        credits += (i > 1 ? "\\n" : "") + std::to_string(i);
    writeTr("i18n/translation_de.json", R"({"map.wld": {"title": "Tal", "credits": ")" + credits + R"(",
        "levels": [{"i": 0, "tit": "Anfang"}, {"tr-id": "Cave", "tit": "Hoehle"}, {"i": 3, "tit": "zu weit"}]}})");
    // The member is named map.wld, so the two world extensions are taken as equal too.
    TranslateEpisode().loadWorldTranslation("map.wldx");
    EXPECT_EQ(WorldName, "Tal");
    EXPECT_EQ(WorldLevel[1].LevelName, "Anfang");
    EXPECT_EQ(WorldLevel[2].LevelName, "Hoehle");
    EXPECT_EQ(WorldLevel[3].LevelName, "Hoehle");
    EXPECT_EQ(numWorldCredits, 100);
    EXPECT_EQ(WorldCredits[1], "1");
    EXPECT_EQ(WorldCredits[100], "100");
}

TEST_F(EpisodeTranslation, ScriptLinesByTextBeforeNumber)
{
    writeTr("i18n/translation_de.json", R"({"lunadll.txt": {"lines": [
        {"i": 7, "tr": "Zeile sieben"}, {"tr-id": "Hello there", "tr": "Hallo"}, {"i": 9, "tr": "Neun"},
        {"i": 9, "tr": "zweites Mal"}]}})");
    // One object serves the whole test, because the script's lines are kept in it between the
    // calls.
    TranslateEpisode tr;
    std::string line = "Hello there";
    EXPECT_FALSE(tr.trScriptLine(line, 7)) << "nothing read yet";
    tr.loadVeskScript("lunadll.txt");
    // Entry 7 fits by number as well, but the matching text goes first. The line is replaced in
    // place, hence the resets below.
    EXPECT_TRUE(tr.trScriptLine(line, 7));
    EXPECT_EQ(line, "Hallo");
    line = "Other";
    EXPECT_TRUE(tr.trScriptLine(line, 7));
    EXPECT_EQ(line, "Zeile sieben");
    line = "Other";
    tr.trScriptLine(line, 9);
    EXPECT_EQ(line, "Neun") << "the first text of a number stays";
    line = "Other";
    EXPECT_FALSE(tr.trScriptLine(line, 8));
    tr.loadVeskScript("other.txt");
    EXPECT_FALSE(tr.trScriptLine(line, 7)) << "another script forgets the lines";
}

TEST_F(EpisodeTranslation, EpisodeTitle)
{
    struct Case
    {
        const char* what;
        const char* file;
        const char* expect;
    };
    // The world must match to the letter, extension included, unlike the members for levels and
    // worlds. The two keys may come in either order, but not after a level's object.
    const Case cases[] = {
        {"matching world", R"({" episode_title": "Laternental", " episode_world": "map.wldx"})",
         "Laternental"},
        {"world first", R"({" episode_world": "map.wldx", " episode_title": "Laternental"})", "Laternental"},
        {"another world", R"({" episode_title": "Laternental", " episode_world": "other.wldx"})",
         "Lantern Vale"},
        {"no extension rule", R"({" episode_title": "Laternental", " episode_world": "map.wld"})",
         "Lantern Vale"},
        {"after a level's object",
         R"({"forest.lvl": {"title": "Wald"}, " episode_title": "Laternental", " episode_world": "map.wldx"})",
         "Lantern Vale"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeTr("i18n/translation_de.json", c.file);
        std::string title = "Lantern Vale";
        // True even where the title stays as it was, so the result does not tell whether it was
        // translated.
        EXPECT_TRUE(TranslateEpisode().tryTranslateTitle(m_dir.join("ep"), "map.wldx", title));
        EXPECT_EQ(title, c.expect);
    }
    std::string title = "Lantern Vale";
    EXPECT_FALSE(TranslateEpisode().tryTranslateTitle(m_dir.join("nowhere/"), "map.wldx", title));
}
