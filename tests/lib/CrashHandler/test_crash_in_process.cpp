/*
 * Checks the crash-reporting helpers inside the test process itself, without raising a signal. The
 * stack trace, the build block and the scrubber are judged by the text they return. The message
 * box test points the global g_msgBox at a recording fake and sets it back to null, because that
 * pointer outlives the test.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CrashHandler/build_info.h"
#include "CrashHandler/crash_handler.h"
#include "CrashHandler/msgbox.h"
#include "Logger/logger_crash.h"
#include "Platform/user_info.h"

// Kept out of line so that the call has a frame of its own; inlined into the test, its name could
// be missing from the trace.
__attribute__((noinline)) std::string traceFromHere()
{
    return getStacktrace();
}

TEST(CrashInProcess, StackTraceNamesTheCallers)
{
    std::string trace = traceFromHere();
    EXPECT_NE(trace.find("traceFromHere"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\r\n"), std::string::npos);
    // Names only: no addresses.
    EXPECT_EQ(trace.find("0x"), std::string::npos) << trace;
}

TEST(CrashInProcess, BuildBlockLayout)
{
    std::string block = BuildInfo::crashReportBlock();
    const std::string rule(48, '=');

    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < block.size())
    {
        // end is the position of the CR and pos steps over both characters: "ab\r\ncd\r\n" gives
        // "ab" and "cd" while pos goes 0, 4, 8.
        size_t end = block.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(block.substr(pos, end - pos));
        pos = end + 2;
    }

    // Line 4 ends with LF alone, so it shares an entry with line 5 here.
    ASSERT_EQ(lines.size(), 20u) << block;
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[1], "            Additional information:");
    EXPECT_EQ(lines[2], rule);
    // rfind with position 0 can match only at the very start, so this is a prefix test that leaves
    // the varying remainder open.
    EXPECT_EQ(lines[3].rfind("Veltrane - ", 0), 0u);
    EXPECT_NE(lines[3].find("\n- Version:           1.7.4.1"), std::string::npos);
    EXPECT_EQ(lines[4].rfind("- Architecture:      ", 0), 0u);
    EXPECT_EQ(lines[5].rfind("- Operating system:  ", 0), 0u);
    EXPECT_EQ(lines[6].rfind("- GIT Revision code: #", 0), 0u);
    EXPECT_EQ(lines[7].rfind("- GIT branch:        ", 0), 0u);
    EXPECT_EQ(lines[8].rfind("- Build date:        ", 0), 0u);
    EXPECT_EQ(lines[9], rule);
    EXPECT_EQ(lines[10].rfind("SDL2 version:        2.", 0), 0u);
    EXPECT_EQ(lines[11].rfind("SDL2_mixer version:  ", 0), 0u);
    EXPECT_EQ(lines[12], rule);
    EXPECT_EQ(lines[13], " Please send this log file to the developers by one of ways:");
    EXPECT_EQ(lines[14].rfind(" - Via contact form:          ", 0), 0u);
    EXPECT_EQ(lines[15].rfind(" - Official forums:           ", 0), 0u);
    EXPECT_EQ(lines[16].rfind(" - Official Discord server:   ", 0), 0u);
    EXPECT_EQ(lines[17].rfind(" - Make issue at GitHub repo: ", 0), 0u);
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(lines[19], rule);

    EXPECT_STREQ(BuildInfo::version(), "1.7.4.1");
    EXPECT_STREQ(BuildInfo::productName(), "Veltrane");
}

TEST(CrashInProcess, ScrubbingReplacesHomeFoldersAndTheAccountName)
{
    LogScrub_init();
    std::vector<std::string> homes = Platform::userHomePaths();
    ASSERT_FALSE(homes.empty());
    std::string name = Platform::userName();

    std::string in = "at " + homes[0] + "/game/" + "libfoo.so";
    // The name inside sym_..._x shows that it is replaced within a longer word too, not just
    // between spaces.
    if (!name.empty())
        in += " by " + name + " in sym_" + name + "_x";

    char out[512];
    size_t len = LogScrub_apply(in.data(), in.size(), out, sizeof(out));
    std::string got(out, len);

    std::string want = "at {...}/game/libfoo.so";
    if (!name.empty())
        want += " by anonymouse in sym_anonymouse_x";
    EXPECT_EQ(got, want);

    // Too little room: cut, still terminated.
    char small[6];
    // Six bytes hold five characters and the terminator, and the returned length leaves the
    // terminator out.
    len = LogScrub_apply(in.data(), in.size(), small, sizeof(small));
    EXPECT_EQ(len, 5u);
    EXPECT_EQ(std::string(small), "at {.");
}

namespace
{
// Records the last error box and returns 7, which differs from the 0 that errorMsgBox gives
// without a back end.
struct FakeBox : AbstractMsgBox_t
{
    std::string title, text;
    int calls = 0;
    void close() override {}
    int simpleMsgBox(unsigned, const std::string&, const std::string&) override { return 0; }
    int errorMsgBox(const std::string& t, const std::string& m) override
    {
        title = t;
        text = m;
        ++calls;
        return 7;
    }
};
} // namespace

TEST(CrashInProcess, ErrorBoxGoesToTheBackEndWhenThereIsOne)
{
    ASSERT_EQ(g_msgBox, nullptr);
    EXPECT_EQ(XMsgBox::errorMsgBox("t", "m"), 0);

    FakeBox box;
    g_msgBox = &box;
    EXPECT_EQ(XMsgBox::errorMsgBox("Fatal error", "text"), 7);
    // Reset before box goes out of scope, or the global would point at a dead stack object.
    g_msgBox = nullptr;
    EXPECT_EQ(box.calls, 1);
    EXPECT_EQ(box.title, "Fatal error");
    EXPECT_EQ(box.text, "text");
}
