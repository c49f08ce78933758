#include "main/front_end/front_end.h"

#include <string>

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
} // namespace

ModalScreens_t& frontEndScreens()
{
    return s_screens;
}

void drawFrontEndModalScreen(int code)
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
