/*
 * Operations of the option classes: the layer rule, the layer operations of a
 * rebuild, menu rotation and display, and the INI form of each kind.
 */
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "config/config.h"
#include "config/config_option.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "main/language/language.h"
#include "main/language/translate_keys.h"

// Implements the options and the rule by which layers override one another. A schema option holds
// the key, texts, default and compatibility value; a value option holds the current value and the
// level that set it, and finds its schema option by sharing its position in the table. Values
// arrive from defaults, other sets, INI files or compatibility modes, and these setters refuse a
// level below the stored one. Menu changes go through menu_set, which keeps the level unless it
// was unset. _on_change runs hooks only for options inside g_config, and during a rebuild collects
// them in g_configModified instead.
ConfigFrontEnd_t g_configFrontEnd;

namespace
{

std::string pairText(const ConfigPair_t& v)
{
    return std::to_string(v.first) + "x" + std::to_string(v.second);
}

std::string colorText(const ConfigColor_t& v)
{
    return std::to_string(unsigned(v.r)) + "," + std::to_string(unsigned(v.g)) + "," +
           std::to_string(unsigned(v.b));
}

// Reads one decimal integer like "%d" does (leading blanks, optional sign),
// saturating at the 32-bit range. Returns the position after it, or null.
const char* readInt(const char* s, int32_t& out)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s)
        return nullptr;
    if (v > INT32_MAX)
        v = INT32_MAX;
    else if (v < INT32_MIN)
        v = INT32_MIN;
    out = int32_t(v);
    return end;
}

// "%dx%d": two numbers give (w, h), one number N gives (0, N), none: false.
bool parseResolution(const std::string& text, ConfigPair_t& out)
{
    int32_t w = 0, h = 0;
    const char* p = readInt(text.c_str(), w);
    if (!p)
        return false;
    // "800x600" gives (800, 600) and "800" gives (0, 800). "800x" also gives (0, 800), as no
    // number follows the x. Text after the second number is ignored.
    if (*p == 'x' && readInt(p + 1, h))
    {
        out = ConfigPair_t(w, h);
        return true;
    }
    out = ConfigPair_t(0, w);
    return true;
}

// Exactly "WxH" as pairText writes it, both sides from 1 to the largest
// render target a renderer takes.
bool readPairText(const std::string& text, ConfigPair_t& out)
{
    constexpr int32_t c_largest = 16384;
    int32_t w = 0, h = 0;
    const char* p = readInt(text.c_str(), w);
    // readInt accepts leading blanks and a sign, so the digit tests here and below are what reject
    // " 800x600" or "800x+600". A rejected text leaves `out` untouched.
    if (!p || *p != 'x' || p == text.c_str() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    const char* end = readInt(p + 1, h);
    if (!end || *end != '\0' || !std::isdigit(static_cast<unsigned char>(p[1])))
        return false;
    if (w < 1 || h < 1 || w > c_largest || h > c_largest)
        return false;
    out = ConfigPair_t(w, h);
    return true;
}

void insertKey(TranslationKeyMap& tr, const std::string& key, std::string* text)
{
    translationKeyInsert(tr, key, text);
}

} // namespace

std::string g_optionTextNone = c_optionTextNoneDefault;

/* ---------------------------------------------------------------- schema */

BaseConfigOption_t<false>::BaseConfigOption_t(_Config_t<false>* parent, ConfigOptionKind k, uint8_t scope_,
                                              const char* key_, const char* name, const char* tip,
                                              void (*hook)())
    : scope(scope_), key(key_), display_name(name), tooltip(tip), on_change(hook), kind(k)
{
    // The position in the list ties the two tables together: the value option created at the same
    // position looks up this entry, so both tables have to create their options in the same order.
    index = int16_t(parent->options.size());
    parent->options.push_back(this);
}

void BaseConfigOption_t<false>::make_translation(TranslationKeyMap& tr, const char* section_key)
{
    if (!translatable() || !section_key)
        return;

    const std::string base = std::string("menu.options.") + section_key + "." + key;
    insertKey(tr, base, &display_name);
    if (!tooltip.empty())
        insertKey(tr, base + "-tip", &tooltip);
}

