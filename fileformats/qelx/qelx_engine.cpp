// Reading and writing of extended-format files, one line at a time.

#include "qelx/qelx_engine.h"

#include <cstring>
#include <exception>

#include "ff_error.h"

using Qel_FileFormats_misc::TextInput;
using Qel_FileFormats_misc::TextOutput;

namespace
{
// Sections hand their text to the output whenever it grows past this.
constexpr size_t c_saveChunk = 2048;

// The key of an unknown field comes from the file: it is named in the error
// text only after its control and non-ASCII bytes are masked.
[[noreturn]] void s_throwBadUnknownField(const char* key, size_t length)
{
    char shown[5];
    // Only the first five bytes of the key are shown: "abcdefgh" is reported as "abcde". The copy
    // has no terminating NUL, so its length travels with it.
    const size_t n = length < sizeof(shown) ? length : sizeof(shown);
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        shown[i] = (c < 32 || c > 126) ? '?' : static_cast<char>(c);
    }
    // Callers invoke this from inside a catch block, so the exception being handled becomes the
    // nested cause of this one.
    std::throw_with_nested(Ulq_bad_field(shown, n));
}

// An empty line counts as blank too, but a TAB does not: a line holding one is treated as a
// section title by load_file.
bool s_isBlank(const std::string& line)
{
    for (char c : line)
    {
        if (c != ' ')
            return false;
    }
    return true;
}
} // namespace

// ---- fields ----

Ulq_BaseField::Ulq_BaseField(Ulq_BaseObject* object, const char* key_, SaveMode mode_)
    : mode(mode_), key(key_)
{
    // Construction order thus becomes both the write order and the order in which keys are tried.
    // The table keeps a bare pointer, so the field has to live as long as the table is used.
    object->fields.push_back(this);
}

bool Ulq_BaseField::try_load(void* obj, const char*& text) const
{
    const char* p = text;
    const char* k = key;
    // A NUL in the text differs from every key character, so the comparison cannot run past the
    // end of the line.
    while (*k)
    {
        if (*p != *k)
            return false;
        ++p;
        ++k;
    }
    // Requiring the colon here keeps a key from matching a longer one that starts with it: "X" is
    // refused for "XY:1;".
    if (*p != ':')
        return false;
    ++p;

    try
    {
        p = do_load(obj, p);
        if (*p != ';')
            throw Ulq_missing_delimiter(';');
    }
    catch (const Ulq_parse_error&)
    {
        // Only parse errors gain the key's name; other exceptions pass through unchanged. The
        // member may already have been modified by then.
        std::throw_with_nested(Ulq_bad_field(key));
    }
    text = p + 1;
    return true;
}

const char* Ulq_skip_field(const char* text)
{
    const char* p = text;
    // The key, up to the first colon.
    for (;; ++p)
    {
        const char c = *p;
        if (c == ':')
            break;
        // The errors are thrown and caught on the spot because s_throwBadUnknownField needs a
        // current exception to nest.
        try
        {
            if (c == ';' || c == '\0')
                throw Ulq_missing_delimiter(':');
            if (c == '\\')
                throw Ulq_unexpected_character('\\');
        }
        catch (const Ulq_parse_error&)
        {
            s_throwBadUnknownField(text, static_cast<size_t>(p - text));
        }
    }
    const size_t keyLength = static_cast<size_t>(p - text);
    ++p;

    // The value, up to the first unescaped semicolon.
    for (;; ++p)
    {
        const char c = *p;
        try
        {
            if (c == '\0')
                throw Ulq_missing_delimiter(';');
            if (c == '\\')
            {
                // Without this test a backslash at the end of the line would carry p over the NUL,
                // and the scan would go on outside the string.
                if (p[1] == '\0')
                    throw Ulq_missing_delimiter(';');
                // In "ZZ:a\;b;X:1;" the first semicolon is passed over this way, the second ends
                // the value, and "X:1;" is what remains.
                ++p; // the next character is ordinary, whatever it is
                continue;
            }
            if (c == ':')
                throw Ulq_unexpected_character(':');
        }
        catch (const Ulq_parse_error&)
        {
            s_throwBadUnknownField(text, keyLength);
        }
        if (c == ';')
            return p + 1;
    }
}

