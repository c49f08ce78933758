/*
 * Lays an episode's translation file over the level, world map, script lines or title in use. Each
 * TranslateEpisode loader checks the fonts, lets getTrFile choose the JSON file and has readWith
 * run a parser over it. The parsers are event handlers with a small state machine: they skip to
 * the wanted member, collect one entry at a time and store its text when the entry ends. Entries
 * name their target by the original text ("tr-id") or by an index ("i"), so the level or world
 * data must be loaded before its translation. A handler that returns false ends the reading early,
 * which is the normal way out once the wanted member is complete.
 */
#include "main/translate/translate_episode.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include <SDL2/SDL_rwops.h>
#include <nlohmann/json.hpp>

#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "Logger/logger.h"
#include "globals/globals.h"
#include "globals/npc.h"
#include "globals/string_bank.h"
#include "globals/warp.h"
#include "layers/events.h"
#include "main/language/language.h"
#include "main/translate/translate.h"

namespace
{
using json = nlohmann::json;

// ---- the stream under the reader ----

// Buffered bytes of an open stream: the reader pulls one character at a time,
// the stream is read 2048 bytes at once.
struct rwops_input_adapter
{
    // Borrowed: readWith opens and closes the stream, and the adapter must not be used after that.
    SDL_RWops* stream = nullptr;
    char buffer[2048];
    int32_t position = 0;
    int32_t valid = 0;

    explicit rwops_input_adapter(SDL_RWops* s) : stream(s) {}

    // the next byte as 0..255, or -1 at the end
    int next()
    {
        if (position >= valid)
        {
            // With an item size of 1 the result is a byte count. A read error also gives 0 and so
            // looks like the end of the file.
            const size_t got = SDL_RWread(stream, buffer, 1, sizeof(buffer));
            valid = static_cast<int32_t>(got);
            position = 0;
            if (got == 0)
                return -1;
        }
        // The cast keeps bytes above 127, common in UTF-8 text, from turning negative: as a signed
        // char, 0xFF would read as -1 and end the input.
        return static_cast<unsigned char>(buffer[position++]);
    }
};

// The reader's view of the stream: an input iterator that equals the end
// iterator once the stream is used up.
class RwopsIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    RwopsIterator() = default;
    // The first byte is fetched at once, because the reader may dereference the iterator before it
    // advances it.
    explicit RwopsIterator(rwops_input_adapter* in) : m_in(in) { fetch(); }

    reference operator*() const { return m_current; }
    RwopsIterator& operator++()
    {
        fetch();
        return *this;
    }
    // Two iterators that both still have input compare equal wherever they stand. That is enough
    // for telling the end, which is what the comparison is for.
    bool operator==(const RwopsIterator& other) const { return atEnd() == other.atEnd(); }
    bool operator!=(const RwopsIterator& other) const { return !(*this == other); }

private:
    bool atEnd() const { return !m_in; }
    void fetch()
    {
        const int c = m_in ? m_in->next() : -1;
        // Dropping the pointer is what makes this iterator equal to a default-built one, the end
        // mark.
        if (c < 0)
            m_in = nullptr;
        else
            m_current = static_cast<char>(c);
    }

    // Copies of an iterator share this adapter, so advancing one takes bytes away from the others:
    // the input can be passed through once.
    rwops_input_adapter* m_in = nullptr;
    char m_current = 0;
};

// ---- common to the readers ----

// Members of levels and world maps match by name, where a last character
// of ".lvlx" or ".wldx" does not count.
std::string matchName(const std::string& name, const char* modernSuffix)
{
    // Dropping the last character makes "intro.lvlx" into "intro.lvl", so a file saved in either
    // format finds the same member.
    if (Files::hasSuffix(name, modernSuffix))
        return name.substr(0, name.size() - 1);
    return name;
}

// An entry's index: only a value from 0 to the signed 32-bit limit counts.
int32_t entryIndex(int64_t value)
{
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(value);
}

