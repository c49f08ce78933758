// Script files: how lines become commands (headers, reference names, both
// number readings, comments, the line limit, byte-order marks) and how the
// errors of a file reach the user.
#include "script_fixture.h"

#include <cmath>
#include <filesystem>

#include <unistd.h>

namespace
{
// Feeds script text to the autocode manager and checks the commands, errors, variables and text
// references that result. Most tests call parse() and then read gAutoMan.commands and
// gAutoMan.errors; each parse() begins with fresh lists, so table rows can be counted one by one.
// The file tests write scripts into temporary folders and call LoadFiles(), which also runs the
// load-time commands, so a variable set by a script proves that it was read. The comparison and
// arithmetic helpers at the end are static and need no fixture.
class ScriptParser : public ScriptTest
{
};

// Returns null for no command as well as for several, so one assertion on the pointer also checks
// the count. The pointer leads into gAutoMan.commands and is good only until that list changes,
// for instance at the next parse().
const Autocode* only()
{
    return gAutoMan.commands.size() == 1 ? &gAutoMan.commands.front() : nullptr;
}
} // namespace

TEST_F(ScriptParser, LinesBecomeCommands)
{
    struct Case
    {
        const char* what;
        const char* script;
        AutocodeType type;
        // In the order of the line: target, param1, param2, param3, length.
        double n[5];
        const char* text;
        const char* ref;
        // A header number is stored less one, so #3 gives 2 and #999 gives 998, while #0 or no
        // header gives -1. The load-time header gives -2. The template number 1000 is kept as it
        // is, and its commands start inactive.
        int section;
        bool active;
    };
    // The rows show where the two number readings differ: 0x3E8 is 3*256 + 14*16 + 8 = 1000 as an
    // integer, whereas 010 comes out as 10 and not as octal 8. Missing numbers become 0 and a
    // missing text becomes empty.
    const Case cases[] = {
        {"plain line, no header",
         "ShowText,0,100,200,3,0,Hello\n",
         AT_ShowText,
         {0, 100, 200, 3, 0},
         "Hello",
         "",
         -1,
         true},
        {"header 0 runs everywhere",
         "#0\nSetVar,0,0,5,0,0,v\n",
         AT_SetVar,
         {0, 0, 5, 0, 0},
         "v",
         "",
         -1,
         true},
        {"header 3 is section 2", "#3\nSetVar,0,0,5,0,0,v\n", AT_SetVar, {0, 0, 5, 0, 0}, "v", "", 2, true},
        {"header 999", "#999\nSetVar,0,0,5,0,0,v\n", AT_SetVar, {0, 0, 5, 0, 0}, "v", "", 998, true},
        {"header 1000 is a template",
         "#1000\nSetVar,0,0,5,0,0,v\n",
         AT_SetVar,
         {0, 0, 5, 0, 0},
         "v",
         "",
         1000,
         false},
        {"load-time header", "#-\nSetVar,0,0,5,0,0,v\n", AT_SetVar, {0, 0, 5, 0, 0}, "v", "", -2, true},
        {"#end keeps the section",
         "#4\n#END\nSetVar,0,0,5,0,0,v\n",
         AT_SetVar,
         {0, 0, 5, 0, 0},
         "v",
         "",
         3,
         true},
        {"letters after the number",
         "#3abc\nSetVar,0,0,5,0,0,v\n",
         AT_SetVar,
         {0, 0, 5, 0, 0},
         "v",
         "",
         2,
         true},
        {"reference name", "$myref,SetVar,0,1,2,0,0,t\n", AT_SetVar, {0, 1, 2, 0, 0}, "t", "myref", -1, true},
        {"hexadecimal target", "Timer,0x3E8,1,0,0,0,x\n", AT_Timer, {1000, 1, 0, 0, 0}, "x", "", -1, true},
        {"reals with sign, fraction, exponent",
         "SetVar,-2.5,1e2,.5,3.,-0,t\n",
         AT_SetVar,
         {-2.5, 100, 0.5, 3, 0},
         "t",
         "",
         -1,
         true},
        {"a leading zero reads decimal as a real",
         "SetVar,010,0,0,0,0,t\n",
         AT_SetVar,
         {10, 0, 0, 0, 0},
         "t",
         "",
         -1,
         true},
        {"blanks around the numbers",
         "SetVar,1, 2 ,3 , 4,5 ,  t  \n",
         AT_SetVar,
         {1, 2, 3, 4, 5},
         "t",
         "",
         -1,
         true},
        {"a comment cuts the text",
         "ShowText,0,1,2,3,0,a//b\n",
         AT_ShowText,
         {0, 1, 2, 3, 0},
         "a",
         "",
         -1,
         true},
        {"carriage returns are dropped",
         "ShowText,0,1,2,3,0,ab\r\n",
         AT_ShowText,
         {0, 1, 2, 3, 0},
         "ab",
         "",
         -1,
         true},
        {"no text column", "SetVar,1,2,3,4,5\n", AT_SetVar, {1, 2, 3, 4, 5}, "", "", -1, true},
        {"no text, no last number", "SetVar,1,2,3\n", AT_SetVar, {1, 2, 3, 0, 0}, "", "", -1, true},
        {"a UTF-8 mark is skipped",
         "\xEF\xBB\xBFSetVar,1,2,3,4,5,t\n",
         AT_SetVar,
         {1, 2, 3, 4, 5},
         "t",
         "",
         -1,
         true},
        {"letter case matters", "setvar,1,2,3,4,5,t\n", AT_Invalid, {1, 2, 3, 4, 5}, "t", "", -1, true},
    };
    for (const auto& c : cases)
    {
        parse(c.script);
        const Autocode* cmd = only();
        ASSERT_TRUE(cmd) << c.what;
        EXPECT_EQ(cmd->type, c.type) << c.what;
        const double got[5] = {cmd->target, cmd->param1, cmd->param2, cmd->param3, cmd->length};
        // The comparison is exact, which works because the expected values, such as -2.5 and 0.5,
        // have exact binary forms. The -0 in one row passes as 0, since the two compare equal.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(got[i], c.n[i]) << c.what << " number " << i;
        EXPECT_EQ(cmd->Text(), c.text) << c.what;
        EXPECT_EQ(cmd->RefName(), c.ref) << c.what;
        EXPECT_EQ(cmd->section, c.section) << c.what;
        EXPECT_EQ(cmd->activated, c.active) << c.what;
        // The starting length is kept beside the running one, and both must agree right after
        // parsing.
        EXPECT_EQ(cmd->initialLength, cmd->length) << c.what;
    }
}

