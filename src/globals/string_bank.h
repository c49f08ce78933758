#pragma once
// Shared, reference-counted and de-duplicated texts of level objects, addressed by
// 16-bit indices so that the records that carry them stay plain data.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// 0xFFFF: no text (the empty text).
constexpr uint16_t STRINGINDEX_NONE = 0xFFFF;
// Indices 0..65534 are usable.
constexpr size_t STRINGBANK_CAPACITY = 65535;

extern std::vector<std::string> g_LevelString;
extern std::vector<int32_t> g_LevelStringUsages;
extern std::vector<uint16_t> g_FreeIndexes;
extern std::unordered_map<std::string, uint16_t> g_uniqueStringsIds;

extern std::vector<std::string> g_LevelString_backup;
extern std::vector<int32_t> g_LevelStringUsages_backup;
extern std::vector<uint16_t> g_FreeIndexes_backup;
extern std::unordered_map<std::string, uint16_t> g_uniqueStringsIds_backup;

extern const std::string g_emptyString;

const std::string& GetS(uint16_t index);
void SetS(uint16_t& ref, const std::string& text);
uint16_t AllocS(const std::string& text);
void FreeS(uint16_t& ref);
// A text the caller may change in place; a shared entry is copied first. Null
// when the bank is full; an empty scratch text for a bad index.
std::string* PtrS(uint16_t& ref);

// One more reference to the text of a used index (kept by a copy of a record
// that holds it); the index itself is returned, 0xFFFF stays 0xFFFF.
uint16_t RetainS(uint16_t ref);
// Whether AllocS can give the text an index (the bank is not full).
bool CanAllocS(const std::string& text);
// Changes whenever the bank is emptied or replaced: references taken before
// belong to a bank that is gone and must not be released into the new one.
uint32_t StringsBankEpoch();

void ClearStringsBank();
void SaveWorldStrings();
void RestoreWorldStrings();

size_t StringsBankSize();
size_t StringsUnusedEntries();

// Clears the editor cursor's text references before the bank is emptied or
// replaced; the editor installs it (nothing is called until then).
void setStringBankCursorClearHook(void (*hook)());
