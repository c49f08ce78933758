// The engine translator over a temporary asset pack: which texts a language
// file changes, what makes it rejected, the plural rules, and the two
// language-file tools.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "AppPath/app_path.h"
#include "control/controls.h"
#include "control/controls_strings.h"
#include "editor/editor_strings.h"
#include "globals/game_strings.h"
#include "main/episode_list/episode_list.h"
#include "main/front_end/hints.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_words.h"
#include "main/game_info/game_info.h"
#include "main/game_loop/episode_start.h"
#include "main/language/language.h"
#include "main/outro/outro.h"
#include "main/translate/translate.h"
#include "support/log_capture.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

using TestSupport::TempDir;

namespace
{
// Gives each test a temporary asset pack whose language files it writes itself. writeLang() stores
// an engine file (veltrane_de.json) or an assets file (assets_de.json), applyGerman() applies what
// is there, and the test then reads the global text records such as g_menuWords. Those records
// outlive a test, so both SetUp and TearDown reset them.
class Translation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // translate() changes texts only when this check reports outline fonts, so the stub lets
        // the tests run without loading a font.
        setTranslationFontCheck([] { return TranslationFonts::Outline; });
        AppPathManager::setCurrentAssetPack("test", m_dir.join("pack/"));
        m_dir.mkdirs("pack/languages");
        QuenzaTranslate().reset();
    }

    void TearDown() override
    {
        QuenzaTranslate().reset();
        // The assets file writes into g_gameInfo, so that record is set up again as well.
        g_gameInfo.InitGameInfo();
        setTranslationFontCheck(nullptr);
    }

    void writeLang(const std::string& name, const std::string& text) const
    {
        m_dir.write("pack/languages/" + name, text);
    }

    // applies the German files that are there
    bool applyGerman() const
    {
        // The language is chosen before translate() looks for its files, and the reset keeps a
        // text of an earlier call from passing for a new one. The result doesn't tell whether
        // texts changed: it is also true when a broken assets file leaves everything English, so
        // tests check the texts themselves.
        XLanguage::resolveLanguage("de");
        QuenzaTranslate tr;
        tr.reset();
        return tr.translate();
    }

    TempDir m_dir;
};

// Reads in binary so that tests can compare files byte for byte. A file that can't be opened gives
// an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Captures what the tools print on standard output.
class StdoutCapture
{
public:
    // Redirects descriptor 1 itself, so output is caught whichever stream library prints it. The
    // flush comes first, or text already buffered would end up in the capture file.
    explicit StdoutCapture(const std::string& path) : m_path(path)
    {
        std::fflush(stdout);
        m_saved = ::dup(1);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::close(fd);
    }
    // Flushes while descriptor 1 still points to the file, then puts the old output back, and only
    // then reads. Setting m_saved to -1 makes a later call, such as the destructor's, skip the
    // restore.
    std::string text()
    {
        std::fflush(stdout);
        if (m_saved >= 0)
        {
            ::dup2(m_saved, 1);
            ::close(m_saved);
            m_saved = -1;
        }
        return readFile(m_path);
    }
    // Puts standard output back even when a failed assertion leaves the scope before text() was
    // called.
    ~StdoutCapture() { text(); }
    // A copy would hold the same saved descriptor, and both objects would restore and close it.
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

private:
    std::string m_path;
    int m_saved = -1;
};
} // namespace

TEST_F(Translation, PartialFileChangesOnlyItsTexts)
{
    writeLang("veltrane_de.json", R"({"menu": {"main": {"mainOptions": "Optionen"}}})");
    EXPECT_TRUE(applyGerman());
    EXPECT_EQ(g_menuWords.mainOptions, "Optionen");
    EXPECT_EQ(g_menuWords.wordBack, "Back");
    EXPECT_EQ(g_gameStrings.pauseItemQuit, "Quit");
    // The file names no plural rule, so the default applies: 1, which is one-is-singular.
    EXPECT_EQ(currentPluralRules(), 1);
}

