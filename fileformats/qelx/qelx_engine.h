#pragma once
// Streaming engine of the extended ("Qel-X") text format. A schema is a class
// derived from Ulq_BaseFile whose members are its sections; each section binds
// a field table, a working element and a reference element of defaults to one
// load and one save callback. Reading hands every element to its callback as
// soon as its line is read; writing pulls the elements by index.

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "ff_callbacks.h"
#include "ff_textio.h"
#include "qelx/qelx_values.h"

class Ulq_BaseField;
class Ulq_BaseSection;

//! A field table: the keys of one element type, in the order they are written and tried
class Ulq_BaseObject
{
public:
    std::vector<Ulq_BaseField*> fields;

    //! Reads every field of a NUL-terminated data line into obj; returns the position of the NUL
    const char* load_object(void* obj, const char* line) const;
    //! Appends the fields of obj that have to be written; false (line unchanged) when nothing was kept
    bool save_object(std::string& line, const void* obj, const void* ref) const;

protected:
    Ulq_BaseObject() = default;
    ~Ulq_BaseObject() = default;
    Ulq_BaseObject(const Ulq_BaseObject&) = delete;
    Ulq_BaseObject& operator=(const Ulq_BaseObject&) = delete;
};

//! The field table of element type E; every schema defines it for its element types
template <class E> struct Ulq_Object;

class Ulq_BaseField
{
public:
    enum SaveMode : unsigned
    {
        SAVE_DEFAULT = 0,
        //! Written even when equal to the reference element's member
        SAVE_ALWAYS = 1,
        //! A written field of this mode does not by itself make its line worth writing
        SAVE_NO_CONTENT = 2,
        SAVE_ALWAYS_NO_CONTENT = 3
    };

    SaveMode mode;
    const char* key;

    Ulq_BaseField(Ulq_BaseObject* object, const char* key, SaveMode mode = SAVE_DEFAULT);

    //! Reads the value just after the key's colon into obj; returns the position after the value
    virtual const char* do_load(void* obj, const char* text) const = 0;
    virtual bool can_save(const void* obj, const void* ref) const = 0;
    //! Appends the value's text; false when nothing was written
    virtual bool do_save(std::string& line, const void* obj) const = 0;

    //! When text starts with this key and a colon: reads value and ";", advances text, true
    bool try_load(void* obj, const char*& text) const;

protected:
    ~Ulq_BaseField() = default;
    Ulq_BaseField(const Ulq_BaseField&) = delete;
    Ulq_BaseField& operator=(const Ulq_BaseField&) = delete;
};

// The save modes under their bare names, as the schemas write them.
constexpr Ulq_BaseField::SaveMode SAVE_DEFAULT = Ulq_BaseField::SAVE_DEFAULT;
constexpr Ulq_BaseField::SaveMode SAVE_ALWAYS = Ulq_BaseField::SAVE_ALWAYS;
constexpr Ulq_BaseField::SaveMode SAVE_NO_CONTENT = Ulq_BaseField::SAVE_NO_CONTENT;
constexpr Ulq_BaseField::SaveMode SAVE_ALWAYS_NO_CONTENT = Ulq_BaseField::SAVE_ALWAYS_NO_CONTENT;

