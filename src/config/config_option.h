/*
 * The option classes of the settings system.
 *
 * Every class exists twice: the schema side (writable = false) holds what
 * never changes at run time (key, texts, default, compatibility value, named
 * values, hook), the value side (writable = true) holds one value and the
 * layer that set it, and implements every operation on values.
 */
#pragma once
#ifndef CONFIG_OPTION_H
#define CONFIG_OPTION_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "config/config_base.h"
#include "main/language/translate_keys.h"

class IniProcessing;

// What the settings need from the front end and the window; unset entries
// fall back to plain behaviour so the settings work without a window.
struct ConfigFrontEnd_t
{
    // a TrueType font is loaded (check marks can be drawn)
    bool (*hasTtfSupport)() = nullptr;
    // the window's available exclusive video modes
    void (*getVideoModes)(std::vector<ConfigPair_t>& out) = nullptr;
    // the modal on-screen text entry; returns the entered text
    std::string (*textEntry)(const std::string& prompt, const std::string& initial) = nullptr;
    // the main menu is active (GameMenu)
    bool (*isMainMenu)() = nullptr;
    // the ending is active (GameOutro)
    bool (*isOutro)() = nullptr;
};

extern ConfigFrontEnd_t g_configFrontEnd;

// What a text option without a value shows: the English default, translatable
// under "menu.options.caseNone".
constexpr const char* c_optionTextNoneDefault = "<NONE>";
extern std::string g_optionTextNone;

template <class T> struct ConfigCompatInfo_t
{
    // a ConfigCompatApplies value (anything above COMPAT_APPLIES_ALWAYS counts as it)
    int32_t applies_in = COMPAT_APPLIES_NEVER;
    T value{};
};

template <class T> inline ConfigCompatInfo_t<T> CompatVanilla(T v)
{
    return ConfigCompatInfo_t<T>{COMPAT_APPLIES_VANILLA, v};
}

template <class T> inline ConfigCompatInfo_t<T> CompatClassic(T v)
{
    return ConfigCompatInfo_t<T>{COMPAT_APPLIES_CLASSIC, v};
}

template <class T> struct ConfigEnumValueInfo_t
{
    T value{};
    bool translatable = true;
    const char* key = "";
    // empty for a hidden alias that the menu never shows
    std::string display_name;
    std::string tooltip;

    ConfigEnumValueInfo_t(T v, const char* k, const char* name, const char* tip = "", bool tr = true)
        : value(v), translatable(tr), key(k), display_name(name), tooltip(tip)
    {
    }
};

template <class T> constexpr ConfigOptionKind config_kind_of();
template <> constexpr ConfigOptionKind config_kind_of<bool>()
{
    return ConfigOptionKind::boolean;
}
template <> constexpr ConfigOptionKind config_kind_of<int32_t>()
{
    return ConfigOptionKind::range;
}
template <> constexpr ConfigOptionKind config_kind_of<std::string>()
{
    return ConfigOptionKind::text;
}
template <> constexpr ConfigOptionKind config_kind_of<ConfigPair_t>()
{
    return ConfigOptionKind::enum_pair;
}
template <> constexpr ConfigOptionKind config_kind_of<ConfigColor_t>()
{
    return ConfigOptionKind::color;
}

/* ----------------------------------------------------------------------------
 * Schema side
 * --------------------------------------------------------------------------*/

template <> class BaseConfigOption_t<false>
{
public:
    int16_t index = -1;
    uint8_t scope = 0;
    const char* key = "";
    std::string display_name;
    std::string tooltip;
    void (*on_change)() = nullptr;
    ConfigOptionKind kind;

    BaseConfigOption_t(_Config_t<false>* parent, ConfigOptionKind k, uint8_t scope_, const char* key_,
                       const char* name, const char* tip, void (*hook)());
    BaseConfigOption_t(const BaseConfigOption_t&) = delete;
    BaseConfigOption_t& operator=(const BaseConfigOption_t&) = delete;
    virtual ~BaseConfigOption_t() = default;

    // Registers the option's texts with the translator under its dotted keys.
    virtual void make_translation(TranslationKeyMap& tr, const char* section_key);

    // Options of these scopes are shown in the menus and get translation keys.
    bool translatable() const { return (scope & CONFIG_SCOPE_TRANSLATED) != 0; }
};

template <bool writable> class ConfigSection_t;
template <bool writable> class ConfigSubSection_t;
template <bool writable, class T> class ConfigOption_t;
template <bool writable, class T = int32_t> class ConfigRangeOption_t;
template <bool writable, class T> class ConfigEnumOption_t;
template <bool writable> class ConfigSetupEnum_t;
template <bool writable> class ConfigLanguage_t;
template <bool writable> class ConfigFullscreenRes_t;