// ---- field tables ----

const char* Ulq_BaseObject::load_object(void* obj, const char* line) const
{
    const size_t n = fields.size();
    size_t cursor = 0;
    const char* p = line;
    while (*p != '\0')
    {
        bool taken = false;
        // Trying from the cursor makes a line in table order cost one comparison per field.
        size_t f = cursor;
        // At most one full round, wrapping at the end of the table. With keys A, B, C and the line
        // "A:1;C:2;", A matches at once, then B fails and C matches, which puts the cursor back on
        // A. A repeated key is found again after the wrap and loaded a second time.
        for (size_t i = 0; i < n; ++i)
        {
            if (fields[f]->try_load(obj, p))
            {
                cursor = f + 1 == n ? 0 : f + 1;
                taken = true;
                break;
            }
            f = f + 1 == n ? 0 : f + 1;
        }
        if (!taken)
            p = Ulq_skip_field(p);
    }
    return p;
}

bool Ulq_BaseObject::save_object(std::string& line, const void* obj, const void* ref) const
{
    const size_t start = line.size();
    bool content = false;
    for (const Ulq_BaseField* field : fields)
    {
        if (!(field->mode & Ulq_BaseField::SAVE_ALWAYS) && !field->can_save(obj, ref))
            continue;
        const size_t before = line.size();
        line.append(field->key);
        line.push_back(':');
        if (!field->do_save(line, obj))
        {
            // The key and colon were appended before the codec could decline, so they are taken
            // back.
            line.resize(before);
            continue;
        }
        line.push_back(';');
        if (!(field->mode & Ulq_BaseField::SAVE_NO_CONTENT))
            content = true;
    }
    // Fields that carry no content do not justify a line alone, so whatever they appended is
    // dropped and the caller's text before start stays intact.
    if (!content)
    {
        line.resize(start);
        return false;
    }
    return true;
}

// ---- sections ----

Ulq_BaseSection::Ulq_BaseSection(Ulq_BaseFile* file, const char* name_, bool single_,
                                 const Ulq_BaseObject& object_, void* data_, const void* ref_)
    : name(name_), object(&object_), data(data_), ref(ref_), single(single_)
{
    file->sections.push_back(this);
}

bool Ulq_line_is_section_end(const std::string& line, const char* name)
{
    const size_t nameLength = std::strlen(name);
    // The size test above 4 means an empty name never matches a bare "_END".
    return line.size() > 4 && line.size() == nameLength + 4 && line.compare(0, nameLength, name) == 0 &&
           line.compare(nameLength, 4, "_END") == 0;
}

// Each read overwrites line, so name must not point into it. An end line that is also the last
// line of the input is still accepted.
void Ulq_skip_section(TextInput& in, std::string& line, const char* name)
{
    while (!in.eof())
    {
        in.readLine(line);
        if (Ulq_line_is_section_end(line, name))
            return;
    }
    throw Ulq_parse_error_misc("Unterminated section");
}

bool Ulq_BaseSection::try_load(const void* callbacks, TextInput& in, std::string& line)
{
    if (line != name)
        return false;
    // Declining an unwanted section leaves it to load_file, which skips it like an unknown one
    // unless a later section takes it.
    if (!has_load_callback(callbacks))
        return false;

    for (;;)
    {
        in.readLine(line);
        // Only truly empty lines are tolerated here; one made of spaces fails the end-line test
        // below and raises the missing delimiter error.
        if (line.empty())
        {
            if (in.eof())
                throw Ulq_parse_error_misc("Unterminated section");
            continue;
        }

        if (line.back() == ';')
        {
            // Each line of a list starts from defaults, so a key it omits does not inherit the
            // previous element's value. A single element must keep what its earlier lines set.
            if (!single)
                reset();
            object->load_object(data, line.c_str());
            if (single)
                continue;
            if (!load_callback(callbacks))
            {
                Ulq_skip_section(in, line, name);
                return true;
            }
            continue;
        }

        if (!Ulq_line_is_section_end(line, name))
            throw Ulq_missing_delimiter(';');
        if (single)
            load_callback(callbacks); // a single element's answer changes nothing
        return true;
    }
}