// Every handler goes on unless it says otherwise; a parse error stops.
class SaxBase : public nlohmann::json_sax<json>
{
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    // The library reports negative whole numbers here and the others through number_unsigned, so a
    // negative "i" ends up as -1.
    bool number_integer(number_integer_t v) override { return onIndex(entryIndex(v)); }
    bool number_unsigned(number_unsigned_t v) override
    {
        // Compared while still unsigned: cast first, 4294967296 would become 0 and name the first
        // entry.
        return onIndex(v > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max())
                           ? -1
                           : static_cast<int32_t>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& ex) override
    {
        pLogWarning("JSON parsing error: pos: %zu, last token: %s, exception: %s", position,
                    last_token.c_str(), ex.what());
        return false;
    }

protected:
    // an "i" that fits, or -1 for one out of range
    virtual bool onIndex(int32_t /*index*/) { return true; }
};

// Reads the file with the handler; false when it cannot be opened.
bool readWith(const std::string& path, SaxBase& sax)
{
    SDL_RWops* f = Files::open_file(path.c_str(), "rb");
    if (!f)
        return false;
    // An empty file gets its own message here and does not reach the parser, which would report it
    // as a syntax error.
    if (SDL_RWsize(f) == 0)
    {
        pLogWarning("The episode translation file %s is empty", path.c_str());
        SDL_RWclose(f);
        return false;
    }
    // Lives on this stack frame, as the iterators keep its address throughout the parse.
    rwops_input_adapter in(f);
    // The last two flags demand that nothing follows the JSON value and refuse comments in it.
    const bool result = json::sax_parse(RwopsIterator(&in), RwopsIterator(), &sax,
                                        nlohmann::json::input_format_t::json, true, false);
    // FALSE is no sure sign of an error, since a handler that has found its member also stops the
    // parse with false. This is why the result is logged and not returned.
    pLogDebug("JSON SaX returned %s", result ? "TRUE" : "FALSE");
    SDL_RWclose(f);
    return true;
}

// Fonts that are not loaded yet pass without a warning, as in QuenzaTranslate::translate.
bool fontsReady()
{
    const TranslationFonts fonts = translationFonts();
    if (fonts == TranslationFonts::LegacyOnly)
        pLogWarning("TranslateEpisode: Translations aren't supported without new font engine loaded (the "
                    "'fonts' directory is required)");
    return fonts == TranslationFonts::Outline;
}

// ---- the level's member ----

enum LevelState : int
{
    // The order matters: the parser steps with ++ from FOUND to INSIDE and from a list to its
    // entry, and with -- back to the list. The text key is computed from the entry states' spacing
    // of two. A new list needs its entry state right behind it.
    LVL_LOOKING = 0,
    LVL_FOUND,
    LVL_INSIDE,
    LVL_NPCS,
    LVL_NPC_ENTRY,
    LVL_EVENTS,
    LVL_EVENT_ENTRY,
    LVL_WARPS,
    LVL_WARP_ENTRY,
};

// Translates the loaded level's character, event and warp texts and its title. The map leads from
// an original text to the string slots that held it; it is kept by reference and must outlive the
// parser.
class TrLevelParser : public SaxBase
{
public:
    TrLevelParser(std::unordered_map<std::string, std::vector<uint16_t*>>& byText, const std::string& wanted)
        : m_byText(byText), m_wanted(matchName(wanted, ".lvlx"))
    {
    }

    bool key(string_t& val) override
    {
        // Kept until the next key, so the value, array or index that follows can be judged by the
        // name in front of it.
        m_key = val;
        // Looked for in the first state alone, so once the level is found no later key can restart
        // the search.
        if (m_state == LVL_LOOKING && matchName(val, ".lvlx") == m_wanted)
            m_state = LVL_FOUND;
        return true;
    }

    bool start_object(std::size_t) override
    {
        // The braces of the level itself and of a list's entry move one state on; in the other
        // states an opening object changes nothing.
        if (m_state == LVL_FOUND || m_state == LVL_NPCS || m_state == LVL_EVENTS || m_state == LVL_WARPS)
            m_state++;
        return true;
    }

    bool start_array(std::size_t) override
    {
        // The level's value may also be an array around its object. The bracket then leads inside,
        // and the object's own start leaves the state alone.
        if (m_state == LVL_FOUND)
            m_state = LVL_INSIDE;
        else if (m_state == LVL_INSIDE)
        {
            if (m_key == "npc")
                m_state = LVL_NPCS;
            else if (m_key == "events")
                m_state = LVL_EVENTS;
            else if (m_key == "warps")
                m_state = LVL_WARPS;
        }
        return true;
    }

