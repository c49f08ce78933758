/*
 * Ties a unique directory to the lifetime of an object and offers helpers to write and read files;
 * the environment variables it sets apply to the whole process.
 */
#pragma once

// A temporary folder for one test, removed afterwards; HOME and the XDG folders
// point into it so nothing touches the real home folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

class TempFolder
{
public:
    TempFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and tmpl
        // holds the real name afterwards.
        char* made = mkdtemp(&tmpl[0]);
        EXPECT_NE(made, nullptr);
        m_path = tmpl;
        setenv("HOME", m_path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_path + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_path + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_path + "/.cache").c_str(), 1);
    }

    ~TempFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    const std::string& path() const { return m_path; }

    std::string write(const std::string& name, const std::string& data) const
    {
        std::string full = m_path + "/" + name;
        std::ofstream out(full, std::ios::binary);
        out << data;
        return full;
    }

    static std::string read(const std::string& path)
    {
        // A file that cannot be opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string m_path;
};
