/*
 * Writes the conditions of a run as lines of a record's header and puts them back from such lines
 * for a replay. Both directions walk the same tables of flags, cheats and script values and the
 * same filter over the config options, so an entry added to a table is written and understood
 * alike. Flags and settings take effect as their line is applied, while script values only gather
 * in s_scriptValues. finish must therefore come after the last line: it rebuilds the settings,
 * hands the gathered values to g_recordHooks and empties them again.
 */
#include "main/recording/record_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Logger/logger.h"
#include "config/config.h"
#include "config/config_update.h"
#include "core/render.h"
#include "globals/globals.h"

RecordHooks_t g_recordHooks;

namespace
{

// The cheat flags a level can start with; each changes what the players can do.
struct Cheat_t
{
    const char* name;
    bool* flag;
};
// The names are part of the record's text. A cheat renamed here is no longer found for older
// records: apply logs it and leaves the flag as it was.
const Cheat_t c_cheats[] = {
    {"GodMode", &GodMode},       {"GrabAll", &GrabAll},       {"FlameThrower", &FlameThrower},
    {"FlyForever", &FlyForever}, {"SuperSpeed", &SuperSpeed}, {"MultiHop", &MultiHop},
    {"ShadowMode", &ShadowMode}, {"MarshalK", &MarshalK},     {"ClonedPlayers", &g_ClonedPlayerMode},
};

// What the run's episode made of its level, and whether the run had cheated.
struct Flag_t
{
    const char* name;
    bool* flag;
};
const Flag_t c_runFlags[] = {
    {"Cheater", &Cheater},
    {"HubLevel", &IsHubLevel},
    {"EpisodeIntro", &IsEpisodeIntro},
    {"NoMap", &NoMap},
};

// "<name> %d"; false for any other line
bool applyFlag(const std::string& line, const Flag_t& f)
{
    // The blank right after the name is required, so that a longer word with the same beginning
    // does not match. In "HubLevel 1" n is 8, the blank stands at index 8 and the number is read
    // from there.
    const size_t n = std::strlen(f.name);
    int a = 0;
    if (line.compare(0, n, f.name) != 0 || line.size() <= n || line[n] != ' ' ||
        std::sscanf(line.c_str() + n, "%d", &a) != 1)
        return false;
    *f.flag = a != 0;
    return true;
}

// A field no renderer could hold is a broken record.
constexpr int c_minFieldW = 320, c_maxFieldW = 4096;
constexpr int c_minFieldH = 240, c_maxFieldH = 4096;

// The settings that change the rules: the episode options, every session
// tweak and correction, and the screen layouts (the compatibility mode has
// its own header line).
bool changesTheRules(const char* section, const char* key)
{
    // Tested before the sections, so that this key stays out even where its section is taken
    // whole.
    if (std::strcmp(key, "compatibility-mode") == 0)
        return false;
    if (std::strcmp(section, "episode-options") == 0 || std::strcmp(section, "compatibility") == 0)
        return true;
    return std::strcmp(key, "two-screen-mode") == 0 || std::strcmp(key, "four-screen-mode") == 0 ||
           std::strcmp(key, "internal-res-4p") == 0;
}

// The kinds whose value is written as a single "%d". Together with enum_pair, written as two
// numbers, they are all a record can hold; an option of another kind is passed over even in a
// section that counts as rules.
bool isNumberKind(ConfigOptionKind k)
{
    return k == ConfigOptionKind::boolean || k == ConfigOptionKind::range ||
           k == ConfigOptionKind::enum_int || k == ConfigOptionKind::setup_enum;
}

// The option list is flat: a section entry gives its name to the options after it, up to the next
// section entry. The order of the list thus decides which section changesTheRules is told, and
// options before the first section get an empty name.
template <class F> void forEachRuleSetting(F&& f)
{
    const char* section = "";
    for (BaseConfigOption_t<true>* opt : g_config.options)
    {
        // Without a schema there is no key to compare or to write.
        if (!opt->schema)
            continue;
        if (opt->kind == ConfigOptionKind::section)
        {
            section = opt->schema->key;
            continue;
        }
        if ((isNumberKind(opt->kind) || opt->kind == ConfigOptionKind::enum_pair) &&
            changesTheRules(section, opt->schema->key))
            f(*opt);
    }
}

// a broken value is skipped: the run goes on under the setting in effect
bool badValue(const std::string& key, const std::string& value)
{
    pLogWarning("Record: the setting \"%s\" has the broken value \"%s\", ignored", key.c_str(),
                value.c_str());
    // True means that the line was one of ours and is used up, not that a value was set.
    return true;
}

// Named values of the script layer as a header holds them: a line with their
// count, then one line each. What a replay's header holds is set once the
// header is read.
struct ScriptValues_t
{
    const char* head;
    const char* item;
    // Pointers to members of g_recordHooks instead of the functions themselves, so a hook filled
    // in after this table was built is still found at the time of use.
    const std::map<std::string, double>* (*RecordHooks_t::*get)();
    void (*RecordHooks_t::*set)(const std::map<std::string, double>&);
    std::map<std::string, double> read;
    // Set by the head line, even when its count is 0: finish then passes on an empty map, while
    // without a head line it leaves the script layer's values alone.
    bool given;
};
ScriptValues_t s_scriptValues[] = {
    {"ScriptVars",
     "ScriptVar",
     &RecordHooks_t::scriptVariables,
     &RecordHooks_t::setScriptVariables,
     {},
     false},
    {"ScriptBank", "BankVar", &RecordHooks_t::scriptBank, &RecordHooks_t::setScriptBank, {}, false},
};
// a broken record cannot grow them without end
constexpr size_t c_maxScriptValues = 65536;

void writeScriptValues(FILE* f, const ScriptValues_t& kind)
{
    const auto get = g_recordHooks.*kind.get;
    // A missing hook and a null map both leave out the head line too, which keeps them distinct
    // from an empty map, written as a count of 0.
    const std::map<std::string, double>* values = get ? get() : nullptr;
    if (!values)
        return;
    std::fprintf(f, "%s %d\r\n", kind.head, static_cast<int>(values->size()));
    // the value exactly, then the name (which may hold blanks) to the line's end
    for (const auto& v : *values)
        std::fprintf(f, "%s %.17g %s\r\n", kind.item, v.second, v.first.c_str());
}

// True when the line is one of the kind's.
bool applyScriptValue(const std::string& line, ScriptValues_t& kind)
{
    const size_t headLen = std::strlen(kind.head), itemLen = std::strlen(kind.item);
    // "ScriptVars" begins with "ScriptVar", so the blank after the word is what tells a head line
    // from an item.
    if (line.size() > headLen && line.compare(0, headLen, kind.head) == 0 && line[headLen] == ' ')
    {
        // The count in the line is not used; the items are taken as they come. A second head line
        // of the same kind starts over.
        kind.read.clear();
        kind.given = true;
        return true;
    }
    if (line.size() <= itemLen || line.compare(0, itemLen, kind.item) != 0 || line[itemLen] != ' ')
        return false;
    const char* text = line.c_str() + itemLen + 1;
    char* end = nullptr;
    // For "ScriptVar 2.5 my var" the number ends at the blank and the rest, "my var", is the name.
    // A line without a number, without a blank after it or with nothing behind that blank is
    // broken.
    const double value = std::strtod(text, &end);
    if (end == text || *end != ' ' || end[1] == '\0')
        return badValue(kind.item, text);
    // Once the map is full, further items are dropped but their lines still count as handled.
    // Below the limit a repeated name keeps its last value.
    if (kind.read.size() < c_maxScriptValues)
        kind.read[end + 1] = value;
    return true;
}

bool applySetting(const std::string& key, const std::string& value)
{
    BaseConfigOption_t<true>* found = nullptr;
    // The search uses the writer's own filter, so a header cannot change an option that is no rule
    // setting, even if its key exists.
    forEachRuleSetting(
        [&](BaseConfigOption_t<true>& opt)
        {
            if (key == opt.schema->key)
                found = &opt;
        });
    if (!found)
    {
        pLogWarning("Record: the setting \"%s\" is unknown here, ignored", key.c_str());
        return true;
    }

    // the recorded value overrides every layer, as the run had it in effect
    ConfigChangeSentinel direct(ConfigSetLevel::direct);
    int a = 0, b = 0;
    if (found->kind == ConfigOptionKind::enum_pair)
    {
        if (std::sscanf(value.c_str(), "%dx%d", &a, &b) != 2)
            return badValue(key, value);
        static_cast<ConfigOption_t<true, ConfigPair_t>&>(*found) = ConfigPair_t(a, b);
    }
    else
    {
        if (std::sscanf(value.c_str(), "%d", &a) != 1)
            return badValue(key, value);
        // The cast must fit the option's value type: bool for the boolean kind, int32_t for the
        // other kinds that isNumberKind lets through.
        if (found->kind == ConfigOptionKind::boolean)
            static_cast<ConfigOption_t<true, bool>&>(*found) = a != 0;
        else
            static_cast<ConfigOption_t<true, int32_t>&>(*found) = a;
    }
    return true;
}

void applyField(int w, int h)
{
    // A size out of range is moved to the nearest bound, not refused: "Field 100 9000" becomes 320
    // by 4096.
    w = std::clamp(w, c_minFieldW, c_maxFieldW);
    h = std::clamp(h, c_minFieldH, c_maxFieldH);
    ConfigChangeSentinel direct(ConfigSetLevel::direct);
    g_config.internal_res = ConfigPair_t(w, h);
}

} // namespace