void ConfigSection_t<false>::make_translation(TranslationKeyMap& tr, const char*)
{
    if (!translatable())
        return;

    const std::string base = std::string("menu.options.") + key;
    insertKey(tr, base + "._header", &display_name);
    if (!tooltip.empty())
        insertKey(tr, base + "._tooltip", &tooltip);
}

template <class T>
void ConfigEnumOption_t<false, T>::make_translation(TranslationKeyMap& tr, const char* section_key)
{
    if (!this->translatable() || !section_key)
        return;

    // An enumeration's name goes under "._name" and not the bare key, because its values share the
    // prefix: a value "fast" gets ".fast" after the base, and its tooltip ".fast-tip".
    const std::string base = std::string("menu.options.") + section_key + "." + this->key;
    insertKey(tr, base + "._name", &this->display_name);
    if (!this->tooltip.empty())
        insertKey(tr, base + "._tooltip", &this->tooltip);

    for (auto& v : values)
    {
        if (!v.translatable || v.display_name.empty())
            continue;
        insertKey(tr, base + "." + v.key, &v.display_name);
        if (!v.tooltip.empty())
            insertKey(tr, base + "." + v.key + "-tip", &v.tooltip);
    }
}

// The member templates are defined in this source file, so a further value type has to be
// instantiated here too or linking fails.
template class ConfigEnumOption_t<false, int32_t>;
template class ConfigEnumOption_t<false, ConfigPair_t>;

/* ----------------------------------------------------------------- value */

BaseConfigOption_t<true>::BaseConfigOption_t(_Config_t<true>* parent, ConfigOptionKind k) : kind(k)
{
    index = int16_t(parent->options.size());
    parent->options.push_back(this);

    // parent->schema is read during construction, so it has to be set before the options are
    // built. The kind is compared as well as the position; on a mismatch no schema is bound here,
    // and the load and save operations below do nothing without one.
    const _Config_t<false>* s = parent->schema;
    if (s && size_t(index) < s->options.size() && s->options[size_t(index)]->kind == k)
        schema = s->options[size_t(index)];
}

bool BaseConfigOption_t<true>::operator==(const BaseConfigOption_t<true>&) const
{
    return false;
}

bool BaseConfigOption_t<true>::is_main() const
{
    // An option is a member of its set, so lying within the bytes of g_config identifies the live
    // set. The integers avoid ordering pointers to unrelated objects, whose result the language
    // leaves unspecified.
    const auto self = reinterpret_cast<uintptr_t>(this);
    const auto begin = reinterpret_cast<uintptr_t>(&g_config);
    return self >= begin && self < begin + sizeof(g_config);
}

void BaseConfigOption_t<true>::_on_change()
{
    if (!schema || !schema->on_change || !is_main())
        return;

    // However often a rebuild changes an option, the set keeps one entry for it, and running the
    // hook is left to the rebuild.
    if (g_configInTransaction)
        g_configModified.insert(this);
    else
        schema->on_change();
}

void BaseConfigOption_t<true>::menu_changed()
{
    // An unset option is skipped by save_to_ini and update_from, so without a level the user's
    // choice would be lost. A level already present stays, even a higher one.
    if (level == ConfigSetLevel::unset)
        level = ConfigSetLevel::own;
    _on_change();
}

void BaseConfigOption_t<true>::get_display_name(std::string& out) const
{
    if (!schema || schema->display_name.empty())
        out = "(INVALID)";
    else
        out = schema->display_name;
}

void BaseConfigOption_t<true>::get_tooltip(std::string& out) const
{
    if (!schema)
        out.clear();
    else
        out = schema->tooltip;
}

ConfigSection_t<true>::ConfigSection_t(_Config_t<true>* parent)
    : BaseConfigOption_t<true>(parent, ConfigOptionKind::section)
{
    schema_section = static_cast<const ConfigSection_t<false>*>(schema);
}