template <> class ConfigSection_t<false> : public BaseConfigOption_t<false>
{
public:
    ConfigSection_t(_Config_t<false>* parent, uint8_t scope_, const char* key_, const char* name,
                    const char* tip = "")
        : BaseConfigOption_t<false>(parent, ConfigOptionKind::section, scope_, key_, name, tip, nullptr)
    {
    }
    explicit ConfigSection_t(_Config_t<false>*) = delete;
    void make_translation(TranslationKeyMap& tr, const char* section_key) override;
};

template <> class ConfigSubSection_t<false> : public BaseConfigOption_t<false>
{
public:
    ConfigSubSection_t(_Config_t<false>* parent, const char* key_, const char* name)
        : BaseConfigOption_t<false>(parent, ConfigOptionKind::subsection, CONFIG_SCOPE_SECTION, key_, name,
                                    "", nullptr)
    {
    }
    explicit ConfigSubSection_t(_Config_t<false>*) = delete;
};

template <class T> class ConfigOption_t<false, T> : public BaseConfigOption_t<false>
{
public:
    T default_value{};
    ConfigCompatInfo_t<T> compat;

    ConfigOption_t(_Config_t<false>* parent, uint8_t scope_, const char* key_, T def,
                   ConfigCompatInfo_t<T> cmp, const char* name, const char* tip, void (*hook)(),
                   ConfigOptionKind k = config_kind_of<T>())
        : BaseConfigOption_t<false>(parent, k, scope_, key_, name, tip, hook), default_value(def), compat(cmp)
    {
    }
    explicit ConfigOption_t(_Config_t<false>*) = delete;
};

template <> class ConfigRangeOption_t<false, int32_t> : public ConfigOption_t<false, int32_t>
{
public:
    int32_t min = 0;
    int32_t max = 0;
    int32_t step = 1;

    ConfigRangeOption_t(_Config_t<false>* parent, uint8_t scope_, const char* key_, int32_t def, int32_t min_,
                        int32_t max_, int32_t step_, const char* name, const char* tip, void (*hook)())
        : ConfigOption_t<false, int32_t>(parent, scope_, key_, def, {}, name, tip, hook,
                                         ConfigOptionKind::range),
          min(min_), max(max_), step(step_)
    {
    }
    explicit ConfigRangeOption_t(_Config_t<false>*) = delete;
};

template <class T> class ConfigEnumOption_t<false, T> : public ConfigOption_t<false, T>
{
public:
    std::vector<ConfigEnumValueInfo_t<T>> values;

    ConfigEnumOption_t(_Config_t<false>* parent, uint8_t scope_, const char* key_, T def,
                       ConfigCompatInfo_t<T> cmp, std::initializer_list<ConfigEnumValueInfo_t<T>> vals,
                       const char* name, const char* tip, void (*hook)(), ConfigOptionKind k = enum_kind())
        : ConfigOption_t<false, T>(parent, scope_, key_, def, cmp, name, tip, hook, k), values(vals)
    {
    }
    explicit ConfigEnumOption_t(_Config_t<false>*) = delete;

    void make_translation(TranslationKeyMap& tr, const char* section_key) override;

    static constexpr ConfigOptionKind enum_kind()
    {
        return std::is_same<T, ConfigPair_t>::value ? ConfigOptionKind::enum_pair
                                                    : ConfigOptionKind::enum_int;
    }
};

template <> class ConfigSetupEnum_t<false> : public ConfigEnumOption_t<false, int32_t>
{
public:
    ConfigSetupEnum_t(_Config_t<false>* parent, uint8_t scope_, const char* key_, int32_t def,
                      std::initializer_list<ConfigEnumValueInfo_t<int32_t>> vals, const char* name,
                      const char* tip, void (*hook)())
        : ConfigEnumOption_t<false, int32_t>(parent, scope_, key_, def, {}, vals, name, tip, hook,
                                             ConfigOptionKind::setup_enum)
    {
    }
    explicit ConfigSetupEnum_t(_Config_t<false>*) = delete;
};

template <> class ConfigLanguage_t<false> : public ConfigOption_t<false, std::string>
{
public:
    ConfigLanguage_t(_Config_t<false>* parent, uint8_t scope_, const char* key_, const char* def,
                     const char* name, const char* tip, void (*hook)())
        : ConfigOption_t<false, std::string>(parent, scope_, key_, def, {}, name, tip, hook,
                                             ConfigOptionKind::language)
    {
    }
    explicit ConfigLanguage_t(_Config_t<false>*) = delete;
};

