/*
 * Gathers what is known at compile time about the program, its target and its libraries, and joins
 * it into constant strings. Macros supply a fallback for each value the build did not set, string
 * pasting builds the crash report block from them, and the BuildInfo functions hand out pointers
 * to the results. Nothing is computed or allocated at run time, so crash reporting can use the
 * block when memory has run out.
 */
#include "CrashHandler/build_info.h"

#include <SDL2/SDL_version.h>

#if defined(__has_include)
#if __has_include(<SDL2/SDL_mixer.h>)
#include <SDL2/SDL_mixer.h>
// The header is optional: without it the report says "unknown" for the mixer. The __has_include
// test sits in its own nested #if because a preprocessor that lacks it could not parse both
// conditions on one line.
#define VELTRANE_HAVE_MIXER_VERSION 1
#endif
#endif

#ifdef VELTRANE_SOURCE_REVISION_HEADER
#include "source_revision.h"
#endif

#ifndef VELTRANE_VERSION
// The fallbacks must stay below the include of source_revision.h, or they would be defined before
// that header can set the names. A value given by the build has to be a string literal, as it is
// pasted between other literals.
#define VELTRANE_VERSION "unknown"
#endif
#ifndef VELTRANE_GIT_REVISION
#define VELTRANE_GIT_REVISION "unknown"
#endif
#ifndef VELTRANE_GIT_BRANCH
#define VELTRANE_GIT_BRANCH "unknown"
#endif
#ifndef VELTRANE_URL_CONTACT
#define VELTRANE_URL_CONTACT "https://veltrane.invalid/contact"
#endif
#ifndef VELTRANE_URL_FORUM
#define VELTRANE_URL_FORUM "https://veltrane.invalid/forum"
#endif
#ifndef VELTRANE_URL_CHAT
#define VELTRANE_URL_CHAT "https://veltrane.invalid/chat"
#endif
#ifndef VELTRANE_URL_REPO
#define VELTRANE_URL_REPO "https://veltrane.invalid/source"
#endif

#define VELTRANE_STR2(x) #x
// The extra step expands the argument before # quotes it. With SDL_MAJOR_VERSION defined as 2 this
// gives "2", while VELTRANE_STR2 alone would give "SDL_MAJOR_VERSION".
#define VELTRANE_STR(x) VELTRANE_STR2(x)

#if defined(__x86_64__) || defined(_M_X64)
#define VELTRANE_ARCH "x86_64 (64-bit)"
#define VELTRANE_ARCH_SHORT "x64"
#elif defined(__aarch64__) || defined(_M_ARM64)
#define VELTRANE_ARCH "ARM64 (64-bit)"
#define VELTRANE_ARCH_SHORT "arm64"
#elif defined(__i386__) || defined(_M_IX86)
#define VELTRANE_ARCH "x86 (32-bit)"
#define VELTRANE_ARCH_SHORT "x86"
#else
#define VELTRANE_ARCH "unknown"
#define VELTRANE_ARCH_SHORT ""
#endif

#if defined(_WIN32)
// Describes the target of the build, not the machine it runs on: a 32-bit x86 build gives "Windows
// x86" on a 64-bit system too.
#define VELTRANE_OS "Windows " VELTRANE_ARCH_SHORT
#elif defined(__linux__)
#define VELTRANE_OS "Linux " VELTRANE_ARCH_SHORT
#elif defined(__APPLE__)
#define VELTRANE_OS "macOS " VELTRANE_ARCH_SHORT
#else
#define VELTRANE_OS "unknown"
#endif

// These are the versions of the headers compiled against; a shared library loaded at run time may
// be a different one.
#define VELTRANE_SDL_VERSION                                                                                 \
    VELTRANE_STR(SDL_MAJOR_VERSION) "." VELTRANE_STR(SDL_MINOR_VERSION) "." VELTRANE_STR(SDL_PATCHLEVEL)

#ifdef VELTRANE_HAVE_MIXER_VERSION
// Brings its own CR LF, as does the fallback, so the block adds none after it.
#define VELTRANE_MIXER_LINE                                                                                  \
    "SDL2_mixer version:  " VELTRANE_STR(SDL_MIXER_MAJOR_VERSION) "." VELTRANE_STR(                          \
        SDL_MIXER_MINOR_VERSION) "." VELTRANE_STR(SDL_MIXER_PATCHLEVEL) "\r\n"
#else
#define VELTRANE_MIXER_LINE "SDL2_mixer version:  unknown\r\n"
#endif

#define VELTRANE_RULE "================================================"

// The date and time are those of compiling this source file, so a build that does not recompile it
// keeps the earlier ones.
static const char c_crashReportBlock[] =
    VELTRANE_RULE "\r\n"
                  "            Additional information:\r\n" VELTRANE_RULE "\r\n"
                  "Veltrane - the modern port and successor of the Ruvo engine\n"
                  "- Version:           " VELTRANE_VERSION "\r\n"
                  "- Architecture:      " VELTRANE_ARCH "\r\n"
                  "- Operating system:  " VELTRANE_OS "\r\n"
                  "- GIT Revision code: #" VELTRANE_GIT_REVISION "\r\n"
                  "- GIT branch:        " VELTRANE_GIT_BRANCH "\r\n"
                  "- Build date:        " __DATE__ " " __TIME__ "\r\n" VELTRANE_RULE "\r\n"
                  "SDL2 version:        " VELTRANE_SDL_VERSION "\r\n" VELTRANE_MIXER_LINE VELTRANE_RULE "\r\n"
                  " Please send this log file to the developers by one of ways:\r\n"
                  " - Via contact form:          " VELTRANE_URL_CONTACT "\r\n"
                  " - Official forums:           " VELTRANE_URL_FORUM "\r\n"
                  " - Official Discord server:   " VELTRANE_URL_CHAT "\r\n"
                  " - Make issue at GitHub repo: " VELTRANE_URL_REPO "\r\n"
                  "\r\n" VELTRANE_RULE "\r\n";

namespace BuildInfo
{

const char* productName()
{
    return "Veltrane";
}

const char* version()
{
    return VELTRANE_VERSION;
}

const char* gitRevision()
{
    return VELTRANE_GIT_REVISION;
}

const char* gitBranch()
{
    return VELTRANE_GIT_BRANCH;
}

const char* crashReportBlock()
{
    return c_crashReportBlock;
}

} // namespace BuildInfo
