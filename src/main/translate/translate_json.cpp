/*
 * Checks the nesting of language files, parses them, and reads or writes their texts by dotted
 * key. The accessors split a key at its first dot, step into that group and call themselves with
 * the rest until no dot is left. Lookups take the plain json document, the writers ordered_json,
 * which keeps members in insertion order.
 */
#include "main/translate/translate_json.h"

#include <cstdio>
#include <stdexcept>

namespace
{
// Language files nest a few levels; a deeper document is refused before it
// is built, so that no nesting depth reaches the library's recursion.
constexpr int c_maxDepth = 64;

// Counts open brackets without checking that they pair up, which is left to the parser: 64 open at
// once pass, the 65th throws.
void checkDepth(const char* begin, const char* end)
{
    int depth = 0;
    bool inString = false;
    for (const char* p = begin; p < end; p++)
    {
        const char c = *p;
        if (inString)
        {
            // Skips the escaped character, so that an escaped quote does not end the string and
            // expose its brackets to the count.
            if (c == '\\')
                p++;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > c_maxDepth)
                throw std::runtime_error("the document nests deeper than " + std::to_string(c_maxDepth) +
                                         " levels");
        }
        else if (c == '}' || c == ']')
            depth--;
    }
}

template <class Json> Json parseChecked(const char* begin, const char* end)
{
    checkDepth(begin, end);
    // strict: exceptions on, no comments
    return Json::parse(begin, end, nullptr, true, false);
}
} // namespace

nlohmann::json parseLanguageFile(const char* begin, const char* end)
{
    return parseChecked<nlohmann::json>(begin, end);
}

nlohmann::ordered_json parseLanguageFileOrdered(const char* begin, const char* end)
{
    return parseChecked<nlohmann::ordered_json>(begin, end);
}

std::string getJsonValue(nlohmann::json& doc, const std::string& key, const std::string& fallback)
{
    const size_t dot = key.find('.');
    if (dot != std::string::npos)
    {
        // operator[] adds a missing group as null, which must become an object because the check
        // further down throws for null.
        nlohmann::json& group = doc[key.substr(0, dot)];
        if (group.is_null())
            group = nlohmann::json::object();
        return getJsonValue(group, key.substr(dot + 1), fallback);
    }

    // find() on a non-object just returns end(), so without this check a misplaced value would
    // silently give the fallback.
    if (!doc.is_object())
        throw std::runtime_error("[json.exception.type_error] \"" + key + "\" is looked up in a non-object");
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null())
        return fallback;
    std::string text = it->get<std::string>();
    return text.empty() ? fallback : text;
}

void setJsonValue(nlohmann::ordered_json& doc, const std::string& key, const std::string& text)
{
    const size_t dot = key.find('.');
    if (dot != std::string::npos)
    {
        setJsonValue(doc[key.substr(0, dot)], key.substr(dot + 1), text);
        return;
    }
    doc[key] = text;
}

bool setJsonValueIfNotExist(nlohmann::ordered_json& doc, const std::string& key, const std::string& text,
                            bool noBlank)
{
    const size_t dot = key.find('.');
    if (dot != std::string::npos)
    {
        const std::string head = key.substr(0, dot);
        bool changed = setJsonValueIfNotExist(doc[head], key.substr(dot + 1), text, noBlank);
        if (noBlank)
        {
            // With an empty text, "a.b.c" on an empty document first creates a and b; c is not
            // stored, so b is removed from a here, then a from the document one call up.
            const auto it = doc.find(head);
            if (it != doc.end() && (it->is_null() || ((it->is_object() || it->is_array()) && it->empty())))
            {
                doc.erase(it);
                changed = true;
            }
        }
        return changed;
    }

    // A member that is present but null or empty counts as existing and is left alone.
    if (doc.is_object() && doc.contains(key))
        return false;

    std::printf("-- ++ Added new string: %s = %s\n", key.c_str(), text.c_str());
    std::fflush(stdout);
    if (!noBlank || !text.empty())
        doc[key] = text;
    else if (doc.is_null())
        doc = nlohmann::ordered_json::object();
    return true;
}
