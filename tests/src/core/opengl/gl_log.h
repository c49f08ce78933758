#pragma once
// A log opened in a scratch folder at the debug level: what the renderer
// logged during a test is read back as text.

#include <string>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "support/temp_dir.h"

class GLTestLog
{
public:
    GLTestLog()
    {
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::Debug;
        g_pLogGlobalSetup.logsDirDefault = m_dir.join("logs");
        g_pLogGlobalSetup.logsDirFallback = m_dir.path();
        LoadLogSettings(true, false);
    }

    ~GLTestLog()
    {
        if (!m_closed)
            CloseLog();
    }

    GLTestLog(const GLTestLog&) = delete;
    GLTestLog& operator=(const GLTestLog&) = delete;

    //! Closes the log and gives everything it holds.
    std::string text()
    {
        if (!m_closed)
        {
            m_path = getLogFilePath();
            CloseLog();
            m_closed = true;
            m_text = TestSupport::TempDir::read(m_path);
        }
        return m_text;
    }

    //! The lines that hold `what`, in order (closes the log).
    std::vector<std::string> lines(const std::string& what)
    {
        std::vector<std::string> out;
        const std::string all = text();
        size_t start = 0;
        while (start < all.size())
        {
            size_t end = all.find('\n', start);
            if (end == std::string::npos)
                end = all.size();
            const std::string line = all.substr(start, end - start);
            if (line.find(what) != std::string::npos)
                out.push_back(line);
            start = end + 1;
        }
        return out;
    }

private:
    TestSupport::TempDir m_dir;
    std::string m_path;
    std::string m_text;
    bool m_closed = false;
};