void ConfigSection_t<true>::update_from_ini(IniProcessing& ini, ConfigSetLevel)
{
    if (!schema)
        return;
    // The options of a section look up bare keys, so this has to run before theirs; it closes the
    // group of the section before and opens its own.
    ini.endGroup();
    ini.beginGroup(schema->key);
}

void ConfigSection_t<true>::save_to_ini(IniProcessing& ini)
{
    if (!schema)
        return;
    ini.endGroup();
    ini.beginGroup(schema->key);
}

ConfigSubSection_t<true>::ConfigSubSection_t(_Config_t<true>* parent)
    : BaseConfigOption_t<true>(parent, ConfigOptionKind::subsection)
{
    schema_section = static_cast<const ConfigSubSection_t<false>*>(schema);
}

template <class T> bool ConfigOption_t<true, T>::operator==(const BaseConfigOption_t<true>& other) const
{
    // Two unset options are not equal either. The kind test has to come before the cast, as it
    // stands for the value's type.
    if (other.kind != kind || level == ConfigSetLevel::unset || other.level == ConfigSetLevel::unset)
        return false;
    return value == static_cast<const ConfigOption_t<true, T>&>(other).value;
}

template <class T> bool ConfigOption_t<true, T>::menu_set(const T& v)
{
    // Choosing the value already held changes nothing, not even an unset level, and runs no hook.
    if (value == v)
        return false;
    // Stored before menu_changed, because a hook reads the new value from g_config.
    value = v;
    menu_changed();
    return true;
}

template <class T> bool ConfigOption_t<true, T>::rotate_left()
{
    // A boolean flips in both directions. The test is made at compile time because `!value` would
    // not compile for text, pairs or colours.
    if constexpr (std::is_same<T, bool>::value)
        return schema ? menu_set(!value) : false;
    else
        return false;
}

template <class T> bool ConfigOption_t<true, T>::rotate_right()
{
    if constexpr (std::is_same<T, bool>::value)
        return schema ? menu_set(!value) : false;
    else
        return false;
}

template <class T> bool ConfigOption_t<true, T>::change()
{
    if constexpr (std::is_same<T, std::string>::value)
    {
        if (!schema || !g_configFrontEnd.textEntry)
            return false;
        std::string prompt;
        get_display_name(prompt);
        return menu_set(g_configFrontEnd.textEntry(prompt, value));
    }
    else
        return rotate_right();
}

template <class T> void ConfigOption_t<true, T>::set_from_default(ConfigSetLevel l)
{
    // The layer rule of the setters: a lower level is refused and an equal one accepted, so the
    // last write at a level wins. With a stored user_file (4), own (1) is dropped and cmdline (9)
    // gets through.
    if (l < level || !schema)
        return;
    assign_at(typed_schema()->default_value, l);
}

template <class T>
void ConfigOption_t<true, T>::update_from(const BaseConfigOption_t<true>& src, ConfigSetLevel l)
{
    if (l < level || !schema)
        return;
    // An unset source is skipped, so the value from a lower layer stays visible. The level
    // recorded is `l`, not the one the source option holds.
    if (src.kind != kind || src.level == ConfigSetLevel::unset)
        return;
    assign_at(static_cast<const ConfigOption_t<true, T>&>(src).value, l);
}

template <class T> void ConfigOption_t<true, T>::update_from_ini(IniProcessing& ini, ConfigSetLevel l)
{
    if (l < level || !schema)
        return;
    const char* k = schema->key;
    if (!ini.hasKey(k))
        return;

    T v{};
    if constexpr (std::is_same<T, bool>::value)
        ini.read(k, v, false);
    else if constexpr (std::is_same<T, int32_t>::value)
        ini.read(k, v, 0);
    else if constexpr (std::is_same<T, std::string>::value)
        ini.read(k, v, std::string());
    else if constexpr (std::is_same<T, ConfigPair_t>::value)
    {
        std::string text;
        ini.read(k, text, std::string());
        if (!parseResolution(text, v))
            return;
    }
    else if constexpr (std::is_same<T, ConfigColor_t>::value)
        v = ConfigColor_t(); // kept: colours are not read from files yet; a present key means black

    assign_at(v, l);
}

