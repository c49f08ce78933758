/*
 * Loads INI text into a map of groups, each a map from lower-case key to UTF-8 text, answers typed
 * reads from it and writes it back sorted. open() and openMem() end in parseBuffer(), which
 * settles the encoding, and parseHelper(), which fills the map. Reads and writes of keys work on
 * the group chosen by beginGroup(), so that call has to come first. The current group is a pointer
 * into the map and must be reset or looked up again whenever the map is cleared or copied. Values
 * stay text until a typed read converts them, and comments in the source are not retained.
 */
#include "IniProcessing/ini_processing.h"
#include "IniProcessing/ini_convert.h"
#include "Platform/fs_platform.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{

// Character classes of the grammar, by byte.
enum CharClass
{
    CC_OTHER = 0,
    CC_BLANK = 1,
    CC_SEPARATOR = 2
};

// A lookup table by byte value. The constructor first zeroes it, which makes every byte not named
// below CC_OTHER; bytes of multi-byte UTF-8 characters therefore never count as blanks or
// separators.
struct CharTraits_t
{
    unsigned char cls[256];
    CharTraits_t() : cls()
    {
        cls[static_cast<unsigned char>(' ')] = CC_BLANK;
        cls[static_cast<unsigned char>('\t')] = CC_BLANK;
        cls[static_cast<unsigned char>('\r')] = CC_BLANK;
        cls[static_cast<unsigned char>('\n')] = CC_BLANK;
        cls[static_cast<unsigned char>('=')] = CC_SEPARATOR;
        cls[static_cast<unsigned char>(':')] = CC_SEPARATOR;
    }
};

const CharTraits_t s_charTraits;
const char s_utfbom[3] = {'\xEF', '\xBB', '\xBF'};
const char* const s_defaultGroup = "General";

inline bool isBlank(char c)
{
    // The cast matters where char is signed: a byte above 0x7F would otherwise give a negative
    // index.
    return s_charTraits.cls[static_cast<unsigned char>(c)] == CC_BLANK;
}

inline bool isSeparator(char c)
{
    return s_charTraits.cls[static_cast<unsigned char>(c)] == CC_SEPARATOR;
}

