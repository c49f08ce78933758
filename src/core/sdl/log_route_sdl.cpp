// The platform library's log, routed into the program's log.
#include "core/sdl/core_sdl.h"

#include <SDL2/SDL_log.h>

#include "Logger/logger.h"

// Gives the lowest priority SDL still passes on. Warning, for example, gives
// SDL_LOG_PRIORITY_WARN, so SDL drops info and debug messages before the callback runs, while
// warnings, errors and critical ones arrive.
int CoreSDL::logPriority(int level)
{
    switch (level)
    {
    case Qel_LogLevel::Critical:
        return SDL_LOG_PRIORITY_ERROR;
    case Qel_LogLevel::Warning:
        return SDL_LOG_PRIORITY_WARN;
    case Qel_LogLevel::Info:
        return SDL_LOG_PRIORITY_INFO;
    case Qel_LogLevel::Debug:
        // Verbose lies below debug in SDL's order, so this level lets both through.
        return SDL_LOG_PRIORITY_VERBOSE;
    default:
        // Any other level still lets critical messages pass.
        return SDL_LOG_PRIORITY_CRITICAL;
    }
}

static const char* categoryName(int category)
{
    switch (category)
    {
    case SDL_LOG_CATEGORY_APPLICATION:
        return "App";
    case SDL_LOG_CATEGORY_ERROR:
        return "Error";
    case SDL_LOG_CATEGORY_ASSERT:
        return "Assert";
    case SDL_LOG_CATEGORY_SYSTEM:
        return "System";
    case SDL_LOG_CATEGORY_AUDIO:
        return "Audio";
    case SDL_LOG_CATEGORY_VIDEO:
        return "Video";
    case SDL_LOG_CATEGORY_RENDER:
        return "Render";
    case SDL_LOG_CATEGORY_INPUT:
        return "Input";
    case SDL_LOG_CATEGORY_TEST:
        return "Test";
    default:
        // Also covers SDL's reserved categories; the number logged beside the name tells them
        // apart.
        return "Custom";
    }
}

static void sdl_logger_callback(void* userdata, int category, SDL_LogPriority priority, const char* message)
{
    (void)userdata;
    const char* name = categoryName(category);
    // A null pointer must not reach the %s below.
    if (!message)
        message = "";

    switch (priority)
    {
    // The program's log has one debug level for SDL's two, so the V or D prefix keeps them
    // distinct.
    case SDL_LOG_PRIORITY_VERBOSE:
        pLogDebug("V-SDL2 (%d:%s): %s", category, name, message);
        break;
    case SDL_LOG_PRIORITY_DEBUG:
        pLogDebug("D-SDL2 (%d:%s): %s", category, name, message);
        break;
    case SDL_LOG_PRIORITY_INFO:
        pLogInfo("I-SDL2 (%d:%s): %s", category, name, message);
        break;
    case SDL_LOG_PRIORITY_WARN:
        pLogWarning("W-SDL2 (%d:%s): %s", category, name, message);
        break;
    case SDL_LOG_PRIORITY_ERROR:
        pLogCritical("E-SDL2 (%d:%s): %s", category, name, message);
        break;
    // Critical messages land here, as would any priority not listed above.
    default:
        pLogFatal("C-SDL2 (%d:%s): %s", category, name, message);
        break;
    }
}

LogPlatformRoute_t CoreSDL::logRoute()
{
    LogPlatformRoute_t route;
    route.install = [](int level)
    {
        SDL_LogSetOutputFunction(sdl_logger_callback, nullptr);
        SDL_LogSetAllPriority(static_cast<SDL_LogPriority>(logPriority(level)));
    };
    // Restores SDL's priorities only; the output callback stays installed.
    route.reset = SDL_LogResetPriorities;
    return route;
}
