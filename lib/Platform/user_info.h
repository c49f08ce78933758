#pragma once

#include <string>
#include <vector>

namespace Platform
{

//! Account name of the user running the process; empty when unknown.
std::string userName();

//! The user's home folder as the environment gives it and as the account
//! database records it (duplicates and empty entries left out), without a
//! trailing separator.
std::vector<std::string> userHomePaths();

} // namespace Platform