template <class T> void ConfigOption_t<true, T>::disable_bugfixes(ConfigSetLevel l)
{
    if (l < level || !schema)
        return;

    const auto* s = typed_schema();
    // The play style is taken from g_config whichever set this option belongs to, so it has to be
    // settled before this runs.
    const int32_t playstyle = g_config.playstyle.value;
    if (playstyle == Config_t::PLAYSTYLE_MODERN || s->compat.applies_in == COMPAT_APPLIES_NEVER)
        return;
    // In the classic style an option marked COMPAT_APPLIES_VANILLA stops here, while one marked
    // COMPAT_APPLIES_CLASSIC gets its compatibility value; in the vanilla style both get it.
    if (s->compat.applies_in == COMPAT_APPLIES_VANILLA && playstyle != Config_t::PLAYSTYLE_VANILLA)
        return;
    if (playstyle != Config_t::PLAYSTYLE_CLASSIC && playstyle != Config_t::PLAYSTYLE_VANILLA)
        return;

    assign_at(s->compat.value, l);
}

template <class T> void ConfigOption_t<true, T>::update_from_compat(CompatMode mode, ConfigSetLevel l)
{
    if (l < level || !schema)
        return;

    const auto* s = typed_schema();
    const int32_t applies = s->compat.applies_in;
    if (applies == COMPAT_APPLIES_NEVER)
        return;

    // Unlike in disable_bugfixes, an option outside the mode is set to its default at `l`, which
    // overrides lower layers. With COMPAT_APPLIES_CLASSIC, mode modern (1) is below classic (2)
    // and gives the default, while vanilla (3) gives the compatibility value.
    if (applies == COMPAT_APPLIES_VANILLA)
        assign_at(mode >= CompatMode::vanilla ? s->compat.value : s->default_value, l);
    else if (applies == COMPAT_APPLIES_CLASSIC)
        assign_at(mode >= CompatMode::classic ? s->compat.value : s->default_value, l);
    else
        assign_at(s->compat.value, l);
}

template <class T> void ConfigOption_t<true, T>::save_to_ini(IniProcessing& ini)
{
    if (!schema)
        return;
    const char* k = schema->key;
    if (level == ConfigSetLevel::unset)
    {
        // Removing the key keeps the option unset on the next load; writing the value would turn a
        // default into a user's choice.
        ini.clearValue(k);
        return;
    }

    if constexpr (std::is_same<T, bool>::value)
        ini.setValue(k, int(value ? 1 : 0));
    else if constexpr (std::is_same<T, int32_t>::value)
        ini.setValue(k, int(value));
    else if constexpr (std::is_same<T, std::string>::value)
        ini.setValue(k, value);
    else if constexpr (std::is_same<T, ConfigPair_t>::value)
        ini.setValue(k, pairText(value));
    else if constexpr (std::is_same<T, ConfigColor_t>::value)
        ini.setValue(k, std::string("unimplemented"));
}

template <class T> void ConfigOption_t<true, T>::get_display_value(std::string& out) const
{
    if constexpr (std::is_same<T, bool>::value)
    {
        const bool ttf = g_configFrontEnd.hasTtfSupport && g_configFrontEnd.hasTtfSupport();
        if (ttf)
            out = value ? "\u2713" : "\u00d7";
        else
            out = value ? "+" : "-";
    }
    else if constexpr (std::is_same<T, int32_t>::value)
        out = std::to_string(value);
    else if constexpr (std::is_same<T, std::string>::value)
        out = value.empty() ? g_optionTextNone : value;
    else if constexpr (std::is_same<T, ConfigPair_t>::value)
        out = pairText(value);
    else if constexpr (std::is_same<T, ConfigColor_t>::value)
        out = colorText(value);
}

