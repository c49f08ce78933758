/*
 * Captures return addresses and turns them into names, using the execinfo, dladdr and C++ ABI
 * functions where VELTRANE_HAS_EXECINFO is set; elsewhere a capture has no frames and a lookup
 * fails.
 */
#include "Platform/crash_stacktrace.h"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__) || defined(__linux__)
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#define VELTRANE_HAS_EXECINFO 1
#endif

namespace Platform
{

static void copyText(char* out, size_t outSize, const char* text)
{
    if (!outSize)
        return;
    size_t len = std::strlen(text);
    // Cuts the text to leave room for the NUL: a 10-character name in an 8-byte buffer keeps 7
    // characters.
    if (len >= outSize)
        len = outSize - 1;
    std::memcpy(out, text, len);
    out[len] = '\0';
}

void stackTraceWarmUp()
{
#ifdef VELTRANE_HAS_EXECINFO
    // The first backtrace() loads the unwinder library; do that now, not in a crash.
    void* frames[4];
    backtrace(frames, 4);
#endif
}

int captureStack(void** frames, int maxFrames)
{
#ifdef VELTRANE_HAS_EXECINFO
    if (maxFrames <= 0)
        return 0;
    return backtrace(frames, maxFrames);
#else
    (void)frames;
    (void)maxFrames;
    return 0;
#endif
}

bool symbolName(void* address, char* out, size_t outSize, bool demangle)
{
    if (outSize)
        out[0] = '\0';

#ifdef VELTRANE_HAS_EXECINFO
    Dl_info info;
    std::memset(&info, 0, sizeof(info));

    // dladdr can succeed by finding just the module that holds the address, leaving the symbol
    // name null, so the name is tested too.
    if (!dladdr(address, &info) || !info.dli_sname || !info.dli_sname[0])
        return false;

    if (demangle)
    {
        int status = 0;
        char* readable = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        if (readable && status == 0)
        {
            copyText(out, outSize, readable);
            std::free(readable);
            return true;
        }
        // Plain C names do not demangle; the result is then null, which free accepts, and the raw
        // name is used below.
        std::free(readable);
    }

    copyText(out, outSize, info.dli_sname);
    return true;
#else
    (void)address;
    (void)demangle;
    return false;
#endif
}

} // namespace Platform