TEST_F(Translation, EveryRecordIsReached)
{
    // Takes a key for each kind of target: plain records, nested groups and the button name
    // tables. The empty "hint" group is allowed, and the member with a dot in its name matches no
    // key and doesn't cause a rejection.
    writeLang("veltrane_de.json", R"({
        "languageName": "Deutsch",
        "menu": {"wordYes": "Ja", "controls": {"caseMouse": "[Maus]", "buttons": {"altJump": "Alt-Sprung"},
                 "hotkeys": {"enterCheats": "Code eingeben"}},
                 "main": {"mainExit": "Beenden"}, "editor": {"newWorld": "<Neue Welt>"}},
        "outro": {"portsBy": "Portiert von:"},
        "game": {"pause": {"quit": "Beenden"}, "hint": {}},
        "menu.options": "not read: keys are split at their dots"
    })");
    writeLang("assets_de.json", R"({"objects": {"wordFails": "FEHLER"}, "character": {"name2": "Fenwa"}})");
    EXPECT_TRUE(applyGerman());
    EXPECT_EQ(g_languageName, "Deutsch");
    EXPECT_EQ(g_menuWords.wordYes, "Ja");
    EXPECT_EQ(g_controlsStrings.caseMouse, "[Maus]");
    EXPECT_EQ(g_mainMenu.mainExit, "Beenden");
    EXPECT_EQ(g_episodeListTexts.editorNewWorld, "<Neue Welt>");
    EXPECT_EQ(Controls::PlayerControls::g_button_name_UI[Controls::PlayerControls::AltJump], "Alt-Sprung");
    EXPECT_EQ(Controls::Hotkeys::g_button_name_UI[Controls::Hotkeys::EnterCheats], "Code eingeben");
    EXPECT_EQ(g_outroScreen.portsBy, "Portiert von:");
    EXPECT_EQ(g_gameStrings.pauseItemQuit, "Beenden");
    EXPECT_EQ(g_gameInfo.wordFails, "FEHLER");
    // The digit in the key is the array index: name2 changes characterName[2], while name1 isn't
    // in the file and keeps its English name.
    EXPECT_EQ(g_gameInfo.characterName[2], "Fenwa");
    EXPECT_EQ(g_gameInfo.characterName[1], "Tuxel");

    // a new reset brings the engine's texts back
    QuenzaTranslate().reset();
    EXPECT_EQ(g_menuWords.wordYes, "Yes");
    EXPECT_EQ(g_outroScreen.portsBy, "Ports By:");
    EXPECT_EQ(g_mainMenu.mainExit, "Exit");
    EXPECT_EQ(g_episodeListTexts.editorNewWorld, "<New World>");
    // The button names sit in static tables outside the text records, and the reset has to reach
    // those too.
    EXPECT_EQ(Controls::PlayerControls::g_button_name_UI[Controls::PlayerControls::AltJump], "Alt Jump");
}

