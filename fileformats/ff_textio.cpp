// The abstract text input and output, and their file and string forms.

#include "ff_textio.h"
#include "ff_cvs_field.h"

#include <algorithm>
#include <cstring>

namespace Qel_FileFormats_misc
{

// ---- TextInput: the unbound behaviour every form falls back to ----

void TextInput::read(std::string& data, int64_t)
{
    // An input bound to nothing hands back empty text, so a caller that reuses its string never
    // mistakes old content for data.
    data.clear();
}

// The three bytes are taken with read(), which filters nothing and counts no line. When they are
// not the mark, the seek to 0 undoes the read; for a file of one or two bytes it also clears the
// end mark that the short read has set, so the text can still be read.
void skipUtf8Bom(TextInput& in)
{
    if (in.tell() != 0)
        return;
    std::string head;
    in.read(head, 3);
    if (head != "\xEF\xBB\xBF")
        in.seek(0, TextInput::begin);
}

void TextInput::readLine(std::string& line)
{
    line.clear();
}

void TextInput::readCVSLine(std::string& field)
{
    field.clear();
}

std::string TextInput::readAll()
{
    return std::string();
}

// True, so that a loop running until eof() stops at once on an input bound to nothing.
bool TextInput::eof()
{
    return true;
}

int64_t TextInput::tell()
{
    return 0;
}

int TextInput::seek(int64_t, positions)
{
    return -1;
}

std::string TextInput::getFilePath()
{
    return m_filePath;
}

// Changes only the stored name, not what is being read. For a TextFileInput it also decides which
// file the next reOpen() opens.
void TextInput::setFilePath(const std::string& path)
{
    m_filePath = path;
}

int TextInput::getCurrentLineNumber()
{
    return m_lineNumber;
}

// Success without any action: an input that does not override this keeps its position. Here
// TextFileInput is the one that really opens again and starts from the first byte.
bool TextInput::reOpen(bool)
{
    return true;
}

// ---- TextOutput ----

int TextOutput::write(std::string)
{
    return 0;
}

int64_t TextOutput::tell()
{
    return 0;
}

int TextOutput::seek(int64_t, positions)
{
    return -1;
}

std::string TextOutput::getFilePath()
{
    return m_filePath;
}

void TextOutput::setFilePath(const std::string& path)
{
    m_filePath = path;
}

int TextOutput::getCurrentLineNumber()
{
    return m_lineNumber;
}

// Goes through the virtual write(), so it serves every form of output. The result is dropped to
// allow chaining: a caller that must notice a failed write has to call write() itself.
TextOutput& TextOutput::operator<<(const std::string& s)
{
    write(s);
    return *this;
}

TextOutput& TextOutput::operator<<(const char* s)
{
    // A null pointer is written as empty text, because building a std::string from null is
    // undefined.
    write(std::string(s ? s : ""));
    return *this;
}

// The translation is needed because the enum's numbers are not those of stdio: current is 0 here,
// while 0 is usually SEEK_SET. The outputs pass their own positions enum, which works because both
// enums give the same numbers to the same names. An unknown origin counts as begin.
static int s_stdioOrigin(int origin)
{
    switch (origin)
    {
    case TextInput::current:
        return SEEK_CUR;
    case TextInput::end:
        return SEEK_END;
    case TextInput::begin:
    default:
        return SEEK_SET;
    }
}

// Where a seek in a text held in memory lands before either side's clamping.
static int64_t s_seekTarget(int64_t pos, int64_t size, int64_t offset, int origin)
{
    // With size 100 and pos 40, an offset of 5 from current gives 45 and an offset of -10 from end
    // gives 90. The result may be negative or past the size; the callers bring it into range.
    switch (origin)
    {
    case TextInput::current:
        return pos + offset;
    case TextInput::end:
        return size + offset;
    case TextInput::begin:
    default:
        return offset;
    }
}

// ---- TextFileInput ----

TextFileInput::~TextFileInput()
{
    close();
}

// The test is whether the path opens for reading, so a file that is there but may not be read
// gives false, and so does a folder, which utf8_fopen refuses.
bool TextFileInput::exists(const std::string& path)
{
    FILE* f = utf8_fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool TextFileInput::open(const std::string& path, bool)
{
    if (m_stream)
        close();
    m_filePath = path;
    m_lineNumber = 0;
    // Binary mode keeps stdio from translating line ends, so the byte counts added up in tell()
    // and seek() match real file offsets. Carriage returns are dropped later, by the line readers.
    m_stream = utf8_fopen(path.c_str(), "rb");
    // a text of 2 GiB or more is no file of a level, world or save: it is not read
    if (m_stream && std::fseek(m_stream, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(m_stream);
        std::fseek(m_stream, 0, SEEK_SET);
        if (size > 0x7FFFFFFFL)
        {
            // After this the input behaves as unopened, yet m_filePath keeps the path, so
            // getFilePath() still names the file that failed and reOpen() can try it again.
            std::fclose(m_stream);
            m_stream = nullptr;
        }
    }
    resetBuffer(0);
    return m_stream != nullptr;
}

void TextFileInput::close()
{
    m_filePath.clear();
    m_lineNumber = 0;
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
    resetBuffer(0);
}

// Forgets the buffered block and the end mark. The caller must already have placed the stream at
// `at`, because the class relies on the stream standing at m_bufferStart + m_size between calls;
// tell(), fill() and a failed seek() all count on that sum.
void TextFileInput::resetBuffer(int64_t at)
{
    m_pos = 0;
    m_size = 0;
    m_bufferStart = at;
    m_atEnd = false;
}

static constexpr size_t c_fileBlock = 64 * 1024;

bool TextFileInput::fill()
{
    if (!m_stream)
        return false;
    // Must come before m_size is overwritten, since the old block's length is what moves the
    // start. After a first full block of 65536 bytes the second one starts at 65536.
    m_bufferStart += static_cast<int64_t>(m_size);
    m_pos = 0;
    m_buffer.resize(c_fileBlock);
    m_size = std::fread(&m_buffer[0], 1, c_fileBlock, m_stream);
    if (m_size == 0)
    {
        m_atEnd = true;
        return false;
    }
    return true;
}

// Appends bytes without their carriage returns.
static void s_appendNoCR(std::string& out, const char* p, size_t n)
{
    const char* end = p + n;
    while (p < end)
    {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        const char* stop = cr ? cr : end;
        out.append(p, static_cast<size_t>(stop - p));
        p = cr ? cr + 1 : end;
    }
}

// Gives raw bytes, carriage returns included, and counts no lines. What is left in the buffer is
// used first and the rest is read straight into the result. With 10 bytes buffered and len 100, 10
// are copied and 90 are asked of the file; if only 50 come, the result is cut to 60 and the end
// mark is set.
void TextFileInput::read(std::string& data, int64_t len)
{
    data.clear();
    if (!m_stream || len <= 0)
        return;
    const size_t want = static_cast<size_t>(len);
    const size_t fromBuffer = std::min(want, m_size - m_pos);
    data.assign(m_buffer, m_pos, fromBuffer);
    m_pos += fromBuffer;
    if (data.size() == want)
        return;
    // the rest straight from the file, after the buffered block
    m_bufferStart += static_cast<int64_t>(m_size);
    m_pos = m_size = 0;
    data.resize(want);
    const size_t got = std::fread(&data[fromBuffer], 1, want - fromBuffer, m_stream);
    m_bufferStart += static_cast<int64_t>(got);
    data.resize(fromBuffer + got);
    if (data.size() < want)
        m_atEnd = true;
}

// Collects a line piece by piece, so it may span several blocks. The LF is consumed but not
// returned, and every carriage return is dropped, not just one before the LF. An empty result can
// mean a blank line or the end; eof() tells them apart.
void TextFileInput::readLine(std::string& line)
{
    line.clear();
    if (!m_stream)
        return;
    for (;;)
    {
        if (m_pos >= m_size && !fill())
            break;
        const char* base = m_buffer.data() + m_pos;
        const size_t avail = m_size - m_pos;
        const char* lf = static_cast<const char*>(std::memchr(base, '\n', avail));
        if (lf)
        {
            const size_t n = static_cast<size_t>(lf - base);
            s_appendNoCR(line, base, n);
            m_pos += n + 1;
            break;
        }
        s_appendNoCR(line, base, avail);
        m_pos = m_size;
    }
    // kept: only non-empty lines are counted by the file input
    if (!line.empty())
        m_lineNumber++;
}

void TextFileInput::readCVSLine(std::string& field)
{
    field.clear();
    if (!m_stream || m_atEnd)
        return;
    // Kept outside the loop and passed by reference, so a field cut by the end of a block goes on
    // in the next one with its quoting state intact.
    bool quoted = false;
    for (;;)
    {
        if (m_pos >= m_size && !fill())
            break;
        if (scanCvsField(m_buffer.data(), m_size, m_pos, quoted, field, m_lineNumber))
            break;
    }
}

// Starts from the first byte wherever reading stood, and leaves the input at its end. Carriage
// returns are dropped, so the text can be shorter than the file.
std::string TextFileInput::readAll()
{
    std::string out;
    if (!m_stream)
        return out;
    out.reserve(10240);
    std::fseek(m_stream, 0, SEEK_SET);
    resetBuffer(0);
    while (fill())
    {
        s_appendNoCR(out, m_buffer.data(), m_size);
        m_pos = m_size;
    }
    return out;
}

// Turns true only after a read has come up short. For a file holding "a" and an LF, the first
// readLine() returns "a" with eof() still false; the second returns an empty line and sets it.
bool TextFileInput::eof()
{
    if (!m_stream)
        return true;
    return m_atEnd;
}

int64_t TextFileInput::tell()
{
    if (!m_stream)
        return 0;
    return m_bufferStart + static_cast<int64_t>(m_pos);
}

int TextFileInput::seek(int64_t offset, positions origin)
{
    if (!m_stream)
        return -1;
    int64_t target = offset;
    // The stream itself is ahead of the reader by the unread part of the block, so a relative seek
    // has to count from tell(), not from the stream's own position.
    if (origin == current)
        target = tell() + offset;
    else if (origin == end)
    {
        if (std::fseek(m_stream, 0, SEEK_END) != 0)
            return -1;
        target = std::ftell(m_stream) + offset;
    }
    const int r = std::fseek(m_stream, static_cast<long>(target), SEEK_SET);
    if (r == 0)
        resetBuffer(target);
    else
    {
        // the stream stays where it was: so does the buffer's place
        std::fseek(m_stream, static_cast<long>(m_bufferStart + static_cast<int64_t>(m_size)), SEEK_SET);
    }
    return r;
}

bool TextFileInput::reOpen(bool flag)
{
    // The copy is needed because close() clears m_filePath.
    std::string path = m_filePath;
    close();
    return open(path, flag);
}

// ---- TextFileOutput ----

TextFileOutput::~TextFileOutput()
{
    close();
}

bool TextFileOutput::open(std::string path, bool, bool forceCRLF, outputMode mode)
{
    if (m_stream)
        close();
    m_forceCRLF = forceCRLF;
    m_filePath = path;
    m_lineNumber = 0;
    // Mode "ab" keeps what the file holds, and stdio then puts every write at the end, whatever
    // seek() did before. Mode "wb" empties the file.
    m_stream = utf8_fopen(path.c_str(), mode == append ? "ab" : "wb");
    return m_stream != nullptr;
}

void TextFileOutput::close()
{
    m_filePath.clear();
    m_lineNumber = 0;
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
}

// The count returned is of bytes put out, so with forceCRLF the text "a\nb" gives 4, not 3. A
// carriage return already in the text is written as it is: "\r\n" would come out as "\r\r\n", so
// callers should pass bare LF.
int TextFileOutput::write(std::string text)
{
    if (!m_stream)
        return -1;
    if (!m_forceCRLF)
    {
        size_t put = std::fwrite(text.data(), 1, text.size(), m_stream);
        if (put != text.size())
            return -1;
        return static_cast<int>(text.size());
    }

    int written = 0;
    for (char c : text)
    {
        if (c == '\n')
        {
            if (std::fwrite("\r\n", 1, 2, m_stream) == 0)
                return -1;
            written += 2;
        }
        else
        {
            if (std::fputc(static_cast<unsigned char>(c), m_stream) == EOF)
                return -1;
            written++;
        }
    }
    return written;
}

int64_t TextFileOutput::tell()
{
    if (!m_stream)
        return 0;
    return std::ftell(m_stream);
}

int TextFileOutput::seek(int64_t offset, positions origin)
{
    if (!m_stream)
        return -1;
    return std::fseek(m_stream, static_cast<long>(offset), s_stdioOrigin(origin));
}

// ---- RawTextInput ----

RawTextInput::RawTextInput(std::string* text, const std::string& path)
{
    open(text, path);
}

// A null text is refused before anything changes, so an earlier binding stays in use. An empty
// text is accepted and is at its end from the start.
bool RawTextInput::open(std::string* text, const std::string& path)
{
    if (!text)
        return false;
    m_data = text;
    m_filePath = path;
    m_pos = 0;
    m_lineNumber = 0;
    m_isEOF = text->empty();
    return true;
}

void RawTextInput::read(std::string& data, int64_t len)
{
    data.clear();
    if (!m_data || m_isEOF || len <= 0)
        return;
    const int64_t size = static_cast<int64_t>(m_data->size());
    // The end is set as soon as the last byte is handed out, unlike the file input, which needs a
    // read that comes up short. With size 10, position 8 and len 5, len becomes 2 and the end is
    // set.
    if (m_pos + len >= size)
    {
        m_isEOF = true;
        len = size - m_pos;
    }
    if (len <= 0)
        return;
    data.assign(*m_data, static_cast<size_t>(m_pos), static_cast<size_t>(len));
    m_pos += len;
}

// Every line is counted here, blank ones too. A closing LF makes no extra empty line: for "a\n"
// the first call returns "a" and already sets the end.
void RawTextInput::readLine(std::string& line)
{
    line.clear();
    if (!m_data || m_isEOF)
        return;
    const std::string& d = *m_data;
    const size_t size = d.size();
    size_t p = static_cast<size_t>(m_pos);
    // One search for the line end; the carriage returns before it are dropped.
    if (p < size)
    {
        const char* base = d.data() + p;
        const char* lf = static_cast<const char*>(std::memchr(base, '\n', size - p));
        const size_t n = lf ? static_cast<size_t>(lf - base) : size - p;
        s_appendNoCR(line, base, n);
        p += lf ? n + 1 : n;
    }
    m_lineNumber++;
    m_pos = static_cast<int64_t>(p);
    if (p >= size)
    {
        m_pos = static_cast<int64_t>(size);
        m_isEOF = true;
    }
}

void RawTextInput::readCVSLine(std::string& field)
{
    field.clear();
    if (!m_data || m_isEOF)
        return;
    const std::string& d = *m_data;
    const size_t size = d.size();
    size_t p = static_cast<size_t>(m_pos);
    bool quoted = false;
    // One call is enough because the whole text is in memory: a field not ended by then ends with
    // the text, so the result is not looked at.
    scanCvsField(d.data(), size, p, quoted, field, m_lineNumber);
    m_pos = static_cast<int64_t>(p);
    if (p >= size)
    {
        m_pos = static_cast<int64_t>(size);
        m_isEOF = true;
    }
}

// Returns the bound text as it stands, carriage returns included, without moving the read
// position.
std::string RawTextInput::readAll()
{
    if (!m_data)
        return std::string();
    return *m_data;
}

bool RawTextInput::eof()
{
    return !m_data || m_isEOF;
}

int64_t RawTextInput::tell()
{
    return m_pos;
}

int RawTextInput::seek(int64_t offset, positions origin)
{
    if (!m_data)
        return -1;
    const int64_t size = static_cast<int64_t>(m_data->size());
    int64_t target = s_seekTarget(m_pos, size, offset, origin);
    // A target outside the text is moved to the nearest end and still reported as success. Landing
    // exactly on the size counts as the end; anywhere before it lets reading go on.
    if (target < 0)
        target = 0;
    if (target >= size)
    {
        target = size;
        m_isEOF = true;
    }
    else
        m_isEOF = false;
    m_pos = target;
    return 0;
}

// ---- RawTextOutput ----

RawTextOutput::RawTextOutput(std::string* text, outputMode mode)
{
    open(text, mode);
}

// With append, writing starts after the existing text. With truncate the caller's string is
// emptied at once, even if nothing is written later.
bool RawTextOutput::open(std::string* text, outputMode mode)
{
    if (!text)
        return false;
    m_data = text;
    m_pos = 0;
    m_lineNumber = 0;
    if (mode == truncate)
        m_data->clear();
    else if (mode == append)
        m_pos = static_cast<int64_t>(m_data->size());
    return true;
}

int RawTextOutput::write(std::string text)
{
    if (!m_data)
        return -1;
    std::string& d = *m_data;
    size_t p = static_cast<size_t>(m_pos);
    if (p == d.size())
    {
        d.append(text);
        m_pos = static_cast<int64_t>(d.size());
        return static_cast<int>(text.size());
    }
    size_t overwrite = 0;
    if (p < d.size())
    {
        // Writing in the middle replaces bytes and never inserts. With "abcdef", position 4 and
        // "XYZ", 2 bytes are overwritten and 1 is appended, giving "abcdXYZ" and position 7.
        overwrite = std::min(d.size() - p, text.size());
        d.replace(p, overwrite, text, 0, overwrite);
    }
    if (overwrite < text.size())
        d.append(text, overwrite, std::string::npos);
    m_pos = static_cast<int64_t>(p + text.size());
    return static_cast<int>(text.size());
}

int64_t RawTextOutput::tell()
{
    return m_pos;
}

int RawTextOutput::seek(int64_t offset, positions origin)
{
    if (!m_data)
        return -1;
    const int64_t size = static_cast<int64_t>(m_data->size());
    int64_t target = s_seekTarget(m_pos, size, offset, origin);
    // A target before the start reports failure but still moves the position to 0. One past the
    // end is pulled back to the size, so a later write leaves no gap.
    if (target < 0)
    {
        m_pos = 0;
        return -1;
    }
    if (target > size)
        target = size;
    m_pos = target;
    return 0;
}

} // namespace Qel_FileFormats_misc
