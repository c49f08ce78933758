/*
 * Reading the asset pack's game information.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/game_info/game_info.h"
#include "support/temp_dir.h"

namespace
{

// Settings for the full-file test, with some left out or malformed on purpose: name2 is missing,
// the alias "empty" has no value, booleans are spelled both "true" and "yes", and number lists
// come with and without a space after the comma.
const char* const c_fullGameInfo = R"INI([game]
title = "Moon Trip"
disable-two-player = true
disable-battle-mode = yes
status-icon-name = moon
feature-level-supported = 1000
id = ignored

[fails-counter]
title = LOSSES

[objects]
star = shard
star-plural = shardz

[characters]
name1 = Ann
name3 = Cid

[intro]
enable-activity = false
max-players-count = 3
characters = 2, 4

[outro]
enable-activity = true
max-players-count = 2
characters = 5,1
states = 1,2
mounts = 3, 3
auto-jump = false
walk-direction = right
initial-directions = 1,-1

[credits]
font = 2
homepage = moon.example
game-credit-1 = Made by us
game-credit-2 = Thanks

[cheats-global-aliases]
wingman = wings
empty =

[cheats-level-renames]
donthurtme = safe
)INI";

} // namespace

TEST(GameInfo, EveryFieldOfAFullFile)
{
    TestSupport::TempDir tmp;
    tmp.write("gameinfo.ini", c_fullGameInfo);
    GameInfo info;
    // The folder is passed with its closing slash, as in every load in these tests.
    info.LoadGameInfo(tmp.path() + "/");

    EXPECT_EQ(info.title, "Moon Trip");
    EXPECT_TRUE(info.disableTwoPlayer);
    EXPECT_TRUE(info.disableBattleMode);
    EXPECT_EQ(info.statusIconName, "moon");
    EXPECT_EQ(info.featureLevelSupported, 1000u);
    EXPECT_EQ(info.wordFails, "LOSSES");
    EXPECT_EQ(info.wordStarAccusativeSingular, "shard");
    EXPECT_EQ(info.wordStarAccusativePlural, "shardz");
    EXPECT_EQ(info.characterName[1], "Ann");
    // name2 is not in the file, so the slot between the two renamed characters keeps its built-in
    // name.
    EXPECT_EQ(info.characterName[2], "Fenwo");
    EXPECT_EQ(info.characterName[3], "Cid");
    EXPECT_FALSE(info.introEnableActivity);
    EXPECT_EQ(info.introMaxPlayersCount, 3);
    EXPECT_EQ(info.introCharacters, std::vector<int32_t>({2, 4}));
    // Switching the activity off is enough to set this, although the intro allows three players.
    // The outro below is on with two players, so its flag stays false.
    EXPECT_TRUE(info.introNoActivity);
    EXPECT_EQ(info.outroMaxPlayersCount, 2);
    EXPECT_EQ(info.outroCharacters, std::vector<int32_t>({5, 1}));
    EXPECT_EQ(info.outroStates, std::vector<int32_t>({1, 2}));
    EXPECT_EQ(info.outroMounts, std::vector<int32_t>({3, 3}));
    EXPECT_FALSE(info.outroAutoJump);
    EXPECT_EQ(info.outroWalkDirection, 1);
    EXPECT_EQ(info.outroInitialDirections, std::vector<int32_t>({1, -1}));
    EXPECT_FALSE(info.outroNoActivity);
    EXPECT_EQ(info.creditsFont, 2);
    EXPECT_EQ(info.creditsHomePage, "moon.example");
    EXPECT_EQ(info.creditsGame, std::vector<std::string>({"Made by us", "Thanks"}));
    // An assertion that stops the test here, because the next line indexes the list and must not
    // run when it is empty.
    ASSERT_EQ(info.cheatsGlobalAliases.size(), 1u) << "a key with an empty value is ignored";
    EXPECT_EQ(info.cheatsGlobalAliases[0], std::make_pair(std::string("wingman"), std::string("wings")));
    ASSERT_EQ(info.cheatsLevelRenames.size(), 1u);
    EXPECT_EQ(info.cheatsLevelRenames[0].second, "safe");
    EXPECT_TRUE(info.cheatsWorldAliases.empty());
    // rfind with position 0 only matches at the very start, so this checks the prefix and leaves
    // the version number after it open.
    EXPECT_EQ(info.titleWindow().rfind("Moon Trip - (Veltrane v", 0), 0u);
}

TEST(GameInfo, WordsAndLimits)
{
    // The pointer to member lets one table check different string fields; each row gets its own
    // folder and a new GameInfo, so nothing carries over between rows.
    struct Case
    {
        const char* file;
        std::string GameInfo::*field;
        const char* expected;
    };
    // Without star-plural the plural is the singular plus "s", and star-singular wins over star:
    // "token" gives "tokens" although star says "coin". The death-counter title counts only when
    // there is no fails-counter section; an untitled fails-counter still gives "FAILS".
    const Case cases[] = {
        {"[objects]\nstar = coin\n", &GameInfo::wordStarAccusativePlural, "coins"},
        {"[objects]\nstar = coin\nstar-singular = token\n", &GameInfo::wordStarAccusativePlural, "tokens"},
        {"[death-counter]\ntitle = DEATHS\n", &GameInfo::wordFails, "DEATHS"},
        {"[fails-counter]\nother = 1\n[death-counter]\ntitle = DEATHS\n", &GameInfo::wordFails, "FAILS"},
        {"[game]\nname = x\n", &GameInfo::title, "Veltrane Engine"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        TestSupport::TempDir tmp;
        tmp.write("gameinfo.ini", c.file);
        GameInfo info;
        info.LoadGameInfo(tmp.path() + "/");
        EXPECT_EQ(info.*c.field, c.expected);
    }

    TestSupport::TempDir tmp;
    // Values out of range or unknown: the feature level is cut down to the engine's own, zero
    // players disables the outro, and the direction word matches nothing.
    tmp.write("gameinfo.ini", "[game]\nfeature-level-supported = 2000000\n[outro]\nmax-players-count = 0\n"
                              "walk-direction = backwards\n");
    GameInfo info;
    info.LoadGameInfo(tmp.path() + "/");
    EXPECT_EQ(info.featureLevelSupported, c_engineFeatureLevel);
    EXPECT_TRUE(info.outroNoActivity) << "no players even with the activity on";
    EXPECT_EQ(info.outroWalkDirection, -1) << "an unknown direction leaves the value";
}

TEST(GameInfo, CreditsFromAFileInsideThePack)
{
    struct Case
    {
        const char* name;
        const char* content; // null: no such file
        std::vector<std::string> expected;
    };
    // Lines lose their CR LF, a blank line in the middle stays as an empty entry, and the final
    // line end adds none. When the file supplies text, it replaces the numbered credit instead of
    // joining it.
    const Case cases[] = {
        {"credits.txt", "First\r\n\r\nSecond\r\n", {"First", "", "Second"}},
        {"credits.txt", "Only line", {"Only line"}},
        // an empty file leaves the numbered keys
        {"credits.txt", "", {"Key one"}},
        {"missing.txt", nullptr, {"Key one"}},
        // a name that leaves the pack is refused
        {"../outside.txt", "Secret", {"Key one"}},
        {"/credits.txt", "Absolute", {"Key one"}},
        // a sub-folder of the pack is fine
        {"texts/credits.txt", "Inner", {"Inner"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir tmp;
        // The pack sits one folder down so that "../outside.txt" is really written beside it,
        // still within the temporary folder. The refusal is then caused by the name and not by a
        // file that isn't there.
        tmp.write("pack/gameinfo.ini",
                  std::string("[credits]\ngame-credits-file = ") + c.name + "\ngame-credit-1 = Key one\n");
        // Null skips the write, while an empty string still creates an empty file; the two rows
        // reach the same fallback by different routes.
        if (c.content)
            tmp.write(std::string("pack/") + c.name, c.content);
        GameInfo info;
        info.LoadGameInfo(tmp.join("pack/"));
        EXPECT_EQ(info.creditsGame, c.expected);
    }
}

TEST(GameInfo, MissingOrBrokenFileKeepsTheDefaults)
{
    // Fields are changed before loading to tell a reset from a value that was never touched.
    GameInfo info;
    info.title = "Changed";
    info.characterName[2] = "Changed";
    info.creditsGame = {"kept"};
    info.cheatsLevelAliases = {{"a", "b"}};

    TestSupport::TempDir tmp;
    // No gameinfo.ini exists yet: single values return to their defaults, but the lists are not
    // cleared.
    info.LoadGameInfo(tmp.path() + "/");
    EXPECT_EQ(info.title, "Veltrane Engine");
    EXPECT_EQ(info.characterName[2], "Fenwo");
    EXPECT_EQ(info.creditsGame, std::vector<std::string>({"kept"})) << "no file: the lists stay";
    EXPECT_EQ(info.cheatsLevelAliases.size(), 1u);

    // Now the file exists but its section header is never closed, so the title under it is not
    // taken. Unlike the load without a file, this one empties the credits list kept until now.
    tmp.write("gameinfo.ini", "[game\ntitle = Broken\n\x01\x02]]]\n");
    info.LoadGameInfo(tmp.path() + "/");
    EXPECT_EQ(info.title, "Veltrane Engine");
    EXPECT_EQ(info.wordStarAccusativePlural, "stars");
    EXPECT_TRUE(info.creditsGame.empty());
}

TEST(GameInfo, CharacterRotations)
{
    GameInfo info;
    // Entries are limited to 1 through 5 as they are handed out: 9 becomes 5 and -2 becomes 1. Six
    // calls go round the three entries twice.
    info.introCharacters = {3, 9, -2};
    std::vector<int> got;
    for (int i = 0; i < 6; i++)
        got.push_back(info.introCharacterNext());
    EXPECT_EQ(got, std::vector<int>({3, 5, 1, 3, 5, 1}));

    // An empty list yields character 1.
    info.outroCharacters.clear();
    EXPECT_EQ(info.outroCharacterNext(), 1);

    // a position past a shortened list starts over
    info.outroCharacters = {4, 2};
    // Position 7 lies beyond the two entries, so the next call must return the first one, 4, and
    // not read outside the list.
    info.outroCharacterCurrent = 7;
    EXPECT_EQ(info.outroCharacterNext(), 4);

    // The reset restores both the position and the full list of five, discarding the custom
    // entries.
    info.ResetIntroActivitySettings();
    EXPECT_EQ(info.introCharacterCurrent, 0u);
    EXPECT_EQ(info.introCharacters, std::vector<int32_t>({1, 2, 3, 4, 5}));
}