void Ulq_BaseSection::do_save(const void* callbacks, TextOutput& out, std::string& buffer)
{
    if (!has_save_callback(callbacks))
        return;

    const size_t start = buffer.size();
    buffer.append(name);
    buffer.push_back('\n');
    bool wroteLine = false;

    // The index counts the elements asked for, not the lines written: one that yields no line
    // still uses up its number.
    for (size_t i = 0; save_callback(callbacks, i); ++i)
    {
        if (!object->save_object(buffer, data, ref))
            continue;
        buffer.push_back('\n');
        wroteLine = true;
        if (buffer.size() > c_saveChunk)
        {
            out.write(buffer);
            buffer.clear();
        }
    }

    // The title is withdrawn when no element produced a line. The saved start is still valid here,
    // because the buffer is flushed inside the loop only after wroteLine has been set.
    if (!wroteLine)
    {
        buffer.resize(start);
        return;
    }
    buffer.append(name);
    buffer.append("_END\n");
    out.write(buffer);
    buffer.clear();
}

// ---- files ----

bool Ulq_BaseFile::load_file(TextInput& in, const Qel_FileFormats_misc::LoadCallbacks& callbacks)
{
    // Declared outside the try block so that the handler can pass the offending line on to the
    // error report.
    std::string line;
    // The sections cast this pointer back to LoadCallbacks before going down to their own callback
    // type, so it must be made from exactly that base type.
    const void* cb = &callbacks;
    try
    {
        // Single sections are not reset while their lines are read, so values from an earlier load
        // would otherwise survive.
        for (Ulq_BaseSection* section : sections)
            section->reset();

        in.seek(0, TextInput::begin);
        skipUtf8Bom(in);

        while (!in.eof())
        {
            in.readLine(line);

            bool taken = false;
            for (Ulq_BaseSection* section : sections)
            {
                if (section->try_load(cb, in, line))
                {
                    taken = true;
                    break;
                }
            }
            if (taken)
                continue;

            if (s_isBlank(line))
                continue;
            // The title is passed on as a C string; with a NUL inside, it would be cut short and
            // its end line would never match.
            if (std::strlen(line.c_str()) != line.size())
                throw Ulq_parse_error_misc("Bad section name");

            // A copy is needed because the skipping reuses line for every line it reads.
            const std::string title = line;
            Ulq_skip_section(in, line, title.c_str());
        }
    }
    catch (const Qel_FileFormats_misc::callback_interrupt&)
    {
        // A callback that interrupts the load ends it as a success, with the rest of the input
        // left unread.
        return true;
    }
    catch (const std::exception& e)
    {
        if (callbacks.on_error)
        {
            const int lineNumber = in.getCurrentLineNumber();
            FileFormatsError error;
            error.message = "Failed to parse QelX file (line " + std::to_string(lineNumber) + ")\n";
            error.add_exc_info(e, lineNumber, std::move(line));
            callbacks.on_error(callbacks.userdata, error);
        }
        return false;
    }
    return true;
}

bool Ulq_BaseFile::save_file(TextOutput& out, const Qel_FileFormats_misc::SaveCallbacks& callbacks)
{
    const void* cb = &callbacks;
    try
    {
        // One buffer serves all sections in turn; each leaves it either as it found it or empty
        // after its final write.
        std::string buffer;
        for (Ulq_BaseSection* section : sections)
            section->do_save(cb, out, buffer);
    }
    catch (const std::exception& e)
    {
        if (callbacks.on_error)
        {
            FileFormatsError error;
            error.message = "Failed to save QelX file\n";
            error.add_exc_info(e, 0, std::string());
            callbacks.on_error(callbacks.error_userdata, error);
        }
        // Text already handed to the output before the exception is not taken back.
        return false;
    }
    return true;
}
