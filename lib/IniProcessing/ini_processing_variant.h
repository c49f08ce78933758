#ifndef INI_PROCESSING_VARIANT_H
#define INI_PROCESSING_VARIANT_H

#include <string>

/*
 * A value taken from an INI document and converted later. It either owns its
 * text or refers to a value stored inside a document; a referring holder stays
 * valid while the document lives and the key is neither changed nor removed.
 */
class IniProcessingVariant
{
    std::string ownText;
    std::string* textRef = nullptr;

public:
    IniProcessingVariant() = default;
    IniProcessingVariant(const IniProcessingVariant& other) = default;
    IniProcessingVariant& operator=(const IniProcessingVariant& other) = default;

    IniProcessingVariant(const std::string& text);
    IniProcessingVariant(const char* text);
    IniProcessingVariant(std::string* ref);

    IniProcessingVariant(bool value);
    IniProcessingVariant(char value);
    IniProcessingVariant(unsigned char value);
    IniProcessingVariant(short value);
    IniProcessingVariant(unsigned short value);
    IniProcessingVariant(int value);
    IniProcessingVariant(unsigned int value);
    IniProcessingVariant(long long value);
    IniProcessingVariant(unsigned long long value);
    IniProcessingVariant(float value);
    IniProcessingVariant(double value);
    IniProcessingVariant(long double value);

    // The referenced text when there is one, else the own text.
    const std::string& data() const;

    bool isNull() const;
    bool isValid() const;

    // data() without one enclosing pair of double quotes.
    std::string toString() const;
    // As toString(), as wide text: UTF-16 where wchar_t is 16 bits wide,
    // one UTF-32 code point per wchar_t where it is 32 bits wide (Linux).
    std::wstring toWString() const;

    bool toBool() const;
    int toInt() const;
    unsigned int toUInt() const;
    long toLong() const;
    unsigned long toULong() const;
    long long toLongLong() const;
    unsigned long long toULongLong() const;
    float toFloat() const;
    double toDouble() const;
};

#endif // INI_PROCESSING_VARIANT_H
