/*
 * Expands conditional blocks in a message. Ordinary characters are copied or dropped according to
 * the current state, and a '#' at a line start is read as a directive that changes the state.
 * Conditions compare numbers with one player's character or state, which preProcessMessage looks
 * up first. Blocks do not nest: an if inside an open block ends the expansion, as a malformed
 * directive does, and the output keeps what was copied until then.
 */
#include "mechanics/msg_macros.h"

#include <cstdint>

#include "globals/globals.h"

namespace
{

struct Keyword
{
    const char* text;
    size_t length;
};

constexpr Keyword s_commands[] = {
    {"if", 2},    {"elif", 4},  {"else", 4},     {"endif", 5},
    {"if_iw", 5}, {"if_in", 5}, {"endif_iw", 8}, {"endif_in", 8},
};
// The values are indexes into s_commands, so both lists must keep the same order.
enum Command
{
    CMD_IF,
    CMD_ELIF,
    CMD_ELSE,
    CMD_ENDIF,
    CMD_IF_IW,
    CMD_IF_IN,
    CMD_ENDIF_IW,
    CMD_ENDIF_IN,
};

// s_condition takes index 0 as the character test and the other index as the state test.
constexpr Keyword s_funcs[] = {{"player", 6}, {"state", 5}};

enum State
{
    OUTSIDE,
    COPYING,
    SKIPPING, // inside a block, nothing taken yet
    TAKEN,    // inside a block, a branch was taken
};

struct Cursor
{
    const std::string& s;
    size_t pos = 0;

    bool atEnd() const { return pos >= s.size(); }
    char peek() const { return atEnd() ? '\0' : s[pos]; }
};

void skip_spaces(Cursor& c)
{
    while (!c.atEnd() && c.s[c.pos] == ' ')
        c.pos++;
}

// The end of the text counts as a delimiter, so a last "#endif" without a line break still
// matches. Since '_' is none, "if" does not match the start of "if_iw".
bool s_delimiter(Cursor& c, size_t at)
{
    if (at >= c.s.size())
        return true;
    const char ch = c.s[at];
    return ch == '\n' || ch == '\r' || ch == ' ' || ch == '(' || ch == ')' || ch == ',';
}

// The table index of the keyword at the cursor, or -1 (the cursor stays).
template <size_t N> int enumerateKeyword(Cursor& c, const Keyword (&table)[N])
{
    skip_spaces(c);
    for (size_t k = 0; k < N; ++k)
    {
        const Keyword& kw = table[k];
        if (c.s.compare(c.pos, kw.length, kw.text) == 0 && s_delimiter(c, c.pos + kw.length))
        {
            c.pos += kw.length;
            skip_spaces(c);
            return int(k);
        }
    }
    return -1;
}

// A decimal number of at most 32 bits; false on anything else.
bool s_number(Cursor& c, int32_t& out)
{
    const char first = c.peek();
    if (first < '0' || first > '9')
        return false;

    // With 64 bits the step past INT32_MAX is seen before anything overflows.
    int64_t v = 0;
    while (!c.atEnd() && c.peek() >= '0' && c.peek() <= '9')
    {
        v = v * 10 + (c.peek() - '0');
        // a number too large for 32 bits fails the condition like any malformed one
        if (v > INT32_MAX)
            return false;
        c.pos++;
    }
    out = int32_t(v);
    return true;
}

// function "(" number { "," number } ")"; false when malformed.
bool s_condition(Cursor& c, int character, int state, bool& holds)
{
    const int fn = enumerateKeyword(c, s_funcs);
    if (fn < 0 || c.peek() != '(')
        return false;
    c.pos++;

    const int value = fn == 0 ? character : state;
    holds = false;
    // The list is read to its ')' even after a match, so a bad tail still fails the condition. For
    // "player(1,2)" and character 2, the second number sets holds.
    while (true)
    {
        skip_spaces(c);
        int32_t n;
        if (!s_number(c, n))
            return false;
        if (n == value)
            holds = true;
        skip_spaces(c);
        // At the end of the text peek gives '\0', which is neither ')' nor ',', so an unclosed
        // list fails.
        const char ch = c.peek();
        c.pos++;
        if (ch == ')')
            return true;
        if (ch != ',')
            return false;
    }
}

bool s_endsWithBreak(const std::string& out)
{
    return !out.empty() && out.back() == '\n';
}

} // namespace

// For "A\n#if_in player(1)\nB\n#endif_in\nC", character 1 gives "ABC": the break after A goes at
// the if, the one after B at the endif. Character 2 gives "AC".
void msgMacroProcess(const std::string& input, std::string& output, int character, int state)
{
    Cursor c{input};
    State st = OUTSIDE;
    bool lineStart = true;

    while (!c.atEnd())
    {
        const char ch = input[c.pos];
        if (!(ch == '#' && lineStart))
        {
            if (st == OUTSIDE || st == COPYING)
                output.push_back(ch);
            lineStart = ch == '\n';
            c.pos++;
            continue;
        }

        c.pos++; // the '#'
        // A directive closes the branch being copied, so a later elif or else finds TAKEN and
        // cannot open a second one.
        if (st == COPYING)
            st = TAKEN;

        const int cmd = enumerateKeyword(c, s_commands);
        bool holds = false;
        switch (cmd)
        {
        case CMD_IF:
        case CMD_IF_IW:
        case CMD_IF_IN:
            if (st != OUTSIDE)
                return;
            // The break before the block is joined before the condition is known, so this happens
            // even when no branch is taken.
            if (s_endsWithBreak(output))
            {
                if (cmd == CMD_IF_IN)
                    output.pop_back();
                else if (cmd == CMD_IF_IW)
                    output.back() = ' ';
            }
            if (!s_condition(c, character, state, holds))
                return;
            st = holds ? COPYING : SKIPPING;
            break;

        case CMD_ELIF:
            if (st == OUTSIDE)
                return;
            // Read even when a branch was already taken, because the cursor has to get past the
            // condition.
            if (!s_condition(c, character, state, holds))
                return;
            if (st == SKIPPING && holds)
                st = COPYING;
            break;

        case CMD_ELSE:
            if (st == OUTSIDE)
                return;
            if (st == SKIPPING)
                st = COPYING;
            break;

        case CMD_ENDIF:
        case CMD_ENDIF_IW:
        case CMD_ENDIF_IN:
            if (st == OUTSIDE)
                return;
            // If no branch was taken, the last break belongs to the text before the block and
            // stays.
            if (st == TAKEN && s_endsWithBreak(output))
            {
                if (cmd == CMD_ENDIF_IN)
                    output.pop_back();
                else if (cmd == CMD_ENDIF_IW)
                    output.back() = ' ';
            }
            st = OUTSIDE;
            break;

        default:
            return;
        }

        // only spaces may follow the directive on its line
        skip_spaces(c);
        if (c.atEnd())
            break;
        if (c.peek() == '\r' && c.pos + 1 < input.size() && input[c.pos + 1] == '\n')
            c.pos++;
        if (c.peek() != '\n')
            return;
        c.pos++;
        lineStart = true;
    }

    if (s_endsWithBreak(output))
        output.pop_back();
}

void preProcessMessage(std::string& text, int player)
{
    // s_number reads digits only, so -1 can match no number in a condition.
    int character = -1, state = -1;
    if (player >= 1 && player <= numPlayers)
    {
        character = Player[player].Character;
        state = Player[player].State;
    }

    // A separate string is needed because the input is still being read while the output grows.
    std::string out;
    msgMacroProcess(text, out, character, state);
    text = std::move(out);
}
