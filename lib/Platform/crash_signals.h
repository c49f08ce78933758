#pragma once

#include <cstddef>
#include <cstdio>

namespace Platform
{

//! The fatal signals the crash handlers watch, by meaning rather than by number.
enum CrashSignal
{
    CRASH_SIGNAL_ILLEGAL = 0,
    CRASH_SIGNAL_ARITHMETIC,
    CRASH_SIGNAL_SEGFAULT,
    CRASH_SIGNAL_INTERRUPT,
    CRASH_SIGNAL_ABORT,
    CRASH_SIGNAL_COUNT
};

typedef void (*CrashSignalHandler)(CrashSignal which);

/**
 * Installs `handler` for one signal (on an alternate stack, so that a stack
 * overflow can still be reported). With `oneShot` the signal's default action is
 * restored before the handler runs, so a handler that returns lets the system end
 * the process.
 */
bool installCrashSignal(CrashSignal which, CrashSignalHandler handler, bool oneShot);

//! Gives the signal back its default action.
void resetCrashSignal(CrashSignal which);

//! Ends the process at once with `code`: no exit handlers, no stream flushing.
[[noreturn]] void exitNow(int code);

//! Writes all bytes to a file descriptor (async-signal-safe); false on failure.
bool writeRaw(int fd, const void* data, size_t size);

//! Pushes a descriptor's written data through to the storage (async-signal-safe).
void syncRaw(int fd);

//! The descriptor of a standard stream, -1 for none.
int streamDescriptor(std::FILE* stream);

//! Descriptor of standard error.
int stderrDescriptor();

} // namespace Platform
