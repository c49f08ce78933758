/*
 * Checks the functions of Files against real files in temporary folders and against SDL streams
 * made in memory. The loading tests compare byte counts, buffers and log text; their common rule
 * is that a failed load gives -1 and a null buffer, while an empty file gives 0 and a buffer.
 * Tests that look at the log fill the global log settings, make the calls, close the log and only
 * then read its file. The others cover byte order marks, opening and flushing, deleting, copying
 * and moving, and the splitting of path strings.
 */
#include "FileUtils/files.h"

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "support/temp_dir.h"

#include <SDL2/SDL_rwops.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using TestSupport::TempDir;

namespace
{

// A stream over memory that cannot tell its size, as a pipe would be, and
// that hands out at most `piece` bytes per read.
struct UnsizedStream_t
{
    std::string bytes;
    size_t pos = 0;
    size_t piece = 0;
    // After this many bytes every read fails; npos for never.
    size_t failAt = std::string::npos;
};

// A negative size is how an SDL stream says that its size is unknown, so the loader has to read
// until a read gives nothing.
Sint64 s_unsizedSize(SDL_RWops*)
{
    return -1;
}

// Follows the SDL read contract: the result counts whole items, not bytes, and 0 stands for both
// the end and an error. With piece 7000 and a caller that asks for at least that much, 200000
// bytes come as 28 reads of 7000, one of 4000 and then 0.
size_t s_unsizedRead(SDL_RWops* ctx, void* ptr, size_t size, size_t num)
{
    auto* s = static_cast<UnsizedStream_t*>(ctx->hidden.unknown.data1);
    size_t want = size * num;
    if (s->piece)
        want = std::min(want, s->piece);
    // The failure is played as an early end: with 5000 bytes and failAt 3000 the stream dries up
    // at 3000. The default npos is larger than any text, so the real size wins.
    size_t end = std::min(s->bytes.size(), s->failAt);
    // Both positions are unsigned, so the comparison comes before the subtraction; otherwise a
    // position past the end would wrap to a huge count.
    size_t n = std::min(want, end > s->pos ? end - s->pos : 0);
    std::memcpy(ptr, s->bytes.data() + s->pos, n);
    s->pos += n;
    return size ? n / size : 0;
}

// SDL_RWclose leaves freeing the SDL_RWops to this callback. The UnsizedStream_t behind it belongs
// to the test and is not touched.
int s_unsizedClose(SDL_RWops* ctx)
{
    SDL_FreeRW(ctx);
    return 0;
}

// Reports the full length even when failAt lies before it, which is what makes a read fall short
// of the promised size.
Sint64 s_sizedSize(SDL_RWops* ctx)
{
    return static_cast<Sint64>(static_cast<UnsizedStream_t*>(ctx->hidden.unknown.data1)->bytes.size());
}

// The stream keeps a pointer to s, so s must outlive it. Only size, read and close are set; code
// under test that seeks or writes cannot be given this stream.
SDL_RWops* s_openUnsized(UnsizedStream_t& s, bool sized = false)
{
    SDL_RWops* rw = SDL_AllocRW();
    rw->size = sized ? s_sizedSize : s_unsizedSize;
    rw->read = s_unsizedRead;
    rw->close = s_unsizedClose;
    rw->hidden.unknown.data1 = &s;
    return rw;
}

} // namespace

TEST(FilesLoad, MissingEmptyAndFullFiles)
{
    TempDir tmp;
    tmp.write("empty.txt", "");
    // The name is "über.txt" in UTF-8. Its b and e are written as escapes because they are hex
    // digits too and would otherwise be taken into the escape before them. The length 3 keeps the
    // zero byte inside the text from ending it.
    tmp.write("\xC3\xBC\x62\x65r.txt", std::string("a\0b", 3));

    Files::Data missing = Files::load_file((tmp / "missing.txt").c_str());
    EXPECT_EQ(missing.byteCount, -1);
    EXPECT_EQ(missing.buffer, nullptr);

    Files::Data empty = Files::load_file((tmp / "empty.txt").c_str());
    EXPECT_EQ(empty.byteCount, 0);
    ASSERT_NE(empty.buffer, nullptr);
    EXPECT_EQ(empty.buffer[0], 0);

    Files::Data full = Files::load_file((tmp / "\xC3\xBC\x62\x65r.txt").c_str());
    ASSERT_EQ(full.byteCount, 3);
    EXPECT_EQ(std::memcmp(full.buffer, "a\0b\0", 4), 0); // a zero byte follows the data
}

