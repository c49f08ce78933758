/*
 * A temporary folder for one test, removed afterwards. While it lives, HOME
 * and the XDG folders point into it, so nothing reaches the real home folder.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// Creates a uniquely named folder in the constructor, saves four environment variables and
// redirects them; the destructor deletes the tree and puts the old values back. The environment
// belongs to the whole process, so objects alive together must end in reverse order of creation,
// or a saved value is restored too early.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp fills in the X's inside this buffer, so it must be writable, and afterwards tmpl
        // holds the real path.
        std::string tmpl = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
        char* made = ::mkdtemp(&tmpl[0]);
        if (!made)
            ADD_FAILURE() << "mkdtemp failed";
        m_path = tmpl;

        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        {
            const char* old = std::getenv(var);
            // The flag tells an unset variable from one set to an empty string. The text is copied
            // because a later setenv may invalidate the pointer from getenv.
            m_saved.emplace_back(var, old ? std::make_pair(true, std::string(old))
                                          : std::make_pair(false, std::string()));
        }
        ::setenv("HOME", (m_path + "/home").c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (m_path + "/home/.config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_path + "/home/.cache").c_str(), 1);
        // Only the home folder is made; .config and .cache are named above but do not exist yet.
        std::filesystem::create_directories(m_path + "/home");
    }

    ~TempDir()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        for (const auto& s : m_saved)
        {
            if (s.second.first)
                ::setenv(s.first.c_str(), s.second.second.c_str(), 1);
            else
                ::unsetenv(s.first.c_str());
        }
    }

    // A copy would delete the same folder twice.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    //! The folder, without a trailing '/'.
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

    //! Writes a file (creating its folders) under the temporary folder.
    void write(const std::string& rel, const std::string& content = "x") const
    {
        std::filesystem::path p = m_path + "/" + rel;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, so the bytes are flushed and the file closed when this
        // statement ends.
        std::ofstream(p, std::ios::binary) << content;
    }

    void mkdirs(const std::string& rel) const { std::filesystem::create_directories(m_path + "/" + rel); }

    // Takes a full path, not one relative to the folder. A missing file reads as an empty string,
    // just like an empty one.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};
