#pragma once
// Small routines the readers and writers share: UTF-8 decoding, base64 and
// percent coding, string splitting and replacing, path splitting and
// number-to-text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

//! Conversion status of QelFF_ConvertUTF8toUTF32
enum QelFF_ConversionResult
{
    QelFF_conversionOK = 0,
    QelFF_sourceExhausted = 1,
    QelFF_targetExhausted = 2,
    QelFF_sourceIllegal = 3
};

enum QelFF_ConversionFlags
{
    QelFF_strictConversion = 0,
    QelFF_lenientConversion = 1
};

//! Converts UTF-8 to UTF-32, advancing both cursors; returns a QelFF_ConversionResult
int QelFF_ConvertUTF8toUTF32(const unsigned char** source, const unsigned char* sourceEnd, uint32_t** target,
                             uint32_t* targetEnd, int flags);

namespace Qel_FileFormats_misc
{

//! Hexadecimal digit value of a byte, 255 for a non-digit
extern const unsigned char HEX2DEC[256];

std::string base64_encode(const unsigned char* bytes, size_t len, bool no_padding = false);
std::string base64_encode(const std::string& source, bool no_padding = false);
std::string base64_decode(const std::string& text);
std::string base64_decodeA(std::string& text);

std::string url_encode(const std::string& text);
std::string url_decode(const std::string& text);

void split(std::vector<std::string>& out, const std::string& text, const std::string& separator);
void replaceAll(std::string& text, const std::string& from, const std::string& to);
void RemoveSub(std::string& text, const std::string& sub);

//! Splits a path (made absolute first) into its folder, file name and base name
class FileInfo
{
public:
    FileInfo() = default;
    explicit FileInfo(const std::string& path);

    void setFile(const std::string& path);
    std::string filepath() const { return m_filePath; }
    std::string filename() const { return m_fileName; }
    std::string suffix() const { return m_suffix; }
    std::string basename() const { return m_baseName; }
    std::string dirpath() const { return m_dirPath; }

private:
    void rebuildData();

    std::string m_filePath;
    std::string m_fileName;
    std::string m_suffix;
    std::string m_baseName;
    std::string m_dirPath;
};

} // namespace Qel_FileFormats_misc

void Qel_SPLITSTRING(std::vector<std::string>& out, const std::string& text, const std::string& separator);
bool Qel_StartsWith(const std::string& text, const std::string& prefix);
//! Equal when both values, scaled by 10^digits and truncated to 64-bit integers, match
bool Qel_floatEqual(double a, double b, double digits);

std::string QelFF_numToText(long long value);
std::string QelFF_numToText(unsigned long long value);
std::string QelFF_numToText(double value);

//! Text of a number as the extended format writes it: "1"/"0" for bool, decimal, "%.10g" for reals
template <typename T> std::string fromNum(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else if constexpr (std::is_floating_point_v<T>)
        return QelFF_numToText(static_cast<double>(value));
    else if constexpr (std::is_signed_v<T>)
        return QelFF_numToText(static_cast<long long>(value));
    else
        return QelFF_numToText(static_cast<unsigned long long>(value));
}
