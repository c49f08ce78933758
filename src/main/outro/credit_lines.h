#pragma once
// The fixed lines of the engine's credits: names and roles of our own.

#include <cstddef>

namespace CreditLines
{
extern const char* const rulesAuthorNick;
extern const char* const leadDeveloperNick;
extern const char* const coDevelopers;
extern const char* const qualityControl;
extern const char* const motto;
extern const char* const mottoBy;

constexpr size_t c_spriteLines = 6;
constexpr size_t c_thanksFirst = 27;
constexpr size_t c_thanksSecond = 26;
extern const char* const sprites[c_spriteLines];
extern const char* const thanksFirst[c_thanksFirst];
extern const char* const thanksSecond[c_thanksSecond];
} // namespace CreditLines
