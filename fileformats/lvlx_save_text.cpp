// Saving through a temporary file beside the target.

#include "lvlx_save_text.h"

#include <cerrno>
#include <cstdio>

#include "ff_textio.h"

namespace FileFormats
{

namespace
{

// Tries a few names so that a stale temporary file of an earlier crash, or
// a file that happens to bear the name, is never overwritten or reused.
FILE* s_openTemporary(const std::string& path, std::string& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        tempPath = path + ".tmp";
        if (attempt > 0)
            tempPath += std::to_string(attempt);
        // "x": fails when the name exists, so nobody else's file is touched.
        errno = 0;
        FILE* f = Qel_FileFormats_misc::utf8_fopen(tempPath.c_str(), "wbx");
        if (f)
            return f;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

bool s_writeAll(FILE* f, const std::string& text, bool forceCRLF)
{
    if (!forceCRLF)
        return std::fwrite(text.data(), 1, text.size(), f) == text.size();

    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (const char c : text)
    {
        if (c == '\n')
            bytes.push_back('\r');
        bytes.push_back(c);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

} // namespace

SaveTextResult SaveTextFileAtomically(const std::string& path, const std::string& text, bool forceCRLF)
{
    if (path.empty())
        return SaveTextResult::cannot_open;

    std::string tempPath;
    FILE* f = s_openTemporary(path, tempPath);
    if (!f)
        return SaveTextResult::cannot_open;

    bool ok = s_writeAll(f, text, forceCRLF);
    ok = std::fflush(f) == 0 && ok;
    ok = std::ferror(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // POSIX rename replaces the target in one step; a target that is a folder
    // makes it fail, which leaves that folder alone.
    if (ok)
        ok = std::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        std::remove(tempPath.c_str());
        return SaveTextResult::write_failed;
    }
    return SaveTextResult::ok;
}

} // namespace FileFormats
