// Reading and writing files: the exact bytes written, UTF-16LE files, failed
// opens, and writes that never leave a broken file behind.

#include "ini_test_support.h"
#include "support/stale_files.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

using IniTest::readBytes;
using IniTest::writeBytes;

namespace
{

// Drives IniProcessing against real files in a folder private to the test and compares the bytes
// on disk as well as the values read back. A typical test puts bytes down with writeBytes, opens
// the path, changes values through beginGroup and setValue, calls writeIniFile and compares
// readBytes with the expected text. The document keeps the path it was given, so even an open that
// fails can be followed by a write that creates the file. What else lies in the folder after a
// write is checked too.
class IniFiles : public IniTest::TempFolder
{
};

// One key with the text handed to setValue and the line expected in the file. The value serves
// twice, as input and as the text the reopened document must return.
struct WrittenValue_t
{
    const char* key;
    std::string value;
    const char* line; // as written, without the CR LF
};

// A plus sign or a leading dot is enough to bring quotes, while unfinished numbers such as 1. and
// 2e stay bare. The rows are in sorted key order because the writer sorts keys and the expected
// text is built by walking this table; a new row has to go in its sorted place.
const WrittenValue_t s_writtenValues[] = {
    {"-dash", "1", "-dash = 1"},
    {"1num", "2", "1num = 2"},
    {"k1", "12", "k1 = 12"},
    {"k2", "true", "k2 = \"true\""},
    {"k3", "", "k3 = "},
    {"k4", "-", "k4 = -"},
    {"k5", "1.", "k5 = 1."},
    {"k6", "2e", "k6 = 2e"},
    {"k7", "-3.5e-7", "k7 = -3.5e-7"},
    {"q1", "+1", "q1 = \"+1\""},
    {"q2", ".5", "q2 = \".5\""},
    {"q3", "1e+5", "q3 = \"1e+5\""},
    {"q4", "a b", "q4 = \"a b\""},
    {"q5", "a\"b\\c", "q5 = \"a\\\"b\\\\c\""},
    {"q6", "\t\n\r", "q6 = \"\\t\\n\\r\""},
    // A ';' after a space is escaped so that it does not start a comment.
    {"q7", "x ;y", "q7 = \"x \\;y\""},
    {"q8", "x;y", "q8 = \"x;y\""},
    {"q9", "  lead and trail\t", "q9 = \"  lead and trail\\t\""},
    {"qa", "\"", "qa = \"\\\"\""},
    {"qb", "say \"a\"; then", "qb = \"say \\\"a\\\"; then\""},
};

TEST_F(IniFiles, WriterProducesExactBytesThatReadBack)
{
    const std::string file = path("settings.ini");
    // Group b already has k1 = old, so the table's first k row also shows that a set value
    // replaces the one from the file.
    writeBytes(file, "[main]\nrelease = 64\n[Empty]\n[b]\nk1 = old\n");

    IniProcessing ini(file);
    ASSERT_TRUE(ini.isOpened());
    ini.beginGroup("Zeta");
    ini.setValue("Z", 1);
    ini.endGroup();
    ini.beginGroup("b");
    for (const auto& w : s_writtenValues)
        ini.setValue(w.key, w.value);
    ini.endGroup();
    ASSERT_TRUE(ini.writeIniFile());

    // Groups come out in byte order, capitals before small letters: Empty, Zeta, b, main. The key
    // Z is written in lower case, and a blank line ends each group, the empty one included.
    std::string expected = "[Empty]\r\n\r\n[Zeta]\r\nz = 1\r\n\r\n[b]\r\n";
    for (const auto& w : s_writtenValues)
        expected += std::string(w.line) + "\r\n";
    expected += "\r\n[main]\r\nrelease = 64\r\n\r\n";
    EXPECT_EQ(readBytes(file), expected);

    IniProcessing back(file);
    ASSERT_TRUE(back.isOpened()) << "line " << back.lineWithError();
    ASSERT_TRUE(back.beginGroup("b"));
    for (const auto& w : s_writtenValues)
    {
        std::string v;
        // The default <missing> tells a lost key from k3, whose value really is empty.
        back.read(w.key, v, std::string("<missing>"));
        EXPECT_EQ(v, w.value) << w.key;
    }
    EXPECT_TRUE(back.contains("Empty"));
}

TEST_F(IniFiles, NumbersWrittenAndReadBack)
{
    const std::string file = path("numbers.ini");
    {
        // The inner scope ends the writing document, so the second one below works from the file
        // alone.
        IniProcessing ini(file);
        EXPECT_FALSE(ini.isOpened()); // no such file yet
        ini.beginGroup("n");
        ini.setValue("big", 1e20);
        ini.setValue("tiny", 0.1f);
        ini.setValue("neg", -12);
        ASSERT_TRUE(ini.writeIniFile());
    }
    // 1e20 is formatted as 1e+20, and the plus sign brings the quotes. 0.1f is printed with 15
    // significant digits, enough to give the same float back. neg was set last but sorts before
    // tiny.
    EXPECT_EQ(readBytes(file), "[n]\r\nbig = \"1e+20\"\r\nneg = -12\r\ntiny = 0.100000001490116\r\n\r\n");

    IniProcessing ini(file);
    ASSERT_TRUE(ini.beginGroup("n"));
    double big = 0;
    float tiny = 0;
    int neg = 0;
    ini.read("big", big, 0.0);
    ini.read("tiny", tiny, 0.0f);
    ini.read("neg", neg, 0);
    EXPECT_EQ(big, 1e20);
    EXPECT_EQ(tiny, 0.1f);
    EXPECT_EQ(neg, -12);
}

TEST_F(IniFiles, EmptyDocumentWritesEmptyFile)
{
    const std::string file = path("empty.ini");
    IniProcessing ini(file);
    ASSERT_TRUE(ini.writeIniFile());
    EXPECT_EQ(readBytes(file), "");

    IniProcessing back(file);
    EXPECT_TRUE(back.isOpened());
    EXPECT_EQ(back.lineWithError(), 0);
}

TEST_F(IniFiles, Utf16FileFromIndependentEncoder)
{
    const std::string file = path("utf16.ini");
    // The input is copied because writeIniFile below overwrites the file it was read from.
    std::filesystem::copy_file(VELTRANE_TEST_DATA "/utf16le_input.ini", file);

    IniProcessing ini(file);
    ASSERT_TRUE(ini.isOpened()) << "error " << ini.lastError() << " line " << ini.lineWithError();

    // Names and values are UTF-8 bytes. The literals are split after \x9C because a hex escape
    // takes in all hex digits that follow, and the b and e of the next word would become part of
    // it. For the same reason a final e is spelled \x65.
    const struct
    {
        const char* group;
        const char* key;
        const char* value;
    } expected[] = {
        {"\xC3\x9C"
         "bersicht",
         "name", "Gr\xC3\xBC\xC3\x9F\x65"},
        {"\xC3\x9C"
         "bersicht",
         "city", "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"\xC3\x9C"
         "bersicht",
         "emoji", "\xF0\x9F\x98\x80 ok"},
        {"\xC3\x9C"
         "bersicht",
         "count", "42"},
        {"main", "release", "64"},
        {"main", "ratio", "-3.5e-7"},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(ini.beginGroup(e.group));
        std::string v;
        ini.read(e.key, v, std::string("<missing>"));
        EXPECT_EQ(v, e.value);
    }
    // The loop ended in main, so the first group is entered again for the wide reads.
    ini.beginGroup("\xC3\x9C"
                   "bersicht");
    EXPECT_EQ(ini.wgroup(), L"\u00DCbersicht");
    std::wstring w;
    ini.read("emoji", w, std::wstring());
    EXPECT_EQ(w, L"\U0001F600 ok");

    // Written back in the same form, byte for byte as the encoder would.
    ASSERT_TRUE(ini.writeIniFile());
    EXPECT_EQ(readBytes(file), readBytes(VELTRANE_TEST_DATA "/utf16le_written.ini"));
}

TEST_F(IniFiles, Utf16EdgeForms)
{
    const std::string good = readBytes(VELTRANE_TEST_DATA "/utf16le_input.ini");
    // readBytes returns an empty string for a file it cannot open, so this stops the test before
    // the cases below run on nothing.
    ASSERT_GT(good.size(), 4u);

    // An odd trailing byte is not a code unit and is dropped.
    writeBytes(path("odd.ini"), good + "x");
    IniProcessing odd(path("odd.ini"));
    EXPECT_TRUE(odd.isOpened());
    ASSERT_TRUE(odd.beginGroup("main"));
    EXPECT_TRUE(odd.hasKey("ratio"));

    // Cut inside a surrogate pair: the lone half becomes U+FFFD.
    const std::string cutText = std::string("\xFF\xFE", 2) + std::string("[\0g\0]\0\n\0k\0=\0\x3D\xD8", 14);
    // The explicit lengths keep the zero bytes: 2 bytes of mark and 14 of text. The text is seven
    // units, the last of them 0xD83D, a high surrogate with nothing after it.
    writeBytes(path("cut.ini"), cutText);
    IniProcessing cut(path("cut.ini"));
    EXPECT_TRUE(cut.isOpened());
    ASSERT_TRUE(cut.beginGroup("g"));
    std::string v;
    cut.read("k", v, std::string());
    EXPECT_EQ(v, "\xEF\xBF\xBD");

    // Only the mark: an empty UTF-16 document, which stays UTF-16.
    writeBytes(path("mark.ini"), "\xFF\xFE");
    IniProcessing mark(path("mark.ini"));
    EXPECT_TRUE(mark.isOpened());
    EXPECT_TRUE(mark.childGroups().empty());
    ASSERT_TRUE(mark.writeIniFile());
    EXPECT_EQ(readBytes(path("mark.ini")), "\xFF\xFE");

    // A truncated file whose first line is broken reports it like any other.
    writeBytes(path("broken.ini"), std::string("\xFF\xFE[\0g\0", 6));
    IniProcessing broken(path("broken.ini"));
    EXPECT_FALSE(broken.isOpened());
    EXPECT_EQ(broken.lastError(), 2);
    EXPECT_EQ(broken.lineWithError(), 1);
}

TEST_F(IniFiles, WidePathOpensInUtf16Form)
{
    const std::string file = path("wide.ini");
    writeBytes(file, "[g]\nk = v\n");

    // A wide path selects UTF-16 for writing, although the file that was read is plain bytes
    // without a mark.
    IniProcessing ini(std::filesystem::path(file).wstring());
    ASSERT_TRUE(ini.isOpened());
    EXPECT_EQ(ini.fileName(), file);
    ASSERT_TRUE(ini.writeIniFile());

    std::string expected("\xFF\xFE", 2);
    // The text is ASCII, so each UTF-16LE unit is the character followed by a zero byte. The
    // braces build a string of exactly these two characters.
    for (char c : std::string("[g]\r\nk = \"v\"\r\n\r\n"))
        expected += std::string{c, '\0'};
    EXPECT_EQ(readBytes(file), expected);
}

TEST_F(IniFiles, OpenFailures)
{
    IniProcessing missing(path("absent.ini"));
    EXPECT_FALSE(missing.isOpened());
    EXPECT_EQ(missing.lastError(), 1);
    // -1 means that no text was parsed, as in a fresh document. The file name is kept although the
    // open failed.
    EXPECT_EQ(missing.lineWithError(), -1);
    EXPECT_EQ(missing.fileName(), path("absent.ini"));

    std::filesystem::create_directory(path("folder.ini"));
    IniProcessing folder(path("folder.ini"));
    EXPECT_FALSE(folder.isOpened());
    EXPECT_EQ(folder.lastError(), 1);

    writeBytes(path("bad.ini"), "[g]\nk = 1\n[unclosed\n");
    IniProcessing bad(path("bad.ini"));
    EXPECT_FALSE(bad.isOpened());
    EXPECT_EQ(bad.lastError(), 2);
    EXPECT_EQ(bad.lineWithError(), 3);

    // Reopening a good file clears the previous error.
    writeBytes(path("good.ini"), "[g]\nk = 1\n");
    EXPECT_TRUE(bad.open(path("good.ini")));
    EXPECT_EQ(bad.lastError(), 0);
    EXPECT_EQ(bad.lineWithError(), 0);
}

TEST_F(IniFiles, WriteReplacesWholeFileAndLeavesNoTemporaries)
{
    // The old text is longer than the new one, so writing over it in place without cutting the
    // file would leave a tail that the comparison below finds.
    const std::string file = path("controls.ini");
    writeBytes(file, "[old]\nkey = with a much longer text than the new one will have\n");

    IniProcessing ini(file);
    // close() drops the old content but not the path, so the write still goes to controls.ini and
    // holds [new] alone.
    ini.close();
    ini.beginGroup("new");
    ini.setValue("k", 1);
    ASSERT_TRUE(ini.writeIniFile());
    EXPECT_EQ(readBytes(file), "[new]\r\nk = 1\r\n\r\n");
    EXPECT_EQ(entriesInFolder(), 1u);
}

// Those nobody holds and nothing changed for a while, whatever process id
// their names carry.
TEST_F(IniFiles, TemporariesOfKilledWritesAreRemovedByTheNextWrite)
{
    const std::string file = path("veltrane.ini");
    const std::string dead = TestSupport::deadProcessId();
    // The parent's id belongs to a process that still runs, and a file bearing it has to go all
    // the same: the id in a name does not protect a temporary.
    const std::string alive = std::to_string(::getppid());
    writeBytes(file, "[old]\nk = 1\n");
    for (const std::string& name :
         {file + "." + dead + "-0.tmp", file + "." + dead + "-12.tmp", file + "." + alive + "-2.tmp"})
    {
        writeBytes(name, "half");
        TestSupport::ageFile(name);
    }
    // a write still running (held), one just begun, other files' temporaries
    // and look-alikes stay
    std::vector<std::string> kept = {
        "other.ini." + dead + "-0.tmp",    "veltrane.ini",        "veltrane.ini." + dead + "-3.tmp",
        "veltrane.ini." + dead + "-x.tmp", "veltrane.ini.backup", "veltrane.ini." + dead + "-4.tmp",
    };
    for (const std::string& name : kept)
    {
        // The target is listed because it must be there at the end, but its content is already
        // written and must not become "keep".
        if (name == "veltrane.ini")
            continue;
        writeBytes(dir / name, "keep");
        // The -4 file stays young, so its age is what keeps it. The others are aged and must stay
        // for another reason: their name or, for -3, the holder below.
        if (name != "veltrane.ini." + dead + "-4.tmp")
            TestSupport::ageFile((dir / name).string());
    }
    // Lives until the end of the test, so the -3 file is still held while writeIniFile runs.
    const TestSupport::HeldFile writer((dir / ("veltrane.ini." + dead + "-3.tmp")).string());

    IniProcessing ini(file);
    ini.beginGroup("new");
    ini.setValue("k", 2);
    ini.endGroup();
    ASSERT_TRUE(ini.writeIniFile());

    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    // directory_iterator promises no order, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(readBytes(file), "[new]\r\nk = 2\r\n\r\n[old]\r\nk = 1\r\n\r\n");
}

TEST_F(IniFiles, FailedWriteKeepsTheGoodFile)
{
    // The target is a folder: the new file cannot take its place.
    const std::string target = path("taken.ini");
    std::filesystem::create_directory(target);
    writeBytes(std::filesystem::path(target) / "inside.txt", "keep");

    IniProcessing ini;
    // The result is not checked, since a folder cannot be opened as a document; the call is here
    // to give the document its path.
    ini.open(target);
    ini.beginGroup("g");
    ini.setValue("k", 1);
    EXPECT_FALSE(ini.writeIniFile());
    // These three checks show that the failed write neither touched the target nor left a
    // temporary next to it.
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(readBytes(std::filesystem::path(target) / "inside.txt"), "keep");
    EXPECT_EQ(entriesInFolder(), 1u);

    // A folder that does not exist.
    IniProcessing nowhere(path("no/such/folder/x.ini"));
    nowhere.beginGroup("g");
    nowhere.setValue("k", 1);
    EXPECT_FALSE(nowhere.writeIniFile());

    // A document read from memory has no file to go to.
    const std::string text = "[g]\nk = 1\n";
    IniProcessing mem(text.data(), text.size());
    EXPECT_FALSE(mem.writeIniFile());
}

} // namespace
