/*
 * Takes a picture of the screen and stores it as a PNG, with the encoding and writing normally
 * left to a worker. makeShot copies the pixels into a heap job and hands it to startJob; a
 * detached thread then checks, encodes and names it, writes a temporary and renames that into
 * place. Whoever runs the job also frees it. The name counter is shared between threads under a
 * mutex, and failures travel as text up to saveAndReport, which shows them.
 */
#include "core/screenshot.h"

#include "core/render.h"

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "Utils/fmt_format_ne.h"
#include "globals/game_strings.h"

#include <FreeImage.h>
#include <SDL2/SDL_thread.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace Screenshots
{

// Called while the name lock is held, so a replacement must not ask for a timed name itself: the
// mutex is not recursive.
std::tm (*s_localTime)() = nullptr;
void (*s_runJob)(ShotJob_t* job) = nullptr;

namespace
{

std::mutex s_nameMutex;
int s_lastSecond = -1;
int s_counter = 0;

std::tm systemLocalTime()
{
    // localtime's buffer is shared; the saver threads take this under the name lock
    const std::time_t now = std::time(nullptr);
    std::tm out{};
    if (const std::tm* t = std::localtime(&now))
        out = *t;
    return out;
}

// The first name of a second carries no number, the next one gets _(1). The folder is joined as it
// is, so it must already end with its separator.
std::string timedName(const std::string& folder, const std::tm& t, int counter, const char* extension)
{
    char buf[96];
    if (counter == 0)
        std::snprintf(buf, sizeof(buf), "Scr_%04d-%02d-%02d_%02d-%02d-%02d.", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    else
        std::snprintf(buf, sizeof(buf), "Scr_%04d-%02d-%02d_%02d-%02d-%02d_(%d).", t.tm_year + 1900,
                      t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, counter);
    return folder + buf + extension;
}

// The PNG bytes of the job, or empty when the image cannot be made.
std::vector<uint8_t> encodePng(const ShotJob_t& job)
{
    std::vector<uint8_t> out;
    FIBITMAP* img =
        FreeImage_Allocate(job.w, job.h, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (!img)
        return out;

    // the image keeps its rows bottom to top
    for (int y = 0; y < job.h; y++)
    {
        // Each row start comes from the pitch, which may exceed 4 * w; the casts keep the product
        // from overflowing an int.
        const uint8_t* src = job.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(job.pitch);
        uint8_t* dst = FreeImage_GetScanLine(img, job.h - 1 - y);
        for (int x = 0; x < job.w; x++, src += 4, dst += 4)
        {
            // FreeImage's channel order depends on the platform, so its index constants place each
            // byte and a plain row copy would not do.
            dst[FI_RGBA_RED] = src[0];
            dst[FI_RGBA_GREEN] = src[1];
            dst[FI_RGBA_BLUE] = src[2];
            dst[FI_RGBA_ALPHA] = src[3];
        }
    }

    if (FIMEMORY* mem = FreeImage_OpenMemory())
    {
        BYTE* data = nullptr;
        DWORD size = 0;
        // The acquired pointer belongs to the memory stream, so the bytes are copied out before it
        // is closed.
        if (FreeImage_SaveToMemory(FIF_PNG, img, mem, PNG_Z_BEST_COMPRESSION) &&
            FreeImage_AcquireMemory(mem, &data, &size) && data && size > 0)
            out.assign(data, data + size);
        FreeImage_CloseMemory(mem);
    }
    FreeImage_Unload(img);
    return out;
}

// Writes the bytes to a new file beside `target`, named and held as the save
// writers make theirs; its name, or empty (with errno) on failure.
std::string writeTemporary(const std::string& target, const std::vector<uint8_t>& bytes)
{
    std::string tmp;
    FILE* f = PlatformFs::openTemporaryBeside(target, tmp);
    if (!f)
        return std::string();
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail to reach the disk only at closing, so fclose must succeed too; it
    // stands first so that a short write still closes the file.
    if (std::fclose(f) == 0 && ok)
        return tmp;
    // Removing the file may change errno, which saveShot turns into the failure text.
    const int why = errno;
    PlatformFs::removeFile(tmp);
    errno = why;
    return std::string();
}

// What a screenshot killed while being written left: the temporaries of a
// process that is gone, and those of the older ".png.tmpN" form, which no
// writer makes any more.
void collectStaleTemporaries(const std::string& folder)
{
    removeStaleTemporaries(folder, "png");
    std::vector<PlatformFs::DirEntry_t> entries;
    PlatformFs::listFolder(folder, entries);
    for (const PlatformFs::DirEntry_t& e : entries)
    {
        const size_t at = e.name.rfind(".png.tmp");
        if (e.isFolder || e.name.compare(0, 4, "Scr_") != 0 || at == std::string::npos)
            continue;
        // The marker is 8 characters long, so Scr_a.png.tmp12 yields 12. A name with no digits
        // after it, or with other characters, is kept.
        const std::string digits = e.name.substr(at + 8);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
            PlatformFs::removeFile(folder + e.name);
    }
}

int SDLCALL runOnThread(void* data)
{
    ShotJob_t* job = static_cast<ShotJob_t*>(data);
    saveAndReport(*job);
    delete job;
    return 0;
}

void startJob(ShotJob_t* job)
{
    if (s_runJob)
    {
        s_runJob(job);
        return;
    }
    // Once started, the thread owns the job and runOnThread deletes it; if it can't start, the job
    // is freed here and the picture is dropped.
    SDL_Thread* t = SDL_CreateThread(runOnThread, "scrn_maker", job);
    if (!t)
    {
        pLogWarning("Can't start the screenshot thread: %s", SDL_GetError());
        delete job;
        return;
    }
    SDL_DetachThread(t);
}

} // namespace

void removeStaleTemporaries(const std::string& folder, const char* extension)
{
    PlatformFs::removeStaleTemporariesOf(folder, "Scr_", std::string(".") + extension);
}

std::string shoot_getTimedString(const std::string& folder, const char* extension)
{
    // Held over the clock reading as well as the counter, so two threads asking in the same second
    // get different numbers.
    std::lock_guard<std::mutex> lock(s_nameMutex);
    const std::tm t = s_localTime ? s_localTime() : systemLocalTime();
    if (t.tm_sec == s_lastSecond)
        s_counter++;
    else
    {
        s_lastSecond = t.tm_sec;
        s_counter = 0;
    }
    return timedName(folder, t, s_counter, extension);
}

std::string saveShot(const ShotJob_t& job, std::string* failure)
{
    auto fail = [failure](const std::string& why)
    {
        if (failure)
            *failure = why;
        return std::string();
    };
    // The buffer must hold h full rows, because encodePng reads them unchecked: a 640 x 480 job
    // needs a pitch of at least 2560, and with that 1228800 bytes.
    if (job.w <= 0 || job.h <= 0 || job.pitch < 4 * job.w ||
        job.pixels.size() < static_cast<size_t>(job.pitch) * static_cast<size_t>(job.h))
    {
        pLogWarning("Can't save screenshot: no pixel data!");
        return fail("no picture");
    }

    const std::vector<uint8_t> png = encodePng(job);
    if (png.empty())
    {
        pLogWarning("Failed to save screenshot!");
        return fail("the picture could not be encoded");
    }

    const std::string folder = AppPathManager::screenshotsDir();
    errno = 0;
    if (!DirMan::exists(folder))
        DirMan::mkAbsPath(folder);
    collectStaleTemporaries(folder);

    std::string name = shoot_getTimedString(folder, "png");
    pLogDebug("%s %d %d", name.c_str(), job.w, job.h);

    // Keeps errors from creating the folder or from the cleanup out of the reason given below.
    errno = 0;
    const std::string tmp = writeTemporary(name, png);
    if (tmp.empty())
    {
        const std::string why = errno != 0 ? std::strerror(errno) : std::string("the file could not be made");
        pLogWarning("Failed to save screenshot!");
        return fail(why + " (" + folder + ")");
    }

    // a file of that name (an earlier run in the same second) keeps its place:
    // the next free name of the series is taken instead
    for (int tries = 0; tries < 100; tries++)
    {
        if (PlatformFs::renamePath(name, tmp, false))
            return name;
        // If the name is still free, the rename failed for some other reason and a new name would
        // not help.
        if (!PlatformFs::pathExists(name))
            break;
        name = shoot_getTimedString(folder, "png");
    }

    const std::string why = errno != 0 ? std::strerror(errno) : std::string("the file could not be named");
    pLogWarning("Failed to save screenshot!");
    PlatformFs::removeFile(tmp);
    return fail(why + " (" + folder + ")");
}

void saveAndReport(const ShotJob_t& job)
{
    std::string why;
    if (saveShot(job, &why).empty())
        noticeWriteFailure(fmt::format_ne(g_gameStrings.messageScreenshotNotSaved, why));
}

} // namespace Screenshots

void AbstractRender_t::makeShot()
{
    if (!g_render || !g_render->isWorking())
        return;

    const int w = ScaleWidth, h = ScaleHeight;
    auto job = std::make_unique<Screenshots::ShotJob_t>();
    job->w = w;
    job->h = h;
    job->pitch = 4 * w;
    // An empty target still sends a job, without pixels, so that saveShot refuses it and the
    // failure is shown.
    if (w > 0 && h > 0)
    {
        job->pixels.resize(static_cast<size_t>(job->pitch) * static_cast<size_t>(h));
        g_render->getScreenPixelsRGBA(0, 0, w, h, job->pixels.data());
    }
    Screenshots::startJob(job.release());
}
