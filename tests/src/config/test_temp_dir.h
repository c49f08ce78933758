/*
 * A temporary folder for one test, removed afterwards; HOME and the XDG
 * folders point into it meanwhile, so nothing reaches the real home folder.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// Creates a fresh folder and points four environment variables into it, so code that finds its
// folders through them works on test data. The constructor records the old values before it
// overwrites them, and the destructor restores them after deleting the folder. The helpers take
// paths relative to the folder. The environment belongs to the whole process, so objects with
// overlapping lifetimes must end in reverse order.
class ConfigTestDir
{
public:
    ConfigTestDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "veltrane-cfg-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, hence the writable buffer. On failure
        // m_path stays empty, which the destructor checks before it deletes anything.
        if (::mkdtemp(&tmpl[0]))
            m_path = tmpl;
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        {
            const char* old = std::getenv(var);
            // The flag separates a variable that was unset from one set to empty text; the
            // destructor unsets the first and restores the second.
            m_saved.emplace_back(var, old ? std::make_pair(true, std::string(old))
                                          : std::make_pair(false, std::string()));
        }
        ::setenv("HOME", (m_path + "/home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_path + "/home/.local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_path + "/home/.config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_path + "/home/.cache").c_str(), 1);
        // The XDG folders are not created, so code under test meets them missing.
        std::filesystem::create_directories(m_path + "/home");
    }

    ~ConfigTestDir()
    {
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
        for (const auto& s : m_saved)
        {
            if (s.second.first)
                ::setenv(s.first, s.second.second.c_str(), 1);
            else
                ::unsetenv(s.first);
        }
    }

    ConfigTestDir(const ConfigTestDir&) = delete;
    ConfigTestDir& operator=(const ConfigTestDir&) = delete;

    // the folder with a trailing '/'
    std::string dir() const { return m_path + "/"; }
    std::string path(const std::string& rel) const { return m_path + "/" + rel; }

    void write(const std::string& rel, const std::string& text) const
    {
        const std::filesystem::path p = path(rel);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f << text;
    }

    std::string read(const std::string& rel) const
    {
        std::ifstream f(path(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> list(const std::string& rel = std::string()) const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path(rel)))
            out.push_back(e.path().filename().string());
        // directory_iterator gives no particular order, so sorting makes results comparable.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string m_path;
    std::vector<std::pair<const char*, std::pair<bool, std::string>>> m_saved;
};