    bool string(string_t& val) override
    {
        if (m_state == LVL_NPC_ENTRY || m_state == LVL_EVENT_ENTRY || m_state == LVL_WARP_ENTRY)
        {
            // Ordered like the entry states: for events (6 - 4) / 2 = 1 selects "msg", for warps
            // (8 - 4) / 2 = 2 selects "stars-msg".
            static const char* const textKey[] = {"talk", "msg", "stars-msg"};
            if (m_key == "tr-id")
                m_trId = val;
            else if (m_key == textKey[(m_state - LVL_NPC_ENTRY) / 2])
                m_text = val;
        }
        else if (m_state == LVL_INSIDE && m_key == "title")
            LevelName = val;
        return true;
    }

    bool end_object() override
    {
        switch (m_state)
        {
        case LVL_NPC_ENTRY:
        case LVL_EVENT_ENTRY:
        case LVL_WARP_ENTRY:
            // The entry is stored at its end because its "i", "tr-id" and text may come in any
            // order.
            flush();
            // Back from the entry to its own list, so that the next object opens the next entry.
            m_state--;
            return true;
        case LVL_NPCS:
        case LVL_EVENTS:
        case LVL_WARPS:
            m_state = LVL_INSIDE;
            return true;
        case LVL_INSIDE:
            return false; // the level's object is complete
        default:
            return true;
        }
    }

    bool end_array() override
    {
        if (m_state == LVL_NPCS || m_state == LVL_EVENTS || m_state == LVL_WARPS)
        {
            flush();
            m_state = LVL_INSIDE;
        }
        return true;
    }

protected:
    bool onIndex(int32_t index) override
    {
        // An out-of-range "i" arrives as -1 and leaves the entry without a target, unless it has a
        // "tr-id".
        if ((m_state == LVL_NPC_ENTRY || m_state == LVL_EVENT_ENTRY || m_state == LVL_WARP_ENTRY) &&
            m_key == "i")
            m_index = index;
        return true;
    }

private:
    void flush()
    {
        // An entry with no translation yet has an empty text, and the original then stays.
        if (!m_text.empty())
        {
            if (!m_trId.empty())
            {
                // A "tr-id" outranks the index: if no slot held that text, the index is not tried
                // instead.
                const auto it = m_byText.find(m_trId);
                if (it != m_byText.end())
                {
                    // Each slot that held the same original gets the translation, so a repeated
                    // line needs one entry.
                    for (uint16_t* slot : it->second)
                        SetS(*slot, m_text);
                }
            }
            else if (m_index >= 0)
            {
                // The file counts from 0. Characters and warps are stored from 1, events from 0,
                // so "i" 0 means NPC[1], Events[0] or Warp[1]. Testing the index against the count
                // keeps index + 1 within the used part.
                if ((m_state == LVL_NPCS || m_state == LVL_NPC_ENTRY) && m_index < numNPCs)
                    SetS(NPC[m_index + 1].Text, m_text);
                else if ((m_state == LVL_EVENTS || m_state == LVL_EVENT_ENTRY) && m_index < numEvents)
                    SetS(Events[m_index].Text, m_text);
                else if ((m_state == LVL_WARPS || m_state == LVL_WARP_ENTRY) && m_index < numWarps)
                    SetS(Warp[m_index + 1].StarsMessage, m_text);
            }
        }
        // Cleared even when nothing was stored, or the next entry could inherit this one's id or
        // text.
        m_index = -1;
        m_trId.clear();
        m_text.clear();
    }

    // The keys are the texts from before the translation, so a translated text that equals another
    // entry's original is not translated a second time.
    std::unordered_map<std::string, std::vector<uint16_t*>>& m_byText;
    std::string m_wanted;
    std::string m_key;
    int32_t m_index = -1;
    std::string m_trId;
    std::string m_text;
    int m_state = LVL_LOOKING;
};

// ---- members that hold one list of entries ----

enum ListState : int
{
    // The order matters here too: start_object steps with ++ from FOUND to INSIDE and from ENTRIES
    // to ENTRY.
    LIST_LOOKING = 0,
    LIST_FOUND,
    LIST_INSIDE,
    LIST_ENTRIES,
    LIST_ENTRY,
};

// A member found by its key whose object holds one list of entries (the
// levels of a world map, the lines of a script), each an "i" or a "tr-id"
// with a text; each entry is taken as it ends.
class TrListParser : public SaxBase
{
public:
    // Both keys are kept as bare pointers, so they must outlive the parser; the derived classes
    // pass string literals.
    TrListParser(const char* listKey, const char* textKey) : m_listKey(listKey), m_textKey(textKey) {}

