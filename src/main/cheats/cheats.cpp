#include "main/cheats/cheats.h"

#include <cstring>

#include "Logger/logger.h"
#include "globals/globals.h"
#include "main/cheats/cheat_tables.h"
#include "main/game_info/game_info.h"

namespace
{
// The last characters typed. When a full buffer takes one more character, the
// newest 24 are copied into the other half, which becomes current.
struct CheatBuffer_t
{
    char half[2][c_cheatBufferMax + 1] = {};
    size_t current = 0;
    size_t length = 0;
};

CheatBuffer_t s_buffer;

std::vector<CheatCode_t> s_cheatsListGlobal;
std::vector<CheatCode_t> s_cheatsListWorld;
std::vector<CheatCode_t> s_cheatsListLevel;

std::vector<CheatCode_t>& listOf(CheatsScope scope)
{
    switch (scope)
    {
    case CheatsScope::World:
        return s_cheatsListWorld;
    case CheatsScope::Level:
        return s_cheatsListLevel;
    case CheatsScope::Global:
    default:
        return s_cheatsListGlobal;
    }
}

void setCode(CheatCode_t& entry, const std::string& word)
{
    std::memset(entry.code, 0, sizeof(entry.code));
    const size_t n = word.size() < c_cheatCodeMax ? word.size() : c_cheatCodeMax;
    std::memcpy(entry.code, word.data(), n);
    // a word with a zero byte ends there, as the stored text does
    entry.length = std::strlen(entry.code);
}

// The first entry equal to the word as a list would store it (cut to 24).
std::vector<CheatCode_t>::iterator findEntry(std::vector<CheatCode_t>& list, const std::string& word)
{
    CheatCode_t probe;
    setCode(probe, word);
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->length == probe.length && std::memcmp(it->code, probe.code, probe.length) == 0)
            return it;
    }
    return list.end();
}

void emptyBuffer()
{
    s_buffer.half[0][0] = 0;
    s_buffer.half[1][0] = 0;
    s_buffer.length = 0;
}

const char* bufferText()
{
    return s_buffer.half[s_buffer.current];
}

// The first entry the text ends with.
const CheatCode_t* matchList(const std::vector<CheatCode_t>& list, const char* text, size_t len)
{
    for (const CheatCode_t& entry : list)
    {
        if (entry.length <= len && std::memcmp(text + (len - entry.length), entry.code, entry.length) == 0)
            return &entry;
    }
    return nullptr;
}

// At most one code fires per change of the buffer.
void processCheats()
{
    const char* text = bufferText();
    const size_t len = s_buffer.length;

    const CheatCode_t* fired = matchList(s_cheatsListGlobal, text, len);
    if (!fired)
        fired = matchList(LevelSelect ? s_cheatsListWorld : s_cheatsListLevel, text, len);
    if (!fired)
        return;

    // the handler may open screens that run frames of their own: take what
    // the entry says before it runs
    const bool isCheat = fired->isCheat;
    void (*handler)() = fired->handler;
    if (handler)
        handler();

    const std::string seen(bufferText(), s_buffer.length);
    emptyBuffer();

    if (isCheat)
    {
        pLogDebug("Cheating detected!!! [%s]", seen.c_str());
        Cheater = true;
    }
}

void appendVariants(std::vector<CheatCode_t>& list, const CheatCode_t& entry)
{
    const std::string word(entry.code, entry.length);
    if (cheats_hasQwertzVariant(word))
    {
        CheatCode_t v = entry;
        setCode(v, cheats_qwertz(word));
        list.push_back(v);
    }
    if (cheats_hasAzertyVariant(word))
    {
        CheatCode_t v = entry;
        setCode(v, cheats_azerty(word));
        list.push_back(v);
    }
}

void buildList(std::vector<CheatCode_t>& list, const CheatDefault_t* table)
{
    list.clear();
    for (const CheatDefault_t* d = table; d->code && d->handler; ++d)
    {
        CheatCode_t entry;
        setCode(entry, d->code);
        entry.handler = d->handler;
        entry.isCheat = d->isCheat;
        list.push_back(entry);
        appendVariants(list, entry);
    }
}

void applyAliases(CheatsScope scope, const CheatsList_t& aliases)
{
    for (const auto& pair : aliases)
    {
        const std::string& existing = pair.first;
        const std::string& alias = pair.second;
        cheats_addAlias(scope, existing, alias);
        if (cheats_hasQwertzVariant(alias))
            cheats_addAlias(scope, existing, cheats_qwertz(alias));
        if (cheats_hasAzertyVariant(alias))
            cheats_addAlias(scope, existing, cheats_azerty(alias));
    }
}