template <> class ConfigFullscreenRes_t<false> : public ConfigOption_t<false, ConfigPair_t>
{
public:
    ConfigFullscreenRes_t(_Config_t<false>* parent, uint8_t scope_, const char* key_, ConfigPair_t def,
                          const char* name, const char* tip, void (*hook)())
        : ConfigOption_t<false, ConfigPair_t>(parent, scope_, key_, def, {}, name, tip, hook,
                                              ConfigOptionKind::fullscreen_res)
    {
    }
    explicit ConfigFullscreenRes_t(_Config_t<false>*) = delete;
};

/* ----------------------------------------------------------------------------
 * Value side
 * --------------------------------------------------------------------------*/

template <> class BaseConfigOption_t<true>
{
public:
    // the schema option of the same index and kind; empty when there is none
    const BaseConfigOption_t<false>* schema = nullptr;
    int16_t index = -1;
    ConfigSetLevel level = ConfigSetLevel::unset;
    ConfigOptionKind kind;

    BaseConfigOption_t(_Config_t<true>* parent, ConfigOptionKind k);
    BaseConfigOption_t(const BaseConfigOption_t&) = delete;
    BaseConfigOption_t& operator=(const BaseConfigOption_t&) = delete;

    virtual bool operator==(const BaseConfigOption_t<true>& other) const;
    bool operator!=(const BaseConfigOption_t<true>& other) const { return !(*this == other); }

    // menu operations; true when the value changed
    virtual bool rotate_left() { return false; }
    virtual bool rotate_right() { return false; }
    virtual bool change() { return rotate_right(); }

    // layer operations
    virtual void set_from_default(ConfigSetLevel) {}
    virtual void update_from_ini(IniProcessing&, ConfigSetLevel) {}
    virtual void disable_bugfixes(ConfigSetLevel) {}
    virtual void update_from_compat(CompatMode, ConfigSetLevel) {}
    virtual void update_from(const BaseConfigOption_t<true>&, ConfigSetLevel) {}
    virtual void save_to_ini(IniProcessing&) {}

    virtual void get_display_value(std::string& out) const { out.clear(); }
    virtual void get_value_tooltip(std::string& out) const { out.clear(); }

    // Runs the schema hook now, or records it for the end of the running rebuild.
    void _on_change();
    // The option belongs to g_config (only those run hooks).
    bool is_main() const;

    void get_display_name(std::string& out) const;
    void get_tooltip(std::string& out) const;

    const char* key() const { return schema ? schema->key : ""; }

protected:
    ~BaseConfigOption_t() = default;
    // A menu operation changed the value: an unset option becomes the set's own.
    void menu_changed();
};

template <> class ConfigSection_t<true> : public BaseConfigOption_t<true>
{
public:
    const ConfigSection_t<false>* schema_section = nullptr;

    explicit ConfigSection_t(_Config_t<true>* parent);
    void update_from_ini(IniProcessing& ini, ConfigSetLevel level) override;
    void save_to_ini(IniProcessing& ini) override;
};

template <> class ConfigSubSection_t<true> : public BaseConfigOption_t<true>
{
public:
    const ConfigSubSection_t<false>* schema_section = nullptr;

    explicit ConfigSubSection_t(_Config_t<true>* parent);
};

template <class T> class ConfigOption_t<true, T> : public BaseConfigOption_t<true>
{
public:
    T value{};

    explicit ConfigOption_t(_Config_t<true>* parent, ConfigOptionKind k = config_kind_of<T>())
        : BaseConfigOption_t<true>(parent, k)
    {
    }

    const ConfigOption_t<false, T>* typed_schema() const
    {
        return static_cast<const ConfigOption_t<false, T>*>(schema);
    }

    // The layer rule: ignored below the recorded layer; a new value runs the hook.
    ConfigOption_t& operator=(const T& v)
    {
        if (g_configWriteLevel < level)
            return *this;
        level = g_configWriteLevel;
        if (!(value == v))
        {
            value = v;
            _on_change();
        }
        return *this;
    }

    operator const T&() const { return value; }

    bool operator==(const BaseConfigOption_t<true>& other) const override;
    using BaseConfigOption_t<true>::operator!=;

    bool rotate_left() override;
    bool rotate_right() override;
    bool change() override;

    void set_from_default(ConfigSetLevel level) override;
    void update_from_ini(IniProcessing& ini, ConfigSetLevel level) override;
    void disable_bugfixes(ConfigSetLevel level) override;
    void update_from_compat(CompatMode mode, ConfigSetLevel level) override;
    void update_from(const BaseConfigOption_t<true>& src, ConfigSetLevel level) override;
    void save_to_ini(IniProcessing& ini) override;
    void get_display_value(std::string& out) const override;

    // Stores a value and its layer without the layer rule and without a hook.
    void set_direct(const T& v, ConfigSetLevel l)
    {
        value = v;
        level = l;
    }

protected:
    // Assignment through the layer rule, then the layer of the operation.
    void assign_at(const T& v, ConfigSetLevel l)
    {
        *this = v;
        level = l;
    }
    // Menu write: no layer rule; true when the value changed.
    bool menu_set(const T& v);
};

