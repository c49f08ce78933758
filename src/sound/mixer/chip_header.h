/*
 * Checks a chip-music file's header before the chip library sees it. The
 * library trusts its headers: a clock or offset out of range can end the
 * process inside it (an assertion, not an error). Only what a real file of
 * each format can hold passes; the reason for a refusal is given in words.
 */
#pragma once
#ifndef SOUND_CHIP_HEADER_H
#define SOUND_CHIP_HEADER_H

#include <cstddef>
#include <string>

//! Whether the file's header is one the chip library may be given; false with
//! the reason in `error`.
bool chipHeaderIsSound(const void* data, size_t size, std::string& error);

#endif // SOUND_CHIP_HEADER_H
