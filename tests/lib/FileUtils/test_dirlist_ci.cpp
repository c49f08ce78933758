/*
 * Tests DirListCI, which finds files by name without regard to ASCII case and returns them in the
 * spelling used on disk. The fixture lays out a small episode folder, and the tests query it
 * through the exists, resolve and list calls. A second theme is confinement: names or symbolic
 * links that lead out of the folder must behave as if nothing were there. The listing is cached,
 * so the order of creating files, constructing the object and calling rescan matters throughout.
 */
#include "FileUtils/dirlist_ci.h"

#include "support/temp_dir.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"

#include <algorithm>

#include <unistd.h>

using TestSupport::TempDir;

namespace
{

// Gives file lists a fixed order for comparison, as the order of a directory listing is
// unspecified.
std::vector<std::string> s_sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// Builds the same tree anew for every test. Tests may therefore add files and links freely, but
// have to do so before constructing DirListCI if the folder's own listing is to contain them.
class DirListCITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tmp.write("ep/Block-1.png");
        tmp.write("ep/Graphics/NPC/npc-1.png");
        // graphics2 mirrors Graphics in lower case, so a resolve that merely echoed a fixed
        // spelling could not satisfy both.
        tmp.write("ep/graphics2/npc/npc-1.png");
        tmp.write("ep/fonts/Main.font.ini");
        tmp.write("ep/fonts/main.png");
        tmp.write("ep/fonts/Extra.FONT.INI");
        tmp.write("ep/a.png");
        tmp.write("ep/\xC3\x84pfel.png"); // a capital A with diaeresis in UTF-8
        tmp.write("secret.txt");
        // Kept with the trailing slash, so it can be joined directly with a name and equals what
        // getCurDir returns.
        root = tmp / "ep/";
    }

    TempDir tmp;
    std::string root;
};

TEST_F(DirListCITest, FindsFilesWhateverTheirCase)
{
    DirListCI d(tmp / "ep");
    // The folder was passed without a final slash; getCurDir supplies it.
    EXPECT_EQ(d.getCurDir(), root);

    EXPECT_TRUE(d.existsCI("BLOCK-1.PNG"));
    EXPECT_EQ(d.resolveFileCase("BLOCK-1.PNG"), "Block-1.png");
    EXPECT_EQ(d.resolveFileCaseExistsAbs("BLOCK-1.PNG"), root + "Block-1.png");
    EXPECT_EQ(d.resolveFileCaseAbs("block-1.png"), root + "Block-1.png");
}

TEST_F(DirListCITest, ResolvesEveryComponentOfAMixedCaseTree)
{
    DirListCI d(root);

    EXPECT_TRUE(d.existsCI("graphics/npc/NPC-1.png"));
    // Each folder on the way is corrected as well as the file name: graphics becomes Graphics and
    // npc becomes NPC.
    EXPECT_EQ(d.resolveFileCaseExists("graphics/npc/NPC-1.png"), "Graphics/NPC/npc-1.png");
    EXPECT_EQ(d.resolveFileCaseExistsAbs("GRAPHICS/Npc/npc-1.PNG"), root + "Graphics/NPC/npc-1.png");

    // backslashes and doubled separators are normalised first
    EXPECT_EQ(d.resolveFileCase("graphics2\\Npc//NPC-1.png"), "graphics2/npc/npc-1.png");

    EXPECT_TRUE(d.dirExistsCI("GRAPHICS"));
    EXPECT_TRUE(d.dirExistsCI("graphics/npc"));
    EXPECT_FALSE(d.dirExistsCI("graphics/npc-1.png"));
    // Files and folders are kept apart: existsCI is false for a folder, just as dirExistsCI is
    // false for a file name.
    EXPECT_FALSE(d.existsCI("graphics"));
    EXPECT_EQ(d.resolveDirCase("GRAPHICS"), "Graphics");
    EXPECT_EQ(d.resolveDirCase("missing"), "missing");
}