TEST_F(ScriptParser, WhatIsNoNumberStopsTheReading)
{
    // the reading stops at a value no number reader should guess at
    // (the name and one number are not enough for either reading)
    const char* refused[] = {
        "SetVar,nan,1,2,3,4,t\n",   "SetVar,inf,1,2,3,4,t\n",       "SetVar,0x1p3,1,2,3,4,t\n",
        "SetVar,1e999,1,2,3,4,t\n", "SetVar,-infinity,1,2,3,4,t\n", "SetVar,1,nan,2,3,4,t\n",
    };
    for (const char* line : refused)
    {
        parse(line);
        EXPECT_TRUE(gAutoMan.commands.empty()) << line;
        // An assertion and not an expectation, because back() on an empty list is undefined. The
        // last error is the one compared, as a line can leave more than one.
        ASSERT_FALSE(gAutoMan.errors.empty()) << line;
        EXPECT_EQ(gAutoMan.errors.back().message, "Bad line format") << line;
    }

    // an integer beyond 32 bits is no integer, but the real reading takes it
    parse("SetVar,99999999999,1,2,3,4,t\n");
    ASSERT_TRUE(only());
    // 99999999999 is far below 2^53, so a double holds it exactly and the comparison needs no
    // tolerance.
    EXPECT_EQ(only()->target, 99999999999.0);

    // when the real reading stops early, the integer reading's text is taken
    parse("SetVar,0x10,1,2,3,4,the text\n");
    ASSERT_TRUE(only());
    // 0x10 is 16 as an integer. The numbers and the text both have to come from the integer
    // reading here; a mix of the two would show in param1 or in the text.
    EXPECT_EQ(only()->target, 16);
    EXPECT_EQ(only()->param1, 1);
    EXPECT_EQ(only()->Text(), "the text");
}

