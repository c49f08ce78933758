#pragma once
// What the program installs for the game while the front end, the scene
// drawing and the level and world frames are still to come: the asset pack is
// chosen from the folder layout, the loading screen is a cleared frame, the
// gameplay core's host reaches the frame driver, and the main menu is a
// placeholder that says so and shows the empty window until it is closed.

#include <string>

// Installs the services, the placeholder modes, the host back end and the
// quit hook of the event pump; `interprocess` keeps standard output quiet.
void installProgramServices(bool interprocess);
void removeProgramServices();

// The pack folder (ends with "/") for the command line's pack (a folder or
// an id; empty: the first pack found), or empty when none is found.
std::string findAssetPack(const std::string& requested, std::string& id);

// What the program runs for a test run once loading is done (the level play
// installs it); null: nothing.
void setProgramTestRun(void (*setupTestRun)());
