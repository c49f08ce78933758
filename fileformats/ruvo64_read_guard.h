#pragma once
// The guard the legacy fixed-line readers put around a whole read: a callback
// that stops the read early counts as success, any other failure goes to
// on_error with the file's own wording and the line the reader stood on.

#include <exception>
#include <string>
#include <utility>

#include "ff_callbacks.h"
#include "ff_error.h"
#include "ff_textio.h"

namespace FileFormats
{

// Reader: built from the input, holds the current value in `line`.
// read(reader, callbacks, version) reads the whole file, setting the version
// as soon as it is known; message(version) words the failure.
template <class Reader, class Callbacks, class ReadFn, class MessageFn>
bool guardedRuvo64Read(Qel_FileFormats_misc::TextInput& in, const Callbacks& callbacks, ReadFn read,
                       MessageFn message)
{
    Qel_FileFormats_misc::skipUtf8Bom(in);
    Reader r(in);
    unsigned int V = 0;
    try
    {
        read(r, callbacks, V);
        return true;
    }
    catch (const Qel_FileFormats_misc::callback_interrupt&)
    {
        return true;
    }
    catch (const std::exception& e)
    {
        if (callbacks.on_error)
        {
            FileFormatsError error;
            error.message = message(V);
            error.add_exc_info(e, in.getCurrentLineNumber(), std::move(r.text()));
            callbacks.on_error(callbacks.userdata, error);
        }
        return false;
    }
}

} // namespace FileFormats
