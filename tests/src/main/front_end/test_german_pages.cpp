// The default pack's German translation over the pages a player reads to set
// the game up: the options screen, the controls menu and the pause menu are
// walked through their states, once in English and once in German, and every
// text they print is caught at the font. A text printed alike in both is one
// the engine gives without a German entry, unless it is, apart from numbers
// and sizes, a text of the German file itself, a name the platform gives a key
// or controller button, or a technical value name.

#include "front_end_fixture.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "control/controls.h"
#include "main/front_end/menu_controls.h"
#include "main/front_end/options_screen.h"
#include "main/front_end/pause_screen.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/test_run.h"
#include "main/language/language.h"
#include "main/translate/translate.h"

namespace
{
using namespace FrontEndTest;

// prints nothing, remembers every text printed with some opacity (measuring
// prints with none)
class PrintedTexts : public BaseFontEngine
{
public:
    std::set<std::string>* into = nullptr;

    Qel_Size glyphSize(const char*, size_t, uint32_t, uint32_t) override { return Qel_Size{8, 16}; }
    Qel_Size printText(const char* text, size_t len, int32_t, int32_t, QzColor color, uint32_t,
                       CropInfo*) override
    {
        if (into && color.a != 0)
            into->emplace(text, len);
        return Qel_Size{static_cast<int>(8 * len), 16};
    }
    bool isLoaded() const override { return true; }
    std::string getFontName() const override { return "printed"; }
    FontType getFontType() const override { return FONT_RASTER; }
};

// every string of a language file
void valuesOf(const nlohmann::json& j, std::set<std::string>& out)
{
    if (j.is_string())
        out.insert(j.get<std::string>());
    else if (j.is_object())
    {
        for (const auto& member : j.items())
            valuesOf(member.value(), out);
    }
}

bool hasLetter(const std::string& text)
{
    for (unsigned char c : text)
    {
        if (std::isalpha(c) || c >= 0x80)
            return true;
    }
    return false;
}

class GermanPages : public FrontEndFixture
{
protected:
    PrintedTexts font;

    void SetUp() override
    {
        FrontEndFixture::SetUp();
        AppPathManager::setCurrentAssetPack("veltrane", VELTRANE_PACK_DIR);
        XLanguage::findLanguages();
        setTranslationFontCheck([] { return TranslationFonts::Outline; });
        FontManager::useEngineForTesting(&font);
        g_CheatEditYourFriends = 0;
    }
    void TearDown() override
    {
        menuControls_Reset();
        Controls::Quit();
        PauseScreen::resetCheatMenuBits();
        g_CheatEditYourFriends = 0;
        TestLevel = LevelSelect = IsHubLevel = false;
        Backup_FullFileName.clear();
        GameMenu = false;
        XLanguage::resolveLanguage("en");
        QuenzaTranslate().reset();
        setTranslationFontCheck(nullptr);
        FontManager::quit();
        FrontEndFixture::TearDown();
    }

    static void useLanguage(const char* code)
    {
        XLanguage::resolveLanguage(code);
        QuenzaTranslate tr;
        tr.reset();
        tr.translate();
    }

    // a press of the menu buttons (U D L R O B) and its release, to a screen's logic
    template <class Logic> static void press(char c, Logic logic)
    {
        for (bool down : {true, false})
        {
            SharedControls = SharedControls_t();
            SharedControls.MenuUp = down && c == 'U';
            SharedControls.MenuDown = down && c == 'D';
            SharedControls.MenuLeft = down && c == 'L';
            SharedControls.MenuRight = down && c == 'R';
            SharedControls.MenuDo = down && c == 'O';
            SharedControls.MenuBack = down && c == 'B';
            MenuCursorCanMove = true;
            logic();
        }
    }

    void walkOptions()
    {
        for (bool menu : {true, false})
        {
            GameMenu = menu;
            OptionsScreen::Init();
            // the screen acts once it has seen the buttons up
            press('.', [] { OptionsScreen::Logic(); });
            const std::vector<int> sections = OptionsScreen::visibleItems();
            for (size_t s = 0; s < sections.size(); s++)
            {
                OptionsScreen::Render();
                const std::string key = g_options.options[static_cast<size_t>(sections[s])]->key;
                // the credits and the controls menu are screens of their own
                if (key != "view-credits" && key != "controls")
                {
                    press('O', [] { OptionsScreen::Logic(); });
                    walkSection();
                    press('B', [] { OptionsScreen::Logic(); });
                }
                press('D', [] { OptionsScreen::Logic(); });
            }
        }
        GameMenu = false;
    }

    // every row of the open section selected in turn, with each of its values
    static void walkSection()
    {
        const size_t rows = OptionsScreen::visibleItems().size();
        for (size_t r = 0; r < rows; r++)
        {
            for (int turn = 0; turn < 24; turn++)
            {
                OptionsScreen::Render();
                OptionsScreen::RotateRight();
            }
            OptionsScreen::Render();
            press('D', [] { OptionsScreen::Logic(); });
        }
    }

    void controlsPress(char c)
    {
        press(c, [] { menuControls_Logic(); });
    }

