/*
 * The full settings reset is ConfigResetAll in the settings library; this
 * name stays for test files that still call it.
 */
#pragma once

#include "config/config_update.h"

inline void configTestReset()
{
    ConfigResetAll();
}
