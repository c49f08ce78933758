/*
 * Splits a stream into lines through one reused block, so the stream is asked for data only when
 * the block is used up. readLine looks for the next LF between m_pos and m_size, and fill replaces
 * the block and resets both. At the end of the stream fill closes it and clears the pointer, so
 * later calls return false and the destructor does not close it twice.
 */
#include "FileUtils/line_reader.h"

#include <SDL2/SDL_rwops.h>

#include <cstring>

namespace Files
{

static constexpr size_t c_blockSize = 64 * 1024;

LineReader::LineReader(SDL_RWops* stream) : m_stream(stream) {}

LineReader::~LineReader()
{
    if (m_stream)
        SDL_RWclose(m_stream);
}

bool LineReader::fill()
{
    if (!m_stream)
        return false;
    m_block.resize(c_blockSize);
    m_size = SDL_RWread(m_stream, m_block.data(), 1, m_block.size());
    m_pos = 0;
    if (m_size == 0)
    {
        SDL_RWclose(m_stream);
        m_stream = nullptr;
        return false;
    }
    return true;
}

static void appendWithoutCR(std::string& line, const char* p, size_t n)
{
    const char* end = p + n;
    while (p < end)
    {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        const char* stop = cr ? cr : end;
        line.append(p, static_cast<size_t>(stop - p));
        p = cr ? cr + 1 : end;
    }
}

bool LineReader::readLine(std::string& line)
{
    line.clear();
    for (;;)
    {
        if (m_pos >= m_size && !fill())
            return !line.empty();
        const char* base = m_block.data() + m_pos;
        const size_t avail = m_size - m_pos;
        const char* lf = static_cast<const char*>(std::memchr(base, '\n', avail));
        if (lf)
        {
            const size_t n = static_cast<size_t>(lf - base);
            appendWithoutCR(line, base, n);
            m_pos += n + 1;
            return true;
        }
        // No LF in the rest of the block: keep this part and go on in the next one, so a line may
        // span several blocks.
        appendWithoutCR(line, base, avail);
        m_pos = m_size;
    }
}

} // namespace Files
