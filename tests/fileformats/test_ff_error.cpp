// Error records: the rendered chain of nested causes and the printable line text.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ff_callbacks.h"
#include "ff_error.h"

namespace
{

// Builds outer -> middle -> inner, each nesting the next.
std::exception_ptr makeChain()
{
    // std::throw_with_nested stores the exception being handled at that moment, so each level has
    // to be thrown from inside the catch block of the one below it.
    try
    {
        try
        {
            try
            {
                throw std::runtime_error("inner");
            }
            catch (...)
            {
                std::throw_with_nested(std::runtime_error("middle"));
            }
        }
        catch (...)
        {
            std::throw_with_nested(Qel_FileFormats_misc::callback_error("outer"));
        }
    }
    catch (...)
    {
        // The exception_ptr keeps the whole chain alive after this handler ends, so a test can
        // rethrow it later.
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

TEST(ErrorReport, NestedCauseChainRendersOneLineEachDeeperIndented)
{
    try
    {
        std::rethrow_exception(makeChain());
    }
    catch (const std::exception& e)
    {
        // The second argument is the starting indent, and each nested cause gets one space more:
        // 0, 1, 2 for outer, middle, inner.
        EXPECT_EQ(exception_to_pretty_string(e, 0),
                  "exception: outer\n exception: middle\n  exception: inner\n");

        FileFormatsError err;
        // The message is set before the call because add_exc_info appends the rendered chain to
        // it. The line feed at its end is what puts the chain on a line of its own.
        err.message = "Failed to parse QelX file (line 12)\n";
        err.add_exc_info(e, 12, "ID:x;");
        EXPECT_EQ(err.message, "Failed to parse QelX file (line 12)\n"
                               "exception: outer\n exception: middle\n  exception: inner\n");
        EXPECT_EQ(err.line_number, 12);
        EXPECT_EQ(err.line_text, "ID:x;");
    }
}

TEST(ErrorReport, PlainExceptionAndIndent)
{
    std::runtime_error e("plain");
    EXPECT_EQ(exception_to_pretty_string(e, 0), "exception: plain\n");
    EXPECT_EQ(exception_to_pretty_string(e, 2), "  exception: plain\n");
}

TEST(ErrorReport, NestedForeignExceptionIsUnknown)
{
    try
    {
        try
        {
            // An int does not derive from std::exception and so has no what() to print, yet its
            // level must still show up in the chain.
            throw 42;
        }
        catch (...)
        {
            std::throw_with_nested(std::runtime_error("top"));
        }
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(exception_to_pretty_string(e, 0), "exception: top\n exception: <Unknown exception>\n");
    }
}

TEST(ErrorReport, LineTextIsCutAndMadePrintable)
{
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {std::string(80, 'a'), std::string(50, 'a')},
        {"a\tb", "a?b"},
        {"\xC3\xA9", "??"},
        {"x\ry\nz", "xrynz"},
        {std::string("a\0b", 3), "a?b"},
        {"\x1b[31mred", "?[31mred"},
        {"\x7f", "?"},
    };
    // The text is cut at 50 characters, CR and LF are dropped, and other control bytes become a
    // question mark. Replacement goes byte by byte, so one two-byte UTF-8 letter gives two marks.
    for (const auto& c : cases)
    {
        FileFormatsError err;
        err.add_exc_info(std::runtime_error("e"), 3, std::string(c.in));
        EXPECT_EQ(err.line_text, c.out);
    }
}

TEST(ErrorReport, Defaults)
{
    FileFormatsError err;
    EXPECT_TRUE(err.message.empty());
    EXPECT_TRUE(err.line_text.empty());
    EXPECT_EQ(err.line_number, -1);
}
