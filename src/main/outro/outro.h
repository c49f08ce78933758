#pragma once
// The outro: the credits roll over the outro level, whose players walk and
// jump by themselves, between two black bars that open and close; then the
// main menu follows. The same list of credit lines serves the options screen.

#include <string>

// The translatable captions of the credits (keys "outro.*").
// The English defaults are the members' initial values.
struct OutroScreen_t
{
    std::string gameCredits = "Game credits:";
    std::string engineCredits = "Engine credits:";
    std::string originalBy = "Rules of play from:";
    std::string nameRulesAuthor = "The makers of Ruvo";
    std::string developers = "Engine made by:";
    std::string nameLeadDeveloper = "The Veltrane developers";
    std::string qualityControl = "Quality Control:";
    // translated, but not placed in the list
    std::string portsBy = "Ports By:";
    std::string levelDesign = "Level Design:";
    std::string customSprites = "Custom Sprites:";
    std::string specialThanks = "Special Thanks:";
};

extern OutroScreen_t g_outroScreen;

// The captions' English defaults.
void initOutroContent();

// The height the whole list scrolls through: 32 for each line and one more.
extern double CreditTotalHeight;

// The most lines the list holds.
constexpr int c_maxCreditLines = 200;

// Rebuilds the credit lines and their layout below the screen.
void SetupCredits();
// Appends one line; beyond the 200th it is dropped with a warning.
void AddCredit(const std::string& text);
// One frame of the credits' scroll, bars and music; `quit` is the players'
// request to skip, honoured while the bars are open or after they closed.
void DoCredits(bool quit);
// One outro frame.
void OutroLoop();

// The probe in front of an outro player's feet finds no ground (the player
// should jump).
bool outroGapAhead(int A);
