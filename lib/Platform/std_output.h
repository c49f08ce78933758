#pragma once
// Standard output kept for one writer: a channel that speaks a protocol over
// it takes it, and every other write to standard output (logs, library
// messages, printed reports) goes to standard error from then on.

#include <cstddef>

namespace Platform
{

//! Takes standard output for the caller; later writes through the process's
//! own standard output go to standard error. A reader that has closed its end
//! makes a write fail instead of ending the process. False when it could not
//! be taken (standard output is then written as it is).
bool takeStandardOutput();

//! Writes all `size` bytes to the taken standard output (or to standard output
//! when it was not taken); false on a write error.
bool writeTakenOutput(const char* data, size_t size);

} // namespace Platform
