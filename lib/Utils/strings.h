#pragma once

// Byte-wise text helpers; texts hold UTF-8 but nothing here reads it as such.

#include <initializer_list>
#include <string>
#include <vector>

namespace Strings
{

typedef std::vector<std::string> List;

void doTrim(std::string& str);
void doLTrim(std::string& str);
void doRTrim(std::string& str);
std::string trim(std::string str);
std::string ltrim(std::string str);
std::string rtrim(std::string str);

bool startsWith(const std::string& str, const std::string& prefix);
bool startsWith(const std::string& str, char c);
bool endsWith(const std::string& str, const std::string& suffix);
bool endsWith(const std::string& str, char c);

//! Replaces every `from`, left to right; text inside an inserted `to` is never searched again.
void replaceInAll(std::string& src, const std::string& from, const std::string& to);
std::string replaceAll(std::string src, const std::string& from, const std::string& to);
//! Removes the first occurrence of `part`.
void removeInAll(std::string& src, const std::string& part);
std::string removeAll(std::string src, const std::string& part);

//! Empties and releases the storage.
void dealloc(std::string& str);
void dealloc(List& list);

/**
 * Appends the pieces of `str` between delimiters. An empty text gives nothing;
 * a delimiter as the last character adds no empty piece.
 */
void split(List& out, const std::string& str, char delimiter);
void split(List& out, const std::string& str, const std::string& delimiter);
List split(const std::string& str, char delimiter);
List split(const std::string& str, const std::string& delimiter);

/**
 * Fills the placeholders "{0}" to "{9}" of a translated or episode text with
 * `args` (a number beyond the arguments stays as written) and turns "{{" and
 * "}}" into single braces. Every other brace text is copied as it stands, so
 * no width, precision or argument from outside reaches a formatter.
 */
std::string fillPositional(const std::string& text, std::initializer_list<std::string> args);
std::string fillPositional(const std::string& text, const std::vector<std::string>& args);

} // namespace Strings