TEST_F(ScriptParser, LinesAndTheirLimits)
{
    // a last line without a line feed is not read
    parse("SetVar,0,0,1,0,0,a\nSetVar,0,0,1,0,0,b");
    ASSERT_EQ(gAutoMan.commands.size(), 1u);
    EXPECT_EQ(gAutoMan.commands.front().Text(), "a");

    // 3,000 characters: the first 1,999, then from the 2,001st on
    const std::string head = "ShowText,0,1,2,3,0,";
    // The head has 19 characters, so 1,980 x's bring the line to 1,999. The Y is the 2,000th
    // character and gets lost, and the second head starts at the 2,001st, where the rest is read
    // as a line of its own.
    std::string longLine = head + std::string(1999 - head.size(), 'x') + "Y" + head + "second";
    longLine += std::string(3000 - longLine.size(), 'z') + "\n";
    parse(longLine);
    ASSERT_EQ(gAutoMan.commands.size(), 2u);
    // Of the 1,980 x's, the text column keeps 999.
    EXPECT_EQ(gAutoMan.commands.front().Text(), std::string(999, 'x'));
    EXPECT_EQ(gAutoMan.commands.back().Text().substr(0, 6), "second");

    // the text column holds at most 999 characters
    parse(head + std::string(1500, 'q') + "\n");
    ASSERT_TRUE(only());
    EXPECT_EQ(only()->Text().size(), 999u);

    // a reference name of 130 characters: 125 are taken, the line goes on at 127
    parse("$" + std::string(130, 'r') + ",SetVar,1,2,3,4,5,t\n");
    ASSERT_FALSE(gAutoMan.errors.empty());
    // Some of the r's are left over at the front of the rest, so the command name found there is
    // not SetVar.
    EXPECT_EQ(gAutoMan.errors.front().message, "Unknown command");
}

