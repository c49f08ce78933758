// The measure a shader source passes before the translator's libraries read
// it: macro expansions counted from above (never below what a preprocessor
// makes), the uses it cannot bound refused, and the size limits.
#include <string>

#include <gtest/gtest.h>

#include "core/opengl/glsl_translator/glsl_source_bounds.h"

using namespace GlslSourceBounds;

namespace
{
//! Thirty macros, each twice the one before: a billion tokens from a few lines.
std::string doublingMacros(int levels)
{
    // X0 is one token, and each level makes 2n + 3 of the n tokens below it, for the brackets and
    // the plus: 1, 5, 13 and so on, or 4 * 2^levels - 3. Fifteen levels give 131069 tokens and
    // thirty give over four billion, while the text grows by only one line a level.
    std::string s = "#define X0 1.0\n";
    for (int i = 1; i <= levels; i++)
        s += "#define X" + std::to_string(i) + " (X" + std::to_string(i - 1) + " + X" +
             std::to_string(i - 1) + ")\n";
    return s;
}

// Expects the source to be measurable and prints the reason if it is not. The expectation does not
// end the test, so after a refusal the caller's range checks still run on whatever n holds.
uint64_t tokensOf(const std::string& source)
{
    uint64_t n = 0;
    std::string why;
    EXPECT_TRUE(expandedTokens(source, n, why)) << why;
    return n;
}
} // namespace

TEST(GlslSourceBounds, CountsWhatTheMacrosExpandTo)
{
    const struct
    {
        const char* what;
        std::string source;
        // The lower bound catches a count that is too small, the upper one an estimate too loose
        // to be useful. SQ(a + b) really expands to 13 tokens, so 13 to 40 is accepted; where both
        // bounds are equal the count must be exact.
        uint64_t atLeast, atMost;
    } cases[] = {
        {"no macros", "void main() { x = 1.0; }", 10, 10},
        {"comments count nothing", "a /* b c */ d // e f\n", 2, 2},
        {"an object macro at each use", "#define T a b c\nT T", 6, 6},
        {"a macro inside a macro", "#define A x y\n#define B A A A\nB", 6, 6},
        {"arguments at each use of the parameter", "#define SQ(v) ((v) * (v))\nSQ(a + b)", 13, 40},
        {"an unused argument is expanded all the same", "#define A p q r s\n#define DROP(v) 1\nDROP(A A)", 9,
         20},
        {"a macro naming itself is not expanded again", "#define X X + 1\nX X", 6, 6},
        {"macros naming each other stop", "#define A B 1\n#define B A 2\nA", 3, 8},
        {"a condition counts what it expands", "#define N 1 2 3\n#if N\n#endif\n", 3, 6},
        {"the name after defined is left alone", "#define F(x) x x\n#if defined(F) || defined F\n#endif", 2,
         2},
        {"every definition counts, also in a skipped branch",
         "#define A 1\n#if 0\n#define A x x x x x x x x\n#endif\nA", 8, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const uint64_t n = tokensOf(c.source);
        EXPECT_GE(n, c.atLeast);
        EXPECT_LE(n, c.atMost);
    }

    // nested uses multiply: each level doubles its argument
    std::string nested = "#define D(x) x x\n";
    // Twenty calls around one token make 2^20 tokens. The check asks for 2^18 only, because the
    // count may stop rising at its limit; expandedTokens still has to return true then, and
    // refusing the size is left to withinBounds.
    for (int i = 0; i < 20; i++)
        nested += "D(";
    nested += "a";
    for (int i = 0; i < 20; i++)
        nested += ")";
    EXPECT_GE(tokensOf(nested), uint64_t(1) << 18) << "2^20 tokens, saturated at the limit";
}

TEST(GlslSourceBounds, RefusesSourcesTooLargeOrUnmeasurable)
{
    const struct
    {
        const char* what;
        std::string source;
        // A piece of the expected reason, so that a source refused for some other cause fails the
        // test.
        const char* why;
    } cases[] = {
        {"doubling macros", doublingMacros(30) + "void main() { float f = X30; }", "expand to more than"},
        {"a bomb in an unused argument", doublingMacros(25) + "#define DROP(x)\nDROP(X25)",
         "expand to more than"},
        {"a bomb in a condition", doublingMacros(25) + "#if X25 > 0\n#endif\n", "expand to more than"},
        {"a bomb behind a redefinition in a skipped branch",
         doublingMacros(25) + "#define Y X25\n#if 0\n#define Y 1\n#endif\nY", "expand to more than"},
        {"a function-like macro named bare", "#define F(x) x\n#define G F\nG(1)", "named without"},
        {"a parameter called as a macro", "#define CALL(f, v) f(v)\nCALL(g, 1)", "parameter"},
        {"token pasting", "#define CAT(a, b) a ## b\nCAT(X, 1)", "pastes"},
        {"a call left open", "#define F(x) x\n#define G F(\nG 1)", "left open"},
        {"both kinds of one name", "#define A 1\n#define A(x) x\nA(2)", "both"},
        {"a line continued", "#define A 1 \\\n + 2\nA", "backslash"},
        {"a lone carriage return", "#define A 1\r#define B A A\nB", "carriage return"},
        {"a comment over the lines of a directive", "#define A 1 /*\n*/ 2\nA", "comment"},
        {"a comment over lines up to a '#'", "x /*\n*/ #define A 1\n", "comment"},
        {"a NUL byte", std::string("void main() {}\0", 15), "NUL"},
        {"more than 64 KiB", std::string(c_maxSourceBytes + 1, ' '), "64 KiB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(withinBounds(c.source, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }

    // macros inside macros, deeper than any shader needs
    std::string deep = "#define M0 1\n";
    // Each macro here stands for just the next one down, so the whole chain expands to a single
    // token. The token limit cannot be what refuses it, only the depth of the nesting.
    for (int i = 1; i <= c_maxMacroNesting + 2; i++)
        deep += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + "\n";
    deep += "M" + std::to_string(c_maxMacroNesting + 2);
    std::string why;
    EXPECT_FALSE(withinBounds(deep, why));
    EXPECT_NE(why.find("nest"), std::string::npos) << why;
}

TEST(GlslSourceBounds, KeepsOrdinaryShadersAndTheirEdges)
{
    std::string why;
    // Holds things that look like refused cases but are fine: a comment over several lines away
    // from any directive, a macro used inside another's argument, and a comma within inner
    // brackets, which does not split that argument.
    const char* const shader = R"(#version 100
precision mediump float;
#define SATURATE(x) clamp(x, 0.0, 1.0)
#define TINT vec4(1.0, 0.5, 0.25, 1.0)
#ifdef GL_ES
#endif
varying vec2 v_texcoord; // where
/* a comment
   over lines */
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = SATURATE(texture2D(u_texture, v_texcoord) * TINT);
}
)";
    EXPECT_TRUE(withinBounds(shader, why)) << why;
    // The largest doubling source expected to pass: 4 * 2^15 - 3 = 131069 tokens.
    EXPECT_TRUE(withinBounds(doublingMacros(15) + "X15", why)) << "2^17 tokens, under the limit: " << why;
    // Exactly the byte limit passes; the refusal test uses one byte more.
    EXPECT_TRUE(withinBounds(std::string(c_maxSourceBytes, ' '), why)) << why;
    EXPECT_TRUE(withinBounds("", why)) << why;
    // Only a carriage return without a line feed after it is refused.
    EXPECT_TRUE(withinBounds("x\r\ny", why)) << "CR LF ends a line: " << why;
}