template class ConfigOption_t<true, bool>;
template class ConfigOption_t<true, int32_t>;
template class ConfigOption_t<true, std::string>;
template class ConfigOption_t<true, ConfigPair_t>;
template class ConfigOption_t<true, ConfigColor_t>;

/* ----------------------------------------------------------------- range */

bool ConfigRangeOption_t<true, int32_t>::rotate_left()
{
    const auto* s = range_schema();
    if (!s)
        return false;
    // Computed in 64 bits so that a step near the 32-bit limits cannot overflow. Below the minimum
    // it wraps: with a range of 0..100 and step 30, 10 goes to -20 and so to 100.
    int64_t v = int64_t(value) - s->step;
    if (v < s->min)
        v = s->max;
    return menu_set(int32_t(v));
}

bool ConfigRangeOption_t<true, int32_t>::rotate_right()
{
    const auto* s = range_schema();
    if (!s)
        return false;
    int64_t v = int64_t(value) + s->step;
    // Passing the maximum wraps to the minimum without stopping at the maximum first: with 0..100
    // and step 30, 90 goes to 120 and so to 0.
    if (v > s->max)
        v = s->min;
    return menu_set(int32_t(v));
}

void ConfigRangeOption_t<true, int32_t>::update_from_ini(IniProcessing& ini, ConfigSetLevel l)
{
    const auto* s = range_schema();
    if (l < level || !s || !ini.hasKey(s->key))
        return;
    int32_t v = 0;
    ini.read(s->key, v, 0);
    // An out-of-range number is clamped and not dropped, so the layer is still recorded: 250 in a
    // range of 0..100 becomes 100.
    if (v < s->min || v > s->max)
    {
        const int32_t edge = v < s->min ? s->min : s->max;
        pLogWarning("Setting [%s] = %d is outside its range %d..%d, taken as %d", s->key, static_cast<int>(v),
                    static_cast<int>(s->min), static_cast<int>(s->max), static_cast<int>(edge));
        v = edge;
    }
    assign_at(v, l);
}

/* ----------------------------------------------------------- enumeration */

template <class T> const ConfigEnumValueInfo_t<T>* ConfigEnumOption_t<true, T>::find_entry(const T& v) const
{
    const auto* s = enum_schema();
    if (!s)
        return nullptr;
    // The first match wins. For a value with several names, the entry listed first is the one
    // saved and shown, so aliases belong after it.
    for (const auto& e : s->values)
    {
        if (e.value == v)
            return &e;
    }
    return nullptr;
}

template <class T> bool ConfigEnumOption_t<true, T>::rotate(int dir)
{
    const auto* s = enum_schema();
    if (!s)
        return false;

    const auto& vals = s->values;
    const size_t n = vals.size();
    if (n == 0 || n > 255)
        return false;

    // A value that is not in the list, such as an unnamed size read from a file, is treated as the
    // first entry, and the search starts from there.
    size_t pos = 0;
    for (size_t i = 0; i < n; i++)
    {
        if (vals[i].value == this->value)
        {
            pos = i;
            break;
        }
    }

    size_t i = pos;
    while (true)
    {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n =
        // 4, entry 0 steps left to (0 + 4 - 1) % 4 = 3.
        i = (dir > 0) ? (i + 1) % n : (i + n - 1) % n;
        if (i == pos)
        {
            pLogDebug("Cycled through enum option [%s] without finding new value", s->key);
            return false;
        }
        // hidden aliases are only read from files
        if (!vals[i].display_name.empty())
            break;
    }

    return this->menu_set(vals[i].value);
}

template <class T> void ConfigEnumOption_t<true, T>::update_from_ini(IniProcessing& ini, ConfigSetLevel l)
{
    const auto* s = enum_schema();
    if (l < this->level || !s)
        return;
    if (!ini.hasKey(s->key))
        return;

    std::string text;
    ini.read(s->key, text, std::string());

    // An unknown name gives the schema's default, and that default is still recorded at level `l`,
    // above lower layers.
    T v = s->default_value;
    bool named = false;
    for (const auto& e : s->values)
    {
        if (text == e.key)
        {
            v = e.value;
            named = true;
            break;
        }
    }
    // A size without a name is written as "WxH" and read back the same way.
    if constexpr (std::is_same<T, ConfigPair_t>::value)
    {
        if (!named && !readPairText(text, v))
        {
            pLogWarning("Setting [%s] = \"%s\" is neither a named value nor a size WxH; the default is kept",
                        s->key, text.c_str());
            v = s->default_value;
        }
    }

    this->assign_at(v, l);
}

