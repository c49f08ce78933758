#ifndef INI_TEST_SUPPORT_H
#define INI_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "IniProcessing/ini_processing.h"
#include "support/temp_dir.h"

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
// point into the shared temporary folder so nothing can reach the real home
// folder. The files of a test live in its sub-folder "ini".
class TempFolder : public ::testing::Test
{
protected:
    std::filesystem::path dir;

    void SetUp() override { dir = std::filesystem::u8path(m_tmp.mkdirs("ini")); }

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

private:
    TestSupport::TempDir m_tmp;
};

} // namespace IniTest

#endif // INI_TEST_SUPPORT_H