template <> class ConfigRangeOption_t<true, int32_t> : public ConfigOption_t<true, int32_t>
{
public:
    explicit ConfigRangeOption_t(_Config_t<true>* parent)
        : ConfigOption_t<true, int32_t>(parent, ConfigOptionKind::range)
    {
    }
    using ConfigOption_t<true, int32_t>::operator=;

    const ConfigRangeOption_t<false, int32_t>* range_schema() const
    {
        return static_cast<const ConfigRangeOption_t<false, int32_t>*>(schema);
    }

    bool rotate_left() override;
    bool rotate_right() override;
    // A value outside the declared range is brought to its nearer end, with a warning.
    void update_from_ini(IniProcessing& ini, ConfigSetLevel level) override;
};

template <class T> class ConfigEnumOption_t<true, T> : public ConfigOption_t<true, T>
{
public:
    explicit ConfigEnumOption_t(_Config_t<true>* parent,
                                ConfigOptionKind k = ConfigEnumOption_t<false, T>::enum_kind())
        : ConfigOption_t<true, T>(parent, k)
    {
    }
    using ConfigOption_t<true, T>::operator=;

    const ConfigEnumOption_t<false, T>* enum_schema() const
    {
        return static_cast<const ConfigEnumOption_t<false, T>*>(this->schema);
    }

    bool rotate_left() override { return rotate(-1); }
    bool rotate_right() override { return rotate(+1); }
    void update_from_ini(IniProcessing& ini, ConfigSetLevel level) override;
    void save_to_ini(IniProcessing& ini) override;
    void get_display_value(std::string& out) const override;
    void get_value_tooltip(std::string& out) const override;

protected:
    bool rotate(int dir);
    // the first named value equal to v, or empty
    const ConfigEnumValueInfo_t<T>* find_entry(const T& v) const;
};

template <> class ConfigSetupEnum_t<true> : public ConfigEnumOption_t<true, int32_t>
{
public:
    // what the platform really chose while the value is 0; -1 not yet known
    int32_t obtained = -1;

    explicit ConfigSetupEnum_t(_Config_t<true>* parent)
        : ConfigEnumOption_t<true, int32_t>(parent, ConfigOptionKind::setup_enum)
    {
    }
    using ConfigEnumOption_t<true, int32_t>::operator=;

    void get_display_value(std::string& out) const override;
};

template <> class ConfigLanguage_t<true> : public ConfigOption_t<true, std::string>
{
public:
    explicit ConfigLanguage_t(_Config_t<true>* parent)
        : ConfigOption_t<true, std::string>(parent, ConfigOptionKind::language)
    {
    }
    using ConfigOption_t<true, std::string>::operator=;

    bool rotate_left() override { return rotate(-1); }
    bool rotate_right() override { return rotate(+1); }
    bool change() override { return rotate(+1); }
    void get_display_value(std::string& out) const override;

private:
    bool rotate(int step);
};

template <> class ConfigFullscreenRes_t<true> : public ConfigOption_t<true, ConfigPair_t>
{
public:
    explicit ConfigFullscreenRes_t(_Config_t<true>* parent)
        : ConfigOption_t<true, ConfigPair_t>(parent, ConfigOptionKind::fullscreen_res)
    {
    }
    using ConfigOption_t<true, ConfigPair_t>::operator=;

    bool rotate_left() override { return rotate(-1); }
    bool rotate_right() override { return rotate(+1); }
    bool change() override { return rotate(+1); }

private:
    bool rotate(int step);
};

extern template class ConfigOption_t<true, bool>;
extern template class ConfigOption_t<true, int32_t>;
extern template class ConfigOption_t<true, std::string>;
extern template class ConfigOption_t<true, ConfigPair_t>;
extern template class ConfigOption_t<true, ConfigColor_t>;
extern template class ConfigEnumOption_t<true, int32_t>;
extern template class ConfigEnumOption_t<true, ConfigPair_t>;
extern template class ConfigEnumOption_t<false, int32_t>;
extern template class ConfigEnumOption_t<false, ConfigPair_t>;

#endif // CONFIG_OPTION_H
