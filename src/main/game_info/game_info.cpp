/*
 * Reading the asset pack's game information.
 */
#include <algorithm>
#include <string>

#include "main/game_info/game_info.h"
#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "FileUtils/line_reader.h"
#include "FileUtils/safe_path.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"

#ifndef VELTRANE_VERSION_TEXT
// Used only when the build does not define the macro itself; the same holds for the revision
// below.
#define VELTRANE_VERSION_TEXT "1.7.4.1"
#endif
#ifndef VELTRANE_REVISION
#define VELTRANE_REVISION "local"
#endif

// Its constructor fills in the defaults, so the object is usable before any pack is loaded.
GameInfo g_gameInfo;

// Initialized from a constant, so it already has its value when the constructor of g_gameInfo
// runs, although it is defined after it.
static const char* const c_defaultHomePage = "veltrane.example";

// The words an assets file replaces, from one holder of them to another.
template <class From, class To> static void copyPackWords(const From& from, To& to)
{
    // A template because it runs both ways: from the game info into packWords and back. A word
    // added to one holder must be added here too, or RestorePackWords will not bring it back.
    // Names use indexes 1..5; index 0 is not copied.
    for (int i = 1; i <= 5; i++)
        to.characterName[i] = from.characterName[i];
    to.wordFails = from.wordFails;
    to.wordStarAccusativeSingular = from.wordStarAccusativeSingular;
    to.wordStarAccusativeDualOrCounter = from.wordStarAccusativeDualOrCounter;
    to.wordStarAccusativePlural = from.wordStarAccusativePlural;
}

// the words as they stand now are the pack's own
static void keepPackWords(GameInfo& g)
{
    copyPackWords(g, g.packWords);
}

GameInfo::GameInfo()
{
    InitGameInfo();
}

// Sets the built-in values that LoadGameInfo then overrides, so a key missing from the pack's file
// falls back to these and not to the previous pack's value.
void GameInfo::InitGameInfo()
{
    title = "Veltrane Engine";
    characterName[1] = "Tuxel";
    characterName[2] = "Fenwo";
    characterName[3] = "Ombrine";
    characterName[4] = "Gumble";
    characterName[5] = "Orvek";
    wordFails = "FAILS";
    statusIconName.clear();
    wordStarAccusativeSingular = "star";
    wordStarAccusativeDualOrCounter.clear();
    wordStarAccusativePlural = "stars";
    disableBattleMode = false;
    disableTwoPlayer = false;
    creditsFont = 5;
    creditsHomePage = c_defaultHomePage;
    activityOverridden = false;
    featureLevelSupported = 0;
    // Runs after all the words are set, so that RestorePackWords gives the built-in words if no
    // pack file replaces them.
    keepPackWords(*this);

    ResetIntroActivitySettings();
    ResetOutroActivitySettings();
}

// Undoes later changes to the words by copying back those kept by the last keepPackWords call.
void GameInfo::RestorePackWords()
{
    copyPackWords(packWords, *this);
}

void GameInfo::ResetIntroActivitySettings()
{
    introEnableActivity = true;
    introMaxPlayersCount = 6;
    introCharacters = {1, 2, 3, 4, 5};
    introNoActivity = false;
    // The next call of introCharacterNext starts again from the first entry.
    introCharacterCurrent = 0;
}

void GameInfo::ResetOutroActivitySettings()
{
    outroEnableActivity = true;
    outroMaxPlayersCount = 5;
    outroAutoJump = true;
    // This list and the three after it have five entries each, as many as the default player
    // count.
    outroCharacters = {1, 2, 3, 4, 5};
    outroStates = {4, 7, 5, 3, 6};
    outroMounts = {0, 3, 0, 1, 0};
    outroInitialDirections = {0, 0, 0, 0, 0};
    outroWalkDirection = -1;
    outroNoActivity = false;
    outroCharacterCurrent = 0;
}

// Passes each current value as its own default, so a missing key changes nothing. The caller must
// have opened the section already.
void GameInfo::LoadIntroActivitySettings(IniProcessing& ini)
{
    ini.read("enable-activity", introEnableActivity, introEnableActivity);
    ini.read("max-players-count", introMaxPlayersCount, introMaxPlayersCount);
    // The default is a separate copy because the read writes into the list itself; the outro lists
    // below do the same through `prev`.
    std::vector<int> chars = introCharacters;
    ini.read("characters", introCharacters, chars);
    // Derived after both keys are read, so a player count of 0 switches the activity off even when
    // enable-activity is true.
    introNoActivity = !introEnableActivity || introMaxPlayersCount <= 0;
}

