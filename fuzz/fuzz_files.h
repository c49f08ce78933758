/*
 * Small helpers of the fuzz targets that hand their input to readers of
 * files: one private folder per run (in memory where the system offers it,
 * removed at exit), whole-file writes, and the input cut into parts at NUL
 * bytes.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace FuzzFiles
{

// A folder of this run, with a trailing '/'.
inline const std::string& folder()
{
    // never destroyed: the clean-up at exit still needs it
    static const std::string* path = []
    {
        std::error_code ec;
        const std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/veltrane-fuzz-XXXXXX";
        if (!::mkdtemp(&tmpl[0]))
            std::abort();
        std::atexit(
            []
            {
                std::error_code e;
                std::filesystem::remove_all(folder(), e);
            });
        return new std::string(tmpl + "/");
    }();
    return *path;
}

// Writes the bytes as the whole file at folder() + rel, making its folders.
inline void write(const std::string& rel, const void* data, size_t size)
{
    const std::string path = folder() + rel;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

inline void write(const std::string& rel, const std::string& text)
{
    write(rel, text.data(), text.size());
}

// The input cut at its first n - 1 NUL bytes into n parts (missing ones empty).
inline std::vector<std::string> parts(const uint8_t* data, size_t size, size_t n)
{
    std::vector<std::string> out(n);
    size_t k = 0;
    for (size_t i = 0; i < size; i++)
    {
        if (data[i] == 0 && k + 1 < n)
            ++k;
        else
            out[k].push_back(static_cast<char>(data[i]));
    }
    return out;
}

} // namespace FuzzFiles
