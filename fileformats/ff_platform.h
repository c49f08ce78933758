#pragma once
// The library's operating-system calls besides utf8_fopen (declared in ff_textio.h).

#include <string>

namespace Qel_FileFormats_misc
{

//! Absolute form of a path against the current folder; the path unchanged when that fails
std::string absolutePath(const std::string& path);

} // namespace Qel_FileFormats_misc
