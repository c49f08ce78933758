// Text inputs and outputs: line, field and byte reads on every form, the
// buffer edge of the stream input, line endings and the counters' rules.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL_rwops.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ff_textio.h"
#include "ruvo64_value_reader.h"
#include "support/temp_dir.h"

using namespace Qel_FileFormats_misc;

namespace
{

// An SDL stream over a string that hands out at most `chunk` bytes per read.
struct SlowStream
{
    // The callbacks below reach this state through hidden.unknown.data1 of their SDL_RWops, where
    // makeSlowStream puts it.
    std::string data;
    size_t pos = 0;
    size_t chunk = 1;
};

Sint64 slowSize(SDL_RWops* rw)
{
    return static_cast<Sint64>(static_cast<SlowStream*>(rw->hidden.unknown.data1)->data.size());
}

// Moves to base + offset and returns the new position. A target below 0 or past the end returns -1
// and leaves pos where it was, while a target equal to the size is allowed and means the end. A
// whence other than SET or CUR counts from the end.
Sint64 slowSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    auto* s = static_cast<SlowStream*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                          : static_cast<Sint64>(s->data.size());
    Sint64 target = base + offset;
    if (target < 0 || target > static_cast<Sint64>(s->data.size()))
        return -1;
    s->pos = static_cast<size_t>(target);
    return target;
}

size_t slowRead(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum)
{
    auto* s = static_cast<SlowStream*>(rw->hidden.unknown.data1);
    // Cuts the request to chunk bytes, then to what is left. With chunk 1, a request for 2048
    // bytes gets a single byte, so the reader has to cope with short reads; at the end n is 0.
    size_t want = std::min(size * maxnum, s->chunk);
    size_t n = std::min(want, s->data.size() - s->pos);
    std::memcpy(ptr, s->data.data() + s->pos, n);
    s->pos += n;
    // SDL counts items, not bytes, so n is divided by the item size; a size of 0 would otherwise
    // divide by zero.
    return size ? n / size : 0;
}

size_t slowWrite(SDL_RWops*, const void*, size_t, size_t)
{
    return 0;
}

