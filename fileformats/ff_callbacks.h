#pragma once
// What every load and save callback record of the library begins with, and the
// two exceptions by which a callback stops a reader.

#include <exception>
#include <string>

struct FileFormatsError;

namespace Qel_FileFormats_misc
{

struct LoadCallbacks
{
    void* userdata = nullptr;
    //! Called at most once per read, when the reader stops on an error
    void (*on_error)(void* userdata, FileFormatsError& error) = nullptr;
    //! Something of the file was left out and the read went on (a stale sidecar)
    void (*on_warning)(void* userdata, const std::string& text) = nullptr;
};

struct SaveCallbacks
{
    const void* userdata = nullptr;
    void* error_userdata = nullptr;
    void (*on_error)(void* error_userdata, FileFormatsError& error) = nullptr;
};

//! Thrown by a callback to reject its element: the read fails
class callback_error : public std::exception
{
public:
    //! msg must be static text; it is not copied
    explicit callback_error(const char* msg) noexcept : m_message(msg) {}
    const char* what() const noexcept override { return m_message; }

private:
    const char* m_message;
};

//! Thrown by a callback to end the read early as a success
class callback_interrupt : public std::exception
{
};

} // namespace Qel_FileFormats_misc
