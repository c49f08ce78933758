#pragma once

#include <cstddef>

namespace Platform
{

//! Loads what stack capture needs, so that the first capture inside a signal
//! handler does not have to (call once at start-up).
void stackTraceWarmUp();

//! Return addresses of the calling thread, innermost first; gives their count.
int captureStack(void** frames, int maxFrames);

/**
 * Symbol name of a code address into `out` (always NUL-terminated).
 * @param demangle readable C++ names; allocates, so never inside a signal handler
 * @return false when the address has no symbol
 */
bool symbolName(void* address, char* out, size_t outSize, bool demangle);

} // namespace Platform
