#ifndef INI_TEST_SUPPORT_H
#define INI_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "IniProcessing/ini_processing.h"

namespace IniTest
{

inline IniProcessing fromText(const std::string& text)
{
    return IniProcessing(text.data(), text.size());
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A private folder per test, removed afterwards; HOME and the XDG folders
// point into it so nothing can reach the real home folder.
class TempFolder : public ::testing::Test
{
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("ini-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        setenv("HOME", dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    size_t entriesInFolder() const
    {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir))
        {
            (void)e;
            ++n;
        }
        return n;
    }
};

} // namespace IniTest

#endif // INI_TEST_SUPPORT_H