TEST_F(ScriptParser, ErrorsAreListedAndShownOncePerFile)
{
    struct Case
    {
        const char* what;
        const char* script;
        // Compared in order and in number, because one line can give two errors, as the leading
        // comma does.
        std::vector<std::string> messages;
        // An error does not always drop the line: an unknown command is still stored, while a line
        // whose numbers cannot be read is not.
        size_t stored;
    };
    const Case cases[] = {
        {"header without a number", "#abc\n", {"Bad section format (stoi)"}, 0},
        {"header beyond 32 bits", "#99999999999\n", {"Bad section format (stoi)"}, 0},
        {"one number", "ShowText,1\n", {"Bad line format"}, 0},
        {"line starting with a comma", ",1,2,3,4,5,t\n", {"Syntax error", "Bad line format"}, 0},
        {"reference and nothing else", "$abc\n", {"Unknown command", "Bad line format"}, 0},
        {"unknown command is stored", "Nonsense,1,2,3,4,5,t\n", {"Unknown command"}, 1},
        {"blank before the comma", "ShowText ,1,2,3,4,5,t\n", {"Unknown command"}, 1},
    };
    for (const auto& c : cases)
    {
        parse(c.script);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(gAutoMan.errors.size(), c.messages.size()) << c.what;
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(gAutoMan.errors[i].message, c.messages[i]) << c.what;
        EXPECT_EQ(gAutoMan.commands.size(), c.stored) << c.what;
    }
    // a UTF-16 or UTF-32 file gives one error, at line 0 with the mark's name, and no command
    const std::string utf16("\xFF\xFES\0e\0t\0V\0a\0r\0,\0\x31\0,\0\x32\0,\0\x33\0\n\0", 28);
    // Both strings are built with an explicit length because they contain zero bytes. Without it
    // the constructor would stop at the first one, and this text would be empty.
    const std::string utf32("\x00\x00\xFE\xFFSetVar,1,2,3,4,5,t\n", 22);
    for (const auto& bytes : {utf16, utf32})
    {
        parse(bytes);
        ASSERT_EQ(gAutoMan.errors.size(), 1u);
        EXPECT_EQ(gAutoMan.errors.front().line, 0);
        EXPECT_EQ(gAutoMan.errors.front().message,
                  "File uses an unsupported charset. Please save it as UTF-8.");
        EXPECT_TRUE(gAutoMan.commands.empty());
    }
    // The list still holds the error of the last round, which was the UTF-32 text.
    EXPECT_EQ(gAutoMan.errors.front().text, "[UTF32-BE BOM]");

    // a file of thousands of bad lines: the first 27 kept, one box with 26 lines
    std::string bad;
    // Each of these lines gives two errors, an unknown command and a bad format, so 5,000 lines
    // would make 10,000 entries without the bound.
    for (int i = 0; i < 5000; ++i)
        bad += "Nope\n";
    dir.write("level/veskdll.txt", bad);
    // Cleared so that the count below covers the boxes of this load alone.
    platform.msgBox.boxes.clear();
    gAutoMan.LoadFiles();
    EXPECT_EQ(gAutoMan.errors.size(), AutocodeManager::c_maxErrorsKept);
    ASSERT_EQ(platform.msgBox.boxes.size(), 1u);
    const auto& box = platform.msgBox.boxes.front();
    EXPECT_EQ(box.title, "Autocode script parse errors");
    EXPECT_EQ(box.flags, 0x10u);
    EXPECT_EQ(box.message.find("While parsing the "), 0u);
    EXPECT_NE(box.message.find("veskdll.txt file, next errors has ocurred:\n\n"), std::string::npos);
    size_t lines = 0;
    // Each listed error ends with the line's own text, so counting that ending counts the errors
    // shown. 26 of them stand for 13 bad lines at two errors each.
    for (size_t at = box.message.find(":Nope\n"); at != std::string::npos;
         at = box.message.find(":Nope\n", at + 1))
        lines++;
    EXPECT_EQ(lines, 26u);
    EXPECT_NE(box.message.find("Unknown command, 1:Nope\nBad line format, 1:Nope\n"), std::string::npos);
    // The trailing dots tell the user that the list was cut: 27 errors are kept but 26 are shown.
    EXPECT_EQ(box.message.substr(box.message.size() - 4), "... ");
    EXPECT_NE(log.text().find("Autocode: Script parse error: [Unknown command] at 1: Nope"),
              std::string::npos);
}

TEST_F(ScriptParser, TheThreeFilesAreFoundByName)
{
    // Written in other letter case than the loader's own veskdll.txt, so finding it shows that
    // case does not matter for file names.
    dir.write("level/VESKDLL.TXT", "SetVar,0,0,1,0,0,fromLevel\n");
    dir.write("VeskWorld.txt", "SetVar,0,0,2,0,0,fromEpisode\n");
    EXPECT_TRUE(gAutoMan.LoadFiles());
    EXPECT_TRUE(gAutoMan.enabled);
    // the load-time run ran both
    EXPECT_EQ(gAutoMan.GetVar("fromLevel"), 1);
    EXPECT_EQ(gAutoMan.GetVar("fromEpisode"), 2);

    // without any file nothing is read and nothing runs
    TestSupport::TempDir empty;
    FileNamePath = empty.path() + "/";
    EXPECT_FALSE(gAutoMan.LoadFiles());
    EXPECT_FALSE(gAutoMan.enabled);
}

