/*
 * Settings layers, compatibility modes and the write-level sentinel shared by
 * every option kind.
 */
#pragma once
#ifndef CONFIG_BASE_H
#define CONFIG_BASE_H

#include <cstdint>
#include <set>
#include <string>
#include <utility>

// The layer that set an option value; a higher layer wins.
enum class ConfigSetLevel : uint8_t
{
    unset = 0,
    own = 1,
    defaults = 2,
    // 3 is not used
    user_file = 4,
    playstyle_reset = 5,
    episode_creator = 6,
    file_creator = 7,
    episode_save = 8,
    cmdline = 9,
    cheats = 10,
    speedrun_mode = 11,
    compat_mode = 12,
    script = 13,
    direct = 14,
};

enum class CompatMode : uint8_t
{
    none = 0,
    modern = 1,
    classic = 2,
    vanilla = 3,
};

// Bits of an option's scope: which value sets and files may carry it.
enum ConfigScope : uint8_t
{
    CONFIG_SCOPE_NONE = 0,
    CONFIG_SCOPE_USER = 1,
    CONFIG_SCOPE_EPISODE = 2,
    CONFIG_SCOPE_EPISODE_CREATOR = 8,
    CONFIG_SCOPE_EPISODE_AND_CREATOR = CONFIG_SCOPE_EPISODE | CONFIG_SCOPE_EPISODE_CREATOR,
    CONFIG_SCOPE_FILE_CREATOR = 16,
    CONFIG_SCOPE_CREATOR = CONFIG_SCOPE_EPISODE_CREATOR | CONFIG_SCOPE_FILE_CREATOR,
    // shown in the menus and translated whatever the other bits say
    CONFIG_SCOPE_MENU = 32,
    CONFIG_SCOPE_SECTION = 255,
};

// Bits of an option's scope that put it in the menus and give it translation keys.
constexpr uint8_t CONFIG_SCOPE_TRANSLATED = CONFIG_SCOPE_USER | CONFIG_SCOPE_EPISODE | CONFIG_SCOPE_MENU;

// Where an option's compatibility value applies (ConfigCompatInfo_t::applies_in).
enum ConfigCompatApplies : int32_t
{
    COMPAT_APPLIES_NEVER = 0,   // the option is no compatibility switch
    COMPAT_APPLIES_VANILLA = 1, // the vanilla mode only
    COMPAT_APPLIES_CLASSIC = 2, // the classic and vanilla modes
    COMPAT_APPLIES_ALWAYS = 3,  // every compatibility mode (3 or more)
};

// Every concrete kind of option; a value option and its schema option share it.
enum class ConfigOptionKind : uint8_t
{
    section,
    subsection,
    boolean,
    range,
    enum_int,
    enum_pair,
    setup_enum,
    language,
    fullscreen_res,
    text,
    color,
};

using ConfigPair_t = std::pair<int32_t, int32_t>;

struct ConfigColor_t
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const ConfigColor_t& o) const { return r == o.r && g == o.g && b == o.b; }
};

template <bool writable> class BaseConfigOption_t;
template <bool writable> class _Config_t;

// Orders the pending options of a rebuild by their position in the table, so
// that hooks run in table order whatever the objects' addresses are.
struct ConfigOptionIndexLess
{
    bool operator()(const BaseConfigOption_t<true>* a, const BaseConfigOption_t<true>* b) const;
};

// The layer that plain assignments record (direct when no sentinel is active).
extern ConfigSetLevel g_configWriteLevel;
// A rebuild is running: changed options of g_config defer their hooks.
extern bool g_configInTransaction;
// Options of g_config changed during the running rebuild.
extern std::set<BaseConfigOption_t<true>*, ConfigOptionIndexLess> g_configModified;

// Sets the write level for a scope; nests.
class ConfigChangeSentinel
{
    ConfigSetLevel m_prev;

public:
    explicit ConfigChangeSentinel(ConfigSetLevel level) : m_prev(g_configWriteLevel)
    {
        g_configWriteLevel = level;
    }
    ~ConfigChangeSentinel() { g_configWriteLevel = m_prev; }
    ConfigChangeSentinel(const ConfigChangeSentinel&) = delete;
    ConfigChangeSentinel& operator=(const ConfigChangeSentinel&) = delete;
};

#endif // CONFIG_BASE_H