TEST(FilesLoad, StreamOfUnknownSizeIsReadToItsEnd)
{
    UnsizedStream_t s;
    // The letters repeat every 26 bytes and 7000 leaves a remainder of 6 when divided by 26, so a
    // piece that is lost, doubled or put in the wrong place shifts the pattern and fails the
    // comparison.
    for (int i = 0; i < 200000; ++i)
        s.bytes.push_back(static_cast<char>('a' + i % 26));
    s.piece = 7000;

    SDL_RWops* rw = s_openUnsized(s);
    Files::Data d = Files::load_file(rw, "pipe");
    SDL_RWclose(rw);

    ASSERT_EQ(d.byteCount, static_cast<int64_t>(s.bytes.size()));
    EXPECT_EQ(std::memcmp(d.buffer, s.bytes.data(), s.bytes.size()), 0);
    EXPECT_EQ(d.buffer[d.byteCount], 0);

    // The very first read gives 0 here, which must count as an empty file and not as a failure.
    UnsizedStream_t none;
    rw = s_openUnsized(none);
    Files::Data e = Files::load_file(rw, "empty pipe");
    SDL_RWclose(rw);
    EXPECT_EQ(e.byteCount, 0);
    ASSERT_NE(e.buffer, nullptr);
}

TEST(FilesLoad, ShortReadOfAKnownSizeGivesNoData)
{
    TempDir tmp;
    g_pLogGlobalSetup.logsDirDefault = tmp / "logs";
    g_pLogGlobalSetup.logLevel = Qel_LogLevel::Debug;
    LoadLogSettings(true, false);

    UnsizedStream_t s;
    s.bytes = std::string(5000, 'z');
    s.piece = 1000;
    s.failAt = 3000;

    // The stream promises 5000 bytes and stops after 3000. The loader must drop what it already
    // has instead of handing out a shortened file.
    SDL_RWops* rw = s_openUnsized(s, true);
    Files::Data d = Files::load_file(rw, "broken");
    SDL_RWclose(rw);
    EXPECT_EQ(d.byteCount, -1);
    EXPECT_EQ(d.buffer, nullptr);

    // no stream at all is for the caller to report
    EXPECT_EQ(Files::load_file(nullptr, "none").byteCount, -1);
    CloseLog();

    // only the read error in the middle of the stream is logged
    const std::string log = TempDir::read(getLogFilePath());
    // The first nine characters of the line hold the time, which changes from run to run. The
    // length is asserted first because substr throws when it starts past the end.
    ASSERT_GT(log.size(), 9u) << log;
    // The whole rest of the log is compared, so a line written for the null stream would fail here
    // as well.
    EXPECT_EQ(log.substr(9), " [Critical]: I/O error when reading [broken]\r\n") << log;
}

