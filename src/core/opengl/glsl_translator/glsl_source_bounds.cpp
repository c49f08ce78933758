/*
 * Estimates how many tokens a shader source grows to once its macros are expanded, without
 * expanding it. withinBounds() checks the size and looks for NUL bytes, tokenize() cuts the text
 * into tokens, and Measure walks them in order, storing each #define and adding up the cost of
 * text and conditions. Costs are kept per macro in terms of its arguments, so a body need not be
 * read again for each call. A construct that would make the count unsure is refused, with the
 * reason in why.
 */
#include "core/opengl/glsl_translator/glsl_source_bounds.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace GlslSourceBounds
{
namespace
{
// Counts saturate here: past the limit only "too many" matters.
constexpr uint64_t c_cap = c_maxExpandedTokens + 1;
// The measuring's own work: tokens visited over every macro use.
constexpr uint64_t c_maxSteps = uint64_t(1) << 20;

uint64_t add(uint64_t a, uint64_t b)
{
    // Both operands are at most c_cap, so the sum cannot wrap before min() cuts it.
    return std::min(c_cap, a + b);
}

uint64_t mul(uint64_t a, uint64_t b)
{
    // Also keeps a zero b out of the division below.
    if (a == 0 || b == 0)
        return 0;
    // Dividing first avoids an overflow: for 1000 * 300, c_cap / b is 873, less than 1000, so the
    // result is c_cap.
    return a > c_cap / b ? c_cap : std::min(c_cap, a * b);
}

struct Token
{
    std::string text;
    bool lineStart = false;   // the first token of its line
    // define() needs it: F(x) takes arguments, while F (x) is a plain macro whose body starts with
    // the bracket.
    bool spaceBefore = false; // whitespace or a comment before it on the line
};

bool identStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool identChar(char c)
{
    return identStart(c) || (c >= '0' && c <= '9');
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

/*
 * The tokens of the source, as far as macros are concerned. Where readers
 * disagree on where a line ends (a line continuation, a lone carriage return,
 * a comment running over lines within a directive or up to a '#') the source
 * is refused: counting it one way while the library reads it the other could
 * hide a macro from the count.
 */
bool tokenize(const std::string& src, std::vector<Token>& out, std::string& why)
{
    bool lineStart = true, space = false, inDirective = false, afterLongComment = false;
    const size_t n = src.size();
    size_t i = 0;
    while (i < n)
    {
        const char c = src[i];
        if (c == '\n')
        {
            lineStart = true;
            space = false;
            inDirective = false;
            afterLongComment = false;
            i++;
            continue;
        }
        if (c == '\r')
        {
            // Of a CR LF pair the CR is skipped, and the LF ends the line on the next round.
            if (i + 1 < n && src[i + 1] == '\n')
            {
                i++;
                continue;
            }
            why = "it holds a carriage return that ends no line";
            return false;
        }
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v')
        {
            space = true;
            i++;
            continue;
        }
        if (c == '\\')
        {
            // Carriage returns between the backslash and the line feed count as part of the line
            // end. A backslash elsewhere becomes a token of its own.
            size_t j = i + 1;
            while (j < n && src[j] == '\r')
                j++;
            if (j < n && src[j] == '\n')
            {
                why = "it continues a line with a backslash";
                return false;
            }
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '/')
        {
            while (i < n && src[i] != '\n')
                i++;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*')
        {
            const size_t end = src.find("*/", i + 2);
            // A comment left open runs to the end of the source.
            const size_t stop = end == std::string::npos ? n : end + 2;
            if (src.find('\n', i) < stop)
            {
                if (inDirective)
                {
                    why = "a comment runs over the lines of a directive";
                    return false;
                }
                afterLongComment = true;
            }
            // lineStart stays as it was, so a '#' after a one-line comment at the start of a line
            // still opens a directive.
            space = true;
            i = stop;
            continue;
        }

        Token t;
        t.lineStart = lineStart;
        t.spaceBefore = space;
        size_t j = i + 1;
        if (identStart(c))
        {
            while (j < n && identChar(src[j]))
                j++;
        }
        else if (digit(c) || (c == '.' && i + 1 < n && digit(src[i + 1])))
        {
            // Takes a number with its letters, dots and signed exponent as one token: 1.5e+3 is
            // one, and the letters of 0xFF are not taken for a macro name.
            while (j < n && (identChar(src[j]) || src[j] == '.' ||
                             ((src[j] == '+' || src[j] == '-') && (src[j - 1] == 'e' || src[j - 1] == 'E'))))
                j++;
        }
        else if (c == '#' && i + 1 < n && src[i + 1] == '#')
            j = i + 2;
        t.text.assign(src, i, j - i);

        if (t.text == "#")
        {
            if (afterLongComment)
            {
                why = "a comment over several lines ends before a '#'";
                return false;
            }
            if (lineStart)
                inDirective = true;
        }
        out.push_back(std::move(t));
        lineStart = false;
        space = false;
        i = j;
    }
    return true;
}

//! tokens = fixed + perArg * (tokens of the largest argument of the macro use)
struct Cost
{
    // A body of x + x has fixed 1 for the plus and perArg 2.
    uint64_t fixed = 0;
    uint64_t perArg = 0;
};

struct MacroDef
{
    std::vector<std::string> params;
    std::vector<Token> body;
};

struct Macro
{
    bool function = false;
    //! every definition met, also in branches the conditions skip: the largest counts
    std::vector<MacroDef> defs;
};

class Measure
{
public:
    std::string why;

    bool run(const std::vector<Token>& tokens, uint64_t& total)
    {
        Cost sum;
        const Token* const end = tokens.data() + tokens.size();
        const Token* t = tokens.data();
        while (t < end)
        {
            const Token* stop = t;
            if (t->text == "#" && t->lineStart)
            {
                // Steps before it tests, since the '#' is itself a line start and would end the
                // loop at once.
                do
                    stop++;
                while (stop < end && !stop->lineStart);
                Cost c;
                if (!directive(t + 1, stop, c))
                    return false;
                sum.fixed = add(sum.fixed, c.fixed);
            }
            else
            {
                // text up to the next directive: a macro call may span its lines
                while (stop < end && !(stop->text == "#" && stop->lineStart))
                    stop++;
                Cost c;
                if (!range(t, stop, nullptr, 0, c))
                    return false;
                sum.fixed = add(sum.fixed, c.fixed);
            }
            t = stop;
        }
        total = sum.fixed;
        return true;
    }

private:
    std::map<std::string, Macro> m_macros;
    std::vector<std::string> m_active; // the macros being expanded: not expanded again inside
    //! expansions that do not depend on the macros being expanded around them
    std::map<std::string, Cost> m_known;
    //! while measuring: the lowest place in m_active of a macro met inside its own expansion
    size_t m_lowestMet = std::numeric_limits<size_t>::max();
    uint64_t m_steps = 0;

    bool fail(const char* reason)
    {
        // The first reason stands, also when a caller further out fails as a result.
        if (why.empty())
            why = reason;
        return false;
    }

    bool directive(const Token* b, const Token* e, Cost& out)
    {
        if (b == e)
            return true;
        const std::string& name = b->text;
        if (name == "define")
            return define(b + 1, e);
        // The other directives add nothing to the count. #undef lands here too, so a macro stays
        // defined for the rest of the measuring.
        if (name != "if" && name != "elif" && name != "line")
            return true;

        // the name after "defined" is not expanded
        std::vector<Token> kept;
        for (const Token* t = b + 1; t < e; t++)
        {
            if (t->text != "defined")
            {
                kept.push_back(*t);
                continue;
            }
            // For "defined ( X )" this skips the three tokens after the word, for "defined X" one.
            // Without a closing bracket in its place only the '(' is skipped.
            if (t + 1 < e && t[1].text == "(")
                t += t + 3 < e && t[3].text == ")" ? 3 : 1;
            else if (t + 1 < e)
                t++;
        }
        return range(kept.data(), kept.data() + kept.size(), nullptr, 0, out);
    }

    bool define(const Token* b, const Token* e)
    {
        if (b == e || !identStart(b->text[0]))
            return true; // the library refuses it
        const std::string& name = b->text;
        MacroDef def;
        const Token* body = b + 1;
        const bool function = body < e && body->text == "(" && !body->spaceBefore;
        if (function)
        {
            const Token* t = body + 1;
            if (t < e && t->text == ")")
                body = t + 1;
            else
            {
                while (true)
                {
                    if (t >= e || !identStart(t->text[0]))
                        return fail("a macro's parameters are not plain names");
                    def.params.push_back(t->text);
                    t++;
                    if (t < e && t->text == ")")
                        break;
                    if (t >= e || t->text != ",")
                        return fail("a macro's parameters are not plain names");
                    t++;
                }
                body = t + 1;
            }
        }
        def.body.assign(body, e);

        Macro& m = m_macros[name];
        // One flag serves all definitions of a name, and range() decides by it whether to look for
        // arguments.
        if (!m.defs.empty() && m.function != function)
            return fail("a macro is defined both with and without arguments");
        m.function = function;
        m.defs.push_back(std::move(def));
        // A new definition can change the size of macros whose bodies name it, so stored costs are
        // dropped.
        m_known.clear();
        return true;
    }

    //! Notes a macro met while it is being expanded (it stays as it is); false when it is not.
    bool metActive(const std::string& name)
    {
        const auto at = std::find(m_active.begin(), m_active.end(), name);
        if (at == m_active.end())
            return false;
        // The lowest place tells expansion() how far out a result depends on its surroundings.
        m_lowestMet = std::min(m_lowestMet, static_cast<size_t>(at - m_active.begin()));
        return true;
    }

    //! The largest expansion of the macro's definitions, in terms of its arguments.
    bool expansion(const std::string& name, const Macro& m, int depth, Cost& out)
    {
        const auto known = m_known.find(name);
        if (known != m_known.end())
        {
            out = known->second;
            return true;
        }
        const size_t place = m_active.size();
        // Saved and then set to the maximum, so that m_lowestMet speaks for this macro alone until
        // the two are merged at the end.
        const size_t outerMet = m_lowestMet;
        m_lowestMet = std::numeric_limits<size_t>::max();
        m_active.push_back(name);
        bool ok = true;
        for (const MacroDef& def : m.defs)
        {
            Cost c;
            ok = range(def.body.data(), def.body.data() + def.body.size(), m.function ? &def.params : nullptr,
                       depth + 1, c);
            if (!ok)
                break;
            out.fixed = std::max(out.fixed, c.fixed);
            out.perArg = std::max(out.perArg, c.perArg);
        }
        m_active.pop_back();
        // meeting only itself (or what it expands) keeps the count the same wherever it is used
        if (ok && m_lowestMet >= place)
            m_known[name] = out;
        // Take A naming B and B naming A. Measuring A puts it at place 0 and B at 1; B meets place
        // 0, below its own, and is not stored, while A is. Merging passes the meeting on to the
        // macros further out.
        m_lowestMet = std::min(outerMet, m_lowestMet);
        return ok;
    }

    bool range(const Token* b, const Token* e, const std::vector<std::string>* params, int depth, Cost& out)
    {
        // Bodies and arguments both recurse one level deeper, so this limit also bounds the call
        // stack.
        if (depth > c_maxMacroNesting)
            return fail("its macros nest too deeply");
        for (const Token* t = b; t < e; t++)
        {
            // Counted over the whole source, not per call, so measuring the same tokens repeatedly
            // adds up.
            if (++m_steps > c_maxSteps)
                return fail("its macros take too long to measure");
            const std::string& s = t->text;
            // Pasting could build the name of a macro that this walk does not see.
            if (s == "##")
                return fail("it pastes tokens");
            if (!identStart(s[0]))
            {
                out.fixed = add(out.fixed, 1);
                continue;
            }
            // Looked up before the macros, since a parameter hides a macro of the same name.
            if (params && std::find(params->begin(), params->end(), s) != params->end())
            {
                // The argument could be a macro's name and form a call only once it is put in.
                if (t + 1 < e && t[1].text == "(")
                    return fail("a macro parameter is called as a macro");
                out.perArg = add(out.perArg, 1);
                continue;
            }
            const auto found = m_macros.find(s);
            // The preprocessor leaves an unknown name, or a macro met inside itself, as it is: one
            // token.
            if (found == m_macros.end() || metActive(s))
            {
                out.fixed = add(out.fixed, 1);
                continue;
            }
            const Macro& m = found->second;
            if (!m.function)
            {
                Cost c;
                if (!expansion(s, m, depth, c))
                    return false;
                // At least 1, so that uses of an empty macro count too. c.perArg is 0 here, as a
                // body without parameters adds none.
                out.fixed = add(out.fixed, std::max<uint64_t>(c.fixed, 1));
                continue;
            }

            // a function-like macro is counted with its arguments
            if (t + 1 >= e || t[1].text != "(")
                return fail("a macro with arguments is named without them");
            std::vector<std::pair<const Token*, const Token*>> args;
            const Token* argStart = t + 2;
            const Token* close = nullptr;
            int level = 0;
            for (const Token* a = t + 1; a < e && !close; a++)
            {
                // Nested calls have their inner tokens scanned again at each level, so this walk
                // counts as work as well.
                if (++m_steps > c_maxSteps)
                    return fail("its macros take too long to measure");
                // level is 1 directly inside the call's brackets: in F(a, g(b, c)) just the first
                // comma splits, giving a and g(b, c).
                if (a->text == "(")
                    level++;
                else if (a->text == ")" && --level == 0)
                    close = a;
                else if (a->text == "," && level == 1)
                {
                    args.emplace_back(argStart, a);
                    argStart = a + 1;
                }
            }
            if (!close)
                return fail("a macro call is left open");
            // The last argument ends at the bracket, not at a comma. F() yields one empty argument
            // of cost 0.
            args.emplace_back(argStart, close);

            // arguments are expanded before they are put in, used or not
            Cost largest, all;
            for (const auto& arg : args)
            {
                Cost c;
                // params goes along, as an argument may name parameters of the macro whose body is
                // being read.
                if (!range(arg.first, arg.second, params, depth + 1, c))
                    return false;
                largest.fixed = std::max(largest.fixed, c.fixed);
                largest.perArg = std::max(largest.perArg, c.perArg);
                all.fixed = add(all.fixed, c.fixed);
                all.perArg = add(all.perArg, c.perArg);
            }
            Cost f;
            if (!expansion(s, m, depth, f))
                return false;
            // Cost does not tell which parameter is used where, so each use is charged at the
            // largest argument, and all arguments are added once. For a body x + x (fixed 1,
            // perArg 2) and the argument a * b (3 tokens) that is 1 + 2 * 3 + 3 = 10, while the
            // expanded text has 7.
            out.fixed = add(out.fixed, add(add(f.fixed, mul(f.perArg, largest.fixed)), all.fixed));
            // The same sum for a call inside another macro's body, where the arguments grow with
            // that macro's own.
            out.perArg = add(out.perArg, add(mul(f.perArg, largest.perArg), all.perArg));
            t = close;
        }
        return true;
    }
};
} // namespace

bool expandedTokens(const std::string& source, uint64_t& tokens, std::string& why)
{
    std::vector<Token> list;
    if (!tokenize(source, list, why))
        return false;
    Measure m;
    if (!m.run(list, tokens))
    {
        why = m.why;
        return false;
    }
    return true;
}

bool withinBounds(const std::string& source, std::string& why)
{
    // Comes first, so that the scans below work on a text of limited length.
    if (source.size() > c_maxSourceBytes)
    {
        why = "it is larger than 64 KiB";
        return false;
    }
    // Code that takes the source as a C string would stop at the NUL and see less than is counted
    // here.
    if (source.find('\0') != std::string::npos)
    {
        why = "it holds a NUL byte";
        return false;
    }
    uint64_t tokens = 0;
    if (!expandedTokens(source, tokens, why))
        return false;
    // The total saturates at c_cap, one above the limit, so an excess still shows here.
    if (tokens > c_maxExpandedTokens)
    {
        why = "its macros expand to more than 262144 tokens";
        return false;
    }
    return true;
}

} // namespace GlslSourceBounds
