/*
 * Checks that the logging group is read from an ini file into g_pLogGlobalSetup and written from
 * there into a document held in memory.
 */
#include "IniProcessing/ini_processing.h"
#include "Logger/logger_ini.h"
#include "log_fixture.h"

TEST_F(LogTest, LoggingGroupOfTheSettingsFile)
{
    std::string path = m_dir + "/veltrane.ini";
    {
        std::ofstream out(path);
        out << "[logging]\nlog-path = \"" << m_dir << "/custom\"\nmax-log-count = 4\n";
    }

    IniProcessing doc(path);
    LogSettingsFromIni(doc);
    EXPECT_EQ(g_pLogGlobalSetup.logPath, m_dir + "/custom");
    EXPECT_EQ(g_pLogGlobalSetup.maxFilesCount, 4);

    // A document without the group puts both settings back to their defaults, no path and 10
    // files, instead of leaving the custom path and the 4 read above.
    IniProcessing empty;
    empty.openMem("", 0);
    LogSettingsFromIni(empty);
    EXPECT_EQ(g_pLogGlobalSetup.logPath, "");
    EXPECT_EQ(g_pLogGlobalSetup.maxFilesCount, 10);
}

TEST_F(LogTest, LoggingGroupIsWrittenBack)
{
    IniProcessing doc;
    doc.openMem("", 0);
    g_pLogGlobalSetup.maxFilesCount = 7;
    g_pLogGlobalSetup.logPath.clear();
    LogSettingsToIni(doc);

    doc.beginGroup("logging");
    // An empty path is left out of the group instead of being written as an empty value.
    EXPECT_FALSE(doc.hasKey("log-path"));
    int count = 0;
    doc.read("max-log-count", count, 0);
    EXPECT_EQ(count, 7);
    doc.endGroup();

    g_pLogGlobalSetup.logPath = "/some/where";
    LogSettingsToIni(doc);
    doc.beginGroup("logging");
    std::string p;
    doc.read("log-path", p, std::string());
    EXPECT_EQ(p, "/some/where");
    doc.endGroup();
}