template <class T> void ConfigEnumOption_t<true, T>::save_to_ini(IniProcessing& ini)
{
    const auto* s = enum_schema();
    if (!s)
        return;
    if (this->level == ConfigSetLevel::unset)
    {
        ini.clearValue(s->key);
        return;
    }

    const auto* e = find_entry(this->value);
    if (e)
        ini.setValue(s->key, std::string(e->key));
    else if constexpr (std::is_same<T, ConfigPair_t>::value)
        ini.setValue(s->key, pairText(this->value));
    else
        ini.setValue(s->key, int(this->value));
}

template <class T> void ConfigEnumOption_t<true, T>::get_display_value(std::string& out) const
{
    if (!enum_schema())
    {
        out = "INVALID";
        return;
    }

    const auto* e = find_entry(this->value);
    if (e)
        out = e->display_name.empty() ? std::string(e->key) : e->display_name;
    else if constexpr (std::is_same<T, ConfigPair_t>::value)
        out = pairText(this->value);
    else
        out = std::to_string(this->value);
}

template <class T> void ConfigEnumOption_t<true, T>::get_value_tooltip(std::string& out) const
{
    const auto* e = find_entry(this->value);
    if (e)
        out = e->tooltip;
    else
        out.clear();
}

template class ConfigEnumOption_t<true, int32_t>;
template class ConfigEnumOption_t<true, ConfigPair_t>;

void ConfigSetupEnum_t<true>::get_display_value(std::string& out) const
{
    ConfigEnumOption_t<true, int32_t>::get_display_value(out);
    // The second name is added only for a stored 0 with a positive `obtained`. If entry 0 reads
    // "Auto" and `obtained` matches an entry "Fast", the result is "Auto (Fast)".
    if (value != 0 || obtained <= 0 || !enum_schema())
        return;

    const auto* e = find_entry(obtained);
    out += " (";
    if (e)
        out += e->display_name.empty() ? std::string(e->key) : e->display_name;
    else
        out += std::to_string(obtained);
    out += ")";
}

/* -------------------------------------------------------------- language */

bool ConfigLanguage_t<true>::rotate(int step)
{
    if (!schema)
        return false;
    // rotateLanguage changes its argument, so it gets a copy. If it worked on `value` itself,
    // menu_set would find no difference, and neither level nor hook would follow.
    std::string v = value;
    XLanguage::rotateLanguage(v, step);
    return menu_set(v);
}

void ConfigLanguage_t<true>::get_display_value(std::string& out) const
{
    out = g_languageName + " (" + value + ")";
}

/* ---------------------------------------------------- full-screen modes */

bool ConfigFullscreenRes_t<true>::rotate(int step)
{
    if (!schema || !g_configFrontEnd.getVideoModes)
        return false;

    std::vector<ConfigPair_t> modes;
    g_configFrontEnd.getVideoModes(modes);
    if (modes.empty())
        return false;

    // The list's size marks a value that is not among the modes.
    size_t pos = modes.size();
    for (size_t i = 0; i < modes.size(); i++)
    {
        if (modes[i] == value)
        {
            pos = i;
            break;
        }
    }

    size_t next;
    // With three modes and no match (3), a step left gives 2, the last, and a step right gives 0.
    // From entry 0 a step left wraps to 2 as well.
    if (step < 0)
        next = (pos == 0 || pos > modes.size()) ? modes.size() - 1 : pos - 1;
    else
        next = (pos + 1 >= modes.size()) ? 0 : pos + 1;

    return menu_set(modes[next]);
}