int slowClose(SDL_RWops* rw)
{
    // The stream owns its SlowStream, so closing frees both. The state must go first, since it is
    // reached through rw.
    delete static_cast<SlowStream*>(rw->hidden.unknown.data1);
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* makeSlowStream(const std::string& data, size_t chunk)
{
    // SDL_AllocRW leaves the callbacks unset, so each of the five has to be assigned before the
    // stream is handed out.
    SDL_RWops* rw = SDL_AllocRW();
    auto* s = new SlowStream;
    s->data = data;
    s->chunk = chunk;
    rw->hidden.unknown.data1 = s;
    rw->size = slowSize;
    rw->seek = slowSeek;
    rw->read = slowRead;
    rw->write = slowWrite;
    rw->close = slowClose;
    return rw;
}

enum class Form
{
    File,
    Raw,
    RWopsMemory,
    RWopsOneByte
};

const char* formName(Form f)
{
    switch (f)
    {
    case Form::File:
        return "file";
    case Form::Raw:
        return "raw";
    case Form::RWopsMemory:
        return "rwops";
    default:
        return "rwops-1-byte";
    }
}

// Keeps the backing string of a raw input alive with it.
struct Opened
{
    // Members are destroyed in reverse order, so the input goes before the string it points to.
    // The string sits on the heap so that its address stays the same when an Opened is moved.
    std::unique_ptr<std::string> text;
    std::unique_ptr<TextInput> in;
};

// Opens the same data through the chosen form, so that a test can compare the forms. The file form
// writes to the same name in dir each time, so use one such input at a time per folder.
Opened openInput(Form form, const std::string& data, const TestSupport::TempDir& dir)
{
    Opened o;
    switch (form)
    {
    case Form::File:
    {
        auto f = std::make_unique<TextFileInput>();
        EXPECT_TRUE(f->open(dir.write("in.txt", data)));
        o.in = std::move(f);
        break;
    }
    case Form::Raw:
        o.text = std::make_unique<std::string>(data);
        o.in = std::make_unique<RawTextInput>(o.text.get(), "mem");
        break;
    case Form::RWopsMemory:
        // The chunk of 1 MiB is larger than any data the tests pass here, so a read is limited
        // only by what the input asks for. The form below gets one byte per read instead.
        o.in = std::make_unique<RWopsTextInput>(makeSlowStream(data, 1u << 20), "rw");
        break;
    case Form::RWopsOneByte:
        o.in = std::make_unique<RWopsTextInput>(makeSlowStream(data, 1), "rw");
        break;
    }
    return o;
}

const Form s_allForms[] = {Form::File, Form::Raw, Form::RWopsMemory, Form::RWopsOneByte};

// Asks for the end before each read, so an input already at its end gives no lines. An input that
// learns of its end only by reading adds one empty line, which callers have to allow for.
std::vector<std::string> readAllLines(TextInput& in)
{
    std::vector<std::string> lines;
    std::string line;
    while (!in.eof())
    {
        in.readLine(line);
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(TextInput, EveryLineEndingOnEveryForm)
{
    TestSupport::TempDir dir;
    const struct
    {
        std::string data;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\rb\n", {"ab"}},
        {"a\nb\r\nc\rd\n\re", {"a", "b", "cd", "e"}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    // A line ends at LF only. A CR is dropped wherever it stands, so "a\rb\n" is the one line
    // "ab", and a NUL is kept as an ordinary character, which is why that case gives its lengths.
    for (Form form : s_allForms)
    {
        for (const auto& c : cases)
        {
            Opened o = openInput(form, c.data, dir);
            std::vector<std::string> got = readAllLines(*o.in);
            // The file input reports its end only after a read met it.
            while (!got.empty() && got.back().empty() && got.size() > c.lines.size())
                got.pop_back();
            EXPECT_EQ(got, c.lines) << formName(form);
        }
    }
}

// Reads "a", an empty line and "b" without a line end. The file form does not count the empty line
// (1, 1, 2), the raw form counts every read (1, 2, 3), and the stream forms do not count the last
// line, which has no LF (1, 2, 2). Code that reports line numbers depends on these differences.
TEST(TextInput, LineCounterRulesDifferByForm)
{
    TestSupport::TempDir dir;
    const struct
    {
        Form form;
        std::vector<int> counts;
    } cases[] = {
        {Form::File, {1, 1, 2}},
        {Form::Raw, {1, 2, 3}},
        {Form::RWopsMemory, {1, 2, 2}},
        {Form::RWopsOneByte, {1, 2, 2}},
    };
    for (const auto& c : cases)
    {
        Opened o = openInput(c.form, "a\n\nb", dir);
        std::string line;
        const char* expect[] = {"a", "", "b"};
        for (int i = 0; i < 3; ++i)
        {
            o.in->readLine(line);
            EXPECT_EQ(line, expect[i]) << formName(c.form);
            EXPECT_EQ(o.in->getCurrentLineNumber(), c.counts[static_cast<size_t>(i)]) << formName(c.form);
        }
    }
}

TEST(TextInput, EndAfterLastLineWithLineFeed)
{
    TestSupport::TempDir dir;
    for (Form form : s_allForms)
    {
        Opened o = openInput(form, "x\n", dir);
        std::string line;
        o.in->readLine(line);
        EXPECT_EQ(line, "x");
        // After "x\n" the file form does not yet know that nothing follows; it takes one more
        // read, which gives an empty line. The other forms are at their end at once.
        if (form == Form::File)
        {
            EXPECT_FALSE(o.in->eof());
            o.in->readLine(line);
            EXPECT_EQ(line, "");
        }
        EXPECT_TRUE(o.in->eof()) << formName(form);
    }
}

TEST(RWopsTextInput, LinesAcrossTheBufferEdge)
{
    // The lengths are built from B so that the line end lands on a chosen side of the edge. With
    // 2048 bytes, 2047 letters put the CR at offset 2047, the last byte of the first fill, and the
    // LF at 2048, the first of the second.
    const int64_t B = RWopsTextInput::c_bufferSize;
    const struct
    {
        const char* what;
        std::string data;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF split over two fills", std::string(B - 1, 'a') + "\r\nb", {std::string(B - 1, 'a'), "b"}},
        {"LF first byte of second fill", std::string(B, 'a') + "\nb", {std::string(B, 'a'), "b"}},
        {"line longer than three fills",
         std::string(3 * B + 17, 'z') + "\r\n",
         {std::string(3 * B + 17, 'z')}},
        {"CR at the very end of a fill",
         std::string(B - 1, 'c') + "\r" + "d\n",
         {std::string(B - 1, 'c') + "d"}},
    };
    // The lines must not depend on how the stream portions its bytes: one at a time, seven at a
    // time, which does not divide the buffer evenly, or as many as asked for.
    for (size_t chunk : {size_t(1), size_t(7), size_t(1) << 20})
    {
        for (const auto& c : cases)
        {
            RWopsTextInput in(makeSlowStream(c.data, chunk), "p");
            EXPECT_EQ(readAllLines(in), c.lines) << c.what << " chunk " << chunk;
        }
    }
}

TEST(RWopsTextInput, FieldsAndBytesAcrossTheBufferEdge)
{
    const int64_t B = RWopsTextInput::c_bufferSize;
    // The CR of a field's CR LF is the last byte of the first fill.
    std::string data = std::string(B - 1, 'f') + "\r\n\"q,\r\nq\",z";
    for (size_t chunk : {size_t(1), size_t(1) << 20})
    {
        RWopsTextInput in(makeSlowStream(data, chunk), "p");
        std::string f;
        in.readCVSLine(f);
        EXPECT_EQ(f, std::string(B - 1, 'f'));
        EXPECT_EQ(in.getCurrentLineNumber(), 1);
        in.readCVSLine(f);
        // Inside quotes the comma and the LF belong to the value, but the CR is still dropped. The
        // quoted LF counts as a line, which takes the counter from 1 to 2.
        EXPECT_EQ(f, "q,\nq");
        EXPECT_EQ(in.getCurrentLineNumber(), 2);
        in.readCVSLine(f);
        EXPECT_EQ(f, "z");
        EXPECT_TRUE(in.eof());

        // Byte reads return the data untouched. The six bytes from offset B - 3 are the last two
        // letters, CR, LF, the quote and q, so the position ends at B + 3. For the stream input
        // seek returns the new position.
        EXPECT_EQ(in.seek(B - 3, TextInput::begin), B - 3);
        std::string bytes;
        in.read(bytes, 6);
        EXPECT_EQ(bytes, "ff\r\n\"q");
        EXPECT_EQ(in.tell(), B + 3);
    }
}

// The line and its LF fill the buffer exactly, so the input cannot tell yet that the stream is
// finished. The next read finds nothing, gives an empty line, leaves the counter at 1 and only
// then reports the end.
TEST(RWopsTextInput, ExactMultipleOfTheBufferNeedsOneMoreRead)
{
    const int64_t B = RWopsTextInput::c_bufferSize;
    std::string data(B - 1, 'q');
    data += '\n';
    RWopsTextInput in(makeSlowStream(data, 1u << 20), "p");
    std::string line;
    in.readLine(line);
    EXPECT_EQ(line.size(), size_t(B - 1));
    EXPECT_EQ(in.getCurrentLineNumber(), 1);
    EXPECT_FALSE(in.eof());
    in.readLine(line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(in.getCurrentLineNumber(), 1);
    EXPECT_TRUE(in.eof());
}

TEST(RWopsTextInput, NullStreamIsAtItsEnd)
{
    RWopsTextInput in(nullptr, "missing");
    EXPECT_TRUE(in.eof());
    // Filled beforehand to show that a read with nothing to deliver clears the string instead of
    // leaving the old text in it.
    std::string s = "junk";
    in.readLine(s);
    EXPECT_EQ(s, "");
    in.read(s, 5);
    EXPECT_EQ(s, "");
    EXPECT_EQ(in.seek(0, TextInput::begin), -1);
    EXPECT_EQ(in.readAll(), "");
}

TEST(RWopsTextInput, SeekBackReadsTheSameBytes)
{
    RWopsTextInput in(makeSlowStream("one\ntwo\nthree\n", 1), "p");
    std::string line;
    in.readLine(line);
    in.readLine(line);
    EXPECT_EQ(in.tell(), 8);
    EXPECT_EQ(in.seek(0, TextInput::begin), 0);
    in.readLine(line);
    EXPECT_EQ(line, "one");
    // The text is 14 bytes long, so two before the end is offset 12, the last letter of "three".
    // The readAll below returns the text from its start, whatever the position.
    EXPECT_EQ(in.seek(-2, TextInput::end), 12);
    in.readLine(line);
    EXPECT_EQ(line, "e");
    EXPECT_EQ(in.readAll(), "one\ntwo\nthree\n");
}

TEST(TextInput, CommaSeparatedFields)
{
    TestSupport::TempDir dir;
    for (Form form : s_allForms)
    {
        Opened o = openInput(form, "\"a,b\",c\r\n\"x\ny\",-1\n", dir);
        std::string f;
        o.in->readCVSLine(f);
        EXPECT_EQ(f, "a,b") << formName(form);
        o.in->readCVSLine(f);
        EXPECT_EQ(f, "c") << formName(form);
        EXPECT_EQ(o.in->getCurrentLineNumber(), 1) << formName(form);
        o.in->readCVSLine(f);
        EXPECT_EQ(f, "x\ny") << formName(form);
        o.in->readCVSLine(f);
        EXPECT_EQ(f, "-1") << formName(form);
        // Three line feeds have been passed: the one after c, the one inside the quoted value and
        // the one after -1.
        EXPECT_EQ(o.in->getCurrentLineNumber(), 3) << formName(form);
    }
}

TEST(TextInput, ByteReadsKeepCarriageReturns)
{
    TestSupport::TempDir dir;
    for (Form form : s_allForms)
    {
        Opened o = openInput(form, "a\r\nbc", dir);
        std::string d;
        o.in->read(d, 3);
        EXPECT_EQ(d, "a\r\n") << formName(form);
        // Asking for more than is left is no error; the string just gets the two bytes that
        // remain.
        o.in->read(d, 8);
        EXPECT_EQ(d, "bc") << formName(form);
        if (form == Form::Raw)
        {
            EXPECT_TRUE(o.in->eof());
        }
    }
}

TEST(RawTextInput, EmptyStringAndSeeking)
{
    std::string empty;
    RawTextInput in(&empty, "");
    EXPECT_TRUE(in.eof());
    std::string line = "x";
    in.readLine(line);
    EXPECT_EQ(line, "");
    // A read at the end gives an empty line and does not move the counter.
    EXPECT_EQ(in.getCurrentLineNumber(), 0);

    std::string text = "hello";
    RawTextInput r(&text);
    // A target before the start is clamped to 0 and still counts as success, where the unbound
    // input below returns -1.
    EXPECT_EQ(r.seek(-5, TextInput::begin), 0);
    EXPECT_EQ(r.tell(), 0);
    EXPECT_FALSE(r.eof());
    EXPECT_EQ(r.seek(0, TextInput::end), 0);
    EXPECT_TRUE(r.eof());
    EXPECT_EQ(r.readAll(), "hello");
    RawTextInput unbound;
    EXPECT_FALSE(unbound.open(nullptr));
    EXPECT_EQ(unbound.seek(0, TextInput::begin), -1);
}

TEST(TextFileInput, MissingFileAndReopen)
{
    TestSupport::TempDir dir;
    TextFileInput in;
    EXPECT_FALSE(in.open(dir.path() + "/none.txt"));
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(TextFileInput::exists(dir.path() + "/none.txt"));

    // a folder is no file on any system, and a text of 2 GiB is not read
    EXPECT_FALSE(in.open(dir.mkdirs("folder.txt")));
    EXPECT_FALSE(TextFileInput::exists(dir.path() + "/folder.txt"));
    const std::string large = dir.path() + "/large.txt";
    // truncate does not create a file, so an empty one has to exist first. It is then stretched to
    // 2147483648 bytes, one more than a signed 32-bit number holds.
    if (FILE* f = std::fopen(large.c_str(), "wb"))
        std::fclose(f);
    ASSERT_EQ(::truncate(large.c_str(), INT64_C(0x80000000)), 0); // holes only
    EXPECT_FALSE(in.open(large));
    EXPECT_TRUE(in.eof());

    std::string p = dir.write("f.txt", "l1\r\nl2\n");
    EXPECT_TRUE(TextFileInput::exists(p));
    ASSERT_TRUE(in.open(p));
    std::string line;
    in.readLine(line);
    in.readLine(line);
    EXPECT_EQ(in.getCurrentLineNumber(), 2);
    // Reopening goes back to the first line and sets the counter to 0. The readAll that follows
    // starts from the beginning too, though one line has been read, and drops the CR.
    EXPECT_TRUE(in.reOpen(false));
    EXPECT_EQ(in.getCurrentLineNumber(), 0);
    in.readLine(line);
    EXPECT_EQ(line, "l1");
    EXPECT_EQ(in.readAll(), "l1\nl2\n");
}

TEST(RawTextOutput, Modes)
{
    std::string s = "abc";
    RawTextOutput out(&s, TextOutput::append);
    out << "de";
    EXPECT_EQ(s, "abcde");

    s = "abcd";
    // This mode keeps the old text and writes over it from the start: "xy" turns "abcd" into
    // "xycd". The next write goes on from position 2, replaces "cd" and makes the string one
    // longer.
    RawTextOutput over(&s, static_cast<TextOutput::outputMode>(7));
    EXPECT_EQ(over.write("xy"), 2);
    EXPECT_EQ(s, "xycd");
    over << "zzz";
    EXPECT_EQ(s, "xyzzz");

    // Without a mode the string is emptied as soon as the output is bound to it, before anything
    // is written.
    RawTextOutput trunc(&s);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(trunc.seek(-1, TextOutput::begin), -1);

    RawTextOutput none;
    EXPECT_EQ(none.write("x"), -1);
}

TEST(TextFileOutput, ForcedCrLf)
{
    TestSupport::TempDir dir;
    const std::string p = dir.path() + "/out.txt";
    {
        TextFileOutput out;
        ASSERT_TRUE(out.open(p, false, true, TextOutput::truncate));
        // The result counts the bytes that reach the file, not the characters passed in: four
        // characters plus two added CRs make 6. The block ends the output's life before the file
        // is read back.
        EXPECT_EQ(out.write("a\nb\n"), 6);
    }
    const std::string got = TestSupport::TempDir::read(p);
    EXPECT_EQ(got, "a\r\nb\r\n");
    {
        TextFileOutput out;
        ASSERT_TRUE(out.open(p, false, false, TextOutput::truncate));
        EXPECT_EQ(out.write("a\nb\n"), 4);
    }
    {
        TextFileOutput out;
        ASSERT_TRUE(out.open(p, false, false, TextOutput::append));
        out << "c";
    }
    const std::string got2 = TestSupport::TempDir::read(p);
    EXPECT_EQ(got2, "a\nb\nc");

    TextFileOutput bad;
    EXPECT_FALSE(bad.open(dir.path() + "/no/such/dir/x.txt"));
    EXPECT_EQ(bad.write("x"), -1);
}

TEST(TextFileInput, LinesBytesAndPlacesAcrossReadBlocks)
{
    // lines of every length around the 64 KiB blocks the file is read in
    std::mt19937 rng(64);
    std::string text;
    while (text.size() < 300000)
    {
        // About one line in five has 70000 to 70999 characters, longer than a whole block of
        // 65536; the others have 0 to 299, so line ends fall at many places within a block.
        const size_t len = rng() % 5 == 0 ? 70000 + rng() % 1000 : rng() % 300;
        text.append(len, static_cast<char>('a' + rng() % 26));
        text += rng() % 3 == 0 ? "\r\n" : "\n";
    }
    text += "last line without end";
    TestSupport::TempDir tmp;
    const std::string path = tmp.write("big.txt", text);

    TextFileInput file;
    ASSERT_TRUE(file.open(path));
    RawTextInput raw(&text);
    std::string a, b;
    int lines = 0;
    while (!raw.eof())
    {
        raw.readLine(b);
        file.readLine(a);
        ASSERT_EQ(a, b) << "line " << lines;
        // Comparing positions as well as text catches an input that returns the right line but
        // loses count of the bytes it skipped, such as the CR of a CR LF.
        ASSERT_EQ(file.tell(), raw.tell()) << "line " << lines;
        ++lines;
    }
    // the last line had no end: reading it met the end of the file
    EXPECT_TRUE(file.eof());

    // bytes across a block edge, and the same bytes again after a seek back
    ASSERT_EQ(file.seek(65530, TextInput::begin), 0);
    file.read(a, 100000);
    EXPECT_EQ(a, text.substr(65530, 100000));
    EXPECT_EQ(file.tell(), 165530);
    ASSERT_EQ(file.seek(-100000, TextInput::current), 0);
    file.read(b, 12);
    EXPECT_EQ(b, text.substr(65530, 12));
    ASSERT_EQ(file.seek(-5, TextInput::end), 0);
    file.read(a, 10);
    EXPECT_EQ(a, "t end");
    EXPECT_TRUE(file.eof());
    // readAll drops CRs, and the text holds them only in CR LF pairs, so the expected size is the
    // full size less their number.
    EXPECT_EQ(file.readAll().size(),
              text.size() - static_cast<size_t>(std::count(text.begin(), text.end(), '\r')));
}

// Every form splits the same bytes into the same fields with the same line
// counts: plain and quoted values, commas and line ends inside and outside
// quotes, stray CRs, quotes in the middle, and fields across the stream
// input's 2048-byte buffer edge.
TEST(TextInput, FieldsAgreeOnEveryForm)
{
    TestSupport::TempDir dir;
    std::mt19937 rng(4109);
    const char alphabet[] = {'a', '7', '-', '"', ',', '\r', '\n', ' '};
    std::uniform_int_distribution<int> pick(0, 7), plain(0, 2), len(0, 12), kind(0, 9);
    for (int round = 0; round < 40; ++round)
    {
        // mostly values as a legacy file holds them, with noise mixed in
        std::string data;
        // Every fourth round is long enough to cross the buffer edge several times; the short ones
        // cover more combinations.
        while (data.size() < (round % 4 == 0 ? 6000u : 300u))
        {
            // One number decides the shape of a value. Below 7 it uses only the first three
            // characters of the alphabet, from 7 on all eight. Multiples of 3 are put in quotes. 9
            // is followed by a comma, 8 by LF and the rest by CR LF. So 9 gives quoted noise,
            // which may hold quotes of its own.
            const int k = kind(rng);
            std::string v;
            for (int n = len(rng); n > 0; --n)
                v += alphabet[k < 7 ? plain(rng) : pick(rng)];
            data += (k % 3 == 0) ? "\"" + v + "\"" : v;
            data += (k == 9) ? "," : (k == 8 ? "\n" : "\r\n");
        }

        auto fields = [&](Form form)
        {
            Opened o = openInput(form, data, dir);
            std::vector<std::pair<std::string, int>> got;
            std::string f;
            // The cap ends the loop even if an input never reports its end; the comparison then
            // fails instead of the test hanging.
            for (int i = 0; i < 4000 && !o.in->eof(); ++i)
            {
                o.in->readCVSLine(f);
                got.emplace_back(f, o.in->getCurrentLineNumber());
            }
            return got;
        };
        // The raw form is the reference. It is also run again in the loop, which shows that a
        // second pass gives the same fields.
        const std::vector<std::pair<std::string, int>> want = fields(Form::Raw);
        for (Form form : s_allForms)
        {
            std::vector<std::pair<std::string, int>> got = fields(form);
            // the file input learns of its end one read later
            if (form == Form::File && got.size() == want.size() + 1 && got.back().first.empty())
                got.pop_back();
            ASSERT_EQ(got, want) << formName(form) << " round " << round;
        }
    }
}

// The legacy readers' typed reads give the same values, the same errors and
// the same current text whether a value is looked at in the stream input's
// buffer or copied out first: whole numbers at and past their limits,
// numbers the coordinate read rounds, signs, spaces and letters around
// digits, every boolean spelling, quoted text with commas and quotes, empty
// values and the list terminator, across the 2048-byte buffer edge.
TEST(TextInput, TypedValuesAgreeOnEveryForm)
{
    TestSupport::TempDir dir;
    const char* const values[] = {
        "0",           "7",           "-12",        "2147483647", "2147483648",
        "-2147483648", "-2147483649", "4294967295", "4294967296", "18446744073709551615",
        "12.5",        "-0.5",        "1e3",        " 7",         "7 ",
        "+7",          "0x10",        "",           "#TRUE#",     "#FALSE#",
        "true",        "false",       "!0",         "1",          "yes",
        "next",        "\"Group 7\"", "\"a,b\"",    "\"a\"\"b\"", "\"\"",
        "\"12\"",      "-",           "--1",        "Happening"};
    std::mt19937 rng(4109);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(values)) - 1), sep(0, 5);
    for (int round = 0; round < 12; ++round)
    {
        std::string data;
        while (data.size() < (round % 3 == 0 ? 7000u : 600u))
        {
            data += values[pick(rng)];
            const int s = sep(rng);
            data += s == 0 ? "," : (s == 1 ? "\n" : "\r\n");
        }

        auto reads = [&](Form form)
        {
            Opened o = openInput(form, data, dir);
            // The reader works on the input inside o, so it is declared after it and goes first.
            FileFormats::Ruvo64ValueReader r(*o.in);
            std::vector<std::string> got;
            for (int i = 0; i < 3000 && !o.in->eof(); ++i)
            {
                std::string v;
                try
                {
                    // The read is chosen by the value's place, not its content, so numbers, words
                    // and empty values meet reads they do not fit. Every form uses the same order,
                    // which makes entry i comparable between them.
                    switch (i % 8)
                    {
                    case 0:
                        v = std::to_string(r.coordinate());
                        break;
                    case 1:
                        v = std::to_string(r.uintLong());
                        break;
                    case 2:
                        v = std::to_string(r.uintULong());
                        break;
                    case 3:
                        v = std::to_string(r.sintInt());
                        break;
                    case 4:
                        v = std::to_string(r.sintLong());
                        break;
                    case 5:
                        v = std::to_string(r.uint64());
                        break;
                    case 6:
                        v = r.boolean() ? "true" : "false";
                        break;
                    default:
                        v = "[" + r.string() + "]";
                        break;
                    }
                }
                catch (const std::exception& e)
                {
                    // A failed read is recorded by its message and the loop goes on, so the forms
                    // must agree on the error and on where the next value starts.
                    v = std::string("error ") + e.what();
                }
                // The terminator flag and the current text are taken after failed reads too, since
                // they must match then as well.
                v += r.isTerminator() ? " next " : " ";
                v += r.text() + " " + std::to_string(o.in->getCurrentLineNumber());
                got.push_back(v);
            }
            return got;
        };
        const std::vector<std::string> want = reads(Form::Raw);
        for (Form form : s_allForms)
        {
            std::vector<std::string> got = reads(form);
            // the file input learns of its end one read later
            if (form == Form::File && got.size() == want.size() + 1)
                got.pop_back();
            ASSERT_EQ(got, want) << formName(form) << " round " << round;
        }
    }
}
