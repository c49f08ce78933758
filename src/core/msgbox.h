#pragma once
// The message box interface and its facade live with the crash handler, which
// needs them before any window exists.

#include "CrashHandler/msgbox.h"
