// Feeds random bytes through every TextInput form (string, SDL stream with
// varying read sizes, file) with a random mix of line, field and byte reads
// and seeks. The line and byte reads of the forms must agree with each other.

#include <SDL_rwops.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "ff_textio.h"

#include "fuzz_reached.h"

using namespace Qel_FileFormats_misc;

namespace
{

// State behind one test stream. The text is only pointed to and must outlive the stream; pos stays
// within 0 to its size, which c_seek and c_read both keep.
struct Chunked
{
    const std::string* data;
    size_t pos;
    size_t chunk;
};

Sint64 c_size(SDL_RWops* rw)
{
    return static_cast<Sint64>(static_cast<Chunked*>(rw->hidden.unknown.data1)->data->size());
}

// Works out the target from the start, the current position or the end, and refuses one outside
// the text with -1, leaving pos as it was. The end itself is a valid target: with 10 bytes and pos
// 4, an offset of 6 from the current position is accepted and 7 is not.
Sint64 c_seek(SDL_RWops* rw, Sint64 offset, int whence)
{
    auto* c = static_cast<Chunked*>(rw->hidden.unknown.data1);
    const Sint64 size = static_cast<Sint64>(c->data->size());
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(c->pos) : size;
    Sint64 t = base + offset;
    if (t < 0 || t > size)
        return -1;
    c->pos = static_cast<size_t>(t);
    return t;
}

size_t c_read(SDL_RWops* rw, void* ptr, size_t size, size_t num)
{
    auto* c = static_cast<Chunked*>(rw->hidden.unknown.data1);
    // The smallest of request, chunk and remainder wins: 100 bytes asked with a chunk of 8 and 5
    // left gives 5. The subtraction can't wrap because pos never passes the size.
    size_t n = std::min({size * num, c->chunk, c->data->size() - c->pos});
    std::memcpy(ptr, c->data->data() + c->pos, n);
    c->pos += n;
    // SDL expects a count of objects, not bytes; the test avoids dividing by zero.
    return size ? n / size : 0;
}

size_t c_write(SDL_RWops*, const void*, size_t, size_t)
{
    return 0;
}

// Frees the state and the SDL_RWops made by chunkedStream, but not the text.
int c_close(SDL_RWops* rw)
{
    delete static_cast<Chunked*>(rw->hidden.unknown.data1);
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* chunkedStream(const std::string* data, size_t chunk)
{
    SDL_RWops* rw = SDL_AllocRW();
    // A chunk of 0 would make every read return nothing, as if the text had ended, so it becomes
    // 1.
    rw->hidden.unknown.data1 = new Chunked{data, 0, chunk ? chunk : 1};
    rw->size = c_size;
    rw->seek = c_seek;
    rw->read = c_read;
    rw->write = c_write;
    rw->close = c_close;
    return rw;
}

// The lines of `text` by the common rule: LF ends a line, CR is dropped.
std::vector<std::string> referenceLines(const std::string& text)
{
    // Starting with one line means an empty text has one empty line, and "a\n" gives "a" and an
    // empty line.
    std::vector<std::string> lines(1);
    for (char c : text)
    {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

// Reads from the current position to eof and compares line by line. Lines past the reference must
// be empty.
void checkLines(TextInput& in, const std::vector<std::string>& ref)
{
    std::string line;
    size_t i = 0;
    while (!in.eof())
    {
        in.readLine(line);
        if (i < ref.size())
        {
            if (line != ref[i])
                std::abort();
        }
        else if (!line.empty())
            std::abort();
        ++i;
        // Tolerates one extra empty line, and ends the loop if eof never comes: with 2 reference
        // lines, a fourth read aborts.
        if (i > ref.size() + 1)
            std::abort();
    }
}

// Random operations driven by the op bytes; nothing may crash or hang.
void randomOps(TextInput& in, const uint8_t* ops, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
    {
        // The remainder picks the operation and the quotient, 0 to 42, is its argument: 98 is a
        // read (98 % 6 = 2) of up to 16.
        switch (ops[i] % 6)
        {
        case 0:
            in.readLine(s);
            break;
        case 1:
            in.readCVSLine(s);
            break;
        case 2:
            in.read(s, ops[i] / 6);
            if (s.size() > size_t(ops[i] / 6))
                std::abort();
            break;
        case 3:
            // Offsets run from -20 to 22, so a target can fall before the start or, in a short
            // text, past the end.
            in.seek(static_cast<int64_t>(ops[i] / 6) - 20,
                    static_cast<TextInput::positions>((ops[i] / 6) % 3));
            break;
        case 4:
            (void)in.tell();
            (void)in.eof();
            break;
        default:
            s = in.readAll();
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t chunk = data[0] % 64 + 1;
    // Capped so the operations stay inside the input. The same bytes serve as operations and as
    // text.
    const size_t opCount = std::min<size_t>(data[1], size - 2);
    const uint8_t* ops = data + 2;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::vector<std::string> ref = referenceLines(text);

    {
        // The reader gets a pointer to a non-const string, so it works on a copy and text stays
        // the yardstick for the other forms.
        std::string copy = text;
        RawTextInput raw(&copy, "raw");
        checkLines(raw, ref);
        if (ref.size() > 1)
            FuzzReached::mark();
        // The line check left the reader at the end.
        raw.seek(0, TextInput::begin);
        randomOps(raw, ops, opCount);
        // Wherever the operations left the position, readAll has to give the whole text.
        if (raw.readAll() != text)
            std::abort();
    }
    {
        RWopsTextInput rw(chunkedStream(&text, chunk), "rw");
        checkLines(rw, ref);
        rw.seek(0, TextInput::begin);
        std::string all;
        // Asks for 5 bytes more than exist: the reader has to join the short reads and stop
        // exactly at the end.
        rw.read(all, static_cast<int64_t>(text.size()) + 5);
        if (all != text)
            std::abort();
        randomOps(rw, ops, opCount);
    }
    {
        // One temporary file per process, rewritten for each input.
        static std::string path;
        if (path.empty())
        {
            char tmpl[] = "/tmp/fuzz_textinput_XXXXXX";
            int fd = mkstemp(tmpl);
            if (fd >= 0)
                close(fd);
            path = tmpl;
            // Registered after path was constructed, so it runs before path is destroyed at exit.
            std::atexit([] { std::remove(path.c_str()); });
        }
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(text.data(), 1, text.size(), f);
            // Closing flushes the text to disk before the reader opens the file by name.
            std::fclose(f);
            TextFileInput file;
            if (file.open(path))
            {
                // The file input skips nothing but counts only non-empty lines.
                checkLines(file, ref);
                file.seek(0, TextInput::begin);
                randomOps(file, ops, opCount);
            }
        }
    }
    return 0;
}
