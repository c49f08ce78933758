// The global list: the cheated mark, the picture and logic switches, the
// options screen's edit mode and the render sizes.

#include "main/cheats/cheat_handlers.h"

#include "config/config.h"
#include "core/render.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "graphics/scene_logic/npc_draw_queue.h"
#include "main/cheats/cheat_steps.h"
#include "main/front_end/options_screen.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/episode_select.h"

namespace
{
// The largest side the custom size accepts.
constexpr int c_maxCustomRes = 8192;

// Asks until the answer is empty (-2) or a valid size; "dyn" is 0 when allowed.
int askSize(const char* prompt, const char* again, bool allowDyn)
{
    const char* text = prompt;
    while (true)
    {
        const std::string answer = TextEntryScreen::Run(text, std::string());
        if (answer.empty() || !GameIsActive)
            return -2;
        const int v = parseCheatResAnswer(answer, allowDyn);
        if (v >= 0)
            return v;
        text = again;
    }
}
} // namespace

int parseCheatResAnswer(const std::string& answer, bool allowDyn)
{
    if (allowDyn && answer == "dyn")
        return 0;
    if (answer.empty())
        return -1;
    int v = 0;
    for (char c : answer)
    {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
        if (v > c_maxCustomRes)
            return -1;
    }
    return v >= 1 ? v : -1;
}

void setRes(int w, int h)
{
    ConfigChangeSentinel sentinel(ConfigSetLevel::cheats);
    g_config.internal_res = ConfigPair_t(w, h);
}

void forgiveCheater()
{
    PlaySound(Sfx::Forgiven);
    Cheater = false;
}

void maskfold()
{
    PlaySound(Sfx::Transform);
    g_ForceBitmaskMerge = !g_ForceBitmaskMerge;
    if (g_render)
        g_render->unloadGifTextures();
}

void logicScreen()
{
    PlaySound(Sfx::Switch);
    g_CheatLogicScreen = !g_CheatLogicScreen;
}

void editYourFriends()
{
    g_CheatEditYourFriends = 2;
    PauseGame(PAUSE_OPTIONS, 0);
}

void setResSquare()
{
    setRes(320, 288);
}

void setResTiny()
{
    setRes(480, 320);
}

void setResCompact()
{
    setRes(512, 384);
}

void setResBoxy()
{
    setRes(512, 448);
}

void setResVga()
{
    setRes(640, 480);
}

void setResHello()
{
    setRes(768, 432);
}

void setResBanner()
{
    setRes(800, 480);
}

void setResClassic()
{
    setRes(800, 600);
}

void setResHD()
{
    setRes(1280, 720);
}

void setResDyn()
{
    setRes(0, 0);
}

void setResCustom()
{
    const int w = askSize("Game width:", "Invalid input. Game width:", true);
    if (w < 0)
        return;
    const int h = askSize("Game height:", "Invalid input. Game height:", false);
    if (h < 0)
        return;
    setRes(w, h);
}
