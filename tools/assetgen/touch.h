#pragma once
// The touch-screen pad's 50 button pictures.

#include <string>

class GlyphPainter;

namespace Touch
{

// Writes graphics/touchscreen/. False when a file fails.
bool writeTouchSet(const std::string& packDir, GlyphPainter& text);

} // namespace Touch