constexpr Ulq_BaseField::SaveMode operator|(Ulq_BaseField::SaveMode a, Ulq_BaseField::SaveMode b)
{
    return static_cast<Ulq_BaseField::SaveMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

namespace Ulq_detail
{
template <class V> struct is_vector : std::false_type
{
};
template <class V, class A> struct is_vector<std::vector<V, A>> : std::true_type
{
};

template <class V, class = void> struct has_not_equal : std::false_type
{
};
template <class V>
struct has_not_equal<V, std::void_t<decltype(std::declval<const V&>() != std::declval<const V&>())>>
    : std::true_type
{
};

// Whether a member has to be written: a list when it is not empty, anything
// else when it differs from the reference (a real that is not a number always
// differs). A record without comparison is left to its codec.
template <class V> bool member_differs(const V& value, const V& ref)
{
    if constexpr (is_vector<V>::value)
        return !value.empty();
    else if constexpr (has_not_equal<V>::value)
        return value != ref;
    else
        return true;
}

template <class V> bool value_is_negative(const V& value, const char* text)
{
    if (*text == '-')
        return true;
    if constexpr (std::is_arithmetic_v<V> && std::is_signed_v<V>)
        return value < 0;
    else
        return false;
}
} // namespace Ulq_detail

//! A key bound to a member V of T, read and written by Codec
template <class T, class V, class Codec = Ulq_Value<V>> class Ulq_Field : public Ulq_BaseField
{
public:
    Ulq_Field(Ulq_BaseObject* object, const char* key, V T::*member, SaveMode mode = SAVE_DEFAULT)
        : Ulq_BaseField(object, key, mode), m_member(member)
    {
    }

    const char* do_load(void* obj, const char* text) const override
    {
        return Codec::load(static_cast<T*>(obj)->*m_member, text);
    }

    bool can_save(const void* obj, const void* ref) const override
    {
        return Ulq_detail::member_differs(static_cast<const T*>(obj)->*m_member,
                                          static_cast<const T*>(ref)->*m_member);
    }

    bool do_save(std::string& line, const void* obj) const override
    {
        return Codec::save(line, static_cast<const T*>(obj)->*m_member);
    }

protected:
    V T::*m_member;
};

//! A field that refuses negative values ("-0" included)
template <class T, class V, class Codec = Ulq_Value<V>> class Ulq_NonNegField : public Ulq_Field<T, V, Codec>
{
public:
    using Ulq_Field<T, V, Codec>::Ulq_Field;

    const char* do_load(void* obj, const char* text) const override
    {
        const char* end = Ulq_Field<T, V, Codec>::do_load(obj, text);
        if (Ulq_detail::value_is_negative(static_cast<T*>(obj)->*(this->m_member), text))
            throw Ulq_bad_term("Negative value");
        return end;
    }
};

//! A key bound to member V of the sub-record S of T
template <class T, class S, class V, class Codec = Ulq_Value<V>> class Ulq_NestedField : public Ulq_BaseField
{
public:
    Ulq_NestedField(Ulq_BaseObject* object, const char* key, S T::*sub, V S::*member,
                    SaveMode mode = SAVE_DEFAULT)
        : Ulq_BaseField(object, key, mode), m_sub(sub), m_member(member)
    {
    }

    const char* do_load(void* obj, const char* text) const override
    {
        return Codec::load(static_cast<T*>(obj)->*m_sub.*m_member, text);
    }

    bool can_save(const void* obj, const void* ref) const override
    {
        return Ulq_detail::member_differs(static_cast<const T*>(obj)->*m_sub.*m_member,
                                          static_cast<const T*>(ref)->*m_sub.*m_member);
    }

    bool do_save(std::string& line, const void* obj) const override
    {
        return Codec::save(line, static_cast<const T*>(obj)->*m_sub.*m_member);
    }

protected:
    S T::*m_sub;
    V S::*m_member;
};

template <class T, class S, class V, class Codec = Ulq_Value<V>>
class Ulq_NonNegNestedField : public Ulq_NestedField<T, S, V, Codec>
{
public:
    using Ulq_NestedField<T, S, V, Codec>::Ulq_NestedField;

    const char* do_load(void* obj, const char* text) const override
    {
        const char* end = Ulq_NestedField<T, S, V, Codec>::do_load(obj, text);
        if (Ulq_detail::value_is_negative(static_cast<T*>(obj)->*(this->m_sub).*(this->m_member), text))
            throw Ulq_bad_term("Illegal negative");
        return end;
    }
};

//! A key with its own load and save functions; either may be null
template <class T> class Ulq_UniqueField : public Ulq_BaseField
{
public:
    using LoadFn = const char* (*)(T&, const char*);
    using SaveFn = bool (*)(std::string&, const T&);

    Ulq_UniqueField(Ulq_BaseObject* object, const char* key, LoadFn load, SaveFn save,
                    SaveMode mode = SAVE_DEFAULT)
        : Ulq_BaseField(object, key, mode), m_load(load), m_save(save)
    {
    }

    const char* do_load(void* obj, const char* text) const override
    {
        if (!m_load)
            return text;
        return m_load(*static_cast<T*>(obj), text);
    }

    bool can_save(const void*, const void*) const override { return m_save != nullptr; }

    bool do_save(std::string& line, const void* obj) const override
    {
        return m_save && m_save(line, *static_cast<const T*>(obj));
    }

private:
    LoadFn m_load;
    SaveFn m_save;
};

//! The element's extra-parameters text (meta.custom_params), under its own key
template <class T> class Ulq_FieldXtra : public Ulq_BaseField
{
public:
    Ulq_FieldXtra(Ulq_BaseObject* object, const char* key, SaveMode mode = SAVE_DEFAULT)
        : Ulq_BaseField(object, key, mode)
    {
    }

    const char* do_load(void* obj, const char* text) const override
    {
        return Ulq_Value<std::string>::load(static_cast<T*>(obj)->meta.custom_params, text);
    }

    bool can_save(const void* obj, const void*) const override
    {
        return !static_cast<const T*>(obj)->meta.custom_params.empty();
    }

    bool do_save(std::string& line, const void* obj) const override
    {
        return Ulq_Value<std::string>::save(line, static_cast<const T*>(obj)->meta.custom_params);
    }
};

//! The root of every schema: its sections, in declaration order
class Ulq_BaseFile
{
public:
    std::vector<Ulq_BaseSection*> sections;

    //! Reads the whole input; false after an error, reported once through on_error
    bool load_file(Qel_FileFormats_misc::TextInput& in, const Qel_FileFormats_misc::LoadCallbacks& callbacks);
    //! Writes every section; false when an exception stopped it
    bool save_file(Qel_FileFormats_misc::TextOutput& out,
                   const Qel_FileFormats_misc::SaveCallbacks& callbacks);

protected:
    Ulq_BaseFile() = default;
    ~Ulq_BaseFile() = default;
    Ulq_BaseFile(const Ulq_BaseFile&) = delete;
    Ulq_BaseFile& operator=(const Ulq_BaseFile&) = delete;
};

class Ulq_BaseSection
{
public:
    const char* name;
    const Ulq_BaseObject* object;
    void* data;
    const void* ref;
    //! One element filled by all data lines (a header), rather than one element per line
    bool single;

    Ulq_BaseSection(Ulq_BaseFile* file, const char* name, bool single, const Ulq_BaseObject& object,
                    void* data, const void* ref);

    virtual bool has_load_callback(const void* callbacks) const = 0;
    virtual bool has_save_callback(const void* callbacks) const = 0;
    //! Hands the working element over; false asks to skip the rest of the section
    virtual bool load_callback(const void* callbacks) = 0;
    //! Fills the working element with element number index; false when there is none
    virtual bool save_callback(const void* callbacks, size_t index) = 0;
    virtual void reset() = 0;

    //! Reads the whole section when line is its title and the section is wanted
    bool try_load(const void* callbacks, Qel_FileFormats_misc::TextInput& in, std::string& line);
    void do_save(const void* callbacks, Qel_FileFormats_misc::TextOutput& out, std::string& buffer);

protected:
    ~Ulq_BaseSection() = default;
    Ulq_BaseSection(const Ulq_BaseSection&) = delete;
    Ulq_BaseSection& operator=(const Ulq_BaseSection&) = delete;
};

template <class LoadCB, class SaveCB, class T> class Ulq_Section : public Ulq_BaseSection
{
public:
    using LoadFn = bool (*)(void* userdata, T& element);
    using SaveFn = bool (*)(const void* userdata, T& element, size_t index);

    Ulq_Section(Ulq_BaseFile* file, const char* name, bool single, LoadFn LoadCB::*load, SaveFn SaveCB::*save)
        : Ulq_BaseSection(file, name, single, m_object, &m_data, &m_ref), m_load(load), m_save(save)
    {
    }

    bool has_load_callback(const void* callbacks) const override
    {
        return loadCB(callbacks).*m_load != nullptr;
    }

    bool has_save_callback(const void* callbacks) const override
    {
        return saveCB(callbacks).*m_save != nullptr;
    }

    bool load_callback(const void* callbacks) override
    {
        const LoadCB& cb = loadCB(callbacks);
        return (cb.*m_load)(cb.userdata, m_data);
    }

    bool save_callback(const void* callbacks, size_t index) override
    {
        const SaveCB& cb = saveCB(callbacks);
        return (cb.*m_save)(cb.userdata, m_data, index);
    }

    // The defaults are built over the old element instead of moved in from a
    // temporary: half the work per line. Their texts are short and their lists
    // empty, so building them allocates nothing and cannot fail.
    void reset() noexcept override
    {
        m_data.~T();
        ::new (static_cast<void*>(&m_data)) T();
    }

private:
    static const LoadCB& loadCB(const void* p)
    {
        return *static_cast<const LoadCB*>(static_cast<const Qel_FileFormats_misc::LoadCallbacks*>(p));
    }

    static const SaveCB& saveCB(const void* p)
    {
        return *static_cast<const SaveCB*>(static_cast<const Qel_FileFormats_misc::SaveCallbacks*>(p));
    }

    Ulq_Object<T> m_object;
    T m_data;
    const T m_ref{};
    LoadFn LoadCB::*m_load;
    SaveFn SaveCB::*m_save;
};

//! Skips one unknown field; returns the position after its ";"
const char* Ulq_skip_field(const char* text);
//! Reads lines until the end line of section name; "Unterminated section" when the input ends first
void Ulq_skip_section(Qel_FileFormats_misc::TextInput& in, std::string& line, const char* name);
bool Ulq_line_is_section_end(const std::string& line, const char* name);