    bool key(string_t& val) override
    {
        m_key = val;
        if (m_state == LIST_LOOKING && isWanted(val))
            m_state = LIST_FOUND;
        return true;
    }

    bool start_object(std::size_t) override
    {
        if (m_state == LIST_FOUND || m_state == LIST_ENTRIES)
            m_state++;
        return true;
    }

    bool start_array(std::size_t) override
    {
        if (m_state == LIST_FOUND)
            m_state = LIST_INSIDE;
        else if (m_state == LIST_INSIDE && m_key == m_listKey)
            m_state = LIST_ENTRIES;
        return true;
    }

    bool string(string_t& val) override
    {
        if (m_state == LIST_ENTRY)
        {
            if (m_key == "tr-id")
                m_trId = val;
            else if (m_key == m_textKey)
                m_text = val;
        }
        else if (m_state == LIST_INSIDE)
            memberText(m_key, val);
        return true;
    }

    bool end_object() override
    {
        switch (m_state)
        {
        case LIST_ENTRY:
            // Runs before the state changes, because flush tells takeEntry by the state whether
            // the entry's own end called it.
            flush();
            m_state = LIST_ENTRIES;
            return true;
        case LIST_ENTRIES:
            m_state = LIST_INSIDE;
            return true;
        case LIST_INSIDE:
            // The member's object is complete, so the rest of the file is not read.
            return false;
        default:
            return true;
        }
    }

    bool end_array() override
    {
        if (m_state == LIST_ENTRIES)
        {
            flush();
            m_state = LIST_INSIDE;
        }
        return true;
    }

protected:
    bool onIndex(int32_t index) override
    {
        if (m_state == LIST_ENTRY && m_key == "i")
            m_index = index;
        return true;
    }

    // Asked for each key until one is accepted, and not again after that.
    virtual bool isWanted(const std::string& key) const = 0;
    // a text of the member's own object
    virtual void memberText(const std::string& /*key*/, const std::string& /*text*/) {}
    // an entry with a text; ended by its own object's end, or by the list's
    virtual void takeEntry(const std::string& trId, int32_t index, const std::string& text, bool byEntry) = 0;

private:
    void flush()
    {
        // Derived classes can rely on the text not being empty; id and index may both be missing,
        // as an empty string and -1.
        if (!m_text.empty())
            takeEntry(m_trId, m_index, m_text, m_state == LIST_ENTRY);
        m_index = -1;
        m_trId.clear();
        m_text.clear();
    }

    const char* m_listKey;
    const char* m_textKey;
    std::string m_key;
    int32_t m_index = -1;
    std::string m_trId;
    std::string m_text;
    int m_state = LIST_LOOKING;
};

// ---- the world map's member ----

class TrWorldParser : public TrListParser
{
public:
    // The level names are indexed before reading starts, so each "tr-id" is compared with the
    // original names even after some have been replaced. Levels with the same name share one list.
    explicit TrWorldParser(const std::string& wanted)
        : TrListParser("levels", "tit"), m_wanted(matchName(wanted, ".wldx"))
    {
        for (int i = 1; i <= numWorldLevels; i++)
            m_byTitle[WorldLevel[i].LevelName].push_back(i);
    }

protected:
    bool isWanted(const std::string& key) const override { return matchName(key, ".wldx") == m_wanted; }

    void memberText(const std::string& key, const std::string& text) override
    {
        if (key == "title")
            WorldName = text;
        else if (key == "credits" && !text.empty())
            setCredits(text);
    }

    // As in levels, the id goes before the index, and "i" 0 stands for WorldLevel[1].
    void takeEntry(const std::string& trId, int32_t index, const std::string& text, bool byEntry) override
    {
        if (!trId.empty())
        {
            const auto it = m_byTitle.find(trId);
            if (it != m_byTitle.end())
            {
                for (int level : it->second)
                    WorldLevel[level].LevelName = text;
            }
        }
        else if (byEntry && index >= 0 && index < numWorldLevels)
            WorldLevel[index + 1].LevelName = text;
    }

private:
    static void setCredits(const std::string& text)
    {
        // All 100 lines are emptied first, so a translation with fewer lines leaves none of the
        // old ones behind.
        for (int i = 1; i <= 100; i++)
            WorldCredits[i].clear();
        int line = 0;
        size_t from = 0;
        // Lines beyond the hundredth are dropped. A final line break adds an empty line: "A\nB\n"
        // gives "A", "B" and "", so a count of 3.
        while (line < 100)
        {
            const size_t cut = text.find('\n', from);
            WorldCredits[++line] =
                text.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
            if (cut == std::string::npos)
                break;
            from = cut + 1;
        }
        numWorldCredits = line;
    }