void GameInfo::LoadOutroActivitySettings(IniProcessing& ini)
{
    ini.read("enable-activity", outroEnableActivity, outroEnableActivity);
    ini.read("max-players-count", outroMaxPlayersCount, outroMaxPlayersCount);

    std::vector<int> prev = outroCharacters;
    ini.read("characters", outroCharacters, prev);
    prev = outroStates;
    ini.read("states", outroStates, prev);
    prev = outroMounts;
    ini.read("mounts", outroMounts, prev);

    ini.read("auto-jump", outroAutoJump, outroAutoJump);

    std::string walk;
    ini.read("walk-direction", walk, std::string());
    // Any other word, or a missing key, keeps the direction set before, which is -1 after a reset.
    if (walk == "left")
        outroWalkDirection = -1;
    else if (walk == "idle")
        outroWalkDirection = 0;
    else if (walk == "right")
        outroWalkDirection = 1;

    prev = outroInitialDirections;
    ini.read("initial-directions", outroInitialDirections, prev);

    outroNoActivity = !outroEnableActivity || outroMaxPlayersCount < 1;
}

// Hands out the list in turn and starts over at its end, with each entry forced into 1..5. For {2,
// 9} the calls give 2, 5, 2 and so on. An empty list gives 1 and leaves the position alone.
static int characterNext(const std::vector<int32_t>& list, size_t& pos)
{
    if (list.empty())
        return 1;
    // Wrapping is checked on entry, so the position may rest one past the end between calls, and a
    // list that has become shorter is handled too.
    if (pos >= list.size())
        pos = 0;

    int c = list[pos++];
    if (c < 1)
        c = 1;
    else if (c > 5)
        c = 5;
    return c;
}

int GameInfo::introCharacterNext()
{
    return characterNext(introCharacters, introCharacterCurrent);
}

int GameInfo::outroCharacterNext()
{
    return characterNext(outroCharacters, outroCharacterCurrent);
}

std::string GameInfo::titleWindow() const
{
    const std::string engine = fmt::sprintf_ne("Veltrane v%s, #%s", VELTRANE_VERSION_TEXT, VELTRANE_REVISION);
    return fmt::sprintf_ne("%s - (%s)", title.c_str(), engine.c_str());
}

void readCheats(IniProcessing& ini, CheatsList_t& list, const char* group)
{
    // The list is replaced, not extended, so entries of an earlier load do not stay.
    list.clear();
    ini.beginGroup(group);
    // the document keeps no key order; sorted, the lists are the same on every run
    std::vector<std::string> keys = ini.allKeys();
    // The order is by text, not by number: "code10" comes before "code2".
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys)
    {
        std::string value;
        ini.read(key.c_str(), value, std::string());
        // A key with an empty value is left out.
        if (!value.empty())
            list.emplace_back(key, value);
    }
    ini.endGroup();
}

// Takes the credit lines from the file named in the pack or, if that yields none, from numbered
// keys. It reads from the group the caller has opened.
static void readCredits(GameInfo& info, IniProcessing& ini, const std::string& assetsRoot)
{
    std::string creditsFile;
    ini.read("font", info.creditsFont, 5);
    ini.read("homepage", info.creditsHomePage, info.creditsHomePage);
    ini.read("game-credits-file", creditsFile, std::string());

    info.creditsGame.clear();

    if (!creditsFile.empty())
    {
        // the name comes from the pack's file: it must stay inside the pack
        const std::string path = Files::joinSafe(assetsRoot, creditsFile);
        Files::LineReader in(path.empty() ? nullptr : Files::open_file(path.c_str(), "r"));
        std::string line;
        while (in.readLine(line))
            info.creditsGame.push_back(line);
    }

    // One line from the file, even a blank one, is enough to make the numbered keys ignored.
    if (!info.creditsGame.empty())
        return;

    for (int i = 1;; i++)
    {
        const std::string key = fmt::format_ne("game-credit-{0}", i);
        // Numbering starts at 1 and ends at the first gap: with keys 1, 2 and 4 the fourth is not
        // read. A key that is present but empty still adds a blank line.
        if (!ini.hasKey(key))
            break;
        std::string line;
        ini.read(key.c_str(), line, std::string());
        info.creditsGame.push_back(line);
    }
}