inline bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Folds just A to Z, the same way parseHelper() folds the keys it stores; both must agree or
// lookups would miss. A null key gives an empty string.
std::string lowerKey(const char* key)
{
    std::string out(key ? key : "");
    for (char& c : out)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Moves end back over blanks but never before begin, so a range of blanks alone becomes empty.
void trimTrailing(const char* data, size_t begin, size_t& end)
{
    while (end > begin && isBlank(data[end - 1]))
        --end;
}

// Resolves the escapes of a value: \r \t \n, any other escaped character
// stands for itself, and a backslash that ends the value is dropped.
std::string unescape(const char* data, size_t begin, size_t end)
{
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
    {
        char c = data[i];
        if (c != '\\')
        {
            out += c;
            continue;
        }
        // Stepping onto the escaped character here consumes the backslash, so the second of two
        // backslashes is taken as text and does not start another escape.
        if (++i >= end)
            break;
        c = data[i];
        switch (c)
        {
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// A value of this shape is written without quotes.
bool isFloatValue(const std::string& value)
{
    // A small state machine over the characters: "12", "-1.5" and "1e-7" pass, while "+1" and
    // "1e+20" fail and get quotes. The reader strips quotes, so both forms come back the same. An
    // empty value passes too and is written as nothing after the '='.
    enum
    {
        ST_START,
        ST_MANTISSA,
        ST_FRACTION,
        ST_EXPONENT,
        ST_EXPONENT_SIGNED
    } st = ST_START;

    for (char c : value)
    {
        const bool digit = isDigit(c);
        switch (st)
        {
        case ST_START:
            if (digit || c == '-')
                st = ST_MANTISSA;
            else
                return false;
            break;
        case ST_MANTISSA:
            if (digit)
                break;
            if (c == '.')
                st = ST_FRACTION;
            else if (c == 'e' || c == 'E')
                st = ST_EXPONENT;
            else
                return false;
            break;
        case ST_FRACTION:
            if (digit)
                break;
            if (c == 'e' || c == 'E')
                st = ST_EXPONENT;
            else
                return false;
            break;
        case ST_EXPONENT:
            if (digit)
                break;
            if (c == '-')
                st = ST_EXPONENT_SIGNED;
            else
                return false;
            break;
        case ST_EXPONENT_SIGNED:
            if (!digit)
                return false;
            break;
        }
    }
    return true;
}

// The inverse of unescape() for text that goes between quotes. A TAB before a ';' needs no extra
// care, because it has become a backslash and a 't' and no longer looks like a blank to the
// reader.
void appendEscaped(std::string& out, const std::string& value)
{
    for (size_t i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        switch (c)
        {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case ';':
            // A ';' right after a space would start a comment on reading and
            // cut the value there; escaping it keeps the value whole and is
            // read back as a plain ';'.
            if (i > 0 && value[i - 1] == ' ')
                out += '\\';
            out += c;
            break;
        default:
            out += c;
            break;
        }
    }
}

// Fifteen significant digits keep 0.1 as "0.1" rather than showing its binary rounding error.
std::string to_string_with_precision_private(double value)
{
    char buf[64];
    int len = std::snprintf(buf, sizeof(buf), "%.15g", value);
    if (len <= 0)
        return std::string();
    // snprintf returns the length it wanted to write, which may exceed the buffer, so the length
    // is capped at what the buffer can hold.
    return std::string(buf, static_cast<size_t>(std::min<int>(len, static_cast<int>(sizeof(buf)) - 1)));
}

// The maps have no useful order of their own; sorting makes the same content give the same bytes.
// The result points into the map, so the map must not change while it is used.
template <typename Map> std::vector<const typename Map::value_type*> sortedEntries(const Map& map)
{
    std::vector<const typename Map::value_type*> out;
    out.reserve(map.size());
    for (const auto& e : map)
        out.push_back(&e);
    // std::string compares its bytes as unsigned char, which is the order
    // the files are written in.
    std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    return out;
}

// A temporary file beside the target, so that the final rename stays inside
// one file system; it is held while it is written, and what a killed write
// left behind is collected by the next writer of the file.
FILE* openTemporaryBeside(const std::string& target, std::string& tempPath)
{
    // Leftovers are removed before the new file is made, so this call cannot take its own
    // temporary for a stale one.
    PlatformFs::removeStaleTemporaries(target);
    return PlatformFs::openTemporaryBeside(target, tempPath);
}

} // namespace

// The common lookup behind value(), the typed reads and clearValue(). It gives null if the
// document is not open, no existing group is current or the key is absent. The pointer leads into
// the map itself and lasts only until that key is erased or the document is closed.
std::string* IniProcessing_readHelper(IniProcessing* document, const char* key, bool& found)
{
    if (!document || !key)
        return nullptr;
    IniProcessing::params& p = document->m_params;
    if (!p.opened || !p.currentGroup)
        return nullptr;

    auto it = p.currentGroup->find(lowerKey(key));
    if (it == p.currentGroup->end())
        return nullptr;

    // found is set on success and otherwise left alone, so the caller has to start it as false.
    found = true;
    return &it->second;
}

// Builds the whole file as UTF-8 with CRLF line ends. Groups and keys come in byte order, so a
// rewritten file may be arranged differently from the one that was read.
std::string IniProcessing_formatDocument(const IniProcessing& document)
{
    const IniProcessing::params& p = document.m_params;
    std::string out;

    for (const auto* group : sortedEntries(p.iniData))
    {
        out += '[';
        out += group->first;
        out += "]\r\n";

        for (const auto* kv : sortedEntries(group->second))
        {
            out += kv->first;
            out += " = ";
            if (isFloatValue(kv->second))
                out += kv->second;
            else
            {
                out += '"';
                appendEscaped(out, kv->second);
                out += '"';
            }
            out += "\r\n";
        }

        out += "\r\n";
    }

    // The conversion comes last, so everything above deals with UTF-8 alone. The mark put in front
    // is the one parseBuffer() looks for, which lets the file be read back as UTF-16.
    if (p.isUtf16)
        return std::string("\xFF\xFE") + IniConvert::utf8ToUtf16le(out);

    return out;
}

IniProcessing::IniProcessing() = default;

// The result of open() is dropped here; the caller learns it from isOpened() and lastError(). The
// unnamed int is not used.
IniProcessing::IniProcessing(const std::string& iniFileName, int)
{
    open(iniFileName);
}

// A null name becomes an empty one, which open() refuses with ERR_NOFILE.
IniProcessing::IniProcessing(const char* iniFileName, int)
{
    open(std::string(iniFileName ? iniFileName : ""));
}

IniProcessing::IniProcessing(const std::wstring& iniFileName, int)
{
    // Set before open() and never cleared by it or by close(). The document is thus written as
    // UTF-16 even if the file it read was UTF-8 or did not exist.
    m_params.isUtf16 = true;
    open(IniConvert::wideToUtf8(iniFileName));
}

IniProcessing::IniProcessing(const char* data, size_t size)
{
    openMem(data, size);
}

IniProcessing::IniProcessing(const IniProcessing& other) : m_params(other.m_params)
{
    // The copied pointer still leads into the other document's map. It is cleared and then found
    // again by name in the copy's own map, staying null if the other had no current group.
    m_params.currentGroup = nullptr;
    if (other.m_params.currentGroup)
    {
        auto it = m_params.iniData.find(m_params.currentGroupName);
        if (it != m_params.iniData.end())
            m_params.currentGroup = &it->second;
    }
}

IniProcessing::IniProcessing(IniProcessing&& other) noexcept : m_params(std::move(other.m_params))
{
    // Moving a hash map keeps its nodes, so the current group stays valid.
    other.m_params.currentGroup = nullptr;
}

// The copy is made in a temporary first. If it runs out of memory, this document is still
// unchanged, because the move that follows does not throw.
IniProcessing& IniProcessing::operator=(const IniProcessing& other)
{
    if (this != &other)
    {
        IniProcessing copy(other);
        *this = std::move(copy);
    }
    return *this;
}

IniProcessing& IniProcessing::operator=(IniProcessing&& other) noexcept
{
    if (this != &other)
    {
        m_params = std::move(other.m_params);
        // The nodes now belong to this document; a pointer left in the other one would let two
        // documents change the same group.
        other.m_params.currentGroup = nullptr;
    }
    return *this;
}

bool IniProcessing::open(const std::string& iniFileName)
{
    // An empty name is refused before close(), so a document that is already loaded stays in place
    // and just the error code changes.
    if (iniFileName.empty())
    {
        m_params.errorCode = ERR_NOFILE;
        return false;
    }

    // The parser adds to the map and does not empty it, so the old content has to go first.
    close();
    m_params.errorCode = ERR_OK;
    // The path is kept even when the parse fails. A document for a file that does not exist yet
    // can thus be filled and written.
    m_params.filePath = iniFileName;
    m_params.opened = parseFile(iniFileName.c_str());
    return m_params.opened;
}

bool IniProcessing::openMem(const char* data, size_t size)
{
    if (!data || size == 0)
    {
        m_params.errorCode = ERR_NOFILE;
        return false;
    }

    close();
    m_params.errorCode = ERR_OK;
    // Without a path writeIniFile() returns false, so a document read from memory cannot overwrite
    // the file that was open before.
    m_params.filePath.clear();
    m_params.opened = parseMemory(data, size);
    return m_params.opened;
}

// Empties the content but keeps the path, the group name and the UTF-16 flag. The group pointer
// has to go with the map it leads into, so beginGroup() is needed again after a new open(). An
// error line of -1 means that nothing has been parsed.
void IniProcessing::close()
{
    m_params.errorCode = ERR_OK;
    m_params.errorLine = -1;
    m_params.opened = false;
    m_params.iniData.clear();
    m_params.currentGroup = nullptr;
}

bool IniProcessing::parseFile(const char* filePath)
{
    // A folder gives no stream (the platform layer refuses it as a file).
    FILE* f = PlatformFs::openStdFile(filePath, "rb");
    if (!f)
    {
        m_params.errorCode = ERR_NOFILE;
        return false;
    }

    // The size stays -1 if the seek fails, so one test covers a failed seek and a failed ftell().
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    if (size < 0)
    {
        std::fclose(f);
        m_params.errorCode = ERR_KEY_SYNTAX;
        return false;
    }
    // no settings file is 2 GiB long: such a file is not taken into memory
    if (size > 0x7FFFFFFFL)
    {
        std::fclose(f);
        m_params.errorCode = ERR_NO_MEMORY;
        return false;
    }
    std::rewind(f);

    std::string buffer;
    bool readFailed = false;
    try
    {
        // The size is only a hint: read until the end, so that a file that
        // changes meanwhile or a size that means nothing cannot overrun.
        buffer.reserve(static_cast<size_t>(std::min<long>(size, 64L * 1024 * 1024)) + 2);
        char chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
            buffer.append(chunk, got);
        // fread() returns 0 both at the end of the file and on an error; only ferror() tells them
        // apart.
        readFailed = std::ferror(f) != 0;
    }
    catch (const std::bad_alloc&)
    {
        // The stream is a plain pointer that no destructor closes, so each way out has to close
        // it.
        std::fclose(f);
        m_params.errorCode = ERR_NO_MEMORY;
        return false;
    }
    catch (const std::length_error&)
    {
        std::fclose(f);
        m_params.errorCode = ERR_NO_MEMORY;
        return false;
    }
    std::fclose(f);

    if (readFailed)
    {
        // A stream that opens but yields nothing (a folder, on POSIX) is a
        // file that cannot be read at all.
        if (buffer.empty())
            m_params.errorCode = ERR_NOFILE;
        return false;
    }

    return parseBuffer(buffer);
}

// Works on a copy, since parseBuffer() may empty the buffer it is given; the caller's bytes are
// left alone.
bool IniProcessing::parseMemory(const char* data, size_t size)
{
    std::string buffer;
    try
    {
        buffer.assign(data, size);
    }
    catch (const std::bad_alloc&)
    {
        m_params.errorCode = ERR_NO_MEMORY;
        return false;
    }
    catch (const std::length_error&)
    {
        m_params.errorCode = ERR_NO_MEMORY;
        return false;
    }
    return parseBuffer(buffer);
}

bool IniProcessing::parseBuffer(std::string& buffer)
{
    // The bytes FF FE open a UTF-16LE file. A file of just those two bytes
    // is what an empty UTF-16 document writes, so it counts as one too.
    if (buffer.size() >= 2 && static_cast<unsigned char>(buffer[0]) == 0xFF &&
        static_cast<unsigned char>(buffer[1]) == 0xFE)
    {
        std::string text;
        try
        {
            // An odd trailing byte is not a whole code unit and is dropped.
            text = IniConvert::utf16leToUtf8(reinterpret_cast<const unsigned char*>(buffer.data()) + 2,
                                             (buffer.size() - 2) / 2);
        }
        catch (const std::bad_alloc&)
        {
            m_params.errorCode = ERR_NO_MEMORY;
            return false;
        }
        // Remembered so that writeIniFile() keeps the encoding of the file it replaces.
        m_params.isUtf16 = true;
        // Swapping with an empty string releases the raw bytes before parsing starts; clear()
        // would usually keep the memory.
        std::string().swap(buffer);
        return parseHelper(text.data(), text.size());
    }

    return parseHelper(buffer.data(), buffer.size());
}

// Goes through the text line by line. A bad line does not stop the parse: the lines after it are
// still stored, but the result is false and the document does not count as opened. Groups that
// appear twice are merged, and a key that appears twice keeps its last value.
bool IniProcessing::parseHelper(const char* data, size_t size)
{
    params_keys* current = nullptr;
    bool ok = true;
    int lineNo = 0;
    size_t pos = 0;

    // Records just the first error, so the line reported is the earliest bad one.
    auto fail = [&](int code)
    {
        if (ok)
        {
            ok = false;
            m_params.errorCode = code;
            m_params.errorLine = lineNo;
        }
    };

    while (pos < size)
    {
        // Counts from 1 and includes blank and comment lines, so the number matches what an editor
        // shows.
        ++lineNo;
        const char* lf = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
        size_t end = lf ? static_cast<size_t>(lf - data) : size;
        const size_t next = lf ? end + 1 : size;
        size_t begin = pos;
        // Moved on before the line is examined, so every continue below goes to the next line
        // instead of looping on this one. A last line without '\n' ends at size.
        pos = next;

        if (end > begin && data[end - 1] == '\r')
            --end;

        // The UTF-8 mark has to go before the first character is examined, or a '[' behind it
        // would not be seen as a group header.
        if (lineNo == 1 && size > 2 && end - begin >= 3 && std::memcmp(data + begin, s_utfbom, 3) == 0)
            begin += 3;

        while (begin < end && isBlank(data[begin]))
            ++begin;
        trimTrailing(data, begin, end);

        if (begin == end || data[begin] == ';' || data[begin] == '#')
            continue;

        // The name is everything up to the first ']', neither trimmed nor folded, and the rest of
        // the line is ignored. "[a;b]" is a group named "a;b", whereas in "[a ;b]" the ';' after a
        // blank starts a comment and the header is an error.
        if (data[begin] == '[')
        {
            size_t close = 0;
            bool valid = false;
            for (size_t i = begin + 1; i < end; ++i)
            {
                if (data[i] == ']')
                {
                    close = i;
                    valid = true;
                    break;
                }
                if (data[i] == ';' && isBlank(data[i - 1]))
                    break;
            }
            if (!valid)
            {
                // The current group is left as it was, so keys after a broken header go to the
                // group before it.
                fail(ERR_SECTION_SYNTAX);
                continue;
            }
            // Creates the group or returns the one already there. A header without keys still
            // makes a group that contains() finds.
            current = &m_params.iniData[std::string(data + begin + 1, close - begin - 1)];
            continue;
        }

        size_t sep = end;
        bool commented = false;
        // The first separator wins: "a:b=c" gives key "a" and value "b=c". A ';' after a blank
        // that comes before any separator makes the line an error, while "a;b=1" has the key
        // "a;b".
        for (size_t i = begin; i < end; ++i)
        {
            if (isSeparator(data[i]))
            {
                sep = i;
                break;
            }
            if (data[i] == ';' && i > begin && isBlank(data[i - 1]))
            {
                commented = true;
                break;
            }
        }
        if (commented || sep == end)
        {
            fail(ERR_KEY_SYNTAX);
            continue;
        }

        // Blanks before the separator are not part of the key: "Name  = x" is stored under "name".
        size_t keyEnd = sep;
        trimTrailing(data, begin, keyEnd);
        std::string key(data + begin, keyEnd - begin);
        for (char& c : key)
        {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }

        size_t vBegin = sep + 1;
        while (vBegin < end && isBlank(data[vBegin]))
            ++vBegin;
        size_t vEnd = end;

        // kept: a ';' after a space or TAB ends the value even between
        // quotes; files in the wild rely on trailing comments cut this way.
        for (size_t i = vBegin + 1; i < vEnd; ++i)
        {
            if (data[i] == ';' && isSpaceOrTab(data[i - 1]))
            {
                vEnd = i;
                break;
            }
        }
        trimTrailing(data, vBegin, vEnd);

        // Looks for a ';' outside quotes that the blank rule above did not catch: a;b is cut to a,
        // while "a;b" stays whole. Inside quotes the character after a backslash is skipped, so an
        // escaped quote does not end the quoted part.
        bool quoted = false;
        for (size_t i = vBegin; i < vEnd; ++i)
        {
            const char c = data[i];
            if (!quoted)
            {
                if (c == '"')
                    quoted = true;
                else if (c == ';')
                {
                    vEnd = i;
                    break;
                }
            }
            else if (c == '"')
                quoted = false;
            else if (c == '\\')
                ++i;
        }
        trimTrailing(data, vBegin, vEnd);

        // Keys before any header go to the default group. It is created at the first such key, so
        // a file without them gains no empty group.
        if (!current)
            current = &m_params.iniData[s_defaultGroup];

        // The opening quote goes even if no closing one ends the value, so "abc without its end
        // gives abc. The length test leaves a value of one lone quote as it is and keeps the two
        // ends from crossing; a pair of quotes gives an empty value.
        if (vEnd - vBegin >= 2 && data[vBegin] == '"')
        {
            ++vBegin;
            if (data[vEnd - 1] == '"')
                --vEnd;
        }

        (*current)[key] = unescape(data, vBegin, vEnd);
    }

    // Zero marks a parse without errors, as opposed to -1 after close() and a real line number
    // after a failure.
    if (ok)
        m_params.errorLine = 0;
    return ok;
}

bool IniProcessing::isOpened() const
{
    return m_params.opened;
}

int IniProcessing::lastError() const
{
    return m_params.errorCode;
}

int IniProcessing::lineWithError() const
{
    return m_params.errorLine;
}

std::string IniProcessing::fileName() const
{
    return m_params.filePath;
}

// Does not ask whether the document is opened, just whether it has a path. If a step up to the
// rename fails, the result is false and the old file is still there.
bool IniProcessing::writeIniFile()
{
    if (m_params.filePath.empty())
        return false;

    std::string bytes;
    try
    {
        bytes = IniProcessing_formatDocument(*this);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    // The old file is replaced only by a complete new one: the text goes to
    // a temporary file beside it, which is renamed over it once written.
    std::string tempPath;
    FILE* f = openTemporaryBeside(m_params.filePath, tempPath);
    if (!f)
        return false;

    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before "&& ok" so that it runs even after a failed write; a result that was
    // already false stays false.
    ok = (std::fflush(f) == 0) && ok;
#ifndef _WIN32
    // the bytes reach the disk before the new file takes the old one's name
    ok = ok && ::fsync(::fileno(f)) == 0;
#endif
    // The stream has to be closed in any case, and before the rename. Its result counts, because
    // an error in writing can show up as late as this.
    ok = (std::fclose(f) == 0) && ok;

    // POSIX rename replaces the target atomically; a Windows port needs the
    // replacing move of its platform layer here.
    if (!ok || std::rename(tempPath.c_str(), m_params.filePath.c_str()) != 0)
    {
        // The temporary file is of no use after a failure, so none is left beside the target.
        std::remove(tempPath.c_str());
        return false;
    }

#ifndef _WIN32
    // and the rename reaches it with the folder
    const size_t slash = m_params.filePath.find_last_of('/');
    // "a.ini" gives ".", "/a.ini" gives "/" and "/etc/a.ini" gives "/etc". The root needs its own
    // case, since cutting at position 0 would give an empty name.
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : m_params.filePath.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    // A failure here is not reported, because the new file already stands under its name.
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
#endif
    return true;
}

bool IniProcessing::beginGroup(const std::string& groupName)
{
    // The name is stored even when the group does not exist. A false result is therefore no error
    // for a writer: the next write creates the group under this name. Names are compared with
    // their case, and a second call replaces the first rather than nesting in it.
    m_params.currentGroupName = groupName;
    auto it = m_params.iniData.find(groupName);
    if (it == m_params.iniData.end())
    {
        m_params.currentGroup = nullptr;
        return false;
    }
    m_params.currentGroup = &it->second;
    return true;
}

// Clearing the name as well as the pointer turns later writes into no-ops and makes reads give
// their defaults until beginGroup() is called again.
void IniProcessing::endGroup()
{
    m_params.currentGroup = nullptr;
    m_params.currentGroupName.clear();
}

std::string IniProcessing::group() const
{
    // The name last given to beginGroup(), whether or not such a group exists.
    return m_params.currentGroupName;
}

std::wstring IniProcessing::wgroup() const
{
    return IniConvert::utf8ToWide(m_params.currentGroupName);
}

// The names come in the order of the hash map, not in that of the file or sorted.
std::vector<std::string> IniProcessing::childGroups() const
{
    std::vector<std::string> out;
    out.reserve(m_params.iniData.size());
    for (const auto& g : m_params.iniData)
        out.push_back(g.first);
    return out;
}

std::vector<std::wstring> IniProcessing::wchildGroups() const
{
    std::vector<std::wstring> out;
    out.reserve(m_params.iniData.size());
    for (const auto& g : m_params.iniData)
        out.push_back(IniConvert::utf8ToWide(g.first));
    return out;
}

bool IniProcessing::contains(const std::string& groupName) const
{
    return m_params.opened && m_params.iniData.find(groupName) != m_params.iniData.end();
}

// Gives the keys in the lower-case form they are stored in, again in no particular order. Without
// a current group the list is empty.
std::vector<std::string> IniProcessing::allKeys() const
{
    std::vector<std::string> out;
    if (!m_params.opened || !m_params.currentGroup)
        return out;
    out.reserve(m_params.currentGroup->size());
    for (const auto& kv : *m_params.currentGroup)
        out.push_back(kv.first);
    return out;
}

std::vector<std::wstring> IniProcessing::wallKeys() const
{
    std::vector<std::wstring> out;
    for (const auto& k : allKeys())
        out.push_back(IniConvert::utf8ToWide(k));
    return out;
}

bool IniProcessing::hasKey(const std::string& keyName)
{
    if (!m_params.opened || !m_params.currentGroup)
        return false;
    return m_params.currentGroup->find(lowerKey(keyName.c_str())) != m_params.currentGroup->end();
}

// True only if the key was there. Removing the last key leaves an empty group, which is still
// written with its header.
bool IniProcessing::deleteKey(const std::string& keyName)
{
    if (!m_params.opened || !m_params.currentGroup || keyName.empty())
        return false;
    return m_params.currentGroup->erase(lowerKey(keyName.c_str())) > 0;
}

// Removes the key altogether, so a later read gives its default rather than an empty text.
void IniProcessing::clearValue(const char* key)
{
    if (m_params.currentGroupName.empty())
        return;
    bool found = false;
    // A successful lookup also proves that there is a current group, so the pointer can be used
    // without another test.
    if (IniProcessing_readHelper(this, key, found))
        m_params.currentGroup->erase(lowerKey(key));
}

bool IniProcessing::renameKey(const std::string& from, const std::string& to)
{
    if (!m_params.opened || !m_params.currentGroup || from.empty() || to.empty())
        return false;

    const std::string lowFrom = lowerKey(from.c_str());
    const std::string lowTo = lowerKey(to.c_str());
    // Names that differ only in case are one stored key. There is nothing to move, and the result
    // is true without a check that the key exists.
    if (lowFrom == lowTo)
        return true;

    auto it = m_params.currentGroup->find(lowFrom);
    if (it == m_params.currentGroup->end())
        return false;

    // The text is taken out before erase() destroys its node. If the new name is already in use,
    // its old value is overwritten.
    std::string moved = std::move(it->second);
    m_params.currentGroup->erase(it);
    (*m_params.currentGroup)[lowTo] = std::move(moved);
    return true;
}

// All setValue() overloads end here. Nothing is stored without a group name or with a null key,
// and the caller is not told. The text is kept as it is; escaping happens when the document is
// formatted.
void IniProcessing::writeIniParam(const char* key, const std::string& value)
{
    if (m_params.currentGroupName.empty() || !key)
        return;

    const std::string lowKey = lowerKey(key);

    if (m_params.opened && m_params.currentGroup)
    {
        auto it = m_params.currentGroup->find(lowKey);
        if (it != m_params.currentGroup->end())
        {
            it->second = value;
            return;
        }
    }

    // Reached with no group when beginGroup() did not find one, or when the document was opened
    // anew after it. The group is then made under the remembered name.
    if (!m_params.currentGroup)
        m_params.currentGroup = &m_params.iniData[m_params.currentGroupName];

    (*m_params.currentGroup)[lowKey] = value;
    // A document that was never opened, or failed to open, becomes readable with its first write;
    // otherwise the lookups would refuse to find what was just stored.
    m_params.opened = true;
}

// The default is returned just for a missing key, group or document. A stored empty text counts as
// found.
IniProcessingVariant IniProcessing::value(const char* key, const IniProcessingVariant& defaultValue)
{
    bool found = false;
    std::string* stored = IniProcessing_readHelper(this, key, found);
    if (!stored)
        return defaultValue;
    return IniProcessingVariant(stored);
}

// A null wide key turns into an empty string, so it is looked up as the empty key instead of being
// refused as null.
IniProcessingVariant IniProcessing::value(const wchar_t* key, const IniProcessingVariant& defaultValue)
{
    return value(IniConvert::wideToUtf8(key).c_str(), defaultValue);
}

// ---------------------------------------------------------------- typed reads

namespace
{

// The width of long differs between platforms, so it is taken from the type instead of being
// written out.
template <typename T> constexpr int bitsOf()
{
    return static_cast<int>(sizeof(T) * CHAR_BIT);
}

// Scalar conversions of a found value.
void convertValue(const std::string& v, bool& out, bool)
{
    out = IniConvert::toBool(v, true);
}

// Takes the first character itself and not a number: "65" reads as '6'. The character types are
// the ones that use their default for a stored empty value; the other overloads ignore that
// parameter.
void convertValue(const std::string& v, char& out, char def)
{
    out = v.empty() ? def : v[0];
}

void convertValue(const std::string& v, unsigned char& out, unsigned char def)
{
    out = v.empty() ? def : static_cast<unsigned char>(v[0]);
}

void convertValue(const std::string& v, short& out, short)
{
    // kept: read at 32 bits and keep the low half, so 70000 reads as 4464.
    out = static_cast<short>(static_cast<unsigned short>(IniConvert::toSigned(v.c_str(), 32) & 0xFFFF));
}

// Wraps at 32 bits first and then keeps the low half: "-1" reads as 65535 and "65537" as 1.
void convertValue(const std::string& v, unsigned short& out, unsigned short)
{
    out = static_cast<unsigned short>(IniConvert::toUnsigned(v.c_str(), 32) & 0xFFFF);
}

// Saturates at the width of T, so "3000000000" read into a 32-bit int gives 2147483647.
template <typename T> void convertSigned(const std::string& v, T& out)
{
    out = static_cast<T>(IniConvert::toSigned(v.c_str(), bitsOf<T>()));
}

// Too large a number gives the maximum of T, and a negative one wraps: "-1" read as a 32-bit
// unsigned int gives 4294967295.
template <typename T> void convertUnsigned(const std::string& v, T& out)
{
    out = static_cast<T>(IniConvert::toUnsigned(v.c_str(), bitsOf<T>()));
}

void convertValue(const std::string& v, int& out, int)
{
    convertSigned(v, out);
}

void convertValue(const std::string& v, long& out, long)
{
    convertSigned(v, out);
}

void convertValue(const std::string& v, long long& out, long long)
{
    convertSigned(v, out);
}

void convertValue(const std::string& v, unsigned int& out, unsigned int)
{
    convertUnsigned(v, out);
}

void convertValue(const std::string& v, unsigned long& out, unsigned long)
{
    convertUnsigned(v, out);
}

void convertValue(const std::string& v, unsigned long long& out, unsigned long long)
{
    convertUnsigned(v, out);
}

void convertValue(const std::string& v, float& out, float)
{
    // Text that does not start with a number gives 0, not the default.
    out = std::strtof(v.c_str(), nullptr);
}

void convertValue(const std::string& v, double& out, double)
{
    out = std::strtod(v.c_str(), nullptr);
}

void convertValue(const std::string& v, long double& out, long double)
{
    out = std::strtold(v.c_str(), nullptr);
}

// List element conversions.
void convertElement(const std::string& p, int& out)
{
    convertSigned(p, out);
}

void convertElement(const std::string& p, long& out)
{
    convertSigned(p, out);
}

void convertElement(const std::string& p, short& out)
{
    out = static_cast<short>(static_cast<unsigned short>(IniConvert::toSigned(p.c_str(), 32) & 0xFFFF));
}

void convertElement(const std::string& p, unsigned int& out)
{
    convertUnsigned(p, out);
}

void convertElement(const std::string& p, unsigned long& out)
{
    convertUnsigned(p, out);
}

void convertElement(const std::string& p, unsigned short& out)
{
    out = static_cast<unsigned short>(IniConvert::toUnsigned(p.c_str(), 32) & 0xFFFF);
}

void convertElement(const std::string& p, float& out)
{
    out = std::strtof(p.c_str(), nullptr);
}

void convertElement(const std::string& p, double& out)
{
    out = std::strtod(p.c_str(), nullptr);
}

// kept: list elements of these types go through the double conversion.
void convertElement(const std::string& p, long double& out)
{
    out = static_cast<long double>(std::strtod(p.c_str(), nullptr));
}

void convertElement(const std::string& p, long long& out)
{
    // Going through double lets "1e3" read as 1000, where an int element stops at the 'e' and
    // gives 1. Above 2^53 digits may be lost: 9007199254740993 becomes 9007199254740992.
    out = static_cast<long long>(IniConvert::doubleToSigned(std::strtod(p.c_str(), nullptr)));
}

void convertElement(const std::string& p, unsigned long long& out)
{
    // A negative element wraps, so "-1" gives 18446744073709551615.
    out = static_cast<unsigned long long>(IniConvert::doubleToUnsigned(std::strtod(p.c_str(), nullptr)));
}

// Cuts the text at commas and converts each piece. "1, 2,,3" gives 1, 2, 0, 3: an empty piece in
// the middle counts as zero.
template <typename T> void splitList(const std::string& value, std::vector<T>& out)
{
    out.clear();
    size_t start = 0;
    while (start < value.size())
    {
        size_t comma = value.find(',', start);
        size_t stop = (comma == std::string::npos) ? value.size() : comma;

        std::string piece;
        piece.reserve(stop - start);
        for (size_t i = start; i < stop; ++i)
        {
            // Drops every space, also those inside a piece, so "1 0" reads as 10. Other blanks are
            // kept and left to the conversion.
            if (value[i] != ' ')
                piece += value[i];
        }

        T element = T();
        convertElement(piece, element);
        out.push_back(element);

        if (comma == std::string::npos)
            break;
        // A ',' at the very end adds no element.
        start = comma + 1;
        if (start == value.size())
            break;
    }

    // Keeps the promise that a found list has at least one element, even when the text is empty.
    if (out.empty())
        out.push_back(T());
}

} // namespace

// The default stands in for a missing key, not for a bad value: an int stored as "abc" reads as 0.
// The same holds when the document is not open or no group is current.
template <typename T> void IniProcessing::readScalar(const char* key, T& out, T defaultValue)
{
    bool found = false;
    const std::string* stored = IniProcessing_readHelper(this, key, found);
    if (!stored)
    {
        out = defaultValue;
        return;
    }
    convertValue(*stored, out, defaultValue);
}

template <typename T>
void IniProcessing::readList(const char* key, std::vector<T>& out, const std::vector<T>& defaultValue)
{
    bool found = false;
    const std::string* stored = IniProcessing_readHelper(this, key, found);
    if (!stored)
    {
        out = defaultValue;
        return;
    }
    // A key with an empty value counts as present, so the result is one zero element and not the
    // default list.
    if (stored->empty())
    {
        out.assign(1, T());
        return;
    }
    splitList(*stored, out);
}

// The text reads take their default by reference.
void IniProcessing::read(const char* key, std::string& out, const std::string& defaultValue)
{
    bool found = false;
    const std::string* stored = IniProcessing_readHelper(this, key, found);
    // The text is given as stored, with escapes and outer quotes already resolved by the parser.
    out = stored ? *stored : defaultValue;
}

void IniProcessing::read(const char* key, std::wstring& out, const std::wstring& defaultValue)
{
    bool found = false;
    const std::string* stored = IniProcessing_readHelper(this, key, found);
    out = stored ? IniConvert::utf8ToWide(*stored) : defaultValue;
}

void IniProcessing::read(const wchar_t* key, std::string& out, const std::string& defaultValue)
{
    read(IniConvert::wideToUtf8(key).c_str(), out, defaultValue);
}

void IniProcessing::read(const wchar_t* key, std::wstring& out, const std::wstring& defaultValue)
{
    read(IniConvert::wideToUtf8(key).c_str(), out, defaultValue);
}

// Defines the narrow and the wide read for one type. Both go to readScalar(), whose body is in
// this source file, so a new type needs its line below as well as a convertValue() overload. The
// wide form converts its key to UTF-8 first.
#define INI_SCALAR_READ(T)                                                                                   \
    void IniProcessing::read(const char* key, T& out, T defaultValue)                                        \
    {                                                                                                        \
        readScalar<T>(key, out, defaultValue);                                                               \
    }                                                                                                        \
    void IniProcessing::read(const wchar_t* key, T& out, T defaultValue)                                     \
    {                                                                                                        \
        readScalar<T>(IniConvert::wideToUtf8(key).c_str(), out, defaultValue);                               \
    }

INI_SCALAR_READ(bool)
INI_SCALAR_READ(char)
INI_SCALAR_READ(unsigned char)
INI_SCALAR_READ(short)
INI_SCALAR_READ(unsigned short)
INI_SCALAR_READ(int)
INI_SCALAR_READ(unsigned int)
INI_SCALAR_READ(long)
INI_SCALAR_READ(unsigned long)
INI_SCALAR_READ(long long)
INI_SCALAR_READ(unsigned long long)
INI_SCALAR_READ(float)
INI_SCALAR_READ(double)
INI_SCALAR_READ(long double)

#undef INI_SCALAR_READ

#define INI_LIST_READ(T)                                                                                     \
    void IniProcessing::read(const char* key, std::vector<T>& out, const std::vector<T>& defaultValue)       \
    {                                                                                                        \
        readList<T>(key, out, defaultValue);                                                                 \
    }                                                                                                        \
    void IniProcessing::read(const wchar_t* key, std::vector<T>& out, const std::vector<T>& defaultValue)    \
    {                                                                                                        \
        readList<T>(IniConvert::wideToUtf8(key).c_str(), out, defaultValue);                                 \
    }

INI_LIST_READ(int)
INI_LIST_READ(unsigned short)
INI_LIST_READ(short)
INI_LIST_READ(unsigned int)
INI_LIST_READ(unsigned long)
INI_LIST_READ(long)
INI_LIST_READ(unsigned long long)
INI_LIST_READ(long long)
INI_LIST_READ(float)
INI_LIST_READ(double)
INI_LIST_READ(long double)

#undef INI_LIST_READ

// ---------------------------------------------------------------- typed writes

#define INI_INTEGER_WRITE(T)                                                                                 \
    void IniProcessing::setValue(const char* key, T value)                                                   \
    {                                                                                                        \
        writeIniParam(key, std::to_string(value));                                                           \
    }                                                                                                        \
    void IniProcessing::setValue(const wchar_t* key, T value)                                                \
    {                                                                                                        \
        writeIniParam(IniConvert::wideToUtf8(key).c_str(), std::to_string(value));                           \
    }

INI_INTEGER_WRITE(unsigned short)
INI_INTEGER_WRITE(short)
INI_INTEGER_WRITE(unsigned int)
INI_INTEGER_WRITE(int)
INI_INTEGER_WRITE(unsigned long)
INI_INTEGER_WRITE(long)
INI_INTEGER_WRITE(unsigned long long)
INI_INTEGER_WRITE(long long)

#undef INI_INTEGER_WRITE

void IniProcessing::setValue(const char* key, float value)
{
    // Widening shows the rounding of the float: 0.1f is stored as 0.100000001490116. Read back as
    // a float, that text gives 0.1f again.
    writeIniParam(key, to_string_with_precision_private(static_cast<double>(value)));
}

void IniProcessing::setValue(const char* key, double value)
{
    // Digits after the fifteenth are rounded away, so 0.1 + 0.2 is stored as 0.3.
    writeIniParam(key, to_string_with_precision_private(value));
}

void IniProcessing::setValue(const char* key, long double value)
{
    // A value beyond the range of double becomes an infinity first and is stored as text such as
    // "inf".
    writeIniParam(key, to_string_with_precision_private(IniConvert::longDoubleToDouble(value)));
}

void IniProcessing::setValue(const char* key, const char* value)
{
    // A null value stores an empty text, so the key exists afterwards; it does not remove the key.
    writeIniParam(key, std::string(value ? value : ""));
}

void IniProcessing::setValue(const char* key, const std::string& value)
{
    writeIniParam(key, value);
}

void IniProcessing::setValue(const wchar_t* key, float value)
{
    // Passes through the narrow overload, so both kinds of key give the same number format.
    setValue(IniConvert::wideToUtf8(key).c_str(), value);
}

void IniProcessing::setValue(const wchar_t* key, double value)
{
    setValue(IniConvert::wideToUtf8(key).c_str(), value);
}

void IniProcessing::setValue(const wchar_t* key, long double value)
{
    setValue(IniConvert::wideToUtf8(key).c_str(), value);
}

void IniProcessing::setValue(const wchar_t* key, const char* value)
{
    // Just the key is converted. The value is stored byte for byte and should be UTF-8, like the
    // rest of the document.
    setValue(IniConvert::wideToUtf8(key).c_str(), value);
}

void IniProcessing::setValue(const wchar_t* key, const std::string& value)
{
    writeIniParam(IniConvert::wideToUtf8(key).c_str(), value);
}

void IniProcessing::setValue(const wchar_t* key, const wchar_t* value)
{
    // A null value is turned into an empty text by the conversion, matching the narrow overload.
    writeIniParam(IniConvert::wideToUtf8(key).c_str(), IniConvert::wideToUtf8(value));
}

void IniProcessing::setValue(const wchar_t* key, const std::wstring& value)
{
    // The value becomes UTF-8 here whatever the encoding of the file; a UTF-16 document is
    // converted back as a whole when it is written.
    writeIniParam(IniConvert::wideToUtf8(key).c_str(), IniConvert::wideToUtf8(value));
}