TEST_F(DirListCITest, MissingFilesAndEmptyNames)
{
    DirListCI d(root);

    EXPECT_FALSE(d.existsCI("nope.png"));
    // The Exists variants answer a missing file with an empty string, whereas the plain ones
    // return the normalised name, so that a caller can still use it, for instance to create the
    // file.
    EXPECT_EQ(d.resolveFileCaseExists("nope.png"), "");
    EXPECT_EQ(d.resolveFileCaseExistsAbs("nope.png"), "");
    EXPECT_EQ(d.resolveFileCase("Sub\\\\Nope.png"), "Sub/Nope.png");
    EXPECT_EQ(d.resolveFileCaseAbs("Sub\\\\Nope.png"), root + "Sub/Nope.png");
    EXPECT_EQ(d.resolveFileCaseExists("missing/dir/x.png"), "");

    EXPECT_FALSE(d.existsCI(""));
    EXPECT_FALSE(d.dirExistsCI(""));
    EXPECT_EQ(d.resolveFileCase(""), "");
    // An empty name stays empty even in the absolute form; it does not turn into the folder
    // itself.
    EXPECT_EQ(d.resolveFileCaseAbs(""), "");
    EXPECT_EQ(d.resolveDirCase(""), "");
}

TEST_F(DirListCITest, OnlyAsciiLettersIgnoreCase)
{
    DirListCI d(root);
    // The two bytes of the capital letter are identical in both spellings, and only the ASCII rest
    // differs in case. In the next check the second byte is A4 instead of 84, so nothing matches.
    EXPECT_TRUE(d.existsCI("\xC3\x84PFEL.PNG"));
    EXPECT_FALSE(d.existsCI("\xC3\xA4pfel.png")); // the small a with diaeresis is another name
}

TEST_F(DirListCITest, BarPartIsCarriedAlong)
{
    DirListCI d(root);
    EXPECT_TRUE(d.existsCI("A.PNG|b"));
    // The part from the bar onwards is left out of the lookup and appended unchanged to the
    // result: A.PNG is resolved to a.png, then |b follows.
    EXPECT_EQ(d.resolveFileCaseExists("A.PNG|b"), "a.png|b");
    EXPECT_EQ(d.resolveFileCaseExists("graphics/NPC/NPC-1.PNG|frame"), "Graphics/NPC/npc-1.png|frame");
    EXPECT_FALSE(d.existsCI("missing.png|b"));
}

TEST_F(DirListCITest, ListingIsKeptUntilTheFolderChanges)
{
    DirListCI d(root);
    // Written after the constructor has taken its listing, so the object cannot know about it yet.
    tmp.write("ep/late.png");

    d.setCurDir(tmp / "ep"); // the same folder: the old listing stays
    EXPECT_FALSE(d.existsCI("late.png"));

    // Going to another folder and back forces a new listing, which setting the same folder does
    // not.
    d.setCurDir(tmp.path());
    d.setCurDir(root);
    EXPECT_TRUE(d.existsCI("LATE.png"));

    tmp.write("ep/later.png");
    // rescan is the way to pick up new files without leaving the folder.
    d.rescan();
    EXPECT_TRUE(d.existsCI("later.png"));
}

TEST_F(DirListCITest, FileListsBySuffix)
{
    DirListCI d(root);
    // The folder name ignores case like any other, and a suffix may contain several dots: main.png
    // is left out, Extra.FONT.INI is kept.
    EXPECT_EQ(s_sorted(d.getFilesList("FONTS", {".font.ini"})),
              s_sorted({"Main.font.ini", "Extra.FONT.INI"}));
    EXPECT_EQ(s_sorted(d.getFilesList("fonts", {})),
              s_sorted({"Main.font.ini", "main.png", "Extra.FONT.INI"}));
    // Without a folder argument the current folder is listed, but not its sub-folders: the
    // npc-1.png files do not appear.
    EXPECT_EQ(s_sorted(d.getFilesList({".png"})), s_sorted({"Block-1.png", "a.png", "\xC3\x84pfel.png"}));
    EXPECT_EQ(d.getFilesList("graphics/NPC", {".png"}), std::vector<std::string>{"npc-1.png"});
    EXPECT_TRUE(d.getFilesList("missing", {}).empty());
}

