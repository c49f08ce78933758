/*
 * Turns a script's read or write at a numeric offset into an access to a named field, converting
 * between the script's double and the field's own type. A derived class fills the tables with
 * insert and then limit; after that, checkAccess tests an access, pick chooses the entry, and its
 * kind leads to a whole field, one byte of it or a pair of functions. A wrong type is logged but
 * still converted, whereas a bad offset, an unmapped address, a non-finite value or an index out
 * of bounds leaves the object unchanged.
 */
#pragma once
// The record emulator: maps the byte offsets of one of the old engine's
// records onto the fields of this engine's record (Player_t, NPC_t and the
// position and button blocks inside them). Each instance builds its two
// tables once at start from member pointers; an access is an array lookup.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "script/vesk/mem_values.h"
#include "Logger/log_run.h"

namespace MemMsg
{
inline constexpr const char* outOfRange = "MemEmu: Requested value of out-of-range address: %s 0x%x";
inline constexpr const char* readInvalid = "MemEmu: Requested value of invalid type: %s 0x%x";
inline constexpr const char* writeInvalid = "MemEmu: Passed value of invalid type: %s 0x%x";
inline constexpr const char* readUnknown = "MemEmu: Unknown %s::%s address to read: 0x%x";
inline constexpr const char* writeUnknown = "MemEmu: Unknown %s::%s address to write: 0x%x";
// The first phrase in brackets is what the field expects, from memExpectedPhrase; the second is
// the type the script passed.
inline constexpr const char* readMismatch = "MemEmu: Read type missmatched at %s 0x%x (%s, %s actually)";
inline constexpr const char* writeMismatch = "MemEmu: Write type missmatched at %s 0x%x (%s, %s actually)";
// Covers three cases: a value that arrives as NaN or infinity, one that overflows when narrowed to
// float, and a byte write that would make a floating-point field non-finite.
inline constexpr const char* notFinite =
    "MemEmu: Refused to write a value that is not a finite number at %s 0x%x";
inline constexpr const char* outOfBounds = "MemEmu: Refused to set %s 0x%x to %d (valid from %d to %d)";
} // namespace MemMsg

// One table entry. The kind, or fieldKind for a byte view, tells which member pointer is set; the
// others stay null, so code must switch on it before following one. A default entry marks an
// unmapped offset.
template <class T> struct MemValue_t
{
    MemKind kind = MemKind::none;
    // byte views: the kind of the whole field, which byte, where the field begins
    MemKind fieldKind = MemKind::none;
    uint8_t byteIndex = 0;
    // Leads a byte view back to the main entry at the field's start, where limit keeps the bounds.
    // Its 16 bits hold offsets up to 32767.
    int16_t fieldOffset = 0;

    double T::*d = nullptr;
    float T::*f = nullptr;
    uint8_t T::*u8 = nullptr;
    int32_t T::*i = nullptr;
    bool T::*b = nullptr;

    // Both are called without a null test, so a pair must supply the two together.
    double (*get)(T&, FIELDTYPE) = nullptr;
    void (*set)(T&, double, FIELDTYPE) = nullptr;

    // an index field: a new value outside lo..hi is refused
    bool ranged = false;
    int32_t lo = 0;
    int32_t hi = 0;
};

