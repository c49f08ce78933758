#pragma once
// The interface pictures, their border descriptions, the window icons and the
// raster fonts of the pack.

#include <string>

class GlyphPainter;

namespace Ui
{

// Writes graphics/ui/ (with its icon folder). False when a file fails.
bool writeUiSet(const std::string& packDir, GlyphPainter& text);
// Writes the raster font of fonts/ (picture, font and font-map files).
bool writeRasterFont(const std::string& packDir, GlyphPainter& text);

} // namespace Ui