// What is there but is no file to read gives no stream and one warning that
// says why; a missing file gives no stream and no word.
TEST(FilesOpen, WhatCannotBeReadIsSaidOnce)
{
    TempDir tmp;
    tmp.mkdirs("folder.ini");
    tmp.write("good.ini", "a=1\n");
    const std::string large = tmp / "large.ini";
    {
        const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // 0x80000000 is 2147483648 bytes, exactly 2 GiB and one more than a signed 32-bit number
        // holds. It tests the limit itself, and as the file is never written to, it needs next to
        // no disk space.
        ASSERT_EQ(::ftruncate(fd, INT64_C(0x80000000)), 0); // holes only
        ::close(fd);
    }
    struct Case
    {
        const char* name;
        const char* problem; // what readProblem says
        const char* logged;  // the warning of open_file and load_file, or "" for none
    };
    const Case cases[] = {
        {"missing.ini", "", ""},
        {"good.ini", "", ""},
        {"folder.ini", "it is a folder, not a file", "Cannot open [%s]: it is a folder, not a file"},
        {"large.ini", "the file is 2 GiB or longer", "Cannot read [%s]: the file is 2 GiB or longer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = tmp / c.name;
        // Asked before the log of this case is set up, so the lines counted below can only come
        // from open_file and load_file.
        EXPECT_EQ(Files::readProblem(path), c.problem);

        // A new log folder for every case keeps the lines of one case out of the count of the
        // next.
        TempDir logs;
        g_pLogGlobalSetup.logsDirDefault = logs / "logs";
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::Debug;
        LoadLogSettings(true, false);
        SDL_RWops* stream = Files::open_file(path.c_str(), "rb");
        EXPECT_EQ(stream != nullptr, std::string(c.name) == "good.ini");
        if (stream)
            SDL_RWclose(stream);
        const Files::Data d = Files::load_file(path.c_str());
        EXPECT_EQ(d.byteCount, std::string(c.name) == "good.ini" ? 4 : -1);
        CloseLog();

        const std::string log = TempDir::read(getLogFilePath());
        std::string expected;
        if (*c.logged)
        {
            char line[512];
            // The text in logged serves as the format, with its one %s filled by the path, since
            // the temporary folder has a new name in each run.
            std::snprintf(line, sizeof(line), c.logged, path.c_str());
            expected = std::string(" [Warning]: ") + line + "\r\n";
        }
        size_t lines = 0;
        for (size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos; at += 2)
            lines++;
        EXPECT_EQ(lines, *c.logged ? 2u : 0u) << log; // once for each opening
        if (*c.logged)
        {
            ASSERT_GT(log.size(), 9u) << log;
            // Only the first of the two lines is compared in full; the second is covered by the
            // count alone.
            EXPECT_EQ(log.substr(9, expected.size()), expected) << log;
        }
    }
}

// A regular file is read by the size its opening found, unbuffered; every
// other path as any stream. Both ways give the same bytes and say the same in
// the log, for files around the standard I/O buffer's size, an empty one,
// links, a folder, a device, a missing file and one too long to read.
TEST(FilesLoad, TheSizeOfTheOpeningReadsAsTheStreamWay)
{
    TempDir tmp;
    std::string bytes;
    // The largest product is 69999 * 7919 = 554322081, which still fits an int.
    for (int i = 0; i < 70000; ++i)
        bytes.push_back(static_cast<char>((i * 7919) >> 3));
    std::vector<std::string> paths;
    // The sizes sit just below, at and just above 4096, then one byte past two such blocks, then
    // well beyond. Each file holds the first n bytes of the same data.
    for (size_t n :
         {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(8193), size_t(70000)})
        paths.push_back(tmp.write("f" + std::to_string(n), bytes.substr(0, n)));
    tmp.mkdirs("folder");
    paths.push_back(tmp / "folder");
    paths.push_back(tmp / "missing");
    ASSERT_EQ(::symlink((tmp / "f4097").c_str(), (tmp / "link").c_str()), 0);
    paths.push_back(tmp / "link");
    ASSERT_EQ(::symlink((tmp / "folder").c_str(), (tmp / "folder-link").c_str()), 0);
    paths.push_back(tmp / "folder-link");
    // Nothing named "nowhere" is ever made, so this link exists while its target does not.
    ASSERT_EQ(::symlink((tmp / "nowhere").c_str(), (tmp / "dangling").c_str()), 0);
    paths.push_back(tmp / "dangling");
    paths.push_back("/dev/null");
    {
        const std::string large = tmp / "large";
        const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, INT64_C(0x80000000)), 0); // holes only
        ::close(fd);
        paths.push_back(large);
    }

    // what the log says, without the times
    const auto loaded = [](const std::string& path, bool bySize, std::string& log)
    {
        TempDir logs;
        g_pLogGlobalSetup.logsDirDefault = logs / "logs";
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::Debug;
        LoadLogSettings(true, false);
        Files::g_sizeFromOpening = bySize;
        Files::Data d = Files::load_file(path.c_str());
        // The switch is global, so it goes back to true right after the load; the tests that
        // follow would otherwise run the stream way.
        Files::g_sizeFromOpening = true;
        CloseLog();
        log.clear();
        const std::string text = TempDir::read(getLogFilePath());
        for (size_t at = 0; at < text.size();)
        {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            // Cuts nine characters of time from each line. The min keeps a shorter line from
            // reaching into the next one: for "abcd\n" at 0, end is 5, min(9, 5) is 5 and nothing
            // is added.
            log += text.substr(std::min(at + 9, end), end - std::min(at + 9, end));
            at = end;
        }
        return d;
    };
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        std::string plainLog, bySizeLog;
        const Files::Data plain = loaded(path, false, plainLog);
        const Files::Data bySize = loaded(path, true, bySizeLog);
        // Asserted, not just expected, because the comparison below reads plain.byteCount + 1
        // bytes from both buffers. For an empty file that is one byte, the closing zero.
        ASSERT_EQ(bySize.byteCount, plain.byteCount);
        if (plain.byteCount >= 0)
        {
            ASSERT_NE(bySize.buffer, nullptr);
            // the zero byte after the data included
            EXPECT_EQ(std::memcmp(bySize.buffer, plain.buffer, static_cast<size_t>(plain.byteCount) + 1), 0);
        }
        EXPECT_EQ(bySizeLog, plainLog);
    }
}