TEST_F(DirListCITest, EmptyOrMissingFoldersFindNothing)
{
    // An object without a folder must answer just like one whose folder is missing: nothing
    // exists, plain resolves hand back the name and lists are empty.
    DirListCI none;
    EXPECT_EQ(none.getCurDir(), "");
    EXPECT_FALSE(none.existsCI("Block-1.png"));
    EXPECT_EQ(none.resolveFileCase("x.png"), "x.png");
    EXPECT_TRUE(none.getFilesList({}).empty());

    DirListCI missing(tmp / "no-such-folder");
    EXPECT_FALSE(missing.existsCI("x.png"));
    EXPECT_EQ(missing.resolveFileCase("X.png"), "X.png");
    EXPECT_TRUE(missing.getFilesList({}).empty());
}

TEST_F(DirListCITest, NamesLeadingOutsideTheFolderBehaveAsMissing)
{
    DirListCI d(root);
    // Written after the object was made, yet found at the end of the test: sub-folders are not
    // listed at construction as the top folder is.
    tmp.write("ep/graphics2/local.txt");

    // Covers climbing with either separator, climbing after entering a real folder, absolute paths
    // and a drive letter. In "graphics2/../../secret.txt" the first ".." returns to the episode
    // and the second leaves it.
    const char* refused[] = {
        "../secret.txt", "..\\secret.txt", "graphics2/../../secret.txt", "..", "/etc/passwd",
        "\\etc\\passwd", "C:/x.txt",       "Graphics/../../secret.txt",
    };
    for (const char* name : refused)
    {
        EXPECT_FALSE(d.existsCI(name)) << name;
        EXPECT_FALSE(d.dirExistsCI(name)) << name;
        EXPECT_EQ(d.resolveFileCaseExists(name), "") << name;
        // A refused name gives an empty string even here, where a name that is merely missing
        // would be handed back. Callers therefore never receive a path that leads outside.
        EXPECT_EQ(d.resolveFileCase(name), "") << name;
        EXPECT_EQ(d.resolveFileCaseAbs(name), "") << name;
        EXPECT_EQ(d.resolveFileCaseExistsAbs(name), "") << name;
        EXPECT_TRUE(d.getFilesList(name, {}).empty()) << name;
    }
    EXPECT_EQ(d.resolveDirCase(".."), "");

    // names that merely contain dots are looked up as usual
    EXPECT_FALSE(d.existsCI("..secret.txt"));
    // A leading "./" stays within the folder and is accepted.
    EXPECT_TRUE(d.existsCI("./a.png"));
    EXPECT_EQ(d.resolveFileCaseExists("GRAPHICS2/LOCAL.TXT"), "graphics2/local.txt");
}

TEST_F(DirListCITest, LinksLeadingOutsideTheFolderBehaveAsMissing)
{
    // The links are made before the object, so that its listing contains them; the refusal then
    // comes from where they lead and not from an unknown name.
    ASSERT_EQ(::symlink((tmp / "secret.txt").c_str(), (root + "Leak.txt").c_str()), 0);
    ASSERT_EQ(::symlink(tmp.path().c_str(), (root + "up").c_str()), 0);
    DirListCI d(root);
    EXPECT_EQ(d.resolveFileCaseExistsAbs("leak.txt"), "");
    // The bar part must not hide the link: what stands before it is still checked.
    EXPECT_EQ(d.resolveFileCaseAbs("LEAK.TXT|mask"), "");
    EXPECT_EQ(d.resolveFileCaseExistsAbs("up/secret.txt"), "");
    // An ordinary file in the same folder resolves as before, so a link out spoils only its own
    // name.
    EXPECT_EQ(d.resolveFileCaseExistsAbs("a.png"), root + "a.png");
}

