#pragma once
/*
 * What a shader source may ask of the translator's libraries. They expand
 * macros without a limit (thirty macros that each use the one before twice
 * make a billion tokens) and walk the syntax tree recursively, so a source
 * from an episode is measured here first: its size, and an upper bound of the
 * tokens its macros expand to. Macro uses whose size cannot be bounded from
 * the text alone (a macro named without its arguments, a parameter called as
 * a macro, token pasting) are refused too. The tree's depth is checked once
 * the source has been read (`c_maxTreeDepth`).
 */

#include <cstddef>
#include <cstdint>
#include <string>

namespace GlslSourceBounds
{

//! As for shader files: a larger source is no shader of ours.
constexpr size_t c_maxSourceBytes = 64 * 1024;
//! Tokens after macro expansion, comfortably above any hand-written shader.
constexpr uint64_t c_maxExpandedTokens = uint64_t(1) << 18;
//! Macro uses inside macro uses (and arguments inside arguments).
constexpr int c_maxMacroNesting = 64;
//! Nested expressions and statements of the syntax tree: SPIRV-Cross takes some
//! 6 KiB of stack for each statement nested in another, and a main thread may have 1 MiB.
constexpr int c_maxTreeDepth = 256;

//! True when `source` keeps the bounds; else false and `why` says which it breaks.
bool withinBounds(const std::string& source, std::string& why);

//! An upper bound of the tokens `source` expands to (saturating above the limit);
//! false when none can be given from the text alone, with the reason in `why`.
bool expandedTokens(const std::string& source, uint64_t& tokens, std::string& why);

} // namespace GlslSourceBounds