TEST(FilesData, MovesHandOverTheBuffer)
{
    TempDir tmp;
    tmp.write("f", "hello");

    Files::Data a = Files::load_file((tmp / "f").c_str());
    // The address is kept to show that the moves pass on the same buffer and do not copy it.
    unsigned char* buf = a.buffer;
    Files::Data b(std::move(a));
    EXPECT_EQ(b.buffer, buf);
    EXPECT_EQ(b.byteCount, 5);
    EXPECT_TRUE(b.ownsBuffer);
    // Reading a after the move is intended: a moved-from Data must look like a failed load and own
    // nothing, so that the buffer has a single owner.
    EXPECT_EQ(a.buffer, nullptr);
    EXPECT_EQ(a.byteCount, -1);
    EXPECT_FALSE(a.ownsBuffer);

    Files::Data c;
    c = std::move(b);
    EXPECT_EQ(c.buffer, buf);
    EXPECT_EQ(b.byteCount, -1);

    // borrowing releases the owned buffer (the sanitizer build sees a leak otherwise)
    static const unsigned char mem[] = {1, 2, 3};
    c.init_from_mem(mem, sizeof(mem));
    // The pointer is the caller's own, so the memory must live as long as c uses it; mem is
    // static.
    EXPECT_EQ(c.buffer, mem);
    EXPECT_EQ(c.byteCount, 3);
    EXPECT_FALSE(c.ownsBuffer);
}

TEST(FilesLoad, IniFromFileBytes)
{
    TempDir tmp;
    tmp.write("a.ini", "[game]\r\nid = \"pack\"\r\ncount = 3\r\n");

    IniProcessing ini = Files::load_ini(tmp / "a.ini");
    EXPECT_TRUE(ini.isOpened());
    // The settings are parsed from loaded bytes, so the object knows no file name.
    EXPECT_EQ(ini.fileName(), "");
    ini.beginGroup("game");
    std::string id;
    int count = 0;
    ini.read("id", id, std::string());
    ini.read("count", count, 0);
    ini.endGroup();
    EXPECT_EQ(id, "pack");
    EXPECT_EQ(count, 3);

    IniProcessing missing = Files::load_ini(tmp / "missing.ini");
    EXPECT_FALSE(missing.isOpened());
    missing.beginGroup("game");
    // count still holds 3 from the first file, so 42 shows that the default was really written.
    missing.read("count", count, 42);
    EXPECT_EQ(count, 42);
}

TEST(FilesStreams, SkipBomNamesAndSkipsTheMark)
{
    struct Case_t
    {
        std::string bytes;
        int result;
        const char* name;
        Sint64 after;
    };
    // Result 0 stands for a UTF-8 mark and for no mark alike; only the name and the position tell
    // them apart. The UTF32-LE mark begins with the two bytes of the UTF16-LE one, so the longer
    // has to win. Texts with zero bytes need their length given, or they would end at the first
    // zero.
    const Case_t cases[] = {
        {"\xEF\xBB\xBFtext", 0, "[UTF-8 BOM]", 3},
        {std::string("\x00\x00\xFE\xFF", 4), 3, "[UTF32-BE BOM]", 4},
        {std::string("\xFF\xFE\x00\x00", 4), 4, "[UTF32-LE BOM]", 4},
        {std::string("\xFE\xFF\x00\x41", 4), 1, "[UTF16-BE BOM]", 2},
        {std::string("\xFF\xFE\x41\x00", 4), 2, "[UTF16-LE BOM]", 2},
        {"plain text", 0, "[NO BOM]", 0},
        {"\xEF\xBB\xBF", 0, "[NO BOM]", 0}, // kept: fewer than four bytes never count as a mark
    };
    for (const auto& c : cases)
    {
        SDL_RWops* rw = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
        const char* name = nullptr;
        EXPECT_EQ(Files::skipBom(rw, &name), c.result) << c.name;
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(SDL_RWtell(rw), c.after) << c.name;
        SDL_RWclose(rw);
    }

    TempDir tmp;
    tmp.write("empty", "");
    // The empty case goes through a real file because SDL_RWFromConstMem refuses a block of size
    // 0.
    SDL_RWops* empty = Files::open_file((tmp / "empty").c_str(), "rb");
    const char* name = nullptr;
    EXPECT_EQ(Files::skipBom(empty, &name), 0);
    EXPECT_STREQ(name, "[NO BOM]");
    EXPECT_EQ(SDL_RWtell(empty), 0);
    SDL_RWclose(empty);

    // from the current position, and the name may be left out
    const std::string bytes = "ab\xEF\xBB\xBFz";
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Reading starts at 2 and the mark takes 3 bytes, hence position 5. The z after the mark makes
    // up the four bytes that skipBom needs.
    SDL_RWseek(rw, 2, RW_SEEK_SET);
    EXPECT_EQ(Files::skipBom(rw), 0);
    EXPECT_EQ(SDL_RWtell(rw), 5);
    SDL_RWclose(rw);
}