// Each file is applied whole or not at all: a rejected file leaves English.
TEST_F(Translation, RejectedFilesLeaveEnglish)
{
    struct Case
    {
        const char* what;
        const char* engine;
        const char* expectQuit; // the pause menu's last item afterwards
    };
    // Several bad files also hold a good text, which must not survive. In "a number at a text" the
    // valid "Beenden" is dropped because of the 5 beside it, and in the next case the valid "Ja"
    // is dropped because of an error in another group. The first case is different: empty and null
    // are accepted and mean that there is no translation.
    const Case cases[] = {
        {"empty and null keep English", R"({"game": {"pause": {"quit": "", "continue": null}}})", "Quit"},
        {"a number at a text", R"({"game": {"pause": {"quit": "Beenden", "continue": 5}}})", "Quit"},
        {"a text where a group belongs", R"({"game": {"pause": "Pause"}, "menu": {"wordYes": "Ja"}})",
         "Quit"},
        {"an object where a text belongs", R"({"game": {"pause": {"quit": {"x": "y"}}}})", "Quit"},
        {"malformed", R"({"game": {"pause": {"quit": "Beenden"})", "Quit"},
        {"comments", "{\"game\": {\"pause\": {\"quit\": \"Beenden\"}}} // no", "Quit"},
        {"invalid UTF-8", "{\"game\": {\"pause\": {\"quit\": \"Be\xff\xfe\"}}}", "Quit"},
        {"a top level that is a list", R"([{"game": {"pause": {"quit": "Beenden"}}}])", "Quit"},
        {"a good file", R"({"game": {"pause": {"quit": "Beenden"}}})", "Beenden"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QuenzaTranslate().reset();
        // Each case overwrites the same file, so only its own content is there to be applied.
        writeLang("veltrane_de.json", c.engine);
        applyGerman();
        EXPECT_EQ(g_gameStrings.pauseItemQuit, c.expectQuit);
        // Checked in every case, though only the third file tries to change this text.
        EXPECT_EQ(g_menuWords.wordYes, "Yes");
        EXPECT_EQ(g_gameStrings.pauseItemContinue, "Continue");
    }
}

TEST_F(Translation, DeepNestingIsRefusedWithoutACrash)
{
    // 100000 nested lists are far past the limit of 64 levels. A parser that calls itself for each
    // level could run out of stack here, so the limit has to act during parsing.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    writeLang("veltrane_de.json", deep);
    // The capture has to exist before applyGerman(), which writes the messages.
    TestSupport::LogCapture log(Qel_LogLevel::Warning);
    applyGerman();
    const std::string text = log.text();
    EXPECT_NE(text.find("Failed to load the engine translation file"), std::string::npos);
    EXPECT_NE(text.find("nests deeper than 64 levels"), std::string::npos);
}

TEST_F(Translation, AssetsFileFailingAfterAGoodEngineFileLeavesEnglish)
{
    // This file is valid alone, so everything it sets can only be lost through the failure of the
    // assets file.
    writeLang("veltrane_de.json", R"({"menu": {"wordYes": "Ja"}, "pluralRules": "slavic"})");
    // the name comes before the broken word in key order
    writeLang("assets_de.json", R"({"character": {"name1": "Tuxi"}, "objects": {"wordFails": 3}})");
    TestSupport::LogCapture log(Qel_LogLevel::Warning);
    EXPECT_TRUE(applyGerman());
    EXPECT_EQ(g_menuWords.wordYes, "Yes");
    EXPECT_EQ(g_gameInfo.characterName[1], "Tuxel");
    // The engine file asked for "slavic", which is rule 2. Finding 1 shows that the plural rule is
    // taken back along with the texts.
    EXPECT_EQ(currentPluralRules(), 1);
    const std::string text = log.text();
    EXPECT_NE(text.find("Failed to load the assets translation file"), std::string::npos);
    EXPECT_NE(text.find("Failed to apply the assets translation file"), std::string::npos);
}

TEST_F(Translation, AssetsLanguageNameWins)
{
    writeLang("veltrane_de.json", R"({"languageName": "Deutsch der Engine"})");
    writeLang("assets_de.json", R"({"languageName": "Deutsch"})");
    EXPECT_TRUE(applyGerman());
    EXPECT_EQ(g_languageName, "Deutsch");
}

// Kept outside the test so that the lambda can read it without a capture while the loop changes
// the answer.
static TranslationFonts s_fonts = TranslationFonts::Outline;

// Only the built-in fonts: every text stays English, and the log says why.
// Before any font is loaded (the pack is chosen, its fonts come next) the
// texts stay English too, but the log says nothing: the reload after the
// fonts decides.
TEST_F(Translation, NothingWithoutFilesOrOutlineFonts)
{
    // SetUp reports outline fonts, so the missing files alone make this false.
    EXPECT_FALSE(applyGerman());

    writeLang("veltrane_de.json", R"({"menu": {"wordYes": "Ja"}})");
    // The number is how often the warning must appear in the log.
    const std::pair<TranslationFonts, size_t> cases[] = {{TranslationFonts::LegacyOnly, 1},
                                                         {TranslationFonts::NotLoaded, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second ? "only the built-in fonts" : "no fonts loaded yet");
        s_fonts = c.first;
        setTranslationFontCheck([] { return s_fonts; });
        TestSupport::LogCapture log(Qel_LogLevel::Warning);
        EXPECT_FALSE(applyGerman());
        EXPECT_EQ(g_menuWords.wordYes, "Yes");
        EXPECT_EQ(log.count("Translations aren't supported without new font engine loaded"), c.second);
    }
}

TEST_F(Translation, PluralRuleNames)
{
    // Names must match exactly: "Slavic" with a capital and the unknown "dual" both fall back to
    // rule 1.
    const std::pair<const char*, int> cases[] = {
        {"one-is-singular", 1}, {"singular-only", 0}, {"slavic", 2}, {"Slavic", 1}, {"dual", 1}};
    for (const auto& c : cases)
    {
        writeLang("veltrane_de.json", std::string(R"({"pluralRules": ")") + c.first + "\"}");
        applyGerman();
        EXPECT_EQ(currentPluralRules(), c.second) << c.first;
    }
}

TEST_F(Translation, PluralFormsByRule)
{
    // The forms are digits so that std::stoi can tell which one came back: 1 for singular, 2 for
    // the small plural, 5 for the rest.
    const std::string one = "1", two = "2", many = "5";
    // the form of every number from 0 to 112 under the three-form rule
    auto slavic = [](int n)
    {
        const int last = n % 10, lastTwo = n % 100;
        // Has to come before the test of the last digit: 111 ends in 1 but takes the form 5, while
        // 21 and 101 take the form 1.
        if (lastTwo == 11)
            return 5;
        if (last == 1)
            return 1;
        // The last two digits keep the teens out: 22 and 104 give 2, but 12 has lastTwo 12 and
        // falls through to 5.
        if (last >= 2 && last <= 4 && (lastTwo < 10 || lastTwo > 20))
            return 2;
        return 5;
    };
    // These hand-written lists check the lambda itself, because the loop below uses it as the
    // expected result.
    const int singular[] = {1, 21, 31, 101};
    for (int n : singular)
        EXPECT_EQ(slavic(n), 1) << n;
    const int dual[] = {2, 3, 4, 22, 23, 104};
    for (int n : dual)
        EXPECT_EQ(slavic(n), 2) << n;
    const int plural[] = {0, 5, 11, 12, 14, 20, 25, 111, 112};
    for (int n : plural)
        EXPECT_EQ(slavic(n), 5) << n;

    const std::pair<const char*, int> rules[] = {{"singular-only", 0}, {"one-is-singular", 1}, {"slavic", 2}};
    for (const auto& rule : rules)
    {
        writeLang("veltrane_de.json", std::string(R"({"pluralRules": ")") + rule.first + "\"}");
        applyGerman();
        ASSERT_EQ(currentPluralRules(), rule.second);
        // Negative numbers take the form of their absolute value, so -21 must give the same as 21.
        for (int n = -112; n <= 112; n++)
        {
            const int m = n < 0 ? -n : n;
            // Rule 0 expects the singular for every number, and rule 1 only for 1 and -1, so zero
            // takes the plural there.
            const int expect = rule.second == 0 ? 1 : rule.second == 1 ? (m == 1 ? 1 : 5) : slavic(m);
            const std::string& got = LanguageFormatNumber(n, one, two, many);
            EXPECT_EQ(std::stoi(got), expect) << rule.first << " " << n;
        }
    }
    // The smallest int has no positive counterpart in int, so simply negating it would overflow.
    // The slavic rule is still set from the last pass, and a number ending in 48 takes the many
    // form. Comparing addresses shows that the argument itself is returned, not a copy.
    EXPECT_EQ(&LanguageFormatNumber(-2147483647 - 1, one, two, many), &many);
}

TEST_F(Translation, KeyRegisteredTwiceKeepsTheFirstText)
{
    std::string first = "first", second = "second";
    TranslationKeyMap map;
    // The map stores pointers to the texts, so the check compares addresses. The key is passed
    // once as a literal and once as a std::string, and both must count as the same key.
    QuenzaTranslate::insert(map, "game.x", &first);
    QuenzaTranslate::insert(map, std::string("game.x"), &second);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("game.x"), &first);
}

