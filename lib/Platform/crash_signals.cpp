/*
 * Routes fatal signals to one registered handler per CrashSignal and offers the raw output calls
 * such a handler can use. installCrashSignal stores the handler in s_handlers and registers a
 * common entry function with the system; when a signal arrives, that function turns the number
 * back into a CrashSignal and calls the stored handler. The atomic table is the only state shared
 * between installing code and signal context. writeRaw, syncRaw and exitNow work on descriptors
 * and the process directly, bypassing the stdio buffers.
 */
#include "Platform/crash_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#else
#include <io.h>
#endif

namespace Platform
{

static std::atomic<CrashSignalHandler> s_handlers[CRASH_SIGNAL_COUNT];

static int signalNumber(CrashSignal which)
{
    switch (which)
    {
    case CRASH_SIGNAL_ILLEGAL:
        return SIGILL;
    case CRASH_SIGNAL_ARITHMETIC:
        return SIGFPE;
    case CRASH_SIGNAL_SEGFAULT:
        return SIGSEGV;
    case CRASH_SIGNAL_INTERRUPT:
        return SIGINT;
    case CRASH_SIGNAL_ABORT:
        return SIGABRT;
    default:
        // CRASH_SIGNAL_COUNT and other values outside the list end here; callers treat a negative
        // number as "no such signal".
        return -1;
    }
}

#ifndef _WIN32
static void trampoline(int signo)
{
    for (int i = 0; i < CRASH_SIGNAL_COUNT; ++i)
    {
        CrashSignal which = static_cast<CrashSignal>(i);
        if (signalNumber(which) != signo)
            continue;
        CrashSignalHandler h = s_handlers[i].load();
        if (h)
            h(which);
        return;
    }
}

static void ensureAltStack()
{
    static bool s_done = false;
    if (s_done)
        return;
    // Set before the allocation, so a failed malloc is not tried again; handlers then run on the
    // normal stack.
    s_done = true;

    // Lives for the whole run: the handler may need it at any moment.
    static char* s_stack = nullptr;
    size_t size = 64 * 1024;
    // SIGSTKSZ may be a run-time value in newer C libraries, hence the comparison here instead of
    // a constant array size.
    if (size < static_cast<size_t>(SIGSTKSZ))
        size = static_cast<size_t>(SIGSTKSZ);
    s_stack = static_cast<char*>(std::malloc(size));
    if (!s_stack)
        return;

    stack_t ss;
    std::memset(&ss, 0, sizeof(ss));
    ss.ss_sp = s_stack;
    ss.ss_size = size;
    ss.ss_flags = 0;
    sigaltstack(&ss, nullptr);
}
#endif

bool installCrashSignal(CrashSignal which, CrashSignalHandler handler, bool oneShot)
{
    int signo = signalNumber(which);
    if (signo < 0)
        return false;

    // Stored before the signal is registered, so one that arrives right after registration already
    // finds its handler.
    s_handlers[which].store(handler);

#ifndef _WIN32
    ensureAltStack();

    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = trampoline;
    sigemptyset(&sa.sa_mask);
    // SA_RESETHAND makes the system restore the default action on entry, so a second fault inside
    // the handler ends the process instead of recursing.
    sa.sa_flags = SA_ONSTACK | (oneShot ? SA_RESETHAND : 0);
    return sigaction(signo, &sa, nullptr) == 0;
#else
    (void)oneShot;
    return std::signal(signo,
                       [](int s)
                       {
                           for (int i = 0; i < CRASH_SIGNAL_COUNT; ++i)
                           {
                               if (signalNumber(static_cast<CrashSignal>(i)) == s && s_handlers[i].load())
                                   s_handlers[i].load()(static_cast<CrashSignal>(i));
                           }
                       }) != SIG_ERR;
#endif
}

void resetCrashSignal(CrashSignal which)
{
    int signo = signalNumber(which);
    if (signo < 0)
        return;

#ifndef _WIN32
    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(signo, &sa, nullptr);
#else
    std::signal(signo, SIG_DFL);
#endif
}

void exitNow(int code)
{
    _exit(code);
}

bool writeRaw(int fd, const void* data, size_t size)
{
    if (fd < 0)
        return false;

    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
#ifndef _WIN32
        ssize_t done = ::write(fd, p, size);
#else
        int done = _write(fd, p, static_cast<unsigned>(size));
#endif
        if (done < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the data: with 100 bytes to go and 60 accepted, the
        // pointer moves on 60 and the loop continues with 40.
        p += done;
        size -= static_cast<size_t>(done);
    }

    return true;
}

void syncRaw(int fd)
{
#ifndef _WIN32
    if (fd >= 0)
        fsync(fd);
#else
    (void)fd;
#endif
}

int streamDescriptor(std::FILE* stream)
{
    if (!stream)
        return -1;
#ifndef _WIN32
    return fileno(stream);
#else
    return _fileno(stream);
#endif
}

int stderrDescriptor()
{
    return 2;
}

} // namespace Platform
