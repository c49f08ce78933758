#pragma once

// Pieces of the log that the crash handlers use while the process may be in
// any state (inside a signal handler, out of memory, inside a log write).
// Everything here takes no lock, allocates nothing and calls only
// async-signal-safe system functions.

#include <cstddef>

//! Writes one Fatal line ("%s [%s]: " prefix, the text, CR LF) straight to the
//! log file, with the user's name and home folder removed. Also echoes to
//! standard error when verbose console output is on.
void LoggerPrivate_pLogFatalSignalSafe(const char* text);

//! Closes the log when its lock is free; otherwise only pushes the file out to
//! the system and leaves the stream alone.
void LoggerPrivate_closeLogNoWait();

//! Reads the user's account name and home folders once (call early, outside any
//! signal handler); later calls do nothing.
void LogScrub_init();

/**
 * Copies `in` to `out` with every home folder replaced by "{...}" and the account
 * name by "anonymouse". `out` always ends with a NUL; the copy is cut when it
 * does not fit. Gives the length written (without the NUL).
 */
size_t LogScrub_apply(const char* in, size_t inLen, char* out, size_t outSize);
