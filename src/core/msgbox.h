#pragma once
// The message box interface lives with the crash handler, which needs it
// before any window exists; this header adds the forwarding facade.

#include <string>

#include "CrashHandler/msgbox.h"

namespace XMsgBox
{
//! 0 without a message box.
inline int simpleMsgBox(unsigned flags, const std::string& title, const std::string& message)
{
    return g_msgBox ? g_msgBox->simpleMsgBox(flags, title, message) : 0;
}
} // namespace XMsgBox
