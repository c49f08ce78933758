#include "FileUtils/line_reader.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_rwops.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> linesOf(const std::string& text)
{
    // SDL_RWFromConstMem wants a non-empty block; an empty text reads as no stream
    Files::LineReader in(text.empty() ? nullptr : SDL_RWFromConstMem(text.data(), int(text.size())));
    std::vector<std::string> out;
    std::string line;
    while (in.readLine(line))
        out.push_back(line);
    return out;
}

using Lines = std::vector<std::string>;

TEST(LineReader, SplitsAtLineFeedsAndDropsEveryCarriageReturn)
{
    struct Case
    {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"mid\rdle\n", {"middle"}},
        // a last line of carriage returns only is no line
        {"a\n\r", {"a"}},
        {"\n", {""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(linesOf(c.text), c.lines);
    }
}

TEST(LineReader, LinesAcrossBlockBoundariesComeWhole)
{
    // lines longer than one read block, and a CR LF split between two blocks
    const std::string longLine(150000, 'x');
    std::string text = longLine + "\n";
    text += std::string(65536 - text.size() % 65536 - 1, 'y') + "\r\nz";
    const Lines got = linesOf(text);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], longLine);
    EXPECT_EQ(got[1], std::string(65536 - (longLine.size() + 1) % 65536 - 1, 'y'));
    EXPECT_EQ(got[2], "z");
}

} // namespace
