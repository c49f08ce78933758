#include "FileUtils/files.h"

#include "Logger/logger.h"
#include "Platform/fs_platform.h"

#include <SDL2/SDL_rwops.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace
{

// Files of 2 GiB or more are not read.
constexpr int64_t s_maxFileSize = INT64_C(0x7FFFFFFF);

const char* const s_tooLarge = "the file is 2 GiB or longer";

// The size of an open file, or -1 for a stream that cannot tell it; the
// position goes back to the start.
int64_t s_streamSize(FILE* f)
{
    if (::fseeko(f, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = static_cast<int64_t>(::ftello(f));
    ::fseeko(f, 0, SEEK_SET);
    return size;
}

// Why a file that exists did not open, as the log says it.
std::string s_openProblem(int error)
{
    if (error == EISDIR)
        return "it is a folder, not a file";
    return std::strerror(error);
}

// Nothing at the path: the callers decide what a missing file means.
bool s_missing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

char s_lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool s_isSep(char c)
{
    return c == '/' || c == '\\';
}

// Position of the '.' that starts the suffix of the last path component.
std::string::size_type s_suffixDot(const std::string& path)
{
    auto dot = path.find_last_of('.');
    auto sep = path.find_last_of("/\\");
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return std::string::npos;
    return dot;
}

Files::Data s_takeBuffer(unsigned char* buffer, int64_t size)
{
    Files::Data d;
    buffer[size] = 0;
    d.buffer = buffer;
    d.byteCount = size;
    d.ownsBuffer = true;
    return d;
}

Files::Data s_loadKnownSize(SDL_RWops* stream, const char* name, int64_t size)
{
    auto* buffer = new (std::nothrow) unsigned char[static_cast<size_t>(size) + 1];
    if (!buffer)
        return Files::Data();

    int64_t got = 0;
    while (got < size)
    {
        size_t n = SDL_RWread(stream, buffer + got, 1, static_cast<size_t>(size - got));
        if (n == 0)
        {
            pLogCritical("I/O error when reading [%s]", name);
            delete[] buffer;
            return Files::Data();
        }
        got += static_cast<int64_t>(n);
    }

    return s_takeBuffer(buffer, size);
}

// Pipes and other streams that cannot tell their size are read in pieces
// until they end.
Files::Data s_loadUnknownSize(SDL_RWops* stream, const char* name)
{
    std::vector<unsigned char> bytes;
    unsigned char piece[64 * 1024];

    for (;;)
    {
        size_t n = SDL_RWread(stream, piece, 1, sizeof(piece));
        if (n == 0)
            break;
        if (static_cast<int64_t>(bytes.size() + n) > s_maxFileSize)
        {
            pLogWarning("Cannot read [%s]: the data is 2 GiB or longer", name);
            return Files::Data();
        }
        bytes.insert(bytes.end(), piece, piece + n);
    }

    auto* buffer = new (std::nothrow) unsigned char[bytes.size() + 1];
    if (!buffer)
        return Files::Data();
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());

    return s_takeBuffer(buffer, static_cast<int64_t>(bytes.size()));
}

} // namespace

namespace Files
{

Data::Data(Data&& other) noexcept
    : buffer(other.buffer), byteCount(other.byteCount), ownsBuffer(other.ownsBuffer)
{
    other.buffer = nullptr;
    other.byteCount = -1;
    other.ownsBuffer = false;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other)
    {
        release();
        buffer = other.buffer;
        byteCount = other.byteCount;
        ownsBuffer = other.ownsBuffer;
        other.buffer = nullptr;
        other.byteCount = -1;
        other.ownsBuffer = false;
    }
    return *this;
}

Data::~Data()
{
    release();
}

void Data::release()
{
    if (ownsBuffer)
        delete[] buffer;
    buffer = nullptr;
    byteCount = -1;
    ownsBuffer = false;
}

void Data::init_from_mem(const unsigned char* bytes, size_t size)
{
    release();
    // Borrowed bytes are only read; the field is not const because image
    // decoders take a non-const pointer.
    buffer = const_cast<unsigned char*>(bytes);
    byteCount = static_cast<int64_t>(size);
    ownsBuffer = false;
}

bool g_sizeFromOpening = true;

namespace
{
// Says why a file that is there did not open; a missing one is left to the caller.
void s_reportOpenFailure(const char* path)
{
    const int error = errno;
    if (!s_missing(error))
        pLogWarning("Cannot open [%s]: %s", path, s_openProblem(error).c_str());
}

// The stream over a file just opened; null (with a warning) when it is too long to read.
SDL_RWops* s_streamOf(FILE* f, const char* path, const char* mode)
{
    if (mode[0] == 'r' && !std::strchr(mode, '+') && s_streamSize(f) > s_maxFileSize)
    {
        pLogWarning("Cannot read [%s]: %s", path, s_tooLarge);
        std::fclose(f);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(f, SDL_TRUE);
    if (!stream)
        std::fclose(f);
    return stream;
}
} // namespace

SDL_RWops* open_file(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    FILE* f = PlatformFs::openStdFile(path, mode);
    if (!f)
    {
        s_reportOpenFailure(path);
        return nullptr;
    }
    return s_streamOf(f, path, mode);
}

std::string readProblem(const std::string& path)
{
    // a pipe would block the opening, and no device or socket is a file to read
    if (PlatformFs::pathExists(path) && !PlatformFs::isFolder(path) && !PlatformFs::isRegularFile(path))
        return "it is no regular file";
    FILE* f = PlatformFs::openStdFile(path.c_str(), "rb");
    if (!f)
    {
        const int error = errno;
        return s_missing(error) ? std::string() : s_openProblem(error);
    }
    const int64_t size = s_streamSize(f);
    std::fclose(f);
    return size > s_maxFileSize ? std::string(s_tooLarge) : std::string();
}

FILE* utf8_fopen(const char* path, const char* mode)
{
    return PlatformFs::openStdFile(path, mode);
}

Data load_file(const char* path)
{
    if (!g_sizeFromOpening || !path)
    {
        SDL_RWops* stream = open_file(path, "rb");
        if (!stream)
            return Data();

        Data d = load_file(stream, path);
        SDL_RWclose(stream);
        return d;
    }

    // A regular file's size comes from the opening's own check, and the file
    // is read unbuffered, by one call into the buffer: four system calls
    // instead of a dozen seeks and checks (the pack's thousands of pictures
    // are read at every start). Anything else is read as any stream.
    int64_t size = -1;
    FILE* f = PlatformFs::openStdFile(path, "rb", size);
    if (!f)
    {
        s_reportOpenFailure(path);
        return Data();
    }
    if (size > s_maxFileSize)
    {
        pLogWarning("Cannot read [%s]: %s", path, s_tooLarge);
        std::fclose(f);
        return Data();
    }
    if (size >= 0)
        std::setvbuf(f, nullptr, _IONBF, 0);
    SDL_RWops* stream = size >= 0 ? SDL_RWFromFP(f, SDL_TRUE) : s_streamOf(f, path, "rb");
    if (!stream)
    {
        if (size >= 0)
            std::fclose(f);
        return Data();
    }
    Data d = size >= 0 ? s_loadKnownSize(stream, path, size) : load_file(stream, path);
    SDL_RWclose(stream);
    return d;
}

Data load_file(SDL_RWops* stream, const char* name)
{
    if (!stream)
        return Data();

    if (!name)
        name = "";

    const Sint64 size = SDL_RWsize(stream);
    if (size < 0)
        return s_loadUnknownSize(stream, name);

    if (size > s_maxFileSize)
    {
        pLogWarning("Cannot read [%s]: %s", name, s_tooLarge);
        return Data();
    }

    return s_loadKnownSize(stream, name, static_cast<int64_t>(size));
}

IniProcessing load_ini(const std::string& path)
{
    Data d = load_file(path.c_str());
    if (d.byteCount < 0)
        return IniProcessing();

    return IniProcessing(reinterpret_cast<const char*>(d.buffer), static_cast<size_t>(d.byteCount));
}

void flush_file(SDL_RWops* stream)
{
    if (stream && stream->type == SDL_RWOPS_STDFILE)
        std::fflush(stream->hidden.stdio.fp);
}

int skipBom(SDL_RWops* stream, const char** name)
{
    struct Bom_t
    {
        const char* bytes;
        size_t size;
        const char* name;
        int kind;
    };

    static const Bom_t marks[] = {
        {"\xEF\xBB\xBF", 3, "[UTF-8 BOM]", 0},        {"\x00\x00\xFE\xFF", 4, "[UTF32-BE BOM]", 3},
        {"\xFF\xFE\x00\x00", 4, "[UTF32-LE BOM]", 4}, {"\xFE\xFF", 2, "[UTF16-BE BOM]", 1},
        {"\xFF\xFE", 2, "[UTF16-LE BOM]", 2},
    };

    if (!stream)
    {
        if (name)
            *name = "[NO BOM]";
        return 0;
    }

    const Sint64 start = SDL_RWtell(stream);
    char head[4];

    if (SDL_RWread(stream, head, 1, 4) == 4)
    {
        for (const auto& m : marks)
        {
            if (std::memcmp(head, m.bytes, m.size) == 0)
            {
                SDL_RWseek(stream, start + static_cast<Sint64>(m.size), RW_SEEK_SET);
                if (name)
                    *name = m.name;
                return m.kind;
            }
        }
    }

    SDL_RWseek(stream, start, RW_SEEK_SET);
    if (name)
        *name = "[NO BOM]";
    return 0;
}

bool fileExists(const std::string& path)
{
    return PlatformFs::pathExists(path);
}

bool deleteFile(const std::string& path)
{
    return !PlatformFs::isFolder(path) && PlatformFs::removeFile(path);
}

bool copyFile(const std::string& to, const std::string& from, bool override)
{
    // Without override the platform refuses an existing target in the same
    // step that puts the copy in place.
    return PlatformFs::copyFile(to, from, override);
}

bool moveFile(const std::string& to, const std::string& from, bool override)
{
    if (PlatformFs::isFolder(from))
        return false;

    // A rename moves in one step (and moving a file onto itself keeps it);
    // across file systems the file is copied and the source deleted.
    if (PlatformFs::renamePath(to, from, override))
        return true;

    if (!override && fileExists(to))
        return false;

    return copyFile(to, from, override) && deleteFile(from);
}

std::string dirname(std::string path)
{
    if (path.empty())
        return ".";

    const char first = path[0];
    while (!path.empty() && s_isSep(path.back()))
        path.pop_back();
    if (path.empty())
        return std::string(1, first);

    auto sep = path.find_last_of("/\\");
    if (sep == std::string::npos)
        return ".";
    if (sep == 0)
        return "/";
    return path.substr(0, sep);
}

std::string basename(std::string path)
{
    if (path.empty())
        return ".";

    auto sep = path.find_last_of("/\\");
    if (sep == std::string::npos)
        return path;
    return path.substr(sep + 1);
}

std::string basenameNoSuffix(std::string path)
{
    std::string base = basename(std::move(path));
    auto dot = base.find_last_of('.');
    if (dot != std::string::npos)
        base.resize(dot);
    return base;
}

std::string changeSuffix(std::string path, const std::string& suffix)
{
    // The whole old suffix of the file name goes, whatever its length; a dot
    // in a folder name is not a suffix.
    auto dot = s_suffixDot(path);
    if (dot != std::string::npos)
        path.resize(dot);
    return path + suffix;
}

bool hasSuffix(const std::string& path, const std::string& suffix)
{
    if (path.size() < suffix.size())
        return false;

    const size_t off = path.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
    {
        if (s_lowerAscii(path[off + i]) != suffix[i])
            return false;
    }
    return true;
}

bool isAbsolute(const std::string& path)
{
    if (path.empty())
        return false;
    if (path[0] == '/')
        return true;
    return path.size() >= 3 && path[1] == ':' && s_isSep(path[2]);
}

void getGifMask(std::string& mask, const std::string& path)
{
    // As for suffixes, only a dot of the file name counts.
    auto dot = s_suffixDot(path);
    if (dot == std::string::npos)
        mask = path + "m";
    else
        mask = path.substr(0, dot) + "m" + path.substr(dot);
}

} // namespace Files
