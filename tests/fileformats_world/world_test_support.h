#pragma once
// Shared pieces of the world-map and dispatch tests: a temporary folder that
// HOME points into, and reading and writing whole files.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace world_test
{

//! A temporary folder, removed with everything in it; HOME and XDG_* point into it meanwhile
class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/world_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        {
            const char* old = std::getenv(name);
            m_saved.push_back({name, old ? old : "", old != nullptr});
            setenv(name, m_path.c_str(), 1);
        }
    }
    ~TempDir()
    {
        for (const Saved& s : m_saved)
        {
            if (s.had)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        removeTree(m_path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    //! Names in the folder, without "." and ".."
    std::vector<std::string> list() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(m_path.c_str()))
        {
            while (dirent* e = readdir(d))
            {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    names.push_back(n);
            }
            closedir(d);
        }
        return names;
    }

private:
    struct Saved
    {
        const char* name;
        std::string value;
        bool had;
    };

    static void removeTree(const std::string& path)
    {
        if (path.empty())
            return;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            return;
        if (S_ISDIR(st.st_mode))
        {
            if (DIR* d = opendir(path.c_str()))
            {
                while (dirent* e = readdir(d))
                {
                    const std::string n = e->d_name;
                    if (n != "." && n != "..")
                        removeTree(path + "/" + n);
                }
                closedir(d);
            }
            rmdir(path.c_str());
        }
        else
        {
            unlink(path.c_str());
        }
    }

    std::string m_path;
    std::vector<Saved> m_saved;
};

inline bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline std::string slurp(const std::string& path)
{
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

inline void spit(const std::string& path, const std::string& text)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

//! LF line ends as CR LF, for hand-written legacy files
inline std::string crlf(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace world_test