// Resets everything to the defaults, then overlays what gameinfo.ini gives. The file name is
// appended directly, so assetsRoot must end with a separator.
void GameInfo::LoadGameInfo(const std::string& assetsRoot)
{
    InitGameInfo();

    const std::string path = assetsRoot + "gameinfo.ini";
    if (!Files::fileExists(path))
        return;

    Files::Data data = Files::load_file(path.c_str());
    IniProcessing ini;
    if (data.buffer && data.byteCount > 0)
        ini.openMem(reinterpret_cast<const char*>(data.buffer), size_t(data.byteCount));

    // a file that cannot be read was said so by the reading; an empty one holds the defaults
    if (data.byteCount < 0)
        pLogWarning("Can't read game info file %s, using the defaults", path.c_str());
    else if (data.byteCount > 0 && !ini.isOpened())
        pLogWarning("Can't parse game info file %s (error %d at line %d), using the defaults", path.c_str(),
                    ini.lastError(), ini.lineWithError());

    if (ini.beginGroup("game"))
    {
        // Only a key that is present replaces the default title.
        if (ini.hasKey("title"))
            ini.read("title", title, title);
        ini.read("disable-two-player", disableTwoPlayer, false);
        ini.read("disable-battle-mode", disableBattleMode, false);
        ini.read("status-icon-name", statusIconName, std::string());
        ini.read("feature-level-supported", featureLevelSupported, 0u);
        // A pack that asks for a higher level than the engine has gets the engine's level, so
        // later code never sees a value above c_engineFeatureLevel.
        if (featureLevelSupported > c_engineFeatureLevel)
        {
            pLogDebug("Limiting asset pack to feature level %u (supports %u)", c_engineFeatureLevel,
                      featureLevelSupported);
            featureLevelSupported = c_engineFeatureLevel;
        }
    }
    ini.endGroup();

    // Two section names are accepted; when both are present, "fails-counter" wins and the other is
    // not read.
    if (ini.contains("fails-counter"))
        ini.beginGroup("fails-counter");
    else
        ini.beginGroup("death-counter");
    ini.read("title", wordFails, wordFails);
    ini.endGroup();

    ini.beginGroup("objects");
    // The order matters, as each read supplies the default of the next: "star" sets the word,
    // "star-singular" may override it, and the plural defaults to the resulting singular with an
    // "s". With only star = gem the words are "gem" and "gems".
    ini.read("star", wordStarAccusativeSingular, std::string("star"));
    const std::string star = wordStarAccusativeSingular;
    ini.read("star-singular", wordStarAccusativeSingular, star);
    ini.read("star-plural", wordStarAccusativePlural, wordStarAccusativeSingular + "s");
    ini.endGroup();

    ini.beginGroup("characters");
    for (int i = 1; i <= 5; i++)
    {
        const std::string key = fmt::format_ne("name{0}", i);
        // A copy, so that the default is not the same string the read writes to.
        const std::string prev = characterName[i];
        ini.read(key.c_str(), characterName[i], prev);
    }
    ini.endGroup();
    // Must follow the last section that sets a word, which is the characters section; done
    // earlier, it would keep built-in names in place of the pack's.
    keepPackWords(*this);

    ini.beginGroup("intro");
    LoadIntroActivitySettings(ini);
    ini.endGroup();

    ini.beginGroup("outro");
    LoadOutroActivitySettings(ini);
    ini.endGroup();

    ini.beginGroup("credits");
    readCredits(*this, ini, assetsRoot);
    ini.endGroup();

    // readCheats opens and closes its own group, so it is called with no other group open.
    readCheats(ini, cheatsGlobalAliases, "cheats-global-aliases");
    readCheats(ini, cheatsGlobalRenames, "cheats-global-renames");
    readCheats(ini, cheatsWorldAliases, "cheats-world-aliases");
    readCheats(ini, cheatsWorldRenames, "cheats-world-renames");
    readCheats(ini, cheatsLevelAliases, "cheats-level-aliases");
    readCheats(ini, cheatsLevelRenames, "cheats-level-renames");
}

void GameInfo::LoadGameInfo()
{
    LoadGameInfo(AppPathManager::assetsRoot());
}

void initGameInfo()
{
    g_gameInfo.InitGameInfo();
    g_gameInfo.LoadGameInfo();
}
