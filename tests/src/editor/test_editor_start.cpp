/*
 * The editor started from the command line ("--editor"), the program run as
 * a child process on the dummy drivers: the pack's level opens in the editor
 * mode, a missing file opens empty and writes nothing, a broken file ends the
 * program with status 1 and stays as it was.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/logged_text.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

// Runs the real program as a child process and judges it by exit status, log text and the files
// left on disk. run() gives the child a home and user directory inside a temporary folder, and
// log() then reads what the child wrote there, so it has to be called after run(). The fixture
// object owns the folder, and each test gets a new one.
class EditorStart : public ::testing::Test
{
protected:
    TestSupport::ChildResult run(const std::vector<std::string>& extra)
    {
        std::vector<std::string> env;
        // Copies the parent's environment without HOME and the XDG_ variables, so the child can't
        // find the real user's folders through them. HOME is then added again, pointing into the
        // temporary folder.
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "HOME" && name.rfind("XDG_", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("HOME=" + m_tmp.home());
        std::vector<std::string> args{"--user-directory", (m_dir / "user").string(), "--editor"};
        args.insert(args.end(), extra.begin(), extra.end());
        return TestSupport::runChild(VELTRANE_EXE, args, env, m_dir.string());
    }

    // Joins the text of every file in the log folder, in no fixed order. It returns an empty
    // string if the child made no such folder, so a search for expected text then fails instead of
    // throwing.
    std::string log() const
    {
        std::string all;
        const fs::path logs = m_dir / "user" / "logs";
        if (!fs::exists(logs))
            return all;
        for (const auto& e : fs::directory_iterator(logs))
            all += TestSupport::TempDir::read(e.path().u8string());
        return all;
    }

    // Must stay declared before m_dir, which is initialised from its path; members are built in
    // the order of declaration.
    TestSupport::TempDir m_tmp;
    const fs::path m_dir = fs::u8path(m_tmp.path());
};

TEST_F(EditorStart, ThePacksLevelOpensInTheEditor)
{
    const std::string level = std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-trail/level-1.lvlx";
    const auto r = run({level});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = log();
    EXPECT_NE(text.find("Editor: editing " + TestSupport::asLogged(level) + ", section "), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Main menu over the intro level"), std::string::npos)
        << "the editor, not the menu, ran";
}

TEST_F(EditorStart, AMissingFileOpensEmptyAndWritesNothing)
{
    const fs::path level = m_dir / "new-level.lvlx";
    const auto r = run({level.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(log().find("Editor: editing " + TestSupport::asLogged(level.string())), std::string::npos)
        << log();
    EXPECT_FALSE(fs::exists(level));
}

TEST_F(EditorStart, ABrokenFileEndsTheProgramAndStaysAsItWas)
{
    const fs::path level = m_dir / "broken.lvlx";
    const std::string bytes = "LEVEL\n\x01\x02 not a level";
    {
        // Binary mode keeps the bytes exactly as given for the comparison at the end. The
        // enclosing block closes the file, and so flushes it, before the child opens it.
        std::ofstream f(level, std::ios::binary);
        f << bytes;
    }
    const auto r = run({level.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(log().find("Can't open \"" + TestSupport::asLogged(level.string()) + "\""), std::string::npos)
        << log();
    // The program has to stop before it reports a level as being edited.
    EXPECT_EQ(log().find("Editor: editing"), std::string::npos);
    EXPECT_EQ(TestSupport::TempDir::read(level.u8string()), bytes);
}

} // namespace
