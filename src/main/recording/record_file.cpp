#include "main/recording/record_file.h"

#include <cerrno>
#include <cstring>

#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Platform/fs_platform.h"
#include "Utils/fmt_format_ne.h"
#include "core/render.h"
#include "globals/game_strings.h"

namespace
{
// the temporary of the record being written, and the name it was made for
std::string s_temp;
std::string s_stem;
// the header reached the file whole: from here on a failure keeps the record
bool s_headerWhole = false;

std::string freeName(const std::string& stem)
{
    // two levels started within one second (or a replay of a record made in
    // that second) would otherwise take the same name
    std::string name = stem + ".rec";
    for (int n = 2; PlatformFs::pathExists(name) && n < 1000; n++)
        name = stem + "-" + std::to_string(n) + ".rec";
    return name;
}

// The record cannot be written as it should, said once on screen and in the log.
void say(const std::string& text, int err, const std::string& where)
{
    const std::string why = err != 0 ? std::strerror(err) : "the file could not be written";
    noticeWriteFailure(fmt::format_ne(text, why + " (" + where + ")"));
}

// Gives the temporary its name, or the next free one when another record
// took it meanwhile; false (with errno) when it cannot be named.
bool place(std::string& path)
{
    for (int tries = 0; tries < 1000; tries++)
    {
        errno = 0;
        if (PlatformFs::renamePath(path, s_temp, false))
        {
            s_temp.clear();
            return true;
        }
        const int err = errno;
        if (!PlatformFs::pathExists(path))
        {
            errno = err;
            return false;
        }
        path = freeName(s_stem);
    }
    return false;
}

// A record that holds nothing to replay goes; it has no name to say.
void dropTemporary(std::string& path)
{
    if (!s_temp.empty())
        PlatformFs::removeFile(s_temp);
    s_temp.clear();
    path.clear();
}

// What reached the file stays when the header did; otherwise nothing does.
void endWritten(std::string& path, bool whole, int err)
{
    if (s_headerWhole)
    {
        errno = 0;
        if (place(path))
        {
            if (!whole)
                say(g_gameStrings.messageRecordCutShort, err, path);
            return;
        }
        err = errno;
    }
    say(g_gameStrings.messageRecordNotSaved, err, path);
    dropTemporary(path);
}
} // namespace

namespace RecordFile
{

FILE* create(const std::string& stem, std::string& path)
{
    s_stem = stem;
    s_headerWhole = false;
    s_temp.clear();
    path = freeName(stem);

    const std::string folder = Files::dirname(path);
    errno = 0;
    if (!DirMan::exists(folder) && !DirMan::mkAbsPath(folder))
    {
        say(g_gameStrings.messageRecordNotSaved, errno, folder);
        path.clear();
        return nullptr;
    }
    errno = 0;
    FILE* f = PlatformFs::openTemporaryBeside(path, s_temp);
    if (!f)
    {
        say(g_gameStrings.messageRecordNotSaved, errno, path);
        path.clear();
    }
    return f;
}

bool written(FILE*& f, std::string& path)
{
    if (!f)
        return false;
    // (the writes just made set errno when they failed)
    if (std::fflush(f) == 0 && !std::ferror(f))
    {
        s_headerWhole = true;
        return true;
    }
    // nothing more is written after a failure: the record would have a hole
    const int err = errno;
    std::fclose(f);
    f = nullptr;
    endWritten(path, false, err);
    return false;
}

void finish(FILE*& f, std::string& path)
{
    if (!f)
        return;
    bool whole = std::fflush(f) == 0 && !std::ferror(f);
    int err = errno;
    if (std::fclose(f) != 0 && whole)
    {
        whole = false;
        err = errno;
    }
    f = nullptr;
    if (s_temp.empty())
        return;
    endWritten(path, whole, err);
}

void discard(FILE*& f, std::string& path)
{
    if (f)
        std::fclose(f);
    f = nullptr;
    dropTemporary(path);
}

void collectStale(const std::string& folder)
{
    PlatformFs::collectStaleTemporaries(
        folder,
        [](const std::string& name)
        { return name.size() > 4 && name.compare(name.size() - 4, 4, ".rec") == 0; },
        [](const std::string& temporary, const std::string& target, int64_t size)
        {
            // (a name taken meanwhile leaves the record where it is)
            if (size == 0)
                PlatformFs::removeFile(temporary);
            else
                PlatformFs::renamePath(target, temporary, false);
        });
}

} // namespace RecordFile
