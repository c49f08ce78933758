// Text input over an SDL stream, read in blocks into one reused buffer.

#include <SDL2/SDL_rwops.h>

#include <algorithm>
#include <cstring>

#include "ff_textio.h"
#include "ff_cvs_field.h"

namespace Qel_FileFormats_misc
{

RWopsTextInput::RWopsTextInput(SDL_RWops* stream, const std::string& path)
{
    open(stream, path);
}

RWopsTextInput::~RWopsTextInput()
{
    close();
}

// Takes over the stream and closes the one held before, unless it is the same one, which must stay
// open to be read again. The new stream has to stand at offset 0: m_streamPos and m_pos both start
// there, so the first fillBuffer() reads without seeking.
bool RWopsTextInput::open(SDL_RWops* stream, const std::string& path)
{
    if (m_rw && m_rw != stream)
        SDL_RWclose(m_rw);
    m_filePath = path;
    m_lineNumber = 0;
    m_rw = stream;
    m_buffer.clear();
    m_bufferStart = 0;
    m_pos = 0;
    m_streamPos = 0;
    m_isEOF = false;
    return stream != nullptr;
}

void RWopsTextInput::close()
{
    m_filePath.clear();
    m_lineNumber = 0;
    if (m_rw)
        SDL_RWclose(m_rw);
    m_rw = nullptr;
    m_buffer.clear();
    m_bufferStart = 0;
    m_pos = 0;
    m_streamPos = 0;
    m_isEOF = false;
}

// Bytes from the read position to the end of the buffer: with 2048 bytes starting at 4096 and
// position 5000, 1144 are left. For a position before the buffer the sum is too large, so callers
// test m_pos < m_bufferStart first.
int RWopsTextInput::bytes_available() const
{
    return static_cast<int>(static_cast<int64_t>(m_buffer.size()) + m_bufferStart - m_pos);
}

// Loads the block that starts at m_pos. It reports nothing: callers repeat their test afterwards,
// and no available bytes then means the end or a failed seek.
void RWopsTextInput::fillBuffer()
{
    // Once the end was met, only a position before the buffer is worth another read.
    if (m_pos >= m_bufferStart && m_isEOF)
        return;
    if (!m_rw)
        return;

    // The two differ after a seek() that landed inside the buffer: reading went on from memory
    // while the stream stayed where the seek had put it.
    if (m_streamPos != m_pos)
        m_streamPos = SDL_RWseek(m_rw, m_pos, RW_SEEK_SET);

    if (m_streamPos != m_pos)
    {
        m_isEOF = true;
        m_buffer.clear();
        return;
    }

    m_isEOF = false;
    m_bufferStart = m_streamPos;
    m_buffer.resize(static_cast<size_t>(c_bufferSize));
    size_t got = 0;
    // SDL may return fewer bytes than asked before the end, so reading goes on until the block is
    // full or a read gives 0, which a stream error does as well.
    while (got < m_buffer.size())
    {
        size_t n = SDL_RWread(m_rw, &m_buffer[got], 1, m_buffer.size() - got);
        if (n == 0)
        {
            m_isEOF = true;
            break;
        }
        got += n;
        m_streamPos += static_cast<int64_t>(n);
    }
    m_buffer.resize(got);
}

// Raw bytes, carriage returns included. Room for the full len is taken first and cut to what was
// copied, so a short result is the sign of the end.
void RWopsTextInput::read(std::string& data, int64_t len)
{
    data.clear();
    if (!m_rw || len <= 0)
        return;
    data.resize(static_cast<size_t>(len));
    int64_t copied = 0;
    while (copied < len)
    {
        if (m_pos < m_bufferStart || bytes_available() <= 0)
        {
            fillBuffer();
            if (m_pos < m_bufferStart || bytes_available() <= 0)
                break;
        }
        int64_t offset = m_pos - m_bufferStart;
        int64_t n = std::min<int64_t>(bytes_available(), len - copied);
        std::memcpy(&data[static_cast<size_t>(copied)], m_buffer.data() + offset, static_cast<size_t>(n));
        copied += n;
        m_pos += n;
    }
    data.resize(static_cast<size_t>(copied));
}

// Only lines closed by an LF are counted, blank ones included. All carriage returns are dropped,
// and a line may run over several blocks.
void RWopsTextInput::readLine(std::string& line)
{
    line.clear();
    if (!m_rw)
        return;

    for (;;)
    {
        if (m_pos < m_bufferStart || bytes_available() <= 0)
        {
            fillBuffer();
            if (m_pos < m_bufferStart || bytes_available() <= 0)
                return; // end of the stream: the line ends uncounted
        }

        const char* base = m_buffer.data();
        size_t p = static_cast<size_t>(m_pos - m_bufferStart);
        const size_t size = m_buffer.size();
        while (p < size)
        {
            const char* hit = static_cast<const char*>(std::memchr(base + p, '\n', size - p));
            // The search stops at the LF so that carriage returns of later lines are left alone.
            // For "ab\r\ncd" the first pass appends "ab" and steps over the CR; the second finds
            // the LF at index 3 and leaves the position at 4.
            const char* cr =
                static_cast<const char*>(std::memchr(base + p, '\r', (hit ? hit : base + size) - (base + p)));
            if (cr)
            {
                line.append(base + p, static_cast<size_t>(cr - (base + p)));
                p = static_cast<size_t>(cr - base) + 1;
                continue;
            }
            if (hit)
            {
                line.append(base + p, static_cast<size_t>(hit - (base + p)));
                m_pos = m_bufferStart + static_cast<int64_t>(hit - base) + 1;
                m_lineNumber++;
                return;
            }
            line.append(base + p, size - p);
            p = size;
        }
        m_pos = m_bufferStart + static_cast<int64_t>(size);
    }
}

void RWopsTextInput::readCVSLine(std::string& field)
{
    field.clear();
    if (!m_rw)
        return;
    // At the end nothing is scanned and the field stays empty.
    if (m_isEOF && m_pos >= m_bufferStart && bytes_available() <= 0)
        return;

    bool quoted = false;
    // The quick form is tried only once, before anything of the field has been taken. After that
    // the field is partly read, possibly inside quotes, and only scanCvsField can carry it on into
    // the next block.
    bool first = true;
    for (;;)
    {
        if (m_pos < m_bufferStart || bytes_available() <= 0)
        {
            fillBuffer();
            if (m_pos < m_bufferStart || bytes_available() <= 0)
                return;
        }

        size_t p = static_cast<size_t>(m_pos - m_bufferStart);
        if (first)
        {
            first = false;
            if (readPlainCvsField(m_buffer.data(), m_buffer.size(), p, field, m_lineNumber))
            {
                m_pos = m_bufferStart + static_cast<int64_t>(p);
                return;
            }
        }
        const bool ended = scanCvsField(m_buffer.data(), m_buffer.size(), p, quoted, field, m_lineNumber);
        m_pos = m_bufferStart + static_cast<int64_t>(p);
        if (ended)
            return;
    }
}

// Never loads a block itself: with an empty buffer it returns false and leaves the loading to
// readCVSLine(). The view points into m_buffer, which the next fillBuffer() overwrites, so it must
// be used or copied before reading on.
bool RWopsTextInput::readPlainCVSField(std::string_view& field)
{
    if (!m_rw || m_pos < m_bufferStart || bytes_available() <= 0)
        return false;
    size_t p = static_cast<size_t>(m_pos - m_bufferStart);
    size_t first, last;
    if (!plainCvsFieldAt(m_buffer.data(), m_buffer.size(), p, first, last, m_lineNumber))
        return false;
    field = std::string_view(m_buffer.data() + first, last - first);
    m_pos = m_bufferStart + static_cast<int64_t>(p);
    return true;
}

std::string RWopsTextInput::readAll()
{
    std::string out;
    if (!m_rw)
        return out;
    out.reserve(10240);
    // Always the whole stream, wherever reading stood; afterwards the position is at the end.
    // Carriage returns are dropped.
    seek(0, begin);
    for (;;)
    {
        if (m_pos < m_bufferStart || bytes_available() <= 0)
        {
            fillBuffer();
            if (m_pos < m_bufferStart || bytes_available() <= 0)
                break;
        }
        size_t p = static_cast<size_t>(m_pos - m_bufferStart);
        for (size_t i = p; i < m_buffer.size(); ++i)
        {
            if (m_buffer[i] != '\r')
                out.push_back(m_buffer[i]);
        }
        m_pos = m_bufferStart + static_cast<int64_t>(m_buffer.size());
    }
    return out;
}

// m_isEOF alone says only that the last load reached the end. Unread bytes may remain in the
// buffer, or a seek may have gone back, so the position is checked too.
bool RWopsTextInput::eof()
{
    if (!m_rw)
        return true;
    return m_isEOF && m_pos >= m_bufferStart && bytes_available() <= 0;
}

int64_t RWopsTextInput::tell()
{
    return m_pos;
}

int RWopsTextInput::seek(int64_t offset, positions origin)
{
    if (!m_rw)
        return -1;
    Sint64 res;
    switch (origin)
    {
    case current:
        // Counted from m_pos, since the stream is usually ahead of the reader by the buffered
        // bytes.
        res = SDL_RWseek(m_rw, m_pos + offset, RW_SEEK_SET);
        break;
    case end:
        res = SDL_RWseek(m_rw, offset, RW_SEEK_END);
        break;
    case begin:
    default:
        res = SDL_RWseek(m_rw, offset, RW_SEEK_SET);
        break;
    }
    if (res < 0)
        return -1;
    // The buffer is kept: if the new position lies inside it, reading goes on without touching the
    // stream. Success returns the new offset, not 0 as the file and string inputs do, so callers
    // should test for a negative result.
    m_streamPos = res;
    m_pos = res;
    return static_cast<int>(res);
}

} // namespace Qel_FileFormats_misc