    // every row of the page as the selected one, so that every window of rows shows
    static void renderRows(int rows)
    {
        for (int r = 0; r < rows; r++)
        {
            MenuCursor = r;
            menuControls_Render();
        }
    }

    void walkControls()
    {
        for (Controls::InputMethodType* t : Controls::g_InputMethodTypes)
            t->AddProfile();
        const int types = static_cast<int>(Controls::g_InputMethodTypes.size());
        for (int t = 0; t < types; t++)
        {
            menuControls_Reset();
            renderRows(types);
            MenuCursor = t;
            controlsPress('O');
            Controls::InputMethodType* type = Controls::g_InputMethodTypes[static_cast<size_t>(t)];
            renderRows(static_cast<int>(type->GetProfiles().size() + 1 + type->GetOptionCount()));

            MenuCursor = 0;
            controlsPress('O');
            Controls::InputMethodProfile* profile = type->GetProfiles().front();
            renderRows(static_cast<int>(6 + profile->GetOptionCount()));
            for (int tab = 1; tab <= 4; tab++)
            {
                MenuCursor = tab + 1;
                controlsPress('O');
                renderRows(24);
                controlsPress('B');
            }
            // the delete confirmation
            MenuCursor = 1;
            controlsPress('O');
            renderRows(2);
            controlsPress('B');
        }
    }

    void walkPause()
    {
        struct Context
        {
            bool test, legacy, world, fromEditor;
        };
        const Context contexts[] = {
            {false, false, false, false}, {false, false, true, false}, {false, true, false, false},
            {true, false, false, false},  {true, false, false, true},
        };
        g_config.allow_drop_add = true;
        for (const Context& c : contexts)
        {
            TestLevel = c.test;
            LevelSelect = c.world;
            Backup_FullFileName = c.fromEditor ? "level.lvlx" : "";
            PauseScreen::resetCheatMenuBits();
            // the code entry the hidden sequence unlocks
            PauseScreen::Init(1, false);
            press('.', [] { PauseScreen::Logic(0); });
            for (const char* p = PauseScreen::c_cheatMenuSequence; *p && PauseScreen::cheatMenuBits() < 14;
                 p++)
                press(*p, [] { PauseScreen::Logic(0); });
            PauseScreen::Init(1, c.legacy);
            for (size_t i = 0; i < PauseScreen::items().size(); i++)
            {
                MenuCursor = static_cast<int>(i);
                PauseScreen::Render();
            }
        }
        TestLevel = LevelSelect = false;
        Backup_FullFileName.clear();
    }

    std::set<std::string> printedIn(const char* language)
    {
        // the input types come before the translations, as at a start
        Controls::Init();
        useLanguage(language);
        std::set<std::string> printed;
        font.into = &printed;
        walkOptions();
        walkControls();
        walkPause();
        font.into = nullptr;
        Controls::Quit();
        return printed;
    }
};

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// a size as the settings show it
bool isSize(const std::string& word)
{
    const size_t x = word.find('x');
    return x != std::string::npos && x > 0 && x + 1 < word.size() &&
           word.find_first_not_of("0123456789x") == std::string::npos &&
           word.find('x', x + 1) == std::string::npos;
}

TEST_F(GermanPages, EveryEngineTextOfTheOptionsControlsAndPausePagesIsGerman)
{
    const std::set<std::string> english = printedIn("en");
    const std::set<std::string> german = printedIn("de");
    ASSERT_GT(german.size(), 100u) << "the pages were walked";

    // what a German page may show as it is: the German file's texts, and the
    // names the platform gives keys and controller buttons
    std::set<std::string> texts;
    valuesOf(nlohmann::json::parse(
                 TestSupport::TempDir::read(std::string(VELTRANE_PACK_DIR) + "/languages/veltrane_de.json")),
             texts);
    for (int k = 0; k < SDL_NUM_SCANCODES; k++)
        texts.insert(SDL_GetScancodeName(static_cast<SDL_Scancode>(k)));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
    {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
        texts.insert(name ? name : "");
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++)
    {
        const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a));
        for (const char* sign : {"+", "-"})
            texts.insert(std::string(name ? name : "") + sign);
    }
    // the settings' technical value names (audio formats) are the same in every language
    for (const auto* option : g_options.options)
    {
        if (const auto* e = dynamic_cast<const ConfigEnumOption_t<false, int32_t>*>(option))
        {
            for (const auto& v : e->values)
            {
                if (!v.translatable)
                    texts.insert(v.display_name);
            }
        }
    }
    std::string untranslated;
    for (const std::string& text : german)
    {
        if (!english.count(text) || texts.count(text))
            continue;
        // numbers and sizes set in a text (a profile's number, a time) are no words
        std::string rest;
        for (const std::string& w : wordsOf(text))
        {
            if (hasLetter(w) && !isSize(w))
                rest += (rest.empty() ? "" : " ") + w;
        }
        if (!rest.empty() && !texts.count(rest))
            untranslated += "\n  \"" + text + "\"";
    }
    EXPECT_TRUE(untranslated.empty()) << "printed in English on the German pages:" << untranslated;
}

} // namespace
