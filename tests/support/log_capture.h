#pragma once
// A log opened in a scratch folder for one test: what the code logged is read
// back as text.

#include <string>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "support/temp_dir.h"

namespace TestSupport
{
class LogCapture
{
public:
    explicit LogCapture(Qel_LogLevel::Level level = Qel_LogLevel::Debug)
    {
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logLevel = level;
        g_pLogGlobalSetup.logsDirDefault = m_dir.join("logs");
        g_pLogGlobalSetup.logsDirFallback = m_dir.path();
        LoadLogSettings(true, false);
    }

    ~LogCapture()
    {
        if (!m_closed)
            CloseLog();
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Closes the log and gives everything it holds.
    std::string text()
    {
        if (!m_closed)
        {
            m_path = getLogFilePath();
            CloseLog();
            m_closed = true;
        }
        return TempDir::read(m_path);
    }

    // How often a text occurs in the log (closes it).
    size_t count(const std::string& what)
    {
        const std::string all = text();
        size_t n = 0;
        for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + what.size()))
            n++;
        return n;
    }

private:
    TempDir m_dir;
    std::string m_path;
    bool m_closed = false;
};
} // namespace TestSupport