// N is the size of the old record in bytes. A derived class may answer some offsets itself and
// call the base getValue and setValue for the rest, as PlayerMemory does.
template <class T, int N> class RuvoObjectMemoryEmulator
{
public:
    using Getter = double (*)(T&, FIELDTYPE);
    using Setter = void (*)(T&, double, FIELDTYPE);

    // Keeps the pointer, not a copy, so the name must outlive the emulator, as a string literal
    // does.
    explicit RuvoObjectMemoryEmulator(const char* typeName) : m_name(typeName) {}
    virtual ~RuvoObjectMemoryEmulator() = default;
    RuvoObjectMemoryEmulator(const RuvoObjectMemoryEmulator&) = delete;
    RuvoObjectMemoryEmulator& operator=(const RuvoObjectMemoryEmulator&) = delete;

    virtual double getValue(T& obj, int32_t offset, FIELDTYPE t)
    {
        if (!checkAccess(offset, t, MemMsg::readInvalid))
            return 0.0;

        const MemValue_t<T>& e = pick(offset, t);
        switch (e.kind)
        {
        case MemKind::none:
            warn(MemMsg::readUnknown, m_name, FieldtypeToStr(t), offset);
            return 0.0;
        case MemKind::pair:
            return e.get(obj, t);
        // Reached for FT_BYTE, or for a wider type aimed inside a field. In the second case only
        // one byte comes back: FT_WORD at offset 9 of a double that begins at 8 logs a mismatch
        // and gives byte 1.
        case MemKind::byteView:
            if (t != FT_BYTE)
                mismatch(MemMsg::readMismatch, offset, MemKind::byteView, t);
            return readByte(obj, e);
        default:
            if (!memTypeMatches(e.kind, t))
                mismatch(MemMsg::readMismatch, offset, e.kind, t);
            return readScalar(obj, e, t);
        }
    }

    virtual void setValue(T& obj, int32_t offset, double value, FIELDTYPE t)
    {
        if (!checkAccess(offset, t, MemMsg::writeInvalid))
            return;
        // Tested before the entry is looked up, so the setter of a pair also receives finite
        // values only.
        if (!std::isfinite(value))
        {
            warn(MemMsg::notFinite, m_name, offset);
            return;
        }

        const MemValue_t<T>& e = pick(offset, t);
        switch (e.kind)
        {
        case MemKind::none:
            warn(MemMsg::writeUnknown, m_name, FieldtypeToStr(t), offset);
            return;
        case MemKind::pair:
            e.set(obj, value, t);
            return;
        case MemKind::byteView:
            if (t != FT_BYTE)
                mismatch(MemMsg::writeMismatch, offset, MemKind::byteView, t);
            // The value is cut to one byte whatever the type, so a wide write aimed inside a field
            // cannot spill into the next one.
            writeByte(obj, e, offset, memByteOf(value));
            return;
        default:
            if (!memTypeMatches(e.kind, t))
                mismatch(MemMsg::writeMismatch, offset, e.kind, t);
            writeScalar(obj, e, offset, value, t);
            return;
        }
    }

    const char* typeName() const { return m_name; }

protected:
    // A double field at offset a: the whole at a, byte k at a + k.
    void insert(int a, double T::*field)
    {
        MemValue_t<T> v;
        v.kind = MemKind::dbl;
        v.d = field;
        insertWide(a, v, 8);
    }

    void insert(int a, float T::*field)
    {
        MemValue_t<T> v;
        v.kind = MemKind::flt;
        v.f = field;
        insertWide(a, v, 4);
    }

    // A 32-bit field where the old record kept 16 bits: two byte views.
    void insert(int a, int32_t T::*field)
    {
        MemValue_t<T> v;
        v.kind = MemKind::s32;
        v.i = field;
        // Only a and a + 1 are claimed, which leaves a + 2 free for the next field, although
        // FT_DWORD at a still reaches all 32 bits.
        insertWide(a, v, 2);
    }

    // Fills offset a alone. No byte view is made, so FT_BYTE gets the whole value from m_main, and
    // a + 1 gets no entry.
    void insert(int a, uint8_t T::*field)
    {
        m_main[a] = MemValue_t<T>();
        m_main[a].kind = MemKind::u8;
        m_main[a].u8 = field;
    }

    void insert(int a, bool T::*field)
    {
        m_main[a] = MemValue_t<T>();
        m_main[a].kind = MemKind::boolean;
        m_main[a].b = field;
    }

    void insert(int a, Getter get, Setter set)
    {
        m_main[a] = MemValue_t<T>();
        m_main[a].kind = MemKind::pair;
        m_main[a].get = get;
        m_main[a].set = set;
    }

    // Marks the field that begins at a as an index field.
    void limit(int a, int32_t lo, int32_t hi)
    {
        // Marks the main entry only; byte views find it through fieldOffset. Bounds are tested for
        // u8 and s32 fields, so a limit on another kind has no effect.
        m_main[a].ranged = true;
        m_main[a].lo = lo;
        m_main[a].hi = hi;
    }

    // The table warning of this record (its type name is the location's).
    template <class... Args> void warn(const char* format, Args... args) const
    {
        pLogRunWarning(format, args...);
    }

    void mismatch(const char* format, int32_t offset, MemKind kind, FIELDTYPE t) const
    {
        warn(format, m_name, offset, memExpectedPhrase(kind), FieldtypeToStr(t));
    }

    // Offset and field type checks shared by both directions.
    bool checkAccess(int32_t offset, FIELDTYPE t, const char* invalidFormat) const
    {
        // Has to pass before pick, which indexes the tables without a test of its own.
        if (offset < 0 || offset >= N)
        {
            warn(MemMsg::outOfRange, m_name, offset);
            return false;
        }
        if (t == FT_INVALID)
        {
            warn(invalidFormat, m_name, offset);
            return false;
        }
        return true;
    }

    // A new integer value of an index field; false (and a warning) when refused.
    bool inBounds(int32_t fieldOffset, int32_t logOffset, int32_t value) const
    {
        // The bounds are kept at fieldOffset, while logOffset is the address the script used. Byte
        // 1 of a field at 0x154 is tested with the bounds at 0x154 and reported as 0x155.
        const MemValue_t<T>& f = m_main[fieldOffset];
        if (!f.ranged || (value >= f.lo && value <= f.hi))
            return true;
        warn(MemMsg::outOfBounds, m_name, logOffset, value, f.lo, f.hi);
        return false;
    }

    const char* m_name;
    MemValue_t<T> m_main[N];
    // Kept apart from m_main because the first offset of a wide field has two meanings: the whole
    // value, or byte 0 when the type is FT_BYTE.
    MemValue_t<T> m_byte[N];

private:
    const MemValue_t<T>& pick(int32_t offset, FIELDTYPE t) const
    {
        if (t == FT_BYTE && m_byte[offset].kind != MemKind::none)
            return m_byte[offset];
        return m_main[offset];
    }

    // Precondition: a + bytes is at most N. A float at 0x20 puts the whole in m_main[0x20], and
    // views in m_main[0x21] to [0x23] and m_byte[0x20] to [0x23].
    void insertWide(int a, const MemValue_t<T>& whole, int bytes)
    {
        m_main[a] = whole;
        for (int k = 0; k < bytes; k++)
        {
            MemValue_t<T> view = whole;
            view.kind = MemKind::byteView;
            view.fieldKind = whole.kind;
            view.byteIndex = static_cast<uint8_t>(k);
            view.fieldOffset = static_cast<int16_t>(a);
            m_byte[a + k] = view;
            if (k > 0)
                m_main[a + k] = view;
        }
    }

    static double readScalar(T& obj, const MemValue_t<T>& e, FIELDTYPE t)
    {
        switch (e.kind)
        {
        case MemKind::dbl:
            return memReadDouble(obj.*e.d, t);
        case MemKind::flt:
            return memReadFloat(obj.*e.f, t);
        case MemKind::u8:
            return memReadU8(obj.*e.u8, t);
        case MemKind::s32:
            return memReadS32(obj.*e.i, t);
        case MemKind::boolean:
            return memReadBool(obj.*e.b);
        default:
            return 0.0;
        }
    }

    void writeScalar(T& obj, const MemValue_t<T>& e, int32_t offset, double value, FIELDTYPE t)
    {
        // Comes before the type test because a flag needs no conversion.
        if (e.kind == MemKind::boolean)
        {
            obj.*e.b = (value != 0.0);
            return;
        }
        if (!isValidFieldtype(t))
            return;

        switch (e.kind)
        {
        case MemKind::dbl:
        {
            // Converted into a local first, so that a failure leaves the field as it was: 1e300
            // passed as FT_FLOAT becomes infinity and is refused.
            double out = 0.0;
            if (!memWriteDouble(value, t, out))
                warn(MemMsg::notFinite, m_name, offset);
            else
                obj.*e.d = out;
            return;
        }
        case MemKind::flt:
        {
            float out = 0.0f;
            if (!memWriteFloat(value, t, out))
                warn(MemMsg::notFinite, m_name, offset);
            else
                obj.*e.f = out;
            return;
        }
        case MemKind::u8:
        {
            uint8_t out = 0;
            // The bounds are tested on the narrowed value, the one that would be stored: 300
            // becomes 44 in eight bits and is judged as 44.
            if (memWriteU8(value, t, out) && inBounds(offset, offset, out))
                obj.*e.u8 = out;
            return;
        }
        case MemKind::s32:
        {
            int32_t out = 0;
            if (memWriteS32(value, t, out) && inBounds(offset, offset, out))
                obj.*e.i = out;
            return;
        }
        default:
            return;
        }
    }

    static double readByte(T& obj, const MemValue_t<T>& e)
    {
        unsigned char bytes[8] = {};
        switch (e.fieldKind)
        {
        case MemKind::dbl:
            std::memcpy(bytes, &(obj.*e.d), sizeof(double));
            return bytes[e.byteIndex];
        case MemKind::flt:
            std::memcpy(bytes, &(obj.*e.f), sizeof(float));
            return bytes[e.byteIndex];
        case MemKind::s32:
        {
            // Shifting makes the result independent of the machine's byte order: 0x1234 gives 0x34
            // for byte 0 and 0x12 for byte 1.
            const uint32_t low16 = static_cast<uint32_t>(obj.*e.i) & 0xFFFFu;
            return static_cast<double>((low16 >> (8 * e.byteIndex)) & 0xFFu);
        }
        default:
            return 0.0;
        }
    }

    // One byte replaced in the field's in-memory form; an integer field keeps
    // 16 bits, sign-extended, as the old record did.
    void writeByte(T& obj, const MemValue_t<T>& e, int32_t offset, uint8_t byte)
    {
        switch (e.fieldKind)
        {
        case MemKind::dbl:
        {
            // Works on a copy because one byte can spoil the number. On a little-endian machine
            // 1.0 is 0x3FF0000000000000; 0x7F in byte 7 would make it infinity, so the write is
            // refused and 1.0 stays. A script that writes a double byte by byte thus needs a
            // finite number after each step.
            double d = obj.*e.d;
            unsigned char bytes[sizeof(double)];
            std::memcpy(bytes, &d, sizeof(d));
            bytes[e.byteIndex] = byte;
            std::memcpy(&d, bytes, sizeof(d));
            if (!std::isfinite(d))
                warn(MemMsg::notFinite, m_name, offset);
            else
                obj.*e.d = d;
            return;
        }
        case MemKind::flt:
        {
            float f = obj.*e.f;
            unsigned char bytes[sizeof(float)];
            std::memcpy(bytes, &f, sizeof(f));
            bytes[e.byteIndex] = byte;
            std::memcpy(&f, bytes, sizeof(f));
            if (!std::isfinite(f))
                warn(MemMsg::notFinite, m_name, offset);
            else
                obj.*e.f = f;
            return;
        }
        case MemKind::s32:
        {
            uint32_t low16 = static_cast<uint32_t>(obj.*e.i) & 0xFFFFu;
            const uint32_t shift = 8u * e.byteIndex;
            // Clears the chosen byte, then puts the new one in. With 300 (0x012C), writing 2 to
            // byte 1 gives 0x022C = 556, and writing 0xFF gives 0xFF2C, which is -212.
            low16 = (low16 & ~(0xFFu << shift)) | (static_cast<uint32_t>(byte) << shift);
            const int32_t value = memSext16(static_cast<int32_t>(low16));
            // Tests the rebuilt value, not the byte, so changing both bytes of an index field
            // needs a valid value after the first write too.
            if (inBounds(e.fieldOffset, offset, value))
                obj.*e.i = value;
            return;
        }
        default:
            return;
        }
    }
};
