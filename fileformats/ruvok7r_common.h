#pragma once
// What the sibling fork's level and world-map readers and writers share: the
// signature line, the wording of a failed read, section numbers, the fork's
// background numbering and the small pieces every written line is made of.

#include <charconv>
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>

#include "ff_textio.h"
#include "ruvok7r_csv.h"

namespace FileFormats
{
namespace RuvoK7R
{

//! The newest version the readers take and the writers' default
constexpr uint32_t c_newestVersion = 69;

//! From the start of the input (past a UTF-8 byte-order mark) reads the first
//! line: "RuvoFile" and the version. `version` is set as soon as it is read;
//! throws "Invalid file format" or the newer-version error.
void readSignature(CSVReader::QelLineReader& reader, uint32_t& version);

//! "Invalid file format, detected file Ruvo-K7R-<version> format\n"
std::string failureIntro(uint32_t version);

//! The message of a failed read: the intro, then "Caused by: \n" and the
//! exception with its nested causes (or, for a thrown object that is not a
//! standard exception, "Caused by unknown exception\n"), then, when `key` is
//! not empty, "\n Field type " and the key made fit for a message.
std::string failureMessage(uint32_t version, const std::exception* cause, const std::string& key);

//! Index of a section numbered from 1 in the file; numbers outside 1..201
//! throw the library's section-id error.
int32_t sectionIndex(long long number);

//! The fork swaps one background number: file 2 is 13 here, files 3 to 13 one less.
long long backgroundFromFile(long long value);
long long backgroundToFile(long long value);

//! The NPC types of container codes 1 to 6 of the NPC line; 0 for other codes
unsigned long long containerType(int32_t code);
//! The code of a container NPC type; 0 for other types
int32_t containerCode(unsigned long long type);

//! NPC types that keep a boss switch where others keep their special value
bool isLegacyBossType(unsigned long long type);

//! A generator code of the NPC line (0 to 28) to the generator's type and
//! direction; other codes give type 2 and direction 0
void decodeGenerator(int32_t code, int32_t& type, int32_t& direction);
//! The code that decodes back to this type and direction; 0 for a pair no code gives
int32_t encodeGenerator(int32_t type, int32_t direction);

//! A 64-bit value held within 32 bits
int32_t clampToInt32(long long value);

// ---- writing ----

inline void put(std::string& out, const std::string& text)
{
    out += text;
}

//! A number as fromNum writes it; integers without a detour through a text
template <class T> void putNum(std::string& out, T value)
{
    if constexpr (std::is_same_v<T, bool>)
        out += value ? '1' : '0';
    else if constexpr (std::is_integral_v<T>)
    {
        char buf[24];
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), value);
        out.append(buf, r.ptr);
    }
    else
        out += fromNum(value);
}

//! A text URL-encoded: every byte as "%" and two upper-case hexadecimal digits
inline void putEnc(std::string& out, const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    const size_t at = out.size();
    out.resize(at + text.size() * 3);
    char* p = &out[at];
    for (const unsigned char c : text)
    {
        *p++ = '%';
        *p++ = digits[c >> 4];
        *p++ = digits[c & 0x0F];
    }
}

//! Base64 without fill characters, as the readers take it back: their decoder
//! drops one trailing NUL (the fork's own writer encodes its terminator), so
//! a text that ends in NUL gets one more
void putBase64(std::string& out, const std::string& text);

//! A layer field: "Default" as an empty field, any other name URL-encoded
void putLayer(std::string& out, const std::string& layer);

//! A number-or-expression value (the expression wins when there is one)
template <class T> void putExpr(std::string& out, T number, const std::string& expression)
{
    std::string text = expression;
    CSVReader::RuvoK7R_Num2Exp_URLEN(number, text);
    out += text;
}

//! Custom item entries: the first after "|", the others after ",", each the
//! key as "%04X" and the value's low 32 bits as "%X"
void putItemEntry(std::string& out, bool first, int32_t key, long long value);

//! One custom item entry: four hexadecimal digits of key, then at most eight
//! of value (none is 0); the value is the unsigned 32-bit pattern written.
//! Throws for a value of more than eight digits.
void readItemEntry(std::string_view item, int32_t& key, long long& value);

//! Frames (65 a second) to tenths of a second and back, in 64 bits, held within 32 bits
int32_t framesToTenths(long long frames);
int32_t tenthsToFrames(long long tenths);

//! Writes the whole text to a path through the atomic text save with CR LF line
//! ends; on failure `errorMessage` says why and the old file stays as it was
bool saveToPath(const std::string& path, const std::string& text, std::string& errorMessage);

} // namespace RuvoK7R
} // namespace FileFormats
