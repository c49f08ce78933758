// Message macros: conditional lines by character and power-up state.
#include <gtest/gtest.h>

#include "globals/globals.h"
#include "mechanics/msg_macros.h"

namespace
{

// Runs conditional message text through the macro processor and compares the expanded result. A
// directive is a line starting with a hash; its condition tests the character or state passed in,
// and the first branch that matches is kept. A malformed or misplaced directive ends the output
// there, keeping the break before it, while a normal end drops one trailing break. The second test
// goes through preProcessMessage, which takes a player number and rewrites the string in place.
std::string expand(const std::string& in, int character, int state = 1)
{
    std::string out;
    msgMacroProcess(in, out, character, state);
    return out;
}

} // namespace

TEST(MessageMacros, BranchesByCharacterAndState)
{
    const std::string text = "L1\n#if player(1)\nL2\n#else\nL3\n#endif\nL4";
    struct Case
    {
        const char* what;
        std::string input;
        int character, state;
        std::string output;
    };
    // The suffix _in removes a line break and _iw turns it into a space: before the block when on
    // the if, after it when on the endif. Without a taken branch, endif_in keeps the break, giving
    // L1 and L4 on separate lines. Later elif conditions are still parsed once a branch was taken,
    // so player(x) ends the text even there.
    const Case cases[] = {
        {"if taken", text, 1, 1, "L1\nL2\nL4"},
        {"else taken", text, 2, 1, "L1\nL3\nL4"},
        {"nobody", text, -1, -1, "L1\nL3\nL4"},
        {"if_in joins without a break", "L1\n#if_in player(1)\nL2\n#endif\nL4", 1, 1, "L1L2\nL4"},
        {"if_iw joins with a space", "L1\n#if_iw player(1)\nL2\n#endif\nL4", 1, 1, "L1 L2\nL4"},
        {"endif_in joins to the next line", "L1\n#if player(1)\nL2\n#endif_in\nL4", 1, 1, "L1\nL2L4"},
        {"endif_iw joins with a space", "L1\n#if player(1)\nL2\n#endif_iw\nL4", 1, 1, "L1\nL2 L4"},
        {"endif_in without a taken branch", "L1\n#if player(2)\nL2\n#endif_in\nL4", 1, 1, "L1\nL4"},
        {"state list", "#if state(2, 3)\nbig\n#else\nsmall\n#endif", 1, 3, "big"},
        {"state list misses", "#if state(2, 3)\nbig\n#else\nsmall\n#endif", 1, 1, "small"},
        {"spaced list", "#if player( 1 , 4 )\nyes\n#endif", 4, 1, "yes"},
        {"elif", "#if player(1)\na\n#elif player(2)\nb\n#else\nc\n#endif", 2, 1, "b"},
        {"elif after a taken branch", "#if player(2)\na\n#elif player(2)\nb\n#endif", 2, 1, "a"},
        {"hash inside a line is text", "a # b\nc#d\n", 1, 1, "a # b\nc#d"},
        {"text after the directive", "a\n#if player(1) x\nb", 1, 1, "a\n"},
        {"unknown word ends it", "#hello\nworld", 1, 1, ""},
        {"iffy is no keyword", "a\n#iffy player(1)\nb", 1, 1, "a\n"},
        {"nested if ends it", "#if player(1)\na\n#if player(1)\nb\n#endif\n#endif", 1, 1, "a\n"},
        {"else outside a block ends it", "a\n#else\nb", 1, 1, "a\n"},
        {"malformed elif after a taken branch", "#if player(1)\na\n#elif player(x)\nb\n#endif", 1, 1, "a\n"},
        {"signed number ends it", "#if player(-1)\na\n#endif", -1, 1, ""},
        {"number too large ends it", "#if player(99999999999)\na\n#endif", 1, 1, ""},
        {"missing parenthesis ends it", "#if player 1\na\n#endif", 1, 1, ""},
        {"unclosed block just ends", "#if player(1)\na\nb", 1, 1, "a\nb"},
        {"one trailing break is removed", "a\n", 1, 1, "a"},
        {"two trailing breaks keep one", "a\n\n", 1, 1, "a\n"},
        {"plain text", "no directives", 1, 1, "no directives"},
        {"directive at the very end", "a\n#if player(1)", 1, 1, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.input, c.character, c.state), c.output) << c.what;
}

TEST(MessageMacros, PreProcessUsesTheGivenPlayer)
{
    numPlayers = 2;
    Player[1].Character = 1;
    Player[1].State = 1;
    Player[2].Character = 3;
    Player[2].State = 2;
    const std::string text = "#if player(3)\nthree\n#else\nother\n#endif";

    // Copied for each call, because the expansion overwrites its argument.
    std::string t = text;
    preProcessMessage(t, 2);
    EXPECT_EQ(t, "three");
    t = text;
    preProcessMessage(t, 1);
    EXPECT_EQ(t, "other");
    // beyond the players in play nobody matches
    t = "#if player(0)\nzero\n#else\nnone\n#endif";
    preProcessMessage(t, 3);
    EXPECT_EQ(t, "none");
    // These tests have no fixture to reset the world, so the global count is put back by hand.
    numPlayers = 0;
}