TEST_F(Translation, ExportedTemplateHoldsEveryKeyWithItsEnglishText)
{
    const std::string out = m_dir.join("out.txt");
    std::string printed;
    {
        StdoutCapture capture(out);
        QuenzaTranslate tr;
        tr.exportTemplate();
        printed = capture.text();
    }

    // Both templates go to one output, and these headings are the only thing that tells where each
    // begins.
    const std::string engineHead = "Lang file data (Engine): \n\n";
    const std::string assetsHead = "Lang file data (Assets): \n\n";
    const size_t e = printed.find(engineHead), a = printed.find(assetsHead);
    ASSERT_NE(e, std::string::npos);
    ASSERT_NE(a, std::string::npos);
    // The engine part runs from the end of its heading to the start of the assets heading. With e
    // at 0, a heading of 27 characters and a at 1000, that is 973 characters from position 27.
    const auto engine =
        nlohmann::json::parse(printed.substr(e + engineHead.size(), a - e - engineHead.size()));
    const auto assets = nlohmann::json::parse(printed.substr(a + assetsHead.size()));

    QuenzaTranslate tr;
    auto check = [](const nlohmann::json& doc, const TranslationKeyMap& map)
    {
        size_t leaves = 0;
        for (const auto& entry : map)
        {
            // Turns a dotted key into a JSON pointer: "menu.main.mainOptions" becomes
            // "/menu/main/mainOptions". The inner lambda runs on the spot because the pointer is
            // built from the finished string.
            const nlohmann::json::json_pointer at("/" +
                                                  [&]
                                                  {
                                                      std::string p = entry.first;
                                                      for (char& ch : p)
                                                          ch = ch == '.' ? '/' : ch;
                                                      return p;
                                                  }());
            // A fatal assertion leaves only this lambda, so a missing key ends the check of one
            // map and the other is still checked.
            ASSERT_TRUE(doc.contains(at)) << entry.first;
            EXPECT_EQ(doc.at(at).get<std::string>(), *entry.second) << entry.first;
            leaves++;
        }
        EXPECT_EQ(leaves, map.size());
    };
    check(engine, tr.engineMap());
    check(assets, tr.assetsMap());
    EXPECT_EQ(engine.at("menu").at("main").at("mainOptions"), "Options");
    EXPECT_EQ(engine.at("menu").at("options").at("main").at("_header").is_string(), true);
    // The hints form a group of their own, so the template must hold an object here and not a
    // text.
    EXPECT_TRUE(engine.at("game").at("hint").is_object());
    EXPECT_EQ(assets.at("character").at("name1"), "Tuxel");
}

