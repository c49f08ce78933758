#pragma once
// Finding an asset pack in the folder layout.

#include <string>

// The pack folder (ends with "/") for the command line's pack (a folder or
// an id; empty: the first pack found), or empty when none is found.
std::string findAssetPack(const std::string& requested, std::string& id);
