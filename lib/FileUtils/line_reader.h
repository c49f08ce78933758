/*
 * Lines of a text stream, read in large blocks. A line ends at LF; every CR
 * is dropped, so CR LF files read like LF files.
 */
#pragma once

#include <string>
#include <vector>

struct SDL_RWops;

namespace Files
{

class LineReader
{
public:
    //! Takes the stream over (closes it); a null stream reads as empty.
    explicit LineReader(SDL_RWops* stream);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    //! The next line without its end; false when the stream holds no more
    //! (a last line without LF still counts when it is not empty).
    bool readLine(std::string& line);

private:
    bool fill();

    SDL_RWops* m_stream = nullptr;
    std::vector<char> m_block;
    size_t m_pos = 0;
    size_t m_size = 0;
};

} // namespace Files