namespace
{
// The texts that fill `bytes` from `first` on, in member order.
std::vector<std::string*> textsFrom(std::string* first, size_t bytes)
{
    // Treats the memory as an array of strings, so the caller must pass a range that holds nothing
    // else. The count is the size in bytes divided by the size of one string.
    std::vector<std::string*> out;
    for (size_t i = 0; i < bytes / sizeof(std::string); i++)
        out.push_back(first + i);
    return out;
}

// The texts of a record that holds texts only.
template <class T> std::vector<std::string*> textsOf(T& record)
{
    // This compares sizes only. A new member of another type could still fit the multiple, so a
    // record passed here must really consist of strings.
    static_assert(sizeof(T) % sizeof(std::string) == 0, "a record of texts only");
    return textsFrom(reinterpret_cast<std::string*>(&record), sizeof(T));
}
} // namespace

// Every text the screens show comes from the records below; each of them has
// a key in the engine map, so the exported template (which holds every key)
// holds them all.
TEST_F(Translation, EveryShownTextHasAKey)
{
    QuenzaTranslate tr;
    // Holds addresses, not words: two texts that read the same in English still need a key each.
    std::set<const std::string*> registered;
    for (const auto& entry : tr.engineMap())
        registered.insert(entry.second);

    struct Record_t
    {
        const char* name;
        std::vector<std::string*> texts;
    };
    // The list is kept by hand, so a new record of shown texts is covered only once it is added
    // here.
    std::vector<Record_t> records = {
        {"g_menuWords", textsOf(g_menuWords)},
        {"g_mainMenu", textsOf(g_mainMenu)},
        {"g_episodeListTexts", textsOf(g_episodeListTexts)},
        {"g_controlsStrings", textsOf(g_controlsStrings)},
        {"g_controlsMenuWords", textsOf(g_controlsMenuWords)},
        {"g_outroScreen", textsOf(g_outroScreen)},
        {"g_gameStrings", textsOf(g_gameStrings)},
        {"the battle start", {&g_textBattleNoLevels}},
        {"the language", {&g_languageName, &g_pluralRulesName}},
    };
    // the editor's texts, then its six transit names
    const size_t editorTexts =
        static_cast<size_t>(reinterpret_cast<char*>(&g_editorStrings.warpTransitNames) -
                            reinterpret_cast<char*>(&g_editorStrings));
    // The offset of warpTransitNames is the size of the texts before it. This fails when a member
    // is added after the transit names, which the two ranges would otherwise miss.
    ASSERT_EQ(editorTexts + sizeof(g_editorStrings.warpTransitNames), sizeof(EditorStrings_t));
    ASSERT_EQ(editorTexts % sizeof(std::string), 0u);
    records.push_back(
        {"g_editorStrings", textsFrom(reinterpret_cast<std::string*>(&g_editorStrings), editorTexts)});
    // A record of its own, so that the number in a failure message is the index of the transit
    // name.
    Record_t transit{"editor transit names", {}};
    for (std::string& name : g_editorStrings.warpTransitNames)
        transit.texts.push_back(&name);
    records.push_back(transit);
    namespace C = Controls;
    // The button names are plain arrays without a size, so each is paired with the button count of
    // its class.
    const struct
    {
        const char* name;
        std::string* names;
        size_t count;
    } buttons[] = {
        {"player buttons", C::PlayerControls::g_button_name_UI, C::PlayerControls::n_buttons},
        {"cursor buttons", C::CursorControls::g_button_name_UI, C::CursorControls::n_buttons},
        {"editor buttons", C::EditorControls::g_button_name_UI, C::EditorControls::n_buttons},
        {"hotkeys", C::Hotkeys::g_button_name_UI, C::Hotkeys::n_buttons},
    };
    for (const auto& b : buttons)
    {
        Record_t r{b.name, {}};
        for (size_t i = 0; i < b.count; i++)
            r.texts.push_back(&b.names[i]);
        records.push_back(r);
    }

    for (const Record_t& r : records)
    {
        // The expectation doesn't stop the loop, so one run reports every text without a key, by
        // record and position.
        for (size_t i = 0; i < r.texts.size(); i++)
            EXPECT_TRUE(registered.count(r.texts[i]))
                << r.name << " text " << i << " (\"" << *r.texts[i] << "\") has no translation key";
    }
}

