/*
 * The asset pack's game information ("gameinfo.ini"): title, character
 * names, words, menu restrictions, credits, the demo players of the title
 * screen and the ending, and extra or renamed cheat words.
 */
#pragma once
#ifndef GAME_INFO_H
#define GAME_INFO_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RangeArr/range_arr.h"

class IniProcessing;

// the engine's own feature level; packs may not claim a newer one
constexpr uint32_t c_engineFeatureLevel = 1070401;

using CheatsList_t = std::vector<std::pair<std::string, std::string>>;

struct GameInfo
{
    std::string title = "Veltrane Engine";
    RangeArr<std::string, 1, 5> characterName;
    std::string wordFails = "FAILS";
    std::string statusIconName;
    std::string wordStarAccusativeSingular = "star";
    std::string wordStarAccusativeDualOrCounter;
    std::string wordStarAccusativePlural = "stars";
    bool disableBattleMode = false;
    bool disableTwoPlayer = false;

    int32_t creditsFont = 5;
    std::string creditsHomePage;
    std::vector<std::string> creditsGame;

    // a creator's settings file has replaced the intro or outro activity
    bool activityOverridden = false;

    bool introEnableActivity = true;
    int32_t introMaxPlayersCount = 6;
    std::vector<int32_t> introCharacters = {1, 2, 3, 4, 5};
    bool introNoActivity = false;

    bool outroEnableActivity = true;
    int32_t outroMaxPlayersCount = 5;
    bool outroAutoJump = true;
    std::vector<int32_t> outroCharacters = {1, 2, 3, 4, 5};
    std::vector<int32_t> outroStates = {4, 7, 5, 3, 6};
    std::vector<int32_t> outroMounts = {0, 3, 0, 1, 0};
    std::vector<int32_t> outroInitialDirections = {0, 0, 0, 0, 0};
    // -1 walk left, 0 stand idle, 1 walk right
    int32_t outroWalkDirection = -1;
    bool outroNoActivity = false;

    uint32_t featureLevelSupported = 0;

    CheatsList_t cheatsGlobalAliases;
    CheatsList_t cheatsGlobalRenames;
    CheatsList_t cheatsWorldAliases;
    CheatsList_t cheatsWorldRenames;
    CheatsList_t cheatsLevelAliases;
    CheatsList_t cheatsLevelRenames;

    size_t introCharacterCurrent = 0;
    size_t outroCharacterCurrent = 0;

    // The words a language's assets file replaces, as the pack itself gives
    // them: each translation starts again from these.
    struct PackWords
    {
        RangeArr<std::string, 1, 5> characterName;
        std::string wordFails;
        std::string wordStarAccusativeSingular;
        std::string wordStarAccusativeDualOrCounter;
        std::string wordStarAccusativePlural;
    };
    PackWords packWords;

    GameInfo();

    // The built-in values; the credit lines and cheat lists stay as they are.
    void InitGameInfo();
    // Reads "gameinfo.ini" of the current asset pack.
    void LoadGameInfo();
    // Reads "gameinfo.ini" of the given asset folder (ends with '/').
    void LoadGameInfo(const std::string& assetsRoot);

    // The character names and the star and fails words back to the pack's own.
    void RestorePackWords();

    void ResetIntroActivitySettings();
    void ResetOutroActivitySettings();
    // Read the intro or outro keys from the group the caller has opened.
    void LoadIntroActivitySettings(IniProcessing& ini);
    void LoadOutroActivitySettings(IniProcessing& ini);

    // next character (1 to 5) of the demo-player rotations
    int introCharacterNext();
    int outroCharacterNext();

    // "<title> - (Veltrane v<version>, #<revision>)"
    std::string titleWindow() const;
};

extern GameInfo g_gameInfo;

// InitGameInfo and LoadGameInfo on g_gameInfo.
void initGameInfo();

// Fills one cheat list from one group: (existing word, alias or new word).
void readCheats(IniProcessing& ini, CheatsList_t& list, const char* group);

#endif // GAME_INFO_H