TEST_F(DirListCITest, EveryResolveRefusesALinkOutOfTheFolder)
{
    tmp.write("outside/music.ogg");
    ASSERT_EQ(::symlink((tmp / "outside/music.ogg").c_str(), (root + "Theme.ogg").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (root + "Music").c_str()), 0);
    // a link that stays inside is no escape
    ASSERT_EQ(::symlink((root + "a.png").c_str(), (root + "alias.png").c_str()), 0);
    DirListCI d(root);
    // The three names cover a link to a file, a file below a linked folder, and that same file
    // with a bar part.
    for (const char* name : {"theme.ogg", "music/music.ogg", "MUSIC/MUSIC.OGG|loop"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(d.resolveFileCaseExists(name), "");
        EXPECT_EQ(d.resolveFileCase(name), "");
        EXPECT_FALSE(d.existsCI(name));
    }
    EXPECT_FALSE(d.dirExistsCI("music"));
    // a file that does not exist yet in a folder that is a link out
    EXPECT_EQ(d.resolveFileCase("music/new.ogg"), "");
    // Lists follow the same rule as the resolves: the link leading out is left out, the one
    // staying inside is kept.
    const auto listed = d.getFilesList({".ogg", ".png"});
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "Theme.ogg"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "alias.png"), listed.end());
    EXPECT_EQ(d.resolveFileCaseExists("ALIAS.PNG"), "alias.png");
    // Contrast with music/new.ogg above: both files are missing, but this one would lie in the
    // real folder, so its name is returned.
    EXPECT_EQ(d.resolveFileCase("missing.ogg"), "missing.ogg");
}

TEST_F(DirListCITest, ALevelFolderThatIsALinkOutOfItsEpisodeFindsNothing)
{
    tmp.write("elsewhere/npc-1.txt");
    tmp.write("ep/inner/npc-2.txt");
    ASSERT_EQ(::symlink((tmp / "elsewhere").c_str(), (root + "level1").c_str()), 0);
    ASSERT_EQ(::symlink((root + "inner").c_str(), (root + "level2").c_str()), 0);
    DirListCI outside;
    // The second argument is the folder that links may not leave. Here level1 is itself a link out
    // of the episode, so everything beneath it is refused.
    outside.setCurDir(root + "level1", root);
    EXPECT_EQ(outside.resolveFileCaseExistsAbs("npc-1.txt"), "");
    EXPECT_FALSE(outside.existsCI("npc-1.txt"));
    EXPECT_TRUE(outside.getFilesList({".txt"}).empty());
    // without the episode around it, the folder counts as its own
    DirListCI alone(root + "level1");
    EXPECT_EQ(alone.resolveFileCaseExists("npc-1.txt"), "npc-1.txt");
    // a link to another folder of the same episode is fine
    DirListCI inside;
    inside.setCurDir(root + "level2", root);
    // The result keeps the link's own name, level2, rather than the inner folder it leads to.
    EXPECT_EQ(inside.resolveFileCaseExistsAbs("NPC-2.TXT"), root + "level2/npc-2.txt");
}

