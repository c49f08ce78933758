#pragma once

// The message-box back end of the platform, as far as the foundation needs it.
// The platform layer publishes its implementation in g_msgBox once the window
// exists; tests put their own there.

#include <string>
#include <vector>

class AbstractMsgBox_t
{
public:
    virtual ~AbstractMsgBox_t() = default;
    virtual void close() = 0;
    //! `flags`: the platform library's box kind (0x10 error, 0x20 warning, 0x40 information).
    //! Below 0 when the box could not be shown (the platform's error text says why).
    virtual int simpleMsgBox(unsigned flags, const std::string& title, const std::string& message) = 0;
    //! A modal error box with one "Ok" button; returns when it is dismissed.
    virtual int errorMsgBox(const std::string& title, const std::string& message) = 0;
};

//! Null until the window exists and after it is gone (not owned).
extern AbstractMsgBox_t* g_msgBox;

namespace XMsgBox
{
//! Shows the box when a back end exists; otherwise does nothing (and gives 0).
//! A box the back end cannot show is logged with the platform's reason and
//! kept for the game's own message screen (takeUnshown).
int simpleMsgBox(unsigned flags, const std::string& title, const std::string& message);
//! The same for the error box.
int errorMsgBox(const std::string& title, const std::string& message);

//! A box the back end could not show.
struct Unshown_t
{
    unsigned flags = 0;
    std::string title;
    std::string message;
};
//! The boxes not shown since the last call, oldest first (any thread may add to them).
std::vector<Unshown_t> takeUnshown();
} // namespace XMsgBox
