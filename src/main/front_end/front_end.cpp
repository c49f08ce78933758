#include "main/front_end/front_end.h"

#include <string>

#include "control/controls_hooks.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "main/front_end/prompt_screen.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/pause_loop.h"

namespace
{
class FrontEndScreens final : public ModalScreens_t
{
public:
    void init(int code, int plr, bool legacyPause) override
    {
        (void)plr, (void)legacyPause;
        if (code == PAUSE_PROMPT)
            PromptScreen::Init();
    }

    int logic(int code, int plr) override
    {
        (void)plr;
        switch (code)
        {
        case PAUSE_TEXTENTRY:
            return TextEntryScreen::Logic() ? 1 : 0;
        case PAUSE_PROMPT:
            return PromptScreen::Logic() ? 1 : 0;
        default:
            // a screen that is not built closes on its first frame
            return 1;
        }
    }

    void renderPrompt() override { PromptScreen::Render(); }
};

FrontEndScreens s_screens;

void drawModalScreen(int code)
{
    if (code == PAUSE_TEXTENTRY)
        TextEntryScreen::Render();
}

std::string runTextEntry(const std::string& prompt, const std::string& text)
{
    return TextEntryScreen::Run(prompt, text);
}

void clearMenuLatches()
{
    MenuCursorCanMove = false;
    MenuMouseRelease = false;
    MouseRelease = false;
}
} // namespace

void installFrontEnd()
{
    setModalScreens(&s_screens);
    g_levelDrawHooks.drawModalScreen = drawModalScreen;

    Controls::Hooks_t& h = Controls::g_hooks;
    h.gamePaused = [] { return GamePaused; };
    h.textEntryCommit = TextEntryScreen::Commit;
    h.textEntryBackspace = TextEntryScreen::Backspace;
    h.textEntryCursorLeft = TextEntryScreen::CursorLeft;
    h.textEntryCursorRight = TextEntryScreen::CursorRight;
    h.textEntryInsert = [](const char* text) { TextEntryScreen::Insert(text); };
    h.textEntryRun = runTextEntry;
    h.clearMenuLatches = clearMenuLatches;
}

void removeFrontEnd()
{
    setModalScreens(nullptr);
    g_levelDrawHooks.drawModalScreen = nullptr;

    Controls::Hooks_t& h = Controls::g_hooks;
    h.gamePaused = nullptr;
    h.textEntryCommit = nullptr;
    h.textEntryBackspace = nullptr;
    h.textEntryCursorLeft = nullptr;
    h.textEntryCursorRight = nullptr;
    h.textEntryInsert = nullptr;
    h.textEntryRun = nullptr;
    h.clearMenuLatches = nullptr;
}
