#pragma once
// Bounds on what levels and scripts may attach to a picture.

#include <cstddef>

//! Uniforms a picture may register; more would let a script grow the lists without end.
constexpr size_t c_maxPictureUniforms = 32;
