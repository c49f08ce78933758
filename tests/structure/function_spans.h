/*
 * Finds the functions defined in a C++ source text and the lines each spans,
 * well enough for the length check of the rule code: comments, strings,
 * character literals and preprocessor lines are blanked first; namespaces,
 * linkage blocks and class bodies are looked into; enum bodies, initialisers
 * and lambdas outside a function are not functions. A lambda inside a function
 * counts with the function.
 */
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace RuleFunctions
{

struct FunctionSpan_t
{
    std::string name;
    int firstLine = 0; // first line of the signature (1-based)
    int lastLine = 0;  // line of the closing brace
    int lines() const { return lastLine - firstLine + 1; }
};

// The text with comments, literals and preprocessor lines turned into spaces;
// line breaks stay, so offsets keep their line numbers.
inline std::string blankNonCode(const std::string& src)
{
    std::string out = src;
    const size_t n = src.size();
    size_t i = 0;
    bool lineStart = true;
    auto blank = [&](size_t from, size_t to)
    {
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    while (i < n)
    {
        const char c = src[i];
        if (c == '\n')
        {
            lineStart = true;
            ++i;
            continue;
        }
        if (lineStart && c == '#')
        {
            // a directive runs to the end of its line and over escaped breaks
            size_t e = i;
            while (e < n && !(src[e] == '\n' && (e == 0 || src[e - 1] != '\\')))
                ++e;
            blank(i, e);
            i = e;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            lineStart = false;
        if (c == '/' && i + 1 < n && src[i + 1] == '/')
        {
            size_t e = src.find('\n', i);
            e = e == std::string::npos ? n : e;
            blank(i, e);
            i = e;
        }
        else if (c == '/' && i + 1 < n && src[i + 1] == '*')
        {
            size_t e = src.find("*/", i + 2);
            e = e == std::string::npos ? n : e + 2;
            blank(i, e);
            i = e;
        }
        else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
                 (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_')))
        {
            const size_t open = src.find('(', i + 2);
            const std::string delim =
                open == std::string::npos ? std::string() : src.substr(i + 2, open - i - 2);
            size_t e = open == std::string::npos ? n : src.find(")" + delim + "\"", open);
            e = e == std::string::npos ? n : e + delim.size() + 2;
            blank(i, e);
            i = e;
        }
        else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1])))))
        {
            // a quote after a digit is a digit separator, not a literal
            size_t e = i + 1;
            while (e < n && src[e] != c && src[e] != '\n')
                e += src[e] == '\\' ? 2 : 1;
            e = e < n ? e + 1 : n;
            blank(i, e);
            i = e;
        }
        else
            ++i;
    }
    return out;
}

namespace detail
{
inline bool hasWord(const std::string& text, const char* word)
{
    const std::string w(word);
    size_t at = 0;
    while ((at = text.find(w, at)) != std::string::npos)
    {
        const bool startOk =
            at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
        const size_t end = at + w.size();
        const bool endOk =
            end >= text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_');
        if (startOk && endOk)
            return true;
        at = end;
    }
    return false;
}

// The qualified name just before the parameter list.
inline std::string nameBefore(const std::string& decl, size_t paren)
{
    size_t e = paren;
    while (e > 0 && std::isspace(static_cast<unsigned char>(decl[e - 1])))
        --e;
    size_t b = e;
    while (b > 0 && (std::isalnum(static_cast<unsigned char>(decl[b - 1])) || decl[b - 1] == '_' ||
                     decl[b - 1] == ':' || decl[b - 1] == '~'))
        --b;
    return decl.substr(b, e - b);
}

// Whether the declaration read so far is a constructor's initialiser list
// whose last entry is a name about to be brace-initialised: `X() : a{`.
inline bool opensMemberInit(const std::string& decl)
{
    const size_t close = decl.find(')');
    if (close == std::string::npos)
        return false;
    bool colon = false;
    for (size_t k = close + 1; k < decl.size(); ++k)
        if (decl[k] == ':' && (k + 1 >= decl.size() || decl[k + 1] != ':') && decl[k - 1] != ':')
            colon = true;
    const size_t last = decl.find_last_not_of(" \t\r\n");
    return colon && last != std::string::npos &&
           (std::isalnum(static_cast<unsigned char>(decl[last])) || decl[last] == '_' || decl[last] == '>');
}
} // namespace detail

inline std::vector<FunctionSpan_t> functionSpans(const std::string& source)
{
    enum class Block
    {
        Scope,    // namespace, linkage or class body: functions may open inside
        Function, // a function body
        Other     // a block in a function, enum body, initialiser, lambda at namespace scope
    };
    struct Open_t
    {
        Block kind;
        bool inDecl; // opened inside a declaration that goes on after it closes
    };
    const std::string code = blankNonCode(source);
    std::vector<int> lineOf(code.size() + 1, 1);
    int line = 1;
    for (size_t i = 0; i < code.size(); ++i)
    {
        lineOf[i] = line;
        if (code[i] == '\n')
            ++line;
    }
    lineOf[code.size()] = line;

    std::vector<FunctionSpan_t> out;
    std::vector<Open_t> stack;
    FunctionSpan_t current; // the function whose body is open
    size_t declStart = 0;
    int parenDepth = 0; // parentheses of the declaration being read at scope level
    const auto inScope = [&]() { return stack.empty() || stack.back().kind == Block::Scope; };
    for (size_t i = 0; i < code.size(); ++i)
    {
        const char c = code[i];
        if (c == '(' && inScope())
            ++parenDepth;
        else if (c == ')' && inScope())
            --parenDepth;
        else if (c == ';' && inScope() && parenDepth == 0)
            declStart = i + 1;
        else if (c == '{')
        {
            if (!inScope())
            {
                stack.push_back({Block::Other, false});
                continue;
            }
            const std::string decl = code.substr(declStart, i - declStart);
            if (parenDepth > 0 || detail::opensMemberInit(decl))
            {
                stack.push_back({Block::Other, true});
                continue;
            }
            const size_t paren = decl.find('(');
            const size_t assign = decl.find('=');
            Block kind = Block::Other;
            if (detail::hasWord(decl, "enum"))
                kind = Block::Other;
            else if (paren != std::string::npos && (assign == std::string::npos || assign > paren) &&
                     !detail::hasWord(decl.substr(0, paren), "namespace"))
                kind = Block::Function;
            else if (detail::hasWord(decl, "namespace") || detail::hasWord(decl, "extern") ||
                     detail::hasWord(decl, "class") || detail::hasWord(decl, "struct") ||
                     detail::hasWord(decl, "union"))
                kind = Block::Scope;
            stack.push_back({kind, false});
            if (kind == Block::Function)
            {
                const size_t first = decl.find_first_not_of(" \t\r\n");
                current.name = detail::nameBefore(decl, paren);
                current.firstLine = lineOf[declStart + (first == std::string::npos ? 0 : first)];
            }
            declStart = i + 1;
        }
        else if (c == '}')
        {
            if (stack.empty())
                continue; // unbalanced text: nothing to close
            const Open_t closed = stack.back();
            stack.pop_back();
            if (closed.kind == Block::Function)
            {
                current.lastLine = lineOf[i];
                out.push_back(current);
            }
            if (inScope() && !closed.inDecl)
            {
                declStart = i + 1;
                parenDepth = 0;
            }
        }
    }
    return out;
}

} // namespace RuleFunctions
