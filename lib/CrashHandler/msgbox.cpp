#include "CrashHandler/msgbox.h"

#include <atomic>
#include <mutex>

#include <SDL2/SDL_error.h>

#include "Logger/logger.h"

AbstractMsgBox_t* g_msgBox = nullptr;

namespace
{
// boxes come from the main thread and from the loader thread
std::mutex s_unshownLock;
std::vector<XMsgBox::Unshown_t> s_unshown;
// asked every frame: nearly always false, so the lock is taken only when set
std::atomic<bool> s_anyUnshown{false};

int shown(int result, unsigned flags, const std::string& title, const std::string& message)
{
    if (result >= 0)
        return result;
    const char* reason = SDL_GetError();
    pLogWarning("The message box \"%s\" could not be shown: %s", title.c_str(),
                reason && *reason ? reason : "no reason given");
    try
    {
        std::lock_guard<std::mutex> lock(s_unshownLock);
        s_unshown.push_back({flags, title, message});
        s_anyUnshown = true;
    }
    catch (...)
    {
        // out of memory: the log line is all there is
    }
    return result;
}
} // namespace

int XMsgBox::simpleMsgBox(unsigned flags, const std::string& title, const std::string& message)
{
    if (!g_msgBox)
        return 0;
    return shown(g_msgBox->simpleMsgBox(flags, title, message), flags, title, message);
}

int XMsgBox::errorMsgBox(const std::string& title, const std::string& message)
{
    if (!g_msgBox)
        return 0;
    return shown(g_msgBox->errorMsgBox(title, message), 0x10, title, message);
}

std::vector<XMsgBox::Unshown_t> XMsgBox::takeUnshown()
{
    std::vector<Unshown_t> out;
    if (!s_anyUnshown)
        return out;
    std::lock_guard<std::mutex> lock(s_unshownLock);
    out.swap(s_unshown);
    s_anyUnshown = false;
    return out;
}
