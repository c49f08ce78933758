#pragma once
// A log opened in a scratch folder for the script tests: what the script layer
// logged is read back as text.

#include <string>

#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "support/temp_dir.h"
#include "support/test_log.h"

class ScriptLog
{
public:
    ScriptLog()
    {
        // a run of its own: what earlier tests reported is not held as seen
        LogRun_end();
        TestSupport::openTestLog(m_dir, Qel_LogLevel::Warning);
    }

    ~ScriptLog()
    {
        if (!m_closed)
            CloseLog();
    }

    ScriptLog(const ScriptLog&) = delete;
    ScriptLog& operator=(const ScriptLog&) = delete;

    // Closes the log and gives everything it holds.
    std::string text()
    {
        if (!m_closed)
        {
            m_path = getLogFilePath();
            CloseLog();
            m_closed = true;
        }
        return TestSupport::TempDir::read(m_path);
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
    TestSupport::TempDir m_dir;
    std::string m_path;
    bool m_closed = false;
};
