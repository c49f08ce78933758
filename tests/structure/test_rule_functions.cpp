/*
 * No function of the rule folders (NPCs, players, level mechanics) runs over
 * 200 lines: a long rule is a list of named steps.
 */
#include "function_spans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using RuleFunctions::FunctionSpan_t;
using RuleFunctions::functionSpans;

// Holds the functions in the rule folders to a length limit, and first tests the scanner that
// measures them. Short source texts with known spans check functionSpans, and unbalanced texts
// check that it copes with broken input. The last test then runs the same scanner over the real
// sources and reports each function above the limit. The limit is inclusive: 200 lines pass and
// 201 fail.
constexpr int c_maxLines = 200;
// Relative to the source root and searched with their subfolders. A folder that does not exist
// makes the directory iterator throw, so renaming one means changing this list.
const char* const c_ruleFolders[] = {"src/npc", "src/player", "src/mechanics"};

struct SpanCase_t
{
    const char* what;
    const char* source;
    // Lines count from 1 and both ends are included. The order matters too: functionSpans adds a
    // function when its closing brace is reached.
    std::vector<std::pair<std::string, std::pair<int, int>>> spans; // name, first and last line
};

TEST(FunctionSpans, FindsEachFunctionAndTheLinesItSpans)
{
    const SpanCase_t cases[] = {
        {"a free function from signature to closing brace",
         "int f(int a)\n{\n    return a;\n}\n",
         {{"f", {1, 4}}}},
        {"two functions, the signature on two lines",
         "void a() {}\nstatic int\nb(int x)\n{\n    if (x) { return 1; }\n    return 0;\n}\n",
         {{"a", {1, 1}}, {"b", {2, 7}}}},
        {"inside namespaces, an anonymous one and a linkage block",
         "namespace X { namespace {\nvoid g()\n{\n}\n} }\nextern \"C\" {\nvoid h() {\n}\n}\n",
         {{"g", {2, 4}}, {"h", {7, 8}}}},
        {"a member defined out of its class, with const",
         "int Foo_t::size() const\n{\n    return 0;\n}\n",
         {{"Foo_t::size", {1, 4}}}},
        {"a function defined in a struct body; the struct is none",
         "struct S_t\n{\n    int n = 0;\n    int get() const { return n; }\n};\n",
         {{"get", {4, 4}}}},
        {"enum bodies and array initialisers are not functions",
         "enum class E { A = 1, B = f(2) };\nconst int t[] = {1, 2, 3};\nvoid k() {}\n",
         {{"k", {3, 3}}}},
        {"a lambda in a function counts with it; one at namespace scope does not",
         "auto l = [](int x) {\n    return x;\n};\nvoid m()\n{\n    auto q = [](){ return 1; };\n}\n",
         {{"m", {4, 7}}}},
        {"braces in comments, strings, characters and directives are not code",
         "// {\n/* } { */\n#define OPEN {\nvoid n()\n{\n    const char* s = \"}{\";\n    char c = '}';\n}\n",
         {{"n", {4, 8}}}},
        {"a raw string with braces",
         "void r()\n{\n    auto s = R\"x(}{)\")x\";\n}\nvoid t() {}\n",
         {{"r", {1, 4}}, {"t", {5, 5}}}},
        {"a constructor's initialiser list with a brace-initialised member",
         "Foo_t::Foo_t(int a) : m_a{a}, m_b(2)\n{\n}\n",
         {{"Foo_t::Foo_t", {1, 3}}}},
        {"a brace default in the parameter list", "void p(Opts_t o = {})\n{\n}\n", {{"p", {1, 3}}}},
        {"a digit separator is no character literal",
         "int big()\n{\n    return 1'000'000;\n}\nvoid after() {}\n",
         {{"big", {1, 4}}, {"after", {5, 5}}}},
    };
    for (const SpanCase_t& c : cases)
    {
        std::vector<std::pair<std::string, std::pair<int, int>>> got;
        for (const FunctionSpan_t& s : functionSpans(c.source))
            got.push_back({s.name, {s.firstLine, s.lastLine}});
        EXPECT_EQ(got, c.spans) << c.what;
    }
}

TEST(FunctionSpans, UnbalancedTextEndsWithoutACrash)
{
    // Closing braces with nothing open are passed over.
    EXPECT_TRUE(functionSpans("}}\n").empty());
    // A function is recorded only at its closing brace, so one left open gives no span.
    EXPECT_TRUE(functionSpans("void f()\n{\n").empty());
    // An unclosed comment runs to the end of the text and hides the function after it.
    EXPECT_TRUE(functionSpans("/* never closed\nvoid f() {}\n").empty());
}

// Copies the whole stream buffer, which keeps the line breaks that the scanner counts.
std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(RuleFunctionLength, NoRuleFunctionRunsOverTheLimit)
{
    namespace fs = std::filesystem;
    const fs::path root(VELTRANE_SOURCE_ROOT);
    std::vector<std::string> offenders;
    size_t scanned = 0;
    for (const char* folder : c_ruleFolders)
    {
        std::vector<fs::path> files;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder))
            if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
                files.push_back(e.path());
        // Directory iteration has no fixed order; sorting keeps the report the same from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files)
        {
            ++scanned;
            const std::string rel = fs::relative(p, root).generic_string();
            for (const FunctionSpan_t& s : functionSpans(readFile(p)))
            {
                if (s.lines() > c_maxLines)
                    offenders.push_back(rel + ":" + std::to_string(s.firstLine) + " " + s.name + " (" +
                                        std::to_string(s.lines()) + " lines)");
            }
        }
    }
    // Without this, a wrong root with empty folders would find no offenders and pass.
    ASSERT_GT(scanned, 0u) << "no rule sources under " << root;
    // ADD_FAILURE does not stop the test, so one run lists every function that is too long.
    for (const std::string& o : offenders)
        ADD_FAILURE() << o << ": split it into named steps of at most " << c_maxLines << " lines";
}
} // namespace