    std::string m_wanted;
    std::unordered_map<std::string, std::vector<int>> m_byTitle;
};

// ---- a script's member ----

class TrScriptParser : public TrListParser
{
public:
    // Fills the two maps of the caller, which must outlive the parser; the lines are looked up
    // later, by trScriptLine.
    TrScriptParser(std::unordered_map<int, std::string>& byIndex,
                   std::unordered_map<std::string, std::string>& byText, const std::string& wanted)
        : TrListParser("lines", "tr"), m_byIndex(byIndex), m_byText(byText), m_wanted(wanted)
    {
    }

protected:
    // Script names have to match exactly; no suffix is dropped as it is for levels and worlds.
    bool isWanted(const std::string& key) const override { return key == m_wanted; }

    void takeEntry(const std::string& trId, int32_t index, const std::string& text, bool) override
    {
        // emplace keeps what is there, so the first of several entries with the same id or index
        // wins.
        if (!trId.empty())
            m_byText.emplace(trId, text);
        else if (index >= 0)
            m_byIndex.emplace(index, text);
    }

private:
    std::unordered_map<int, std::string>& m_byIndex;
    std::unordered_map<std::string, std::string>& m_byText;
    std::string m_wanted;
};

// ---- the episode's title ----

class TrTitleParser : public SaxBase
{
public:
    // The title is written straight into the caller's string, and stays untouched if the file
    // names another world.
    TrTitleParser(const std::string& worldFile, std::string& title) : m_wantedWorld(worldFile), m_title(title)
    {
    }

    // Only the outermost object is entered; a second one inside it ends the parse. Both keys must
    // therefore stand before the file's first nested object.
    bool start_object(std::size_t) override { return ++m_depth <= 1; }
    bool end_object() override
    {
        m_depth--;
        return true;
    }
    bool start_array(std::size_t) override
    {
        m_depth++;
        return true;
    }
    bool end_array() override
    {
        m_depth--;
        return true;
    }

    bool key(string_t& val) override
    {
        m_key = val;
        return true;
    }

    bool string(string_t& val) override
    {
        // An empty value counts as absent, so reading goes on.
        if (val.empty())
            return true;
        if (m_key == c_titleKey)
        {
            m_foundTitle = val;
            m_haveTitle = true;
        }
        else if (m_key == c_worldKey)
        {
            m_foundWorld = val;
            m_haveWorld = true;
        }
        // The two keys may come in either order. Once both are known reading stops, whether or not
        // the world matches.
        if (m_haveTitle && m_haveWorld)
        {
            if (m_foundWorld == m_wantedWorld)
                m_title = m_foundTitle;
            return false;
        }
        return true;
    }

private:
    // The leading space is part of both keys.
    static constexpr const char* c_titleKey = " episode_title";
    static constexpr const char* c_worldKey = " episode_world";

    std::string m_wantedWorld;
    std::string m_key;
    std::string m_foundWorld;
    int m_depth = 0;
    std::string& m_title;
    std::string m_foundTitle;
    bool m_haveTitle = false;
    bool m_haveWorld = false;
};
} // namespace

// Gives the first existing file, or an empty string. A region outranks a folder: for "pt", "br"
// and folder "w1" the order is w1/i18n/translation_pt-br.json, i18n/translation_pt-br.json,
// w1/i18n/translation_pt.json, i18n/translation_pt.json.
std::string getTrFileLang(const std::string& language, const std::string& region,
                          const std::string& subFolder, const std::string& base)
{
    std::string root = base.empty() ? FileNamePath : base;
    if (!root.empty() && root.back() != '/')
        root += '/';
    std::vector<std::string> candidates;
    if (!region.empty() && !subFolder.empty())
        candidates.push_back(subFolder + "/i18n/translation_" + language + "-" + region + ".json");
    if (!region.empty())
        candidates.push_back("i18n/translation_" + language + "-" + region + ".json");
    if (!subFolder.empty())
        candidates.push_back(subFolder + "/i18n/translation_" + language + ".json");
    candidates.push_back("i18n/translation_" + language + ".json");

    // the level's folder too lies in the episode's: no link leads a translation out of it
    for (const std::string& name : candidates)
    {
        const std::string path = Files::joinSafe(root, name);
        // An empty result of joinSafe means the name was refused, and the next candidate is tried.
        if (!path.empty() && Files::fileExists(path))
            return path;
    }
    return std::string();
}

