/*
 * Sends the modal loop's calls and the scene drawing's calls to the screen a pause code names. One
 * object without state of its own answers init and logic, while a free function with its own
 * switch does the drawing. The prompt is drawn through renderPrompt and has no case in that
 * switch. Text entry has no init case, because runTextEntry hands its prompt and text straight to
 * the screen.
 */
#include "main/front_end/front_end.h"

#include <cstring>
#include <string>

#include "Utils/fmt_format_ne.h"
#include "gameplay/modal.h"
#include "globals/globals.h"
#include "main/front_end/connect_screen.h"
#include "main/front_end/front_end_services.h"
#include "main/front_end/menu_words.h"
#include "main/front_end/options_screen.h"
#include "main/front_end/pause_screen.h"
#include "main/front_end/prompt_screen.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/pause_loop.h"

MenuWords_t g_menuWords;
FrontEndServices_t g_frontEndServices;

namespace
{
class FrontEndScreens final : public ModalScreens_t
{
public:
    void init(int code, int plr, bool legacyPause) override
    {
        switch (code)
        {
        case PAUSE_MENU:
            PauseScreen::Init(plr, legacyPause);
            break;
        case PAUSE_DROPADD:
            ConnectScreen::DropAdd_Start();
            break;
        case PAUSE_PROMPT:
            PromptScreen::Init();
            break;
        case PAUSE_OPTIONS:
            OptionsScreen::Init();
            break;
        default:
            break;
        }
    }

    int logic(int code, int plr) override
    {
        switch (code)
        {
        case PAUSE_MENU:
            return PauseScreen::Logic(plr) ? 1 : 0;
        case PAUSE_DROPADD:
            // Passed on unchanged, not folded to 0 or 1: this screen also answers -1, which the
            // main menu takes as going back.
            return ConnectScreen::Logic();
        case PAUSE_TEXTENTRY:
            return TextEntryScreen::Logic() ? 1 : 0;
        case PAUSE_PROMPT:
            return PromptScreen::Logic() ? 1 : 0;
        case PAUSE_OPTIONS:
            return OptionsScreen::Logic() ? 1 : 0;
        default:
            // A code without a screen here gets the same answer as a screen whose Logic gives
            // true.
            return 1;
        }
    }

    void renderPrompt() override { PromptScreen::Render(); }
    void saveChars() override { ConnectScreen::SaveChars(); }
};

FrontEndScreens s_screens;
} // namespace

ModalScreens_t& frontEndScreens()
{
    return s_screens;
}

void drawFrontEndModalScreen(int code)
{
    switch (code)
    {
    case PAUSE_MENU:
        PauseScreen::Render();
        break;
    case PAUSE_DROPADD:
        ConnectScreen::Render();
        break;
    case PAUSE_TEXTENTRY:
        TextEntryScreen::Render();
        break;
    case PAUSE_OPTIONS:
        OptionsScreen::Render();
        break;
    default:
        break;
    }
}

std::string runTextEntry(const std::string& prompt, const std::string& text)
{
    return TextEntryScreen::Run(prompt, text);
}

void clearMenuLatches()
{
    // With this latch down the main menu ignores a key that is still held; it sets the latch again
    // once no menu control is pressed.
    MenuCursorCanMove = false;
    MenuMouseRelease = false;
    MouseRelease = false;
}

void showWriteFailure(const std::string& text, int errorNumber, const std::string& path)
{
    // Error number 0 carries no reason, so strerror is not asked for one.
    const std::string reason = errorNumber != 0 ? std::strerror(errorNumber) : std::string("unknown error");
    MessageText = fmt::format_ne(text, reason + "\n(" + path + ")");
    PauseGame(PAUSE_MESSAGE, 0);
}
