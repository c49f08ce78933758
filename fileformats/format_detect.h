#pragma once
// The format numbers of level and world-map files, and the tests that tell a
// file's format from its first bytes (never from its name).

#include <string>

namespace FileFormats
{

//! Format of a level file, as the save dispatch takes it
enum LevelFileFormat : int
{
    LVL_QELX = 0,
    LVL_RUVO64 = 1,
    LVL_RUVOK7R = 2
};

//! Format of a world-map file, as the save dispatch takes it (same numbers)
enum WorldFileFormat : int
{
    WLD_QELX = 0,
    WLD_RUVO64 = 1,
    WLD_RUVOK7R = 2
};

//! A save version of all bits set asks for the format's default version
constexpr unsigned c_formatDefaultVersion = 4294967295u;
constexpr unsigned c_ruvo64DefaultVersion = 64;
constexpr unsigned c_ruvoK7RDefaultVersion = 69;

//! The bytes the sibling fork's files begin with
extern const char* const c_ruvoK7RSignature;

//! Whether the text (the first bytes or the first line) begins with the fork's signature
bool isRuvoK7RSignature(const std::string& firstBytes);

} // namespace FileFormats

namespace Qel_FileFormats_misc
{

//! The legacy-format test: the first 8 bytes of a file, or its first line
//! without the line end, pass when they start with a version number 0 to 64
//! of one or two digits followed by a line end. Taken by value on purpose.
bool Qel_DetectRuvoFile(std::string text);

//! The first bytes start with a legacy-looking version line whose number
//! lies above 64 (up to seven digits then a line end): a legacy file of a
//! version this library does not read, to be reported as such.
bool Qel_DetectRuvoFileOutOfRange(const std::string& text);

} // namespace Qel_FileFormats_misc