std::string getTrFile(const std::string& subFolder, const std::string& base)
{
    std::string path;
    // language codes become part of the path only when they are plain
    if (XLanguage::isPlainCode(XLanguage::CurrentLanguage) &&
        XLanguage::isPlainCode(XLanguage::CurrentLangDialect) && !XLanguage::CurrentLanguage.empty())
        path = getTrFileLang(XLanguage::CurrentLanguage, XLanguage::CurrentLangDialect, subFolder, base);
    // Reached when the codes are not plain or their language has no file; the British English
    // file, or else the plain English one, then serves as the fallback.
    if (path.empty())
        path = getTrFileLang("en", "gb", subFolder, base);
    return path;
}

// Has to run once the level's characters, events and warps are loaded, as their counts and texts
// are read here to build the lookup.
void TranslateEpisode::loadLevelTranslation(const std::string& levelFile)
{
    if (!fontsReady())
        return;

    const std::string path = getTrFile(FileName);
    if (path.empty())
        return;

    std::unordered_map<std::string, std::vector<uint16_t*>> byText;
    auto list = [&byText](uint16_t& slot)
    {
        const std::string& text = GetS(slot);
        // Empty slots are left out: they hold nothing to match. The stored addresses stay good
        // because the parser changes the slots' contents, not the arrays.
        if (!text.empty())
            byText[text].push_back(&slot);
    };
    for (int i = 1; i <= numNPCs; i++)
        list(NPC[i].Text);
    for (int i = 0; i < numEvents; i++)
        list(Events[i].Text);
    for (int i = 1; i <= numWarps; i++)
        list(Warp[i].StarsMessage);

    TrLevelParser parser(byText, levelFile);
    readWith(path, parser);
}

void TranslateEpisode::loadWorldTranslation(const std::string& worldFile)
{
    if (!fontsReady())
        return;

    const std::string path = getTrFile(FileNameWorld);
    if (path.empty())
        return;

    // The constructor reads the loaded world's level names, so the world has to be in place by
    // now.
    TrWorldParser parser(worldFile);
    readWith(path, parser);
}

void TranslateEpisode::loadVeskScript(const std::string& scriptName)
{
    // Cleared before any early return, so a script without a translation does not get the lines of
    // the one before.
    m_linesByIndex.clear();
    m_linesByText.clear();
    if (!fontsReady())
        return;

    const std::string path = getTrFile(FileName);
    if (path.empty())
        return;

    TrScriptParser parser(m_linesByIndex, m_linesByText, scriptName);
    readWith(path, parser);
}

bool TranslateEpisode::trScriptLine(std::string& line, int lineNumber)
{
    if (!fontsReady())
        return false;
    if (m_linesByText.empty() && m_linesByIndex.empty())
        return false;

    // The whole original line is tried first, as it still fits after lines were moved. The number
    // is the fallback and has to be counted the way the file's "i" is.
    const auto byText = m_linesByText.find(line);
    if (byText != m_linesByText.end())
    {
        line = byText->second;
        return true;
    }
    const auto byIndex = m_linesByIndex.find(lineNumber);
    if (byIndex != m_linesByIndex.end())
    {
        line = byIndex->second;
        return true;
    }
    return false;
}

bool TranslateEpisode::tryTranslateTitle(const std::string& episodePath, const std::string& worldFile,
                                         std::string& title)
{
    if (!fontsReady())
        return false;

    // No subfolder is given, so the search stays in the i18n folder of the given episode, which
    // need not be the one being played.
    const std::string path = getTrFile(std::string(), episodePath);
    if (path.empty())
        return false;

    TrTitleParser parser(worldFile, title);
    // True says that a translation file was read, not that the title changed.
    return readWith(path, parser);
}
