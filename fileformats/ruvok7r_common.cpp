// Shared pieces of the sibling fork's readers and writers.

#include "ruvok7r_common.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

#include "ff_error.h"
#include "ff_utils.h"
#include "lvl_callbacks.h"
#include "lvlx_save_text.h"

namespace FileFormats
{
namespace RuvoK7R
{

// Converts values between the fork's file form and the one used here, mostly through paired
// functions that undo each other, and builds the failure texts. The encoders append to a caller's
// string or return a code, and the decoders reject bad input by throwing or fall back to a
// default. Nothing here keeps state beyond constant tables. The signature must be read first,
// because it rewinds the input. It leaves its line pending in the reader, so the next ReadDataLine
// takes that same line unless another is fetched.
void readSignature(CSVReader::QelLineReader& reader, uint32_t& version)
{
    Qel_FileFormats_misc::TextInput& in = reader.source().input();
    in.seek(0, Qel_FileFormats_misc::TextInput::begin);
    Qel_FileFormats_misc::skipUtf8Bom(in);
    reader.FetchLine();
    const std::string first = reader.ReadField<std::string>(1);
    // A first field shorter than eight characters also compares unequal, so the substr(8) below
    // stays within the string.
    if (first.compare(0, 8, "RuvoFile") != 0)
        throw std::runtime_error("Invalid file format");
    // "RuvoFile69" gives 69. A bare "RuvoFile" leaves no digits, so the conversion's
    // std::invalid_argument leaves here instead of the format error.
    CSVReader::DefaultCSVConverter::Convert(&version, std::string_view(first).substr(8));
    if (version > c_newestVersion)
        throw std::runtime_error("File format has newer version which is not supported yet");
}

std::string failureIntro(uint32_t version)
{
    return "Invalid file format, detected file Ruvo-K7R-" + std::to_string(version) + " format\n";
}

std::string failureMessage(uint32_t version, const std::exception* cause, const std::string& key)
{
    std::string message = failureIntro(version);
    if (cause)
        message += "Caused by: \n" + exception_to_pretty_string(*cause, 0);
    else
        message += "Caused by unknown exception\n";
    if (!key.empty())
    {
        // the key is the start of a line of the file: any length, any bytes
        std::string shown = key;
        FileFormats_makeExcerpt(shown);
        message += "\n Field type " + shown;
    }
    return message;
}

int32_t sectionIndex(long long number)
{
    // Checked in 64 bits before narrowing, so a huge number cannot wrap into a valid index.
    if (number < 1 || number > static_cast<long long>(QelFL_maxSectionId) + 1)
        throw std::out_of_range(QelFL_badSectionIdMessage);
    return static_cast<int32_t>(number - 1);
}

long long backgroundFromFile(long long value)
{
    // Files 2 to 13 rotate among themselves: 2 becomes 13, 3 becomes 2, 13 becomes 12. No two
    // numbers meet, so backgroundToFile can undo it exactly.
    if (value == 2)
        return 13;
    if (value >= 3 && value <= 13)
        return value - 1;
    return value;
}

long long backgroundToFile(long long value)
{
    if (value == 13)
        return 2;
    if (value >= 2 && value <= 12)
        return value + 1;
    return value;
}

namespace
{

// The position is the file code minus one, so reordering entries changes the meaning of files.
const unsigned long long s_containerTypes[6] = {91, 96, 283, 284, 300, 347};

// By code: the fork's generator kind (kind 0 is our type 2, kind 4 our type 0) and direction
const int32_t s_generatorKinds[29] = {0, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 3, 3,
                                      3, 3, 4, 4, 4, 4, 3, 3, 3, 3, 4, 4, 4, 4};
// Parallel to s_generatorKinds: both need an entry for every code. Code 25 has kind 4 and
// direction 9, so it decodes to type 0, direction 9.
const int32_t s_generatorDirections[29] = {0, 1, 2, 3, 4, 1, 2, 3,  4,  9,  10, 11, 12, 1, 2,
                                           3, 4, 1, 2, 3, 4, 9, 10, 11, 12, 9,  10, 11, 12};

} // namespace

unsigned long long containerType(int32_t code)
{
    return code >= 1 && code <= 6 ? s_containerTypes[code - 1] : 0;
}

int32_t containerCode(unsigned long long type)
{
    for (int32_t i = 0; i < 6; ++i)
    {
        if (s_containerTypes[i] == type)
            return i + 1;
    }
    return 0;
}

bool isLegacyBossType(unsigned long long type)
{
    return type == 15 || type == 39 || type == 86;
}

void decodeGenerator(int32_t code, int32_t& type, int32_t& direction)
{
    if (code < 1 || code > 28)
    {
        type = 2;
        direction = 0;
        return;
    }
    const int32_t kind = s_generatorKinds[code];
    type = kind == 0 ? 2 : kind == 4 ? 0 : kind;
    direction = s_generatorDirections[code];
}

int32_t encodeGenerator(int32_t type, int32_t direction)
{
    // Searching through decodeGenerator keeps both directions in step with one pair of tables.
    // Codes 1 to 28 give distinct pairs, so the first match is the only one. An unmatched pair
    // such as type 1, direction 9 is written as 0 and reads back as type 2, direction 0.
    for (int32_t code = 1; code <= 28; ++code)
    {
        int32_t t = 0, d = 0;
        decodeGenerator(code, t, d);
        if (t == type && d == direction)
            return code;
    }
    return 0;
}

int32_t clampToInt32(long long value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void putBase64(std::string& out, const std::string& text)
{
    if (!text.empty() && text.back() == '\0')
        out += Qel_FileFormats_misc::base64_encode(text + '\0', true);
    else
        out += Qel_FileFormats_misc::base64_encode(text, true);
}

void putLayer(std::string& out, const std::string& layer)
{
    // An empty name also yields an empty field, so it reads back as "Default".
    if (layer != "Default")
        putEnc(out, layer);
}

void putItemEntry(std::string& out, bool first, int32_t key, long long value)
{
    char buf[32];
    // Key 5 with value 255 becomes "0005FF". The key must fit four digits, since readItemEntry
    // splits at that fixed place.
    std::snprintf(buf, sizeof(buf), "%04X%X", static_cast<unsigned>(key),
                  static_cast<unsigned>(static_cast<unsigned long long>(value) & 0xFFFFFFFFull));
    out += first ? '|' : ',';
    out += buf;
}

namespace
{

// Stops at the first character that is not a hexadecimal digit: "1Fz" gives 31 with `digits` 2.
unsigned s_hexPrefix(std::string_view text, size_t& digits)
{
    unsigned value = 0;
    digits = 0;
    while (digits < text.size())
    {
        const unsigned char d = Qel_FileFormats_misc::HEX2DEC[static_cast<unsigned char>(text[digits])];
        if (d == 255)
            break;
        value = (value << 4) | d;
        ++digits;
    }
    return value;
}

} // namespace

void readItemEntry(std::string_view item, int32_t& key, long long& value)
{
    size_t digits = 0;
    key = static_cast<int32_t>(s_hexPrefix(item.substr(0, 4), digits));
    const std::string_view rest = item.size() > 4 ? item.substr(4) : std::string_view();
    // Past eight digits the value would not fit the 32 bits the writer keeps.
    size_t valueDigits = 0;
    // Digits are counted before converting because s_hexPrefix would silently shift high digits
    // out. Leading zeros count too, so "000000001" is refused.
    while (valueDigits < rest.size() &&
           Qel_FileFormats_misc::HEX2DEC[static_cast<unsigned char>(rest[valueDigits])] != 255)
        ++valueDigits;
    if (valueDigits > 8)
        throw std::out_of_range("Custom item value has more than 8 hexadecimal digits");
    // Widened from unsigned, so a written -1 returns as 4294967295.
    value = static_cast<long long>(s_hexPrefix(rest, digits));
}

int32_t framesToTenths(long long frames)
{
    // Multiplying first keeps the fraction until the final truncation. 64 frames give 640 / 65 = 9
    // tenths, which tenthsToFrames turns into 58, so a round trip can lose frames.
    return clampToInt32(frames * 10 / 65);
}

int32_t tenthsToFrames(long long tenths)
{
    return clampToInt32(tenths * 65 / 10);
}

bool saveToPath(const std::string& path, const std::string& text, std::string& errorMessage)
{
    errorMessage.clear();
    return SaveTextFileReporting(path, text, true, errorMessage);
}

} // namespace RuvoK7R
} // namespace FileFormats
