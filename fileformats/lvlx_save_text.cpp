// Saving text through a temporary file beside the target: line ends are
// settled here, the file work is the library's one atomic file writer.

#include "lvlx_save_text.h"

#include "save_atomic_file.h"

#include <algorithm>

namespace FileFormats
{

SaveTextResult SaveTextFileAtomically(const std::string& path, const std::string& text, bool forceCRLF)
{
    SaveFileWrite result;
    if (forceCRLF)
    {
        // The buffer gets its exact final size, one extra byte per LF, so the raw pointer below
        // cannot run past the end: "a\nb" has 3 bytes and one LF, which makes 4.
        std::string bytes(text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')),
                          '\0');
        // Taking the address is valid for an empty string too, and the loop then writes nothing.
        char* out = &bytes[0];
        for (const char c : text)
        {
            if (c == '\n')
                *out++ = '\r';
            *out++ = c;
        }
        result = writeSaveFileAtomic(path, bytes);
    }
    else
    {
        result = writeSaveFileAtomic(path, text);
    }

    switch (result)
    {
    case SaveFileWrite::ok:
        return SaveTextResult::ok;
    case SaveFileWrite::cannot_open:
        return SaveTextResult::cannot_open;
    case SaveFileWrite::write_failed:
    // A result without a case of its own counts as a failed write, so it can never pass for a
    // saved file.
    default:
        return SaveTextResult::write_failed;
    }
}

bool SaveTextFileReporting(const std::string& path, const std::string& text, bool forceCRLF,
                           std::string& errorMessage, const char* openFailed, const char* writeFailed)
{
    // Failures assign the message and so replace what it held, while success leaves it untouched.
    switch (SaveTextFileAtomically(path, text, forceCRLF))
    {
    case SaveTextResult::ok:
        return true;
    case SaveTextResult::cannot_open:
        errorMessage = openFailed;
        return false;
    case SaveTextResult::write_failed:
    default:
        errorMessage = writeFailed;
        return false;
    }
}

} // namespace FileFormats
