#pragma once
/*
 * Screenshots of the render target: the pixels are read on the main thread and
 * saved as a PNG by a worker thread, under a name stamped with the local time.
 * An existing file is never replaced; the picture is written to a temporary
 * file in the same folder and renamed into place.
 */

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace Screenshots
{

//! One screenshot waiting to be saved: rows top to bottom, bytes red, green, blue, alpha.
struct ShotJob_t
{
    std::vector<uint8_t> pixels;
    int pitch = 0;
    int w = 0;
    int h = 0;
};

//! "<folder>Scr_YYYY-MM-DD_hh-mm-ss.<ext>", with "_(n)" before the extension for
//! the n-th further name asked for within the same second. The counter is
//! shared by every caller (screenshots and recordings).
std::string shoot_getTimedString(const std::string& folder, const char* extension);

//! Removes from `folder` what writes of timed names with this extension left
//! when they were cut short (the program killed): their temporaries whose
//! process is gone. Other files, and those a running process writes, stay.
void removeStaleTemporaries(const std::string& folder, const char* extension);

//! Saves the job into the screenshots folder (created when missing); the name
//! written, or an empty text when nothing was saved (with why in `failure`).
std::string saveShot(const ShotJob_t& job, std::string* failure = nullptr);

//! Saves the job and shows a failure on screen (noticeWriteFailure): what a
//! screenshot's worker does.
void saveAndReport(const ShotJob_t& job);

//! The local time of the current second; tests install a fixed one (null: the system clock).
extern std::tm (*s_localTime)();
//! Runs a job and frees it; null: on a detached worker thread. Tests run it at once.
extern void (*s_runJob)(ShotJob_t* job);

} // namespace Screenshots