// A file the listing holds that is no link is checked by its folder's real
// path alone. Every resolve gives the same with and without that shortcut:
// plain files, links staying inside and leading out (to files and folders),
// names with a bar part, in sub-folders, missing, in other letter cases, and
// listings whose folder is itself a link inside or out of its episode.
TEST_F(DirListCITest, ListedFilesCheckedByTheirFolderResolveAsWhenEachIsFollowed)
{
    tmp.write("outside/music.ogg");
    tmp.write("elsewhere/npc-1.txt");
    tmp.write("ep/inner/npc-2.txt");
    ASSERT_EQ(::symlink((tmp / "outside/music.ogg").c_str(), (root + "Theme.ogg").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (root + "Music").c_str()), 0);
    ASSERT_EQ(::symlink((root + "a.png").c_str(), (root + "alias.png").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "elsewhere").c_str(), (root + "level1").c_str()), 0);
    ASSERT_EQ(::symlink((root + "inner").c_str(), (root + "level2").c_str()), 0);

    // One setCurDir call: the folder to list and the folder it must stay inside. An empty
    // confinement makes the folder its own limit.
    struct Listing
    {
        std::string folder, confinement;
    };
    // level1 appears twice because its outcome depends on the confinement: refused within the
    // episode, accepted on its own.
    const Listing listings[] = {{root, ""},
                                {root + "level1", root},
                                {root + "level1", ""},
                                {root + "level2", root},
                                {root + "Graphics", root}};
    // Names are tried against every listing, so many are missing in some of them. That is
    // intended, as missing names have to agree as well.
    const char* names[] = {"a.png",
                           "A.PNG",
                           "a.png|mask",
                           "alias.png",
                           "Theme.ogg",
                           "theme.ogg|loop",
                           "music/music.ogg",
                           "Graphics/NPC/npc-1.png",
                           "graphics2/npc/NPC-1.png",
                           "npc-1.txt",
                           "NPC-2.txt",
                           "NPC/npc-1.png",
                           "missing.png",
                           "inner/npc-2.txt",
                           "level1/npc-1.txt",
                           "level2/npc-2.txt",
                           "\xC3\x84pfel.png",
                           ""};
    for (const Listing& l : listings)
    {
        for (const char* name : names)
        {
            SCOPED_TRACE(l.folder + " [" + l.confinement + "] " + name);
            // results[0] is gathered with the shortcut on, results[1] with it off.
            std::string results[2];
            for (int plain = 0; plain < 2; plain++)
            {
                // The switch is static and so shared by all objects. It is set before the object
                // is made, so that listing and lookups both run under the same setting.
                DirListCI::s_listedFilesByFolder = plain == 0;
                // A new object for each round, or the second could answer from what the first had
                // cached.
                DirListCI d;
                d.setCurDir(l.folder, l.confinement);
                std::string& r = results[plain];
                // All answers are joined into one string, so a difference in any of them fails the
                // single comparison below, and the trace names the folder and the file.
                r += d.resolveFileCaseExists(name) + "|" + d.resolveFileCase(name) + "|" +
                     d.resolveFileCaseAbs(name) + "|" + d.resolveFileCaseExistsAbs(name) + "|" +
                     std::to_string(d.existsCI(name)) + std::to_string(d.dirExistsCI(name));
                for (const std::string& f : s_sorted(d.getFilesList({".png", ".ogg", ".txt"})))
                    r += " " + f;
            }
            // Switched on again before comparing, so that later tests do not run with the shortcut
            // off.
            DirListCI::s_listedFilesByFolder = true;
            EXPECT_EQ(results[0], results[1]);
        }
    }
}

TEST_F(DirListCITest, RefusedNamesAreLogged)
{
    // The log folder and level are set before the log is opened, and the refused lookup has to
    // fall between LoadLogSettings and CloseLog.
    g_pLogGlobalSetup.logsDirDefault = tmp / "logs";
    g_pLogGlobalSetup.logLevel = Qel_LogLevel::Debug;
    LoadLogSettings(true, false);

    DirListCI d(root);
    EXPECT_FALSE(d.existsCI("../secret.txt"));
    // Closed before reading, so that the file holds the complete message.
    CloseLog();

    const std::string log = TempDir::read(getLogFilePath());
    EXPECT_NE(
        log.find("[Warning]: Refused the file name \"../secret.txt\": it leads outside of the folder \"" +
                 root + "\""),
        std::string::npos)
        << log;
}
