#pragma once
/*
 * The font registry: every loaded font engine by id and name, the legacy
 * font numbers (0 to 19) mapped onto ids and sizes, the episode's and
 * level's own fonts on top of the asset pack's, printing with outline and
 * clipping, measuring and word wrapping.
 */

#include <cstdint>
#include <string>

#include "Graphics/graphics_funcs.h"
#include "core/render_types.h"
#include "fontman/font_engine_base.h"

class TtfFont;

namespace FontManager
{

enum UIMetricsCategory
{
    UI_METRICS_OPTIONS = 0,
};

//! The asset pack's fonts folder (its "fonts" sub-folder), else the built-in fonts.
void initFull();
void initFull(const std::string& fontsDir);
//! Only the built-in legacy fonts; nothing when already initialised.
void initFallback();
//! Tests: `engine` (not owned) prints every font number as the outline fonts
//! would; nothing else is loaded. `quit` forgets it.
void useEngineForTesting(BaseFontEngine* engine);
void quit();

bool isInitied();
bool isLegacy();
bool hasTtfSupport();

int getFontID(const std::string& fontName);
TtfFont* getDefaultTtfFont();
TtfFont* getTtfFontByName(const std::string& fontName);
int fontIdFromRuvoFont(int ruvoFontId);
int fontSizeFromRuvoFont(int ruvoFontId);
//! How many fonts are registered (ids are 0 to this minus 1).
int registeredFonts();

void updateDefaultFontByLang(const std::string& lang, const std::string& dialect);
int getMetricsValue(UIMetricsCategory category, const std::string& lang);

Qel_Size textSize(const char* text, size_t len, int fontId, uint32_t fontSize = 14);
Qel_Size glyphSize(const char* utf8char, size_t left, uint32_t charNum, int fontId, uint32_t fontSize = 14);
Qel_Size printText(const char* text, size_t len, int x, int y, int fontId, QzColor color = QzColor(),
                   uint32_t fontSize = 14, bool outline = false, QzColor outlineColor = QzColor(0, 0, 0),
                   CropInfo* crop = nullptr);

Qel_Size optimizeTextPx(std::string& text, size_t maxWidth, int fontId, uint32_t fontSize = 14);
Qel_Size printTextOptiPx(std::string text, int x, int y, size_t maxWidth, int fontId,
                         QzColor color = QzColor(), uint32_t fontSize = 14);
Qel_Size optimizeText(std::string& text, size_t maxColumns);
Qel_Size printTextOptiCol(std::string text, int x, int y, size_t maxColumns, int fontId,
                          QzColor color = QzColor(), uint32_t fontSize = 14);
std::string cropText(std::string text, size_t maxChars);

//! The "fonts" folders of the episode and of the level's custom folder ("" for none).
void loadCustomFonts(const std::string& episodeDir, const std::string& levelCustomDir);
void clearLevelFonts();
void clearAllCustomFonts();

} // namespace FontManager
