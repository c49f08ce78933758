// Error records and the rendering of nested exception chains.

#include "ff_error.h"
#include "ff_utils.h"

#include <stdexcept>

// Recurses through the nested causes, one more space of indent per level: an outer "load" caused
// by "bad id" gives "exception: load", then " exception: bad id" on the next line.
std::string exception_to_pretty_string(const std::exception& e, int level)
{
    std::string out(static_cast<size_t>(level > 0 ? level : 0), ' ');
    out += "exception: ";
    out += e.what();
    out += '\n';

    const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
    // rethrow_nested ends the program when no exception is stored, hence the check of nested_ptr.
    if (nested && nested->nested_ptr())
    {
        try
        {
            nested->rethrow_nested();
        }
        catch (const std::exception& inner)
        {
            out += exception_to_pretty_string(inner, level + 1);
        }
        catch (...)
        {
            out += exception_to_pretty_string(std::runtime_error("<Unknown exception>"), level + 1);
        }
    }
    return out;
}

// Appends to message, so the reporter's own sentence must already be there.
void FileFormatsError::add_exc_info(const std::exception& e, long line, std::string&& text)
{
    message += exception_to_pretty_string(e, 0);
    line_number = static_cast<int32_t>(line);
    line_text = std::move(text);
    FileFormats_makeExcerpt(line_text);
}

void FileFormats_makeExcerpt(std::string& text)
{
    if (text.size() > 50)
        text.resize(50);
    // The text came from the file: it must not break or colour the text it is shown in.
    for (char& c : text)
    {
        // Bytes above 126 become "?" whether char is signed or not: as negative values they fall
        // under 32. A tab also becomes "?".
        if (c == '\r')
            c = 'r';
        else if (c == '\n')
            c = 'n';
        else if (c < 32 || c > 126)
            c = '?';
    }
}

// Moves the strings out, so read them from meta afterwards, not from error.
void FileFormats_recordReadFailure(FileFormatMeta& meta, FileFormatsError& error)
{
    meta.error_message = std::move(error.message);
    meta.error_line_text = std::move(error.line_text);
    meta.error_line_number = error.line_number;
    meta.read_valid = false;
}

void FileFormats_markReadFrom(FileFormatMeta& meta, const std::string& path)
{
    if (path.empty())
        return;
    const Qel_FileFormats_misc::FileInfo info(path);
    meta.file_name = info.basename();
    meta.path = info.dirpath();
}