TEST_F(Translation, UpdateAddsMissingKeys)
{
    m_dir.mkdirs("langs");
    // "extra" is no key of the engine. It stands for a member that the tool doesn't know and must
    // keep.
    m_dir.write("langs/veltrane_de.json", R"({"menu": {"wordYes": "Ja", "extra": "bleibt"}})");
    m_dir.write("langs/veltrane_en.json", R"({"menu": {"wordYes": null}})");
    m_dir.write("langs/assets_de.json", R"({"objects": {}})");
    // Cut off after the colon, so it can't be parsed. The tool has to warn, leave it alone and
    // still handle the other files.
    m_dir.write("langs/broken_de.json", R"({"objects": )");
    m_dir.write("langs/notes.txt", "not a language file");

    std::string printed;
    {
        StdoutCapture capture(m_dir.join("out.txt"));
        QuenzaTranslate tr;
        tr.reset();
        tr.updateLanguages(m_dir.join("langs"), false);
        printed = capture.text();
    }

    // The ordered type keeps the members as they stand in the file. The plain one sorts them by
    // name, which would put "extra" before "wordYes" and hide whether the tool kept the order.
    const auto de = nlohmann::ordered_json::parse(readFile(m_dir.join("langs/veltrane_de.json")));
    EXPECT_EQ(de.at("menu").at("wordYes"), "Ja");
    EXPECT_EQ(de.at("menu").at("extra"), "bleibt");
    // A language other than English gets a blank for a missing key, because the engine reads an
    // empty text as not translated.
    EXPECT_EQ(de.at("menu").at("wordNo"), "");
    EXPECT_EQ(de.at("menu").begin().key(), "wordYes") << "existing members keep their place";
    EXPECT_EQ(de.at("game").at("pause").at("quit"), "");

    const auto en = nlohmann::json::parse(readFile(m_dir.join("langs/veltrane_en.json")));
    EXPECT_TRUE(en.at("menu").at("wordYes").is_null()) << "a present member is left alone";
    // The English file gets the engine's own text where the German one gets a blank.
    EXPECT_EQ(en.at("menu").at("wordNo"), "No");

    const auto assets = nlohmann::json::parse(readFile(m_dir.join("langs/assets_de.json")));
    EXPECT_EQ(assets.at("objects").at("wordFails"), "");
    EXPECT_FALSE(assets.contains("game")) << "assets files take the assets keys";

    EXPECT_NE(printed.find("-- Processing file veltrane_de.json...\n"), std::string::npos);
    EXPECT_NE(printed.find("-- ++ Added new string: wordNo = \n"), std::string::npos);
    EXPECT_NE(printed.find("Lang file has been updated!\n"), std::string::npos);
    EXPECT_NE(printed.find("Warning: Failed to process the translation file " + m_dir.join("langs") +
                           "/broken_de.json"),
              std::string::npos);
    // notes.txt has no language file name, so it must not even be mentioned in the output.
    EXPECT_EQ(printed.find("notes.txt"), std::string::npos);
    EXPECT_EQ(readFile(m_dir.join("langs/broken_de.json")), R"({"objects": )");

    // a second run finds nothing to add and leaves the bytes alone
    const std::string before = readFile(m_dir.join("langs/veltrane_de.json"));
    {
        // The first run filled in every missing key, many of them with blanks. Finding nothing to
        // add now shows that a blank counts as present.
        StdoutCapture capture(m_dir.join("out2.txt"));
        QuenzaTranslate tr;
        tr.reset();
        tr.updateLanguages(m_dir.join("langs"), false);
        printed = capture.text();
    }
    EXPECT_EQ(readFile(m_dir.join("langs/veltrane_de.json")), before);
    EXPECT_NE(printed.find("Lang file remain unchanged!\n"), std::string::npos);
}

