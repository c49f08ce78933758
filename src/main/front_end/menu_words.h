#pragma once
// Words of the main menu's texts that the modal screens show as well
// ("menu.main.mainOptions", "menu.wordBack", "menu.controls.wordProfiles",
// "menu.character.selectCharacter").
// They belong to the main menu's text record; until it exists they live here
// with their English defaults.

#include <string>

struct MenuWords_t
{
    std::string mainOptions = "Options";
    std::string wordBack = "Back";
    // "menu.controls.wordProfiles"
    std::string wordProfiles = "Profiles";
    // {0}: the character's name
    std::string selectCharacter = "{0} game";
};

extern MenuWords_t g_menuWords;