// A link may lead a script file of the level, of the episode or of the pack
// elsewhere inside its folder, never out of it.
TEST_F(ScriptParser, LinksOutOfTheirFolderAreNotRead)
{
    // A temporary folder of its own, so it lies outside the level, episode and pack folders that
    // the links start from.
    TestSupport::TempDir outside;
    outside.write("script.txt", "SetVar,0,0,7,0,0,read\n");
    outside.write("folder/veskdll.txt", "SetVar,0,0,7,0,0,read\n");
    dir.write("inner/script.txt", "SetVar,0,0,7,0,0,read\n");
    dir.write("pack/inner.txt", "SetVar,0,0,7,0,0,read\n");
    // Whatever stands at the place is removed first, as symlink() fails on an existing name. This
    // also lets a row replace the whole level folder by a link.
    const auto link = [this](const std::string& target, const std::string& at)
    {
        std::filesystem::remove_all(dir.join(at));
        ASSERT_EQ(::symlink(target.c_str(), dir.join(at).c_str()), 0) << at;
    };
    struct Case
    {
        const char* what;
        // A relative target is resolved from the folder that holds the link: inner.txt at
        // pack/veskglobal.txt means pack/inner.txt.
        std::string target;
        const char* at;
        // The value of the variable after loading: 7 when the script ran, 0 when it was not read.
        int read;
    };
    const Case cases[] = {
        {"the level's file, to a file elsewhere", outside.join("script.txt"), "level/veskdll.txt", 0},
        {"the level's folder, to a folder elsewhere", outside.join("folder"), "level", 0},
        {"the episode's file, to a file elsewhere", outside.join("script.txt"), "veskworld.txt", 0},
        {"the pack's file, to a file elsewhere", outside.join("script.txt"), "pack/veskglobal.txt", 0},
        {"the level's file, inside the episode", dir.join("inner/script.txt"), "level/veskdll.txt", 7},
        {"the episode's file, inside the episode", "inner/script.txt", "veskworld.txt", 7},
        {"the pack's file, inside the pack", "inner.txt", "pack/veskglobal.txt", 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The previous row may have left a link in place of the level folder. remove_all() deletes
        // the link itself and does not follow it, so the folder it led to stays intact for other
        // rows.
        std::filesystem::remove_all(dir.join("level"));
        dir.mkdirs("level");
        // remove() simply returns false for a name that does not exist, so rows that never made
        // these links need no special case.
        for (const char* name : {"veskworld.txt", "pack/veskglobal.txt"})
            std::filesystem::remove(dir.join(name));
        link(c.target, c.at);
        // the listings are read anew, as for another level
        g_dirEpisode.setCurDir(std::string());
        g_dirCustom.setCurDir(std::string());
        // Without this a 7 from an earlier row would still be there and hide that a file was
        // refused.
        gAutoMan.variables.clear();
        gAutoMan.LoadFiles();
        EXPECT_EQ(gAutoMan.GetVar("read"), c.read);
    }
}

TEST_F(ScriptParser, ComponentsWithoutAReferenceJoinTheSpritePool)
{
    parse("#1000\nOnPlayerCollide,0,0,0,101,0,\n$named,PhaseMove,0,0,0,0,0,\n");
    // Of the two template lines, the one without a name leaves the command list for the sprite
    // pool, filed under its section number 1000. The named one stays a command, hence one entry in
    // each place.
    ASSERT_EQ(gSpriteMan.CountTriggerables(), 1u);
    EXPECT_EQ(gSpriteMan.Triggerables().front().LookupCode, 1000);
    EXPECT_EQ(gAutoMan.commands.size(), 1u);
    EXPECT_EQ(gAutoMan.commands.front().RefName(), "named");
}

TEST_F(ScriptParser, RecordsHoldTheirOwnTextReferences)
{
    parse("#1000\n$r,SetVar,0,0,1,0,0,shared\n");
    // Only the index is kept, not a reference to the record, since activating the template adds
    // records to the list.
    const uint16_t textIndex = gAutoMan.commands.front().text;
    // 0xFFFF has to be ruled out before the value is used as an index into the usage counts.
    ASSERT_NE(textIndex, 0xFFFF);
    const int32_t before = g_LevelStringUsages[textIndex];

    // two copies of the template: one more reference each
    gAutoMan.ActivateCustomEvents(0, 1000);
    gAutoMan.ActivateCustomEvents(0, 1000);
    EXPECT_EQ(g_LevelStringUsages[textIndex], before + 2);

    // expiring and clearing each give their own back, once
    gAutoMan.DoEvents(false);
    // Only the activated copies are expired. The template is inactive and keeps its reference, so
    // the count falls by two to its earlier value and reaches 0 only when Clear() removes the
    // template too.
    for (Autocode& c : gAutoMan.commands)
        if (c.RefName() == "r" && c.activated)
            c.expire();
    gAutoMan.ClearExpired();
    EXPECT_EQ(g_LevelStringUsages[textIndex], before);
    gAutoMan.Clear();
    EXPECT_EQ(g_LevelStringUsages[textIndex], 0);

    // a record of a bank that was replaced releases nothing into the new one
    parse("SetVar,0,0,1,0,0,old text\n");
    ClearStringsBank();
    // The new text may get the very slot the old record still names. If Clear() released by index
    // alone, it would free this text.
    const uint16_t fresh = AllocS("new text");
    gAutoMan.Clear();
    EXPECT_EQ(GetS(fresh), "new text");
    FreeS(const_cast<uint16_t&>(fresh));
}

TEST_F(ScriptParser, AFullTextStoreDropsTheLineWithAnError)
{
    ClearStringsBank();
    std::vector<uint16_t> held;
    // Uses up the store until not even a one-letter text fits. The numbered texts all differ, so
    // none repeats an earlier one.
    while (CanAllocS("x"))
        held.push_back(AllocS("filler " + std::to_string(held.size())));
    parse("SetVar,0,0,1,0,0,needs a slot\nSetVar,0,0,1,0,0,\n");
    EXPECT_EQ(gAutoMan.commands.size(), 1u) << "the line without a text needs no slot";
    ASSERT_EQ(gAutoMan.errors.size(), 1u);
    // Lines are counted from 1, so the error belongs to the first line, the one with a text.
    EXPECT_EQ(gAutoMan.errors.front().line, 1);
    gAutoMan.Clear();
    ClearStringsBank();
}

TEST(ScriptConditions, RealComparisonsRoundToMillionthsIn64Bits)
{
    struct Case
    {
        double a, b;
        int cmp;
        bool result;
    };
    // Scaled by a million, 0.1 + 0.2 and 0.3 both round to 300000, although the doubles differ in
    // their last bits, while 1.000001 becomes 1000001 against 1000000. 4294.967296 becomes exactly
    // 2^32. 1e300 lies far beyond 64 bits even so and must still differ from its negative. The
    // comparison code 7 matches no operator and gives false even for equal values.
    const Case cases[] = {
        {0.1 + 0.2, 0.3, CMPT_EQUALS, true},
        {1.0000001, 1.0, CMPT_EQUALS, true},
        {1.000001, 1.0, CMPT_NOTEQ, true},
        {4294.967296, 0, CMPT_EQUALS, false}, // would wrap to 0 in 32 bits
        {3000.25, 3000.25, CMPT_EQUALS, true},
        {1e300, -1e300, CMPT_NOTEQ, true},
        {5, 4, CMPT_GREATER, true},
        {5, 4, CMPT_LESS, false},
        {5, 5, 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Autocode::CheckConditionD(c.a, c.b, c.cmp), c.result) << c.a << " " << c.cmp << " " << c.b;

    double v = 6;
    // With IEEE doubles 6 / 0 is infinity and raises no error, and the script value keeps it.
    Autocode::modParam(v, 0, OP_Div);
    EXPECT_TRUE(std::isinf(v)) << "a division by zero is carried out";
    // modParam() writes its result back into v, so the infinity must be replaced before the next
    // operation.
    v = 6;
    Autocode::modParam(v, 3, OP_XOR);
    // The operands are taken as integers: 6 is 110 and 3 is 011 in binary, which gives 101, or 5.
    EXPECT_EQ(v, 5);
}
