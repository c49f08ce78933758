#pragma once

// The message-box back end of the platform, as far as the foundation needs it.
// The platform layer publishes its implementation in g_msgBox once the window
// exists; tests put their own there.

#include <string>

class AbstractMsgBox_t
{
public:
    virtual ~AbstractMsgBox_t() = default;
    virtual void close() = 0;
    //! `flags`: the platform library's box kind (0x10 error, 0x20 warning, 0x40 information).
    virtual int simpleMsgBox(unsigned flags, const std::string& title, const std::string& message) = 0;
    //! A modal error box with one "Ok" button; returns when it is dismissed.
    virtual int errorMsgBox(const std::string& title, const std::string& message) = 0;
};

//! Null until the window exists and after it is gone (not owned).
extern AbstractMsgBox_t* g_msgBox;

namespace XMsgBox
{
//! Shows the error box when a back end exists; otherwise does nothing (and gives 0).
int errorMsgBox(const std::string& title, const std::string& message);
} // namespace XMsgBox
