#pragma once
// Text sources and sinks of every reader and writer: files, strings in memory
// and SDL streams. All text is bytes; nothing converts encodings.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct SDL_RWops;

namespace Qel_FileFormats_misc
{

//! Opens a file named by a UTF-8 path; null when it cannot be opened
FILE* utf8_fopen(const char* path, const char* mode);

class TextInput
{
public:
    enum positions : int
    {
        current = 0,
        begin = 1,
        end = 2
    };

    TextInput() = default;
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
    virtual ~TextInput() = default;

    virtual void read(std::string& data, int64_t len);
    virtual void readLine(std::string& line);
    virtual void readCVSLine(std::string& field);
    //! Reads the next field as readCVSLine would, when it is a plain one that
    //! lies whole in the input's buffer: `field` then views it in place and
    //! stays valid until the next read or seek. False, with nothing read, for
    //! any other field or an input without a buffer; readCVSLine reads it.
    virtual bool readPlainCVSField(std::string_view& field)
    {
        (void)field;
        return false;
    }
    virtual std::string readAll();
    virtual bool eof();
    virtual int64_t tell();
    virtual int seek(int64_t offset, positions origin);
    virtual std::string getFilePath();
    virtual void setFilePath(const std::string& path);
    virtual int getCurrentLineNumber();
    virtual bool reOpen(bool flag);

protected:
    std::string m_filePath;
    int32_t m_lineNumber = 0;
};

//! At the very start of the input, steps over a UTF-8 byte-order mark (editors
//! add one); anywhere else, or without one, the input stays where it is.
void skipUtf8Bom(TextInput& in);

class TextOutput
{
public:
    enum positions : int
    {
        current = 0,
        begin = 1,
        end = 2
    };

    enum outputMode : int
    {
        truncate = 0,
        append = 1
    };

    TextOutput() = default;
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;
    virtual ~TextOutput() = default;

    //! Bytes written, -1 on failure
    virtual int write(std::string text);
    virtual int64_t tell();
    virtual int seek(int64_t offset, positions origin);
    virtual std::string getFilePath();
    virtual void setFilePath(const std::string& path);
    virtual int getCurrentLineNumber();

    TextOutput& operator<<(const std::string& s);
    TextOutput& operator<<(const char* s);

protected:
    std::string m_filePath;
    int32_t m_lineNumber = 0;
};

class TextFileInput : public TextInput
{
public:
    TextFileInput() = default;
    ~TextFileInput() override;

    static bool exists(const std::string& path);
    //! The bool is accepted for compatibility and ignored
    bool open(const std::string& path, bool utf8 = false);
    void close();

    void read(std::string& data, int64_t len) override;
    void readLine(std::string& line) override;
    void readCVSLine(std::string& field) override;
    std::string readAll() override;
    bool eof() override;
    int64_t tell() override;
    int seek(int64_t offset, positions origin) override;
    bool reOpen(bool flag) override;

private:
    // Reads the next block; false (and at the end) when none is left.
    bool fill();
    void resetBuffer(int64_t at);

    FILE* m_stream = nullptr;
    // the file is read in blocks of 64 KiB: m_buffer[0] lies at m_bufferStart
    std::string m_buffer;
    size_t m_pos = 0;
    size_t m_size = 0;
    int64_t m_bufferStart = 0;
    // a read found no more bytes (what feof tells of a stream)
    bool m_atEnd = false;
};

class TextFileOutput : public TextOutput
{
public:
    TextFileOutput() = default;
    ~TextFileOutput() override;

    //! The first bool is accepted for compatibility and ignored; with forceCRLF every LF becomes CR LF
    bool open(std::string path, bool utf8 = false, bool forceCRLF = false, outputMode mode = truncate);
    void close();

    int write(std::string text) override;
    int64_t tell() override;
    int seek(int64_t offset, positions origin) override;

private:
    bool m_forceCRLF = false;
    FILE* m_stream = nullptr;
};

//! Reads a caller's string, which must outlive the input and stay unchanged while read
class RawTextInput : public TextInput
{
public:
    RawTextInput() = default;
    RawTextInput(std::string* text, const std::string& path = std::string());
    ~RawTextInput() override = default;

    bool open(std::string* text, const std::string& path = std::string());

    void read(std::string& data, int64_t len) override;
    void readLine(std::string& line) override;
    void readCVSLine(std::string& field) override;
    std::string readAll() override;
    bool eof() override;
    int64_t tell() override;
    int seek(int64_t offset, positions origin) override;

private:
    int64_t m_pos = 0;
    std::string* m_data = nullptr;
    bool m_isEOF = true;
};

//! Writes into a caller's string, which must outlive the output
class RawTextOutput : public TextOutput
{
public:
    RawTextOutput() = default;
    RawTextOutput(std::string* text, outputMode mode = truncate);
    ~RawTextOutput() override = default;

    bool open(std::string* text, outputMode mode = truncate);

    int write(std::string text) override;
    int64_t tell() override;
    int seek(int64_t offset, positions origin) override;

private:
    int64_t m_pos = 0;
    std::string* m_data = nullptr;
};

//! Reads an SDL stream through a 2048-byte buffer; owns the stream and closes it
class RWopsTextInput : public TextInput
{
public:
    static constexpr int64_t c_bufferSize = 2048;

    RWopsTextInput(SDL_RWops* stream, const std::string& path = std::string());
    ~RWopsTextInput() override;

    bool open(SDL_RWops* stream, const std::string& path = std::string());
    void close();

    void read(std::string& data, int64_t len) override;
    void readLine(std::string& line) override;
    void readCVSLine(std::string& field) override;
    bool readPlainCVSField(std::string_view& field) override;
    std::string readAll() override;
    bool eof() override;
    int64_t tell() override;
    int seek(int64_t offset, positions origin) override;

    void fillBuffer();
    int bytes_available() const;

private:
    SDL_RWops* m_rw = nullptr;
    std::string m_buffer;
    int64_t m_bufferStart = 0;
    int64_t m_pos = 0;
    int64_t m_streamPos = 0;
    bool m_isEOF = false;
};

} // namespace Qel_FileFormats_misc
