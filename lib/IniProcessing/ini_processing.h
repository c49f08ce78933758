#ifndef INI_PROCESSING_H
#define INI_PROCESSING_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "IniProcessing/ini_processing_variant.h"

class IniProcessing;

/*
 * Looks a key up in the current group of a document (the key is lower-cased
 * first). Gives the stored value, or nullptr when the document is not opened,
 * has no current group or lacks the key; `found` becomes true only on a hit.
 */
std::string* IniProcessing_readHelper(IniProcessing* document, const char* key, bool& found);

/*
 * The exact bytes writeIniFile() puts into the file for this document
 * (UTF-16LE with its byte-order mark when the document is in that form).
 */
std::string IniProcessing_formatDocument(const IniProcessing& document);

/*
 * An INI document held whole in memory: named groups of key/value texts.
 * Group names are kept as written, keys are lower-cased (ASCII only), values
 * are UTF-8 with quoting and escapes resolved. Select a group with
 * beginGroup(), read typed values with defaults, change values, and write the
 * whole document back with writeIniFile().
 *
 * Wide-character texts (std::wstring, wchar_t*) are UTF-16 where wchar_t is
 * 16 bits wide and UTF-32 (one code point per wchar_t) where it is 32 bits wide,
 * as on Linux; they are converted to and from UTF-8 at the boundary.
 */
class IniProcessing
{
public:
    typedef std::unordered_map<std::string, std::string> params_keys;
    typedef std::unordered_map<std::string, params_keys> params_groups;

    enum ErrCode
    {
        ERR_OK = 0,
        // The file cannot be opened, an empty path, or no data in memory.
        ERR_NOFILE = 1,
        // A group header without its closing ']'.
        ERR_SECTION_SYNTAX = 2,
        // A key line without '=' or ':', or a file whose size is unknown.
        ERR_KEY_SYNTAX = 3,
        ERR_NO_MEMORY = 4
    };

private:
    struct params
    {
        std::string filePath;
        bool opened = false;
        int errorLine = -1;
        int errorCode = ERR_OK;
        params_groups iniData;
        params_keys* currentGroup = nullptr;
        std::string currentGroupName;
        bool isUtf16 = false;
    } m_params;

    friend std::string* IniProcessing_readHelper(IniProcessing* document, const char* key, bool& found);
    friend std::string IniProcessing_formatDocument(const IniProcessing& document);

    bool parseHelper(const char* data, size_t size);
    bool parseFile(const char* filePath);
    bool parseMemory(const char* data, size_t size);
    bool parseBuffer(std::string& buffer);

    template <typename T> void readScalar(const char* key, T& out, T defaultValue);
    template <typename T>
    void readList(const char* key, std::vector<T>& out, const std::vector<T>& defaultValue);

public:
    IniProcessing();
    // The integer argument has no effect; it keeps the old call form working.
    IniProcessing(const std::string& iniFileName, int dummy = 0);
    IniProcessing(const char* iniFileName, int dummy = 0);
    // Also marks the document to be written back as UTF-16LE.
    IniProcessing(const std::wstring& iniFileName, int dummy = 0);
    IniProcessing(const char* data, size_t size);
    IniProcessing(const IniProcessing& other);
    IniProcessing(IniProcessing&& other) noexcept;
    IniProcessing& operator=(const IniProcessing& other);
    IniProcessing& operator=(IniProcessing&& other) noexcept;
    ~IniProcessing() = default;

    bool open(const std::string& iniFileName);
    bool openMem(const char* data, size_t size);
    void close();

    bool isOpened() const;
    int lastError() const;
    int lineWithError() const;
    std::string fileName() const;

    // Writes the whole document to its file (temporary file, then rename).
    bool writeIniFile();

    bool beginGroup(const std::string& groupName);
    void endGroup();
    std::string group() const;
    std::wstring wgroup() const;

    std::vector<std::string> childGroups() const;
    std::vector<std::wstring> wchildGroups() const;
    bool contains(const std::string& groupName) const;

    std::vector<std::string> allKeys() const;
    std::vector<std::wstring> wallKeys() const;
    bool hasKey(const std::string& keyName);
    bool deleteKey(const std::string& keyName);
    void clearValue(const char* key);
    bool renameKey(const std::string& from, const std::string& to);

    // The one write primitive: creates the current group when it is missing.
    void writeIniParam(const char* key, const std::string& value);

    IniProcessingVariant value(const char* key,
                               const IniProcessingVariant& defaultValue = IniProcessingVariant());
    IniProcessingVariant value(const wchar_t* key,
                               const IniProcessingVariant& defaultValue = IniProcessingVariant());

    // Typed reads: `out` gets the default when the key is not found, else the
    // conversion of the stored text (never the default for a found key).
    // Integers use the C base-0 rules (0x hexadecimal, leading 0 octal) at the
    // width of the target type: short and unsigned short read at 32 bits and
    // keep the low half; long follows the platform's long (64 bits on Linux).
    // char and unsigned char (also uint8_t) take the first byte of the text.
    void read(const char* key, bool& out, bool defaultValue);
    void read(const char* key, char& out, char defaultValue);
    void read(const char* key, unsigned char& out, unsigned char defaultValue);
    void read(const char* key, short& out, short defaultValue);
    void read(const char* key, unsigned short& out, unsigned short defaultValue);
    void read(const char* key, int& out, int defaultValue);
    void read(const char* key, unsigned int& out, unsigned int defaultValue);
    void read(const char* key, long& out, long defaultValue);
    void read(const char* key, unsigned long& out, unsigned long defaultValue);
    void read(const char* key, long long& out, long long defaultValue);
    void read(const char* key, unsigned long long& out, unsigned long long defaultValue);
    void read(const char* key, float& out, float defaultValue);
    void read(const char* key, double& out, double defaultValue);
    void read(const char* key, long double& out, long double defaultValue);
    void read(const char* key, std::string& out, const std::string& defaultValue);
    void read(const char* key, std::wstring& out, const std::wstring& defaultValue);

