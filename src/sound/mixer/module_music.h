/*
 * Tracker modules (MOD, XM, IT, S3M and the other formats of libopenmpt):
 * the module's channels are the stream's tracks.
 */
#pragma once
#ifndef SOUND_MODULE_MUSIC_H
#define SOUND_MODULE_MUSIC_H

#include "sound/mixer/music_decoder.h"

//! Whether libopenmpt recognises the first `size` bytes of a file of
//! `fileSize` bytes as a module it reads
bool isModuleMusic(const void* data, size_t size, uint64_t fileSize);

//! The module at `rate` frames a second; null with the library's reason in
//! `error` when it does not load
std::unique_ptr<MusicDecoder> openModuleMusic(const void* data, size_t size, int rate, std::string& error);

#endif // SOUND_MODULE_MUSIC_H
