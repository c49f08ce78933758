/*
 * Gives the log tests a shared fixture: before each test it makes a new folder under the common
 * home and resets the global settings to point into it, and afterwards it closes the log. A test
 * changes g_pLogGlobalSetup first and then calls open(), which hands the settings to the log. The
 * outcome is read back with logText(), lines() and filesIn().
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "support/temp_dir.h"

// One home folder for the whole test program: the log reads the user's folders
// once, so every test must see the same HOME.
TestSupport::TempDir& testHome();

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int s_num = 0;
        m_dir = testHome().path() + "/case" + std::to_string(++s_num);
        std::filesystem::create_directories(m_dir);
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logsDirDefault = m_dir + "/logs";
        g_pLogGlobalSetup.logsDirFallback = m_dir + "/user";
        std::filesystem::create_directories(m_dir + "/user");
    }

    void TearDown() override { CloseLog(); }

    void open(int level, bool interprocess = true, bool verbose = false)
    {
        g_pLogGlobalSetup.logLevel = level;
        LoadLogSettings(interprocess, verbose);
    }

    std::string logText() const { return TestSupport::TempDir::read(getLogFilePath()); }

    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        size_t pos = 0;
        while (pos < text.size())
        {
            size_t end = text.find("\r\n", pos);
            if (end == std::string::npos)
            {
                // Text after the last CR LF comes back with a marker, so a missing line end fails
                // the comparison: "a\r\nb" gives "a" and "b<no CR LF>".
                out.push_back(text.substr(pos) + "<no CR LF>");
                break;
            }
            out.push_back(text.substr(pos, end - pos));
            pos = end + 2;
        }
        return out;
    }

    std::vector<std::string> filesIn(const std::string& dir) const
    {
        std::vector<std::string> out;
        // With an error code, a folder that can't be opened gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(dir, ec))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string m_dir;
};