TEST(FilesStreams, OpenersTakeUtf8PathsAndFlushReachesTheFile)
{
    TempDir tmp;
    const std::string path = tmp / "\xE6\x97\xA5\xE6\x9C\xAC.dat";

    SDL_RWops* out = Files::open_file(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(SDL_RWwrite(out, "abc", 1, 3), 3u);
    Files::flush_file(out);
    // The file is read while out is still open, so the bytes must have arrived through the flush
    // and not through the close.
    EXPECT_EQ(TempDir::read(path), "abc");
    SDL_RWclose(out);

    FILE* f = Files::utf8_fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Four zeroed bytes for a read of three leave the terminator that the string comparison needs.
    char buf[4] = {};
    EXPECT_EQ(std::fread(buf, 1, 3, f), 3u);
    EXPECT_STREQ(buf, "abc");
    std::fclose(f);

    EXPECT_EQ(Files::open_file((tmp / "missing").c_str(), "rb"), nullptr);
    EXPECT_EQ(Files::utf8_fopen((tmp / "missing").c_str(), "rb"), nullptr);
    Files::flush_file(nullptr);
}

TEST(FilesOps, ExistsAndDelete)
{
    TempDir tmp;
    tmp.write("f.txt");
    tmp.mkdirs("dir");

    EXPECT_TRUE(Files::fileExists(tmp / "f.txt"));
    EXPECT_TRUE(Files::fileExists(tmp / "dir")); // folders count
    EXPECT_FALSE(Files::fileExists(tmp / "missing"));

    // A folder counts as existing but is not deleted as a file, so a true from fileExists does not
    // promise that deleteFile works.
    EXPECT_FALSE(Files::deleteFile(tmp / "dir"));
    EXPECT_TRUE(Files::fileExists(tmp / "dir"));
    EXPECT_TRUE(Files::deleteFile(tmp / "f.txt"));
    EXPECT_FALSE(Files::fileExists(tmp / "f.txt"));
    EXPECT_FALSE(Files::deleteFile(tmp / "f.txt"));
}

TEST(FilesOps, CopyAndMoveRespectTheOverrideFlag)
{
    TempDir tmp;
    tmp.write("src", "new");
    tmp.write("dst", "old");

    // The destination comes first and the source second, in copyFile and moveFile alike; swapping
    // them would overwrite the wrong file.
    EXPECT_FALSE(Files::copyFile(tmp / "dst", tmp / "src", false));
    EXPECT_EQ(TempDir::read(tmp / "dst"), "old");
    EXPECT_TRUE(Files::copyFile(tmp / "dst", tmp / "src", true));
    EXPECT_EQ(TempDir::read(tmp / "dst"), "new");
    EXPECT_TRUE(Files::copyFile(tmp / "copy", tmp / "src"));
    EXPECT_EQ(TempDir::read(tmp / "copy"), "new");
    EXPECT_FALSE(Files::copyFile(tmp / "x", tmp / "missing", true));

    tmp.write("m1", "one");
    tmp.write("m2", "two");
    // A refused move must leave both files as they were, the source included.
    EXPECT_FALSE(Files::moveFile(tmp / "m2", tmp / "m1", false));
    EXPECT_EQ(TempDir::read(tmp / "m1"), "one");
    EXPECT_EQ(TempDir::read(tmp / "m2"), "two");

    EXPECT_TRUE(Files::moveFile(tmp / "m2", tmp / "m1", true));
    EXPECT_FALSE(Files::fileExists(tmp / "m1"));
    EXPECT_EQ(TempDir::read(tmp / "m2"), "one");

    EXPECT_TRUE(Files::moveFile(tmp / "sub-missing-ok", tmp / "m2"));
    EXPECT_EQ(TempDir::read(tmp / "sub-missing-ok"), "one");

    // moving a file onto itself keeps it
    EXPECT_TRUE(Files::moveFile(tmp / "sub-missing-ok", tmp / "sub-missing-ok", true));
    EXPECT_EQ(TempDir::read(tmp / "sub-missing-ok"), "one");

    tmp.mkdirs("folder");
    // Folders are not moved even with the flag set, and the source stays in place.
    EXPECT_FALSE(Files::moveFile(tmp / "moved-folder", tmp / "folder", true));
    EXPECT_TRUE(Files::fileExists(tmp / "folder"));
}

TEST(FilesPaths, Splitting)
{
    // Slashes at the end are dropped before the last part is cut off: "a/b//" gives "a". A
    // backslash separates too and is kept in the result.
    const std::pair<const char*, const char*> dirnames[] = {
        {"a/b/c.lvl", "a/b"}, {"c.lvl", "."},      {"/c.lvl", "/"}, {"a/b/", "a"},  {"", "."},
        {"///", "/"},         {"a\\b\\c", "a\\b"}, {"/a", "/"},     {"a/b//", "a"},
    };
    for (const auto& c : dirnames)
        EXPECT_EQ(Files::dirname(c.first), c.second) << c.first;

    // Unlike dirname, basename does not drop a closing slash, so "a/b/" splits into "a" and an
    // empty name.
    const std::pair<const char*, const char*> basenames[] = {
        {"a\\b\\c.lvl", "c.lvl"}, {"a/b/c.lvl", "c.lvl"}, {"c.lvl", "c.lvl"}, {"", "."}, {"a/b/", ""},
    };
    for (const auto& c : basenames)
        EXPECT_EQ(Files::basename(c.first), c.second) << c.first;

    // Only the last dot of the file name starts the suffix, and a dot in a folder name does not
    // count.
    EXPECT_EQ(Files::basenameNoSuffix("a/b.c.lvl"), "b.c");
    EXPECT_EQ(Files::basenameNoSuffix("dir.x/file"), "file");
    EXPECT_EQ(Files::basenameNoSuffix("level"), "level");
}

TEST(FilesPaths, ChangeSuffixReplacesTheWholeSuffixOfTheFileName)
{
    // Each row holds the path, the new suffix with its dot, and the expected path.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"ep/level.lvl", ".lvlx", "ep/level.lvlx"},   // longer suffix
        {"ep/level.lvlx", ".lvl", "ep/level.lvl"},    // shorter suffix
        {"ep/pic.png", ".gif", "ep/pic.gif"},         // same length
        {"ep/level", ".lvlx", "ep/level.lvlx"},       // none yet
        {"my.ep/level", ".lvlx", "my.ep/level.lvlx"}, // a dot in a folder name is no suffix
        {"my.ep\\level", ".lvl", "my.ep\\level.lvl"},
        {"a.b", ".lvlx", "a.lvlx"}, // path shorter than the new suffix
        {"a.tar.gz", ".zip", "a.tar.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Files::changeSuffix(std::get<0>(c), std::get<1>(c)), std::get<2>(c)) << std::get<0>(c);
}

TEST(FilesPaths, SuffixAbsoluteAndMask)
{
    EXPECT_TRUE(Files::hasSuffix("LEVEL.LVLX", ".lvlx"));
    EXPECT_FALSE(Files::hasSuffix("LEVEL.LVLX", ".LVLX")); // callers give lower-case suffixes
    // The path has four characters and the suffix five, so the path must be found too short before
    // its end is compared.
    EXPECT_FALSE(Files::hasSuffix("lvlx", ".lvlx"));
    EXPECT_TRUE(Files::hasSuffix("x", ""));

    // A drive letter counts only with a slash or backslash after the colon: "D:" alone is not
    // absolute, and neither is a single leading backslash.
    const std::pair<const char*, bool> abs[] = {
        {"D:/x", true}, {"/x", true},    {"x/y", false}, {"\\x", false},
        {"", false},    {"D:\\x", true}, {"D:", false},
    };
    for (const auto& c : abs)
        EXPECT_EQ(Files::isAbsolute(c.first), c.second) << c.first;

    std::string mask;
    Files::getGifMask(mask, "gfx/block-1.gif");
    EXPECT_EQ(mask, "gfx/block-1m.gif");
    // The same string is passed again with the old result in it, so getGifMask has to replace the
    // content and not append to it.
    Files::getGifMask(mask, "gfx/block-1");
    EXPECT_EQ(mask, "gfx/block-1m");
    Files::getGifMask(mask, "my.gfx/block-1");
    EXPECT_EQ(mask, "my.gfx/block-1m");
}