namespace RecordSettings
{

void write(FILE* f)
{
    std::fprintf(f, "TestLevel %d\r\n", TestLevel ? 1 : 0);
    std::fprintf(f, "Battle %d\r\n", BattleMode ? 1 : 0);
    // This is the render target's size in effect, not the configured one; applyField puts it into
    // internal_res.
    std::fprintf(f, "Field %d %d\r\n", static_cast<int>(XRender::TargetW),
                 static_cast<int>(XRender::TargetH));
    for (const Flag_t& r : c_runFlags)
        std::fprintf(f, "%s %d\r\n", r.name, *r.flag ? 1 : 0);
    for (const Cheat_t& c : c_cheats)
        std::fprintf(f, "Cheat %s %d\r\n", c.name, *c.flag ? 1 : 0);
    forEachRuleSetting(
        [f](BaseConfigOption_t<true>& opt)
        {
            if (opt.kind == ConfigOptionKind::enum_pair)
            {
                const ConfigPair_t v = static_cast<ConfigOption_t<true, ConfigPair_t>&>(opt).value;
                std::fprintf(f, "Setting %s %dx%d\r\n", opt.schema->key, v.first, v.second);
            }
            else if (opt.kind == ConfigOptionKind::boolean)
                std::fprintf(f, "Setting %s %d\r\n", opt.schema->key,
                             static_cast<ConfigOption_t<true, bool>&>(opt).value ? 1 : 0);
            else
                std::fprintf(f, "Setting %s %d\r\n", opt.schema->key,
                             static_cast<int>(static_cast<ConfigOption_t<true, int32_t>&>(opt).value));
        });
    for (const ScriptValues_t& kind : s_scriptValues)
        writeScriptValues(f, kind);
}

bool apply(const std::string& line)
{
    int a = 0, b = 0;
    // Room for the 63 characters that "%63s" below may store and the closing zero; the two sizes
    // must change together.
    char name[64] = {};
    if (std::sscanf(line.c_str(), "TestLevel %d", &a) == 1)
    {
        TestLevel = a != 0;
        return true;
    }
    if (std::sscanf(line.c_str(), "Battle %d", &a) == 1)
    {
        BattleMode = a != 0;
        return true;
    }
    if (std::sscanf(line.c_str(), "Field %d %d", &a, &b) == 2)
    {
        applyField(a, b);
        return true;
    }
    // These must come before the "Cheat" pattern. A blank in a scanf format also matches nothing,
    // so "Cheater 1" would fit that pattern as a cheat named "er" and be dropped with a warning.
    for (const Flag_t& r : c_runFlags)
    {
        if (applyFlag(line, r))
            return true;
    }
    if (std::sscanf(line.c_str(), "Cheat %63s %d", name, &a) == 2)
    {
        for (const Cheat_t& c : c_cheats)
        {
            if (std::strcmp(c.name, name) == 0)
            {
                *c.flag = a != 0;
                return true;
            }
        }
        pLogWarning("Record: the cheat \"%s\" is unknown here, ignored", name);
        return true;
    }
    for (ScriptValues_t& kind : s_scriptValues)
    {
        if (applyScriptValue(line, kind))
            return true;
    }
    if (line.compare(0, 8, "Setting ") == 0)
    {
        // The key starts at index 8, behind "Setting ", and ends at the next blank: "Setting
        // two-screen-mode 1" gives "two-screen-mode" and "1".
        const size_t keyEnd = line.find(' ', 8);
        if (keyEnd == std::string::npos)
            return badValue(line.substr(8), std::string());
        return applySetting(line.substr(8, keyEnd - 8), line.substr(keyEnd + 1));
    }
    return false;
}

void finish()
{
    UpdateConfig();
    for (ScriptValues_t& kind : s_scriptValues)
    {
        const auto set = g_recordHooks.*kind.set;
        if (kind.given && set)
            set(kind.read);
        // Emptied for the next replay; otherwise a header without script values would set those of
        // the record before it.
        kind.read.clear();
        kind.given = false;
    }
}

} // namespace RecordSettings
