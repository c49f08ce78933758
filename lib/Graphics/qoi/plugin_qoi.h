#pragma once
// The QOI image format as a plug-in of the image library: read into 32-bit
// bitmaps, written from them.

#include <FreeImage.h>

//! Fills the plug-in record; the image library calls it when registering.
void DLL_CALLCONV InitQOI(Plugin* plugin, int format_id);

//! The format number the library gave the plug-in (-1 before registration).
int qoiFormatId();