    void read(const wchar_t* key, bool& out, bool defaultValue);
    void read(const wchar_t* key, char& out, char defaultValue);
    void read(const wchar_t* key, unsigned char& out, unsigned char defaultValue);
    void read(const wchar_t* key, short& out, short defaultValue);
    void read(const wchar_t* key, unsigned short& out, unsigned short defaultValue);
    void read(const wchar_t* key, int& out, int defaultValue);
    void read(const wchar_t* key, unsigned int& out, unsigned int defaultValue);
    void read(const wchar_t* key, long& out, long defaultValue);
    void read(const wchar_t* key, unsigned long& out, unsigned long defaultValue);
    void read(const wchar_t* key, long long& out, long long defaultValue);
    void read(const wchar_t* key, unsigned long long& out, unsigned long long defaultValue);
    void read(const wchar_t* key, float& out, float defaultValue);
    void read(const wchar_t* key, double& out, double defaultValue);
    void read(const wchar_t* key, long double& out, long double defaultValue);
    void read(const wchar_t* key, std::string& out, const std::string& defaultValue);
    void read(const wchar_t* key, std::wstring& out, const std::wstring& defaultValue);

    // Comma-separated number lists.
    void read(const char* key, std::vector<int>& out, const std::vector<int>& defaultValue);
    void read(const char* key, std::vector<unsigned short>& out,
              const std::vector<unsigned short>& defaultValue);
    void read(const char* key, std::vector<short>& out, const std::vector<short>& defaultValue);
    void read(const char* key, std::vector<unsigned int>& out, const std::vector<unsigned int>& defaultValue);
    void read(const char* key, std::vector<unsigned long>& out,
              const std::vector<unsigned long>& defaultValue);
    void read(const char* key, std::vector<long>& out, const std::vector<long>& defaultValue);
    void read(const char* key, std::vector<unsigned long long>& out,
              const std::vector<unsigned long long>& defaultValue);
    void read(const char* key, std::vector<long long>& out, const std::vector<long long>& defaultValue);
    void read(const char* key, std::vector<float>& out, const std::vector<float>& defaultValue);
    void read(const char* key, std::vector<double>& out, const std::vector<double>& defaultValue);
    void read(const char* key, std::vector<long double>& out, const std::vector<long double>& defaultValue);

    void read(const wchar_t* key, std::vector<int>& out, const std::vector<int>& defaultValue);
    void read(const wchar_t* key, std::vector<unsigned short>& out,
              const std::vector<unsigned short>& defaultValue);
    void read(const wchar_t* key, std::vector<short>& out, const std::vector<short>& defaultValue);
    void read(const wchar_t* key, std::vector<unsigned int>& out,
              const std::vector<unsigned int>& defaultValue);
    void read(const wchar_t* key, std::vector<unsigned long>& out,
              const std::vector<unsigned long>& defaultValue);
    void read(const wchar_t* key, std::vector<long>& out, const std::vector<long>& defaultValue);
    void read(const wchar_t* key, std::vector<unsigned long long>& out,
              const std::vector<unsigned long long>& defaultValue);
    void read(const wchar_t* key, std::vector<long long>& out, const std::vector<long long>& defaultValue);
    void read(const wchar_t* key, std::vector<float>& out, const std::vector<float>& defaultValue);
    void read(const wchar_t* key, std::vector<double>& out, const std::vector<double>& defaultValue);
    void read(const wchar_t* key, std::vector<long double>& out,
              const std::vector<long double>& defaultValue);

    // Maps the stored text to a value through the caller's table; the default
    // when the key is missing or its text is not in the table.
    template <typename T>
    void readEnum(const char* key, T& out, T defaultValue, const std::unordered_map<std::string, T>& enumMap)
    {
        bool found = false;
        const std::string* stored = IniProcessing_readHelper(this, key, found);
        if (!stored)
        {
            out = defaultValue;
            return;
        }
        auto it = enumMap.find(*stored);
        out = (it != enumMap.end()) ? it->second : defaultValue;
    }

    // Typed writes into the current group (there is no boolean write: store 1 or 0).
    void setValue(const char* key, unsigned short value);
    void setValue(const char* key, short value);
    void setValue(const char* key, unsigned int value);
    void setValue(const char* key, int value);
    void setValue(const char* key, unsigned long value);
    void setValue(const char* key, long value);
    void setValue(const char* key, unsigned long long value);
    void setValue(const char* key, long long value);
    void setValue(const char* key, float value);
    void setValue(const char* key, double value);
    void setValue(const char* key, long double value);
    void setValue(const char* key, const char* value);
    void setValue(const char* key, const std::string& value);

    void setValue(const wchar_t* key, unsigned short value);
    void setValue(const wchar_t* key, short value);
    void setValue(const wchar_t* key, unsigned int value);
    void setValue(const wchar_t* key, int value);
    void setValue(const wchar_t* key, unsigned long value);
    void setValue(const wchar_t* key, long value);
    void setValue(const wchar_t* key, unsigned long long value);
    void setValue(const wchar_t* key, long long value);
    void setValue(const wchar_t* key, float value);
    void setValue(const wchar_t* key, double value);
    void setValue(const wchar_t* key, long double value);
    void setValue(const wchar_t* key, const char* value);
    void setValue(const wchar_t* key, const std::string& value);
    void setValue(const wchar_t* key, const wchar_t* value);
    void setValue(const wchar_t* key, const std::wstring& value);
};

#endif // INI_PROCESSING_H
