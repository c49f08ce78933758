#pragma once
// Dotted keys inside language files: "a.b.c" is member "c" of object "b" of
// object "a".

#include <string>

#include <nlohmann/json.hpp>

// Parses a language file strictly (no comments). Nesting deeper than any
// language file needs is refused like malformed text. Throws on any error.
nlohmann::json parseLanguageFile(const char* begin, const char* end);
nlohmann::ordered_json parseLanguageFileOrdered(const char* begin, const char* end);

// The text at the key: a present, non-null, non-empty string, else the
// fallback. Groups on the way are entered (created when absent). Throws when
// a group is not an object or the value is not a string.
std::string getJsonValue(nlohmann::json& doc, const std::string& key, const std::string& fallback);

// Stores the text at the key, creating the groups on the way.
void setJsonValue(nlohmann::ordered_json& doc, const std::string& key, const std::string& text);

// Adds the text at the key when the member is missing (an empty text is not
// stored with noBlank); true when the document changed. With noBlank, a group
// left null or empty is removed.
bool setJsonValueIfNotExist(nlohmann::ordered_json& doc, const std::string& key, const std::string& text,
                            bool noBlank);
