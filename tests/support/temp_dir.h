/*
 * A private temporary folder for one test (or one test program), removed with
 * everything in it when the object goes away.
 *
 * While it lives, HOME points to its sub-folder "home" (created) and the XDG
 * folders to their usual places below that home, so no test can reach the real
 * home folder. Every variable it changes, also through setEnv and unsetEnv, gets
 * its earlier value (or its absence) back on destruction. Objects nest: destroy
 * them in reverse order of creation, as scopes do.
 *
 * Paths are UTF-8 texts with '/' separators; path() has no trailing '/'.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <stdlib.h> // mkdtemp, setenv, unsetenv

#include <gtest/gtest.h>

namespace TestSupport
{

class TempDir
{
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
        if (!::mkdtemp(&tmpl[0]))
            ADD_FAILURE() << "cannot create a temporary folder from " << tmpl;
        m_path = tmpl;

        const std::string h = home();
        mkdirs("home");
        setEnv("HOME", h);
        setEnv("XDG_CONFIG_HOME", h + "/.config");
        setEnv("XDG_DATA_HOME", h + "/.local/share");
        setEnv("XDG_CACHE_HOME", h + "/.cache");
        setEnv("XDG_STATE_HOME", h + "/.local/state");
    }

    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::u8path(m_path), ec);

        for (auto it = m_savedEnv.rbegin(); it != m_savedEnv.rend(); ++it)
        {
            if (it->wasSet)
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                ::unsetenv(it->name.c_str());
        }
    }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    //! The folder itself, without a trailing '/'.
    const std::string& path() const { return m_path; }

    //! The folder HOME points to while this object lives.
    std::string home() const { return join("home"); }

    //! path() + "/" + rel; rel may name a sub-folder path or end with '/'.
    std::string join(const std::string& rel) const { return m_path + "/" + rel; }
    std::string operator/(const std::string& rel) const { return join(rel); }

    //! Writes the bytes to rel below the folder, creating its parent folders; gives the full path.
    std::string write(const std::string& rel, const std::string& content = "x") const
    {
        const std::string full = join(rel);
        const std::filesystem::path p = std::filesystem::u8path(full);
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out)
            ADD_FAILURE() << "cannot write " << full;
        return full;
    }

    //! Creates rel below the folder with all missing parents; gives the full path.
    std::string mkdirs(const std::string& rel) const
    {
        const std::string full = join(rel);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::u8path(full), ec);
        if (ec)
            ADD_FAILURE() << "cannot create " << full << ": " << ec.message();
        return full;
    }

    //! The whole content of a file given by its full path (for example join(rel)); empty when unreadable.
    static std::string read(const std::string& fullPath)
    {
        std::ifstream in(std::filesystem::u8path(fullPath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    //! The names in rel below the folder (the folder itself by default), sorted; empty when unreadable.
    std::vector<std::string> list(const std::string& rel = std::string()) const
    {
        std::vector<std::string> names;
        std::error_code ec;
        std::filesystem::directory_iterator it(std::filesystem::u8path(rel.empty() ? m_path : join(rel)), ec);
        for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            names.push_back(it->path().filename().u8string());
        std::sort(names.begin(), names.end());
        return names;
    }

    //! Sets an environment variable until this object goes away.
    void setEnv(const std::string& name, const std::string& value)
    {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    //! Removes an environment variable until this object goes away.
    void unsetEnv(const std::string& name)
    {
        remember(name);
        ::unsetenv(name.c_str());
    }

private:
    struct SavedEnv_t
    {
        std::string name;
        bool wasSet;
        std::string value;
    };

    void remember(const std::string& name)
    {
        for (const auto& s : m_savedEnv)
        {
            if (s.name == name)
                return; // the first value seen is the one to restore
        }
        const char* old = std::getenv(name.c_str());
        m_savedEnv.push_back({name, old != nullptr, old ? std::string(old) : std::string()});
    }

    std::string m_path;
    std::vector<SavedEnv_t> m_savedEnv;
};

} // namespace TestSupport