TEST_F(Translation, UpdateWithoutBlanksAddsNoEmptyTexts)
{
    m_dir.mkdirs("langs");
    m_dir.write("langs/veltrane_de.json", R"({"menu": {"wordYes": "Ja"}})");
    std::string printed;
    {
        StdoutCapture capture(m_dir.join("out.txt"));
        QuenzaTranslate tr;
        tr.reset();
        // With true as the second argument, a key that could only get an empty text is left out of
        // the file.
        tr.updateLanguages(m_dir.join("langs"), true);
        printed = capture.text();
    }
    const auto de = nlohmann::json::parse(readFile(m_dir.join("langs/veltrane_de.json")));
    // Compares the whole document, so a group left behind with nothing in it would fail as well.
    EXPECT_EQ(de, nlohmann::json::parse(R"({"menu": {"wordYes": "Ja"}})"));
    // The messages are the same as when blanks are written, so only the file content tells the two
    // modes apart.
    EXPECT_NE(printed.find("-- ++ Added new string: wordNo = \n"), std::string::npos);
    EXPECT_NE(printed.find("Lang file has been updated!\n"), std::string::npos);
}

TEST_F(Translation, UpdateMissingOrUnwritableFolders)
{
    std::string printed;
    {
        StdoutCapture capture(m_dir.join("out.txt"));
        QuenzaTranslate tr;
        tr.reset();
        // The folder was never created, so the tool has to report it and return instead of failing
        // the test run.
        tr.updateLanguages(m_dir.join("nowhere"), false);
        printed = capture.text();
    }
    EXPECT_NE(printed.find("Can't open the languages directory: " + m_dir.join("nowhere")),
              std::string::npos);

    m_dir.mkdirs("langs");
    const std::string original = R"({"menu": {"wordYes": "Ja"}})";
    m_dir.write("langs/veltrane_de.json", original);
    TestSupport::ReadOnlyFolder readOnly(m_dir.join("langs"));
    // Permissions don't stop every process, root for one. The write would then succeed and there
    // would be no error to check.
    if (!readOnly.ok())
        GTEST_SKIP() << "this file system lets the process write anywhere";
    {
        // The capture file lies beside "langs", not in it, so it can still be created while that
        // folder is read-only.
        StdoutCapture capture(m_dir.join("out2.txt"));
        QuenzaTranslate tr;
        tr.reset();
        tr.updateLanguages(m_dir.join("langs"), false);
        printed = capture.text();
    }
    EXPECT_NE(
        printed.find("Error: Failed to write out the file " + m_dir.join("langs") + "/veltrane_de.json!"),
        std::string::npos);
    // A failed write must leave the old translation complete, not empty or cut short.
    EXPECT_EQ(readFile(m_dir.join("langs/veltrane_de.json")), original);
}