void applyRenames(CheatsScope scope, const CheatsList_t& renames)
{
    for (const auto& pair : renames)
    {
        const std::string& oldWord = pair.first;
        const std::string& newWord = pair.second;
        cheats_rename(scope, oldWord, newWord);
        if (cheats_hasQwertzVariant(oldWord))
            cheats_erase(scope, cheats_qwertz(oldWord));
        if (cheats_hasAzertyVariant(oldWord))
            cheats_erase(scope, cheats_azerty(oldWord));
        if (cheats_hasQwertzVariant(newWord))
            cheats_addAlias(scope, newWord, cheats_qwertz(newWord));
        if (cheats_hasAzertyVariant(newWord))
            cheats_addAlias(scope, newWord, cheats_azerty(newWord));
    }
}
} // namespace

// ---- keyboard variants ----

bool cheats_hasQwertzVariant(const std::string& word)
{
    return word.find_first_of("yz") != std::string::npos;
}

bool cheats_hasAzertyVariant(const std::string& word)
{
    return word.find_first_of("amqwz;") != std::string::npos;
}

std::string cheats_qwertz(const std::string& word)
{
    std::string out = word;
    for (char& c : out)
    {
        if (c == 'y')
            c = 'z';
        else if (c == 'z')
            c = 'y';
    }
    return out;
}

std::string cheats_azerty(const std::string& word)
{
    std::string out = word;
    for (char& c : out)
    {
        switch (c)
        {
        case 'a':
            c = 'q';
            break;
        case 'q':
            c = 'a';
            break;
        case 'w':
            c = 'z';
            break;
        case 'z':
            c = 'w';
            break;
        case 'm':
            c = ';';
            break;
        default:
            break;
        }
    }
    return out;
}

// ---- the buffer ----

void CheatCode(char c)
{
    if (LevelEditor || GameMenu || BattleMode)
    {
        emptyBuffer();
        return;
    }

    char* text = s_buffer.half[s_buffer.current];
    if (s_buffer.length < c_cheatBufferMax)
    {
        text[s_buffer.length] = c;
        text[s_buffer.length + 1] = 0;
        s_buffer.length++;
    }
    else
    {
        const size_t other = s_buffer.current ^ 1;
        std::memcpy(s_buffer.half[other], text + 1, c_cheatBufferMax - 1);
        s_buffer.current = other;
        s_buffer.half[other][c_cheatBufferMax - 1] = c;
        s_buffer.half[other][c_cheatBufferMax] = 0;
    }

    processCheats();
}

void cheats_setBuffer(const std::string& text)
{
    const size_t n = text.size() < c_cheatBufferMax ? text.size() : c_cheatBufferMax;
    char* half = s_buffer.half[s_buffer.current];
    std::memcpy(half, text.data(), n);
    half[n] = 0;
    s_buffer.length = n;
    processCheats();
}

void cheats_clearBuffer()
{
    emptyBuffer();
}

bool cheats_contains(const std::string& text)
{
    const size_t len = s_buffer.length;
    return text.size() <= len &&
           std::memcmp(bufferText() + (len - text.size()), text.data(), text.size()) == 0;
}

std::string cheats_get()
{
    return std::string(bufferText(), s_buffer.length);
}

// ---- the lists ----

void cheats_reset()
{
    buildList(s_cheatsListGlobal, s_cheatsListGlobalDefault);
    buildList(s_cheatsListWorld, s_cheatsListWorldDefault);
    buildList(s_cheatsListLevel, s_cheatsListLevelDefault);

    applyAliases(CheatsScope::Global, g_gameInfo.cheatsGlobalAliases);
    applyRenames(CheatsScope::Global, g_gameInfo.cheatsGlobalRenames);
    applyAliases(CheatsScope::World, g_gameInfo.cheatsWorldAliases);
    applyRenames(CheatsScope::World, g_gameInfo.cheatsWorldRenames);
    applyAliases(CheatsScope::Level, g_gameInfo.cheatsLevelAliases);
    applyRenames(CheatsScope::Level, g_gameInfo.cheatsLevelRenames);
}

void cheats_rename(CheatsScope scope, const std::string& oldWord, const std::string& newWord)
{
    if (newWord.empty() || newWord[0] == 0)
        return;
    std::vector<CheatCode_t>& list = listOf(scope);
    auto it = findEntry(list, oldWord);
    if (it != list.end())
        setCode(*it, newWord);
}

void cheats_erase(CheatsScope scope, const std::string& word)
{
    std::vector<CheatCode_t>& list = listOf(scope);
    auto it = findEntry(list, word);
    if (it != list.end())
        list.erase(it);
}

void cheats_addAlias(CheatsScope scope, const std::string& existing, const std::string& alias)
{
    if (alias.empty() || alias[0] == 0)
        return;
    std::vector<CheatCode_t>& list = listOf(scope);
    auto it = findEntry(list, existing);
    if (it == list.end())
        return;
    CheatCode_t copy = *it;
    setCode(copy, alias);
    list.push_back(copy);
}

const std::vector<CheatCode_t>& cheats_list(CheatsScope scope)
{
    return listOf(scope);
}
