#pragma once
// The world-map schema of the extended format: its nine sections in the order
// they are written, and the two calls that run one load or save.

#include "ff_textio.h"
#include "wld_callbacks.h"

//! Reads the input through a fresh world schema into any callback record; a
//! null member makes its section unknown (skipped)
bool Ulq_load_world(Qel_FileFormats_misc::TextInput& input, const WorldLoadCallbacks& callbacks);
//! Writes through a fresh world schema, pulling the elements from the record
bool Ulq_save_world(Qel_FileFormats_misc::TextOutput& output, const WorldSaveCallbacks& callbacks);