// The default pack's own German translation names every key of both maps.
TEST_F(Translation, PackGermanCoversEveryKey)
{
    const std::string folder = std::string(VELTRANE_PACK_SOURCE) + "/languages/";
    // Copies the pack's files into the temporary pack, so they are applied the same way as the
    // small files of the other tests.
    for (const char* name : {"veltrane_de.json", "assets_de.json"})
        writeLang(name, readFile(folder + name));
    ASSERT_TRUE(applyGerman());
    // These three texts come from the engine file and the assets file, so both were accepted and
    // not just parsed.
    EXPECT_EQ(g_languageName, "Deutsch");
    EXPECT_EQ(g_gameStrings.pauseItemQuit, "Beenden");
    EXPECT_EQ(g_gameInfo.wordStarAccusativePlural, "Laternen");

    QuenzaTranslate tr;
    const auto engine = nlohmann::json::parse(readFile(folder + "veltrane_de.json"));
    const auto assets = nlohmann::json::parse(readFile(folder + "assets_de.json"));
    // Looks from the maps to the files: a key without a translation fails, while a member of the
    // file that matches no key goes unnoticed.
    auto covers = [](const nlohmann::json& doc, const TranslationKeyMap& map)
    {
        for (const auto& entry : map)
        {
            std::string pointer = "/" + entry.first;
            for (char& c : pointer)
                c = c == '.' ? '/' : c;
            const nlohmann::json::json_pointer at(pointer);
            ASSERT_TRUE(doc.contains(at)) << entry.first;
            // An empty text would load without complaint and leave the English one on screen, so
            // it counts as missing here.
            EXPECT_TRUE(doc.at(at).is_string() && !doc.at(at).get<std::string>().empty()) << entry.first;
        }
    };
    covers(engine, tr.engineMap());
    covers(assets, tr.assetsMap());
}
