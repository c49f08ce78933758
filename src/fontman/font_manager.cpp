/*
 * Keeps the loaded font engines in one list and sends text measuring and drawing to one of them by
 * its position there, the font id. initFull or initFallback comes first and fills the list;
 * overrides in the fonts folder tie twenty legacy numbers to ids and sizes. Episode and level
 * fonts are laid on top: loadCustomFonts saves the list, names, maps and defaults before adding to
 * them, and the clear functions restore a saved state before they free the fonts. Two wrapping
 * routines insert line feeds by pixels or by columns, and letter_alpha at the end clips and fades
 * single letters.
 */
#include "fontman/font_manager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AppPath/app_path.h"
#include "FileUtils/dirlist_ci.h"
#include "FileUtils/files.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "fontman/legacy_font.h"
#include "fontman/raster_font.h"
#include "fontman/ttf_font.h"
#include "fontman/utf8.h"

namespace
{

constexpr int c_ruvoFonts = 20;

template <class T> using OwnList = std::vector<std::unique_ptr<T>>;

//! Everything a restore brings back, including which engines are the defaults.
struct FontState
{
    int map[c_ruvoFonts];
    int sizes[c_ruvoFonts];
    // The snapshot owns none of these engines, so it may be loaded only while those listed when it
    // was saved still live.
    std::vector<BaseFontEngine*> any;
    std::unordered_map<std::string, int> names;
    BaseFontEngine* defaultRaster = nullptr;
    TtfFont* defaultTtf = nullptr;
};

// The position here is the font id that callers pass around. The pointers are borrowed, so an
// engine must leave this list before its owner frees it.
std::vector<BaseFontEngine*> g_anyFonts;
OwnList<LegacyFont> g_legacyFonts;
OwnList<RasterFont> g_rasterFonts;
OwnList<TtfFont> g_ttfFonts;
OwnList<RasterFont> g_rasterFontsCustom;
OwnList<TtfFont> g_ttfFontsCustom;
OwnList<RasterFont> g_rasterFontsCustomLevel;
OwnList<TtfFont> g_ttfFontsCustomLevel;
std::unordered_map<std::string, int> g_fontNameToId;

int s_ruvoFontsMap[c_ruvoFonts];
int s_ruvoFontsSizesMap[c_ruvoFonts];

FontState s_default;
FontState s_world;
// True while no episode or level fonts are in the live state, which is when s_default may be
// saved. s_fontMapsWorld is false only while level fonts are in it: after an episode load the pair
// is false and true, after a level load both are false.
bool s_fontMapsDefault = true;
bool s_fontMapsWorld = true;
std::string s_lastWorldFontsPath;
std::string s_lastCustomFontsPath;

BaseFontEngine* g_defaultRasterFont = nullptr;
TtfFont* g_defaultTtfFont = nullptr;
bool g_fontManagerIsInit = false;
bool g_fontManagerIsLegacy = false;

void saveState(FontState& s)
{
    std::copy(s_ruvoFontsMap, s_ruvoFontsMap + c_ruvoFonts, s.map);
    std::copy(s_ruvoFontsSizesMap, s_ruvoFontsSizesMap + c_ruvoFonts, s.sizes);
    s.any = g_anyFonts;
    s.names = g_fontNameToId;
    s.defaultRaster = g_defaultRasterFont;
    s.defaultTtf = g_defaultTtfFont;
}

void loadState(const FontState& s)
{
    std::copy(s.map, s.map + c_ruvoFonts, s_ruvoFontsMap);
    std::copy(s.sizes, s.sizes + c_ruvoFonts, s_ruvoFontsSizesMap);
    g_anyFonts = s.any;
    g_fontNameToId = s.names;
    g_defaultRasterFont = s.defaultRaster;
    g_defaultTtfFont = s.defaultTtf;
}

void clearMaps()
{
    std::fill(s_ruvoFontsMap, s_ruvoFontsMap + c_ruvoFonts, -1);
    std::fill(s_ruvoFontsSizesMap, s_ruvoFontsSizesMap + c_ruvoFonts, -1);
}

void registerFont(BaseFontEngine* font)
{
    g_anyFonts.push_back(font);
    const int id = static_cast<int>(g_anyFonts.size()) - 1;
    const std::string name = font->getFontName();
    // If "menu" has id 2 and legacy number 4 points to it, a second "menu" registered as id 5
    // takes over both the name and number 4. The older engine stays in the list at 2, because
    // removing it would shift the later ids.
    auto it = g_fontNameToId.find(name);
    if (it != g_fontNameToId.end())
    {
        // the newer font of a name takes over the legacy numbers of the older one
        for (int& m : s_ruvoFontsMap)
        {
            if (m == it->second)
                m = id;
        }
        it->second = id;
    }
    else
        g_fontNameToId.emplace(name, id);
}

void initFontsFallback()
{
    for (int n = 1; n <= 4; n++)
    {
        g_legacyFonts.emplace_back(new LegacyFont(n));
        if (g_legacyFonts.back()->isLoaded())
        {
            registerFont(g_legacyFonts.back().get());
            // The id is read back from the list instead of derived from n: starting from an empty
            // list, when font 2 fails to load, fonts 1, 3 and 4 get the ids 0, 1 and 2.
            s_ruvoFontsMap[n] = static_cast<int>(g_anyFonts.size()) - 1;
        }
        else
        {
            pLogWarning("Failed to load the legacy font %d", n);
            g_legacyFonts.pop_back();
        }
    }
    g_defaultRasterFont = g_legacyFonts.empty() ? nullptr : g_legacyFonts.front().get();
    s_fontMapsDefault = true;
    s_fontMapsWorld = true;
    g_fontManagerIsInit = true;
    g_fontManagerIsLegacy = true;
}

// Loads raster fonts, then TrueType fonts, then the overrides, which come last because they look
// up names that must be registered already. False means only that the named subfolder is missing;
// a folder that yields no font still gives true.
bool loadFontsFromDir(DirListCI& dir, const std::string& subFolder, OwnList<RasterFont>& rasterList,
                      OwnList<TtfFont>& ttfList)
{
    std::string prefix;
    if (!subFolder.empty())
    {
        if (!dir.dirExistsCI(subFolder))
            return false;
        prefix = dir.resolveDirCase(subFolder) + "/";
    }
    const std::string base = dir.getCurDir() + "/" + prefix;

    std::vector<std::string> files = dir.getFilesList(subFolder, {".font.ini"});
    // Sorting makes the ids and the default raster font independent of the order in which the
    // folder is listed.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files)
    {
        rasterList.emplace_back(new RasterFont());
        RasterFont* font = rasterList.back().get();
        const std::string path = base + f;
        pLogDebug("Loading raster font %s...", path.c_str());
        font->loadFont(path);
        if (font->isLoaded())
            registerFont(font);
        else
        {
            pLogWarning("Failed to load the font %s", path.c_str());
            rasterList.pop_back();
        }
    }
    // The first raster font of the list just filled becomes the default, so an episode's or
    // level's font displaces the earlier one. With none loaded the earlier default stays.
    if (!rasterList.empty())
        g_defaultRasterFont = rasterList.front().get();

    // a name the listing refuses (a link out of the folder) is not opened another way
    const std::string overridesName = dir.resolveFileCase(prefix + "overrides.ini");
    IniProcessing ini =
        overridesName.empty() ? IniProcessing() : Files::load_ini(dir.getCurDir() + "/" + overridesName);

    if (ini.beginGroup("ttf-fonts"))
    {
        for (int n = 1;; n++)
        {
            const std::string key = "file" + std::to_string(n);
            // Numbering starts at 1 and ends at the first missing key: with file1, file2 and file4
            // the last is not read. Entries that are empty or refused are skipped without ending
            // the walk.
            if (!ini.hasKey(key))
                break;
            std::string file, fontName, langs;
            bool antialias = true, doublePixel = false;
            int bitmapSize = 0;
            ini.read(key.c_str(), file, std::string());
            ini.read((key + "-antialias").c_str(), antialias, true);
            ini.read((key + "-bitmap-size").c_str(), bitmapSize, 0);
            ini.read((key + "-font-name").c_str(), fontName, std::string());
            ini.read((key + "-double-pixel").c_str(), doublePixel, false);
            ini.read((key + "-lang-priority").c_str(), langs, std::string());
            if (file.empty())
                continue;
            if (!fontPlainFileName(file))
            {
                pLogWarning("Font file name [%s] is not a plain file name inside the fonts folder",
                            file.c_str());
                continue;
            }
            const std::string resolved = dir.resolveFileCase(prefix + file);
            if (resolved.empty())
                continue;
            const std::string path = dir.getCurDir() + "/" + resolved;

            ttfList.emplace_back(new TtfFont());
            TtfFont* font = ttfList.back().get();
            font->setAntiAlias(antialias);
            font->setBitmapSize(std::max(0, std::min(bitmapSize, static_cast<int>(TtfFont::c_maxSize))));
            font->setDoublePixel(doublePixel);
            font->setLanguages(langs);
            pLogDebug("Loading TTF font %s...", path.c_str());
            if (font->loadFont(path))
            {
                // The name must be set before registerFont, which files the engine under the name
                // it has then.
                if (!fontName.empty())
                    font->setFontName(fontName);
                registerFont(font);
                // Unlike the raster default, an existing TrueType default is kept; a custom font
                // takes the place only when it is vacant.
                if (!g_defaultTtfFont)
                    g_defaultTtfFont = font;
            }
            else
            {
                pLogWarning("Failed to load the font %s", path.c_str());
                ttfList.pop_back();
            }
        }
        ini.endGroup();
    }

    if (ini.beginGroup("font-overrides"))
    {
        for (const std::string& key : ini.allKeys())
        {
            if (key.find("-size") != std::string::npos)
                continue;
            std::string name;
            ini.read(key.c_str(), name, std::string());
            if (name.empty())
                continue;
            const int n = std::atoi(key.c_str());
            if (n < 0 || n >= c_ruvoFonts)
                continue;
            // An unknown name gives -1, which leaves the number unmapped. Fonts loaded before this
            // folder can be named too, as they are in the same table.
            s_ruvoFontsMap[n] = FontManager::getFontID(name);
            const std::string sizeKey = std::to_string(n) + "-size";
            if (ini.hasKey(sizeKey))
            {
                // For number 4 the key is "4-size". A size of 0 or less is stored as it is, and
                // fontSizeFromRuvoFont then answers 14.
                int size = -1;
                ini.read(sizeKey.c_str(), size, -1);
                // sizes stay within what the TrueType engine renders
                if (size > 0)
                    size = std::max(static_cast<int>(TtfFont::c_minSize),
                                    std::min(size, static_cast<int>(TtfFont::c_maxSize)));
                s_ruvoFontsSizesMap[n] = size;
            }
        }
        ini.endGroup();
    }

    return true;
}

BaseFontEngine* engineById(int fontId)
{
    if (fontId < 0 || static_cast<size_t>(fontId) >= g_anyFonts.size())
        return nullptr;
    BaseFontEngine* e = g_anyFonts[static_cast<size_t>(fontId)];
    return (e && e->isLoaded()) ? e : nullptr;
}

} // namespace

namespace FontManager
{

void initFallback()
{
    if (g_fontManagerIsInit)
        return;
    g_defaultTtfFont = nullptr;
    clearMaps();
    initFontsFallback();
    // without interface graphics only font 4 draws (from its built-in sheet)
    for (int i = 0; i < c_ruvoFonts; i++)
    {
        // Entry 4 is copied onto itself when its turn comes, so it stays a good source for the
        // whole loop. If font 4 failed to load, its -1 spreads to all numbers.
        s_ruvoFontsMap[i] = s_ruvoFontsMap[4];
        s_ruvoFontsSizesMap[i] = s_ruvoFontsSizesMap[4];
    }
}

void useEngineForTesting(BaseFontEngine* engine)
{
    // Emptying the list first gives the engine id 0, which the fill below relies on. The engine is
    // not owned here, so the caller must keep it alive while it is registered; null just shuts the
    // manager down.
    quit();
    if (!engine)
        return;
    registerFont(engine);
    std::fill(s_ruvoFontsMap, s_ruvoFontsMap + c_ruvoFonts, 0);
    g_defaultRasterFont = engine;
    s_fontMapsDefault = true;
    s_fontMapsWorld = true;
    g_fontManagerIsInit = true;
    g_fontManagerIsLegacy = false;
}

void initFull()
{
    initFull(AppPathManager::assetsRoot() + "fonts");
}

void initFull(const std::string& fontsDir)
{
    initializeFreeType();
    g_defaultTtfFont = nullptr;
    clearMaps();

    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::u8path(fontsDir), ec))
    {
        pLogWarning(
            "Can't load fonts as directory %s does not exists. Built-in fallback fonts will be loaded.",
            fontsDir.c_str());
        initFontsFallback();
        return;
    }

    DirListCI dir(fontsDir);
    if (!loadFontsFromDir(dir, std::string(), g_rasterFonts, g_ttfFonts))
    {
        pLogWarning("Can't load any font from the directory %s. Built-in fallback fonts will be loaded.",
                    fontsDir.c_str());
        initFontsFallback();
        return;
    }

    // Reading the folder can succeed without yielding a font, so the list itself is tested.
    if (g_anyFonts.empty())
    {
        pLogWarning("There is no available fonts at the directory %s. Fallback fonts will be loaded.",
                    fontsDir.c_str());
        initFontsFallback();
        return;
    }

    s_fontMapsDefault = true;
    s_fontMapsWorld = true;
    g_fontManagerIsInit = true;
    g_fontManagerIsLegacy = false;
}

void quit()
{
    // Custom fonts go first, which brings back the default state. After that the lists of bare
    // pointers are emptied before the engines they point to are freed.
    clearAllCustomFonts();
    g_fontNameToId.clear();
    g_anyFonts.clear();
    g_ttfFonts.clear();
    g_defaultTtfFont = nullptr;
    g_rasterFonts.clear();
    g_legacyFonts.clear();
    g_defaultRasterFont = nullptr;
    clearMaps();
    // Comes after the TrueType engines are freed, because closing the FreeType library also
    // discards the faces made from it.
    closeFreeType();
    g_fontManagerIsInit = false;
    g_fontManagerIsLegacy = false;
}

bool isInitied()
{
    return g_fontManagerIsInit;
}

bool isLegacy()
{
    return g_fontManagerIsLegacy;
}

bool hasTtfSupport()
{
    return g_defaultTtfFont != nullptr;
}

int registeredFonts()
{
    return static_cast<int>(g_anyFonts.size());
}

int getFontID(const std::string& fontName)
{
    auto it = g_fontNameToId.find(fontName);
    return it == g_fontNameToId.end() ? -1 : it->second;
}

TtfFont* getDefaultTtfFont()
{
    return g_defaultTtfFont;
}

TtfFont* getTtfFontByName(const std::string& fontName)
{
    if (fontName.empty())
        return getDefaultTtfFont();
    BaseFontEngine* e = engineById(getFontID(fontName));
    // Unknown names and fonts of another kind get the default, which may itself be null. The type
    // test is what makes the cast below valid.
    if (!e || e->getFontType() != BaseFontEngine::FONT_TTF)
        return getDefaultTtfFont();
    return static_cast<TtfFont*>(e);
}

int fontIdFromRuvoFont(int ruvoFontId)
{
    if (ruvoFontId < 0 || ruvoFontId >= c_ruvoFonts)
        return -1;
    return s_ruvoFontsMap[ruvoFontId];
}

int fontSizeFromRuvoFont(int ruvoFontId)
{
    if (ruvoFontId < 0 || ruvoFontId >= c_ruvoFonts || s_ruvoFontsSizesMap[ruvoFontId] <= 0)
        return 14;
    return s_ruvoFontsSizesMap[ruvoFontId];
}

void updateDefaultFontByLang(const std::string& lang, const std::string& dialect)
{
    g_defaultTtfFont = g_ttfFonts.empty() ? nullptr : g_ttfFonts.front().get();
    for (const auto& f : g_ttfFonts)
    {
        // The first match in load order wins, by dialect or by plain language: for "zh" and "tw",
        // an earlier font that has only "zh" is taken before a later one with "zh-tw". Without a
        // match the first font stays the default.
        if ((!dialect.empty() && f->hasLanguage(lang + "-" + dialect)) || f->hasLanguage(lang))
        {
            g_defaultTtfFont = f.get();
            break;
        }
    }
}

int getMetricsValue(UIMetricsCategory category, const std::string& lang)
{
    if (category != UI_METRICS_OPTIONS)
        return 18;
    if (lang == "zh")
        return 26;
    if (lang == "ko" || lang == "ja")
        return 22;
    return 18;
}

Qel_Size textSize(const char* text, size_t len, int fontId, uint32_t fontSize)
{
    if (!g_fontManagerIsInit || !text || len == 0)
        return Qel_Size{0, 0};

    BaseFontEngine* e = engineById(fontId);
    if (!e && g_defaultTtfFont && g_defaultTtfFont->isLoaded())
        e = g_defaultTtfFont;
    if (e)
        return e->textSize(text, len, fontSize);

    // With no engine at all a rough size is given, 540 wide and 20 per line, so two lines yield
    // 540 by 40.
    int lines = 1;
    for (size_t i = 0; i < len; i++)
        lines += text[i] == '\n';
    return Qel_Size{540, 20 * lines};
}

Qel_Size glyphSize(const char* utf8char, size_t left, uint32_t charNum, int fontId, uint32_t fontSize)
{
    if (!g_fontManagerIsInit || !utf8char || left == 0)
        return Qel_Size{0, 0};
    BaseFontEngine* e = engineById(fontId);
    if (!e && g_defaultTtfFont && g_defaultTtfFont->isLoaded())
        e = g_defaultTtfFont;
    if (e)
        return e->glyphSize(utf8char, left, charNum, fontSize);
    return Qel_Size{540, 20};
}

Qel_Size printText(const char* text, size_t len, int x, int y, int fontId, QzColor color, uint32_t fontSize,
                   bool outline, QzColor outlineColor, CropInfo* crop)
{
    if (!g_fontManagerIsInit || !text || len == 0)
        return Qel_Size{0, 0};

    BaseFontEngine* e = engineById(fontId);
    // Only -1, the value an unmapped legacy number gives, falls back to the default raster font.
    // Any other unusable id goes straight to the TrueType default below.
    if (!e && fontId == -1 && g_defaultRasterFont && g_defaultRasterFont->isLoaded())
        e = g_defaultRasterFont;
    if (!e && g_defaultTtfFont && g_defaultTtfFont->isLoaded())
    {
        e = g_defaultTtfFont;
        if (fontSize == 0)
            fontSize = 14;
    }
    if (!e)
    {
        pLogRunWarning("Attempt to print text [%s] without any font being loaded",
                       std::string(text, std::min<size_t>(len, 200)).c_str());
        return Qel_Size{0, 0};
    }

    if (outline)
    {
        QzColor oc = color;
        // The outline is four copies of the text, each moved two pixels to one side and drawn
        // before the text itself. Squaring the alpha makes them fade out faster than the letters
        // they surround: 128 becomes 64, 255 becomes 254.
        oc.a = static_cast<uint8_t>(color.a * color.a / 256);
        oc = oc * outlineColor;
        // letter_alpha then squares the edge fade of the copies as well. It must be off again
        // before the text itself is printed with the same crop.
        if (crop)
            crop->square_alpha = true;
        const int off[4][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
        for (const auto& o : off)
            e->printText(text, len, x + o[0], y + o[1], oc, fontSize, crop);
        if (crop)
            crop->square_alpha = false;
    }

    return e->printText(text, len, x, y, color, fontSize, crop);
}

Qel_Size optimizeTextPx(std::string& text, size_t maxWidth, int fontId, uint32_t fontSize)
{
    // No default font steps in here, unlike in printText: an id outside the list gives a zero size
    // and leaves the text unwrapped.
    if (fontId < 0 || static_cast<size_t>(fontId) >= g_anyFonts.size() ||
        !g_anyFonts[static_cast<size_t>(fontId)])
        return Qel_Size{0, 0};
    BaseFontEngine* e = g_anyFonts[static_cast<size_t>(fontId)];

    const int limit = static_cast<int>(std::min<size_t>(maxWidth, INT32_MAX));
    int x = 0, H = 0, W = 0, T = 0;
    // Position of the last space or tab on the current line; 0 means none, so a space that opens
    // the text is no place to break.
    size_t S = 0;
    int spaceX = 0, spaceH = 0;
    uint32_t c = 0;
    int lastH = 0;

    for (size_t i = 0; i < text.size();)
    {
        const size_t step = utf8CharLen(text.data() + i, text.size() - i);
        const char ch = text[i];

        if (ch == '\n')
        {
            if (W < std::min(x, limit))
                W = x;
            // Taking in the last measured height gives an empty line the height of the character
            // before it, where H alone would be 0.
            H = std::max(H, lastH);
            T += H;
            x = 0;
            H = 0;
            S = 0;
            c = 1;
            i += step;
            continue;
        }

        const Qel_Size g = e->glyphSize(text.data() + i, text.size() - i, c, fontSize);
        const int pen = x + g.w;
        lastH = g.h;
        H = std::max(H, g.h);
        if (ch == ' ' || ch == '\t')
        {
            S = i;
            spaceX = x;
            spaceH = H;
        }

        const bool last = i + step >= text.size();
        // Reaching the limit already breaks the line, except at the very end of the text: with a
        // limit of 100 and letters 10 wide, ten letters fit if nothing follows them.
        if (pen >= limit && !(pen == limit && last))
        {
            // The space becomes the line feed and the walk returns to it, so the branch above
            // closes the line and the word behind it is measured again. With characters 10 wide
            // and a limit of 45, "aa bb" reaches 50 at its last letter and breaks at the space.
            // That branch also sets S to 0, so the same space isn't used twice.
            if (S != 0)
            {
                text[S] = '\n';
                W = std::max(W, spaceX);
                H = spaceH;
                x = pen;
                i = S; // the walk goes on at that line feed
                continue;
            }

            // A line feed here would repeat without end, since the character would meet the same
            // limit at the start of the next line.
            if (x == 0)
            {
                // a single character wider than the limit: it stays alone on its line
                x = pen;
                c++;
                i += step;
                continue;
            }

            W = std::max(W, x);
            text.insert(i, 1, '\n');
            T += H;
            H = 0;
            x = 0;
            S = 0;
            c = 1;
            i += 1; // measure the current character again on the new line
            continue;
        }

        x = pen;
        c++;
        i += step;
    }

    return Qel_Size{std::max(W, x), T + H};
}

// The text is taken by value, so the wrapping stays out of the caller's string. The returned size
// comes from the wrapping, not from the printing.
Qel_Size printTextOptiPx(std::string text, int x, int y, size_t maxWidth, int fontId, QzColor color,
                         uint32_t fontSize)
{
    const Qel_Size ret = optimizeTextPx(text, maxWidth, fontId, fontSize);
    printText(text.c_str(), text.size(), x, y, fontId, color, fontSize);
    return ret;
}

Qel_Size optimizeText(std::string& text, size_t maxColumns)
{
    if (maxColumns < 1)
        maxColumns = 1;
    // kept: a line break counts as a column of the line after it, so later
    // lines hold one character less than the first
    size_t count = 0, widest = 0, lines = 1, lastSpace = std::string::npos;
    bool broke = false;

    for (size_t i = 0; i < text.size();)
    {
        const size_t step = utf8CharLen(text.data() + i, text.size() - i);
        const char ch = text[i];
        if (ch == '\n')
        {
            if (widest < std::min(count, maxColumns))
                widest = count;
            count = 1;
            lines++;
            lastSpace = std::string::npos;
            broke = true;
            i += step;
            continue;
        }

        // With 5 columns, "abcdefgh" breaks before f: the count restarts at 1, and f, g and h
        // bring it to 4.
        if (count + 1 > maxColumns)
        {
            widest = std::max(widest, count);
            lines++;
            broke = true;
            if (lastSpace != std::string::npos)
            {
                text[lastSpace] = '\n';
                // The characters after the space were counted on the old line, so they are counted
                // again for the new one, plus 1 for the break. For "ab cde" at 5 columns the limit
                // is met at e, "cd" has moved down, and the count becomes 3.
                count = 1 + utf8_strlen(text.data() + lastSpace + 1, i - lastSpace - 1);
                lastSpace = std::string::npos;
            }
            else
            {
                text.insert(i, 1, '\n');
                i += 1;
                count = 1;
            }
        }

        if (ch == ' ' || ch == '\t')
            lastSpace = i;
        count++;
        i += step;
    }

    if (!broke)
        return Qel_Size{static_cast<int32_t>(text.size()), 1};
    return Qel_Size{static_cast<int32_t>(std::max(widest, count)), static_cast<int32_t>(lines)};
}

Qel_Size printTextOptiCol(std::string text, int x, int y, size_t maxColumns, int fontId, QzColor color,
                          uint32_t fontSize)
{
    const Qel_Size ret = optimizeText(text, maxColumns);
    printText(text.c_str(), text.size(), x, y, fontId, color, fontSize);
    return ret;
}

std::string cropText(std::string text, size_t maxChars)
{
    // A limit of 0 means none. The dots come on top of maxChars: "Hello world" cut to 5 gives
    // "Hello...", eight characters.
    if (maxChars == 0 || utf8_strlen(text) <= maxChars)
        return text;
    text.resize(utf8_substrlen(text, maxChars));
    text.append("...");
    return text;
}

void loadCustomFonts(const std::string& episodeDir, const std::string& levelCustomDir)
{
    // Saved before anything is registered, so that the clear functions can return to the fonts and
    // maps in use without custom ones.
    if (s_fontMapsDefault)
        saveState(s_default);

    std::string assets;
    if (!episodeDir.empty())
    {
        // the asset pack itself as episode folder has its fonts loaded already
        const std::string& E = episodeDir;
        if (E == s_lastWorldFontsPath)
            pLogDebug("Custom fonts at %sfonts already loaded", E.c_str());
        else
        {
            // The former episode's fonts go first, along with any level fonts on top of them. That
            // restores the default state, so the new episode's fonts don't pile up on the old
            // ones.
            if (!s_lastWorldFontsPath.empty())
                clearAllCustomFonts();
            if (s_fontMapsDefault)
                saveState(s_default);
            pLogDebug("Attempt to load custom fonts at %sfonts", E.c_str());
            DirListCI dir(E);
            if (loadFontsFromDir(dir, "fonts", g_rasterFontsCustom, g_ttfFontsCustom))
            {
                s_lastWorldFontsPath = E;
                pLogDebug("Loaded custom fonts from the %sfonts", E.c_str());
                s_fontMapsDefault = false;
                s_fontMapsWorld = true;
                // This snapshot includes the episode's fonts, so clearLevelFonts can drop a
                // level's fonts without loading the episode's again.
                saveState(s_world);
            }
        }
    }

    if (levelCustomDir.empty())
        return;
    const std::string& L = levelCustomDir;
    if (L == s_lastCustomFontsPath)
    {
        pLogDebug("Custom fonts at %sfonts already loaded", L.c_str());
        return;
    }
    if (!s_lastCustomFontsPath.empty())
        clearLevelFonts();
    pLogDebug("Attempt to load custom fonts at %sfonts", L.c_str());
    // the level's folder lies in its episode's, and a link may not lead it elsewhere
    DirListCI dir;
    dir.setCurDir(L, episodeDir);
    if (loadFontsFromDir(dir, "fonts", g_rasterFontsCustomLevel, g_ttfFontsCustomLevel))
    {
        s_lastCustomFontsPath = L;
        pLogDebug("Loaded custom fonts from the %sfonts", L.c_str());
        s_fontMapsDefault = false;
        s_fontMapsWorld = false;
    }
}

static void restoreDefaultFontMaps()
{
    // s_default must have been saved by now. Callers come here only while s_fontMapsDefault is
    // false, and only loadCustomFonts makes it so, after saving.
    loadState(s_default);
    s_fontMapsDefault = true;
    s_fontMapsWorld = true;
}

void clearLevelFonts()
{
    // the live maps point at these fonts until the restore below: restore first, free after
    OwnList<RasterFont> raster;
    OwnList<TtfFont> ttf;
    raster.swap(g_rasterFontsCustomLevel);
    ttf.swap(g_ttfFontsCustomLevel);
    s_lastCustomFontsPath.clear();

    // When true, no level fonts are in the live state and there is nothing to undo. Otherwise the
    // state beneath the level is the episode's if its fonts are loaded, else the default.
    if (!s_fontMapsWorld)
    {
        if (!s_lastWorldFontsPath.empty())
        {
            loadState(s_world);
            s_fontMapsWorld = true;
        }
        else if (!s_fontMapsDefault)
            restoreDefaultFontMaps();
    }
}

void clearAllCustomFonts()
{
    // As in clearLevelFonts, the swapped lists free their engines when the function returns, after
    // the restore has taken them out of g_anyFonts.
    OwnList<RasterFont> r1, r2;
    OwnList<TtfFont> t1, t2;
    r1.swap(g_rasterFontsCustom);
    r2.swap(g_rasterFontsCustomLevel);
    t1.swap(g_ttfFontsCustom);
    t2.swap(g_ttfFontsCustomLevel);
    s_lastWorldFontsPath.clear();
    s_lastCustomFontsPath.clear();
    if (!s_fontMapsDefault)
        restoreDefaultFontMaps();
}

} // namespace FontManager

bool CropInfo::letter_alpha(uint8_t& out, uint8_t A, int left, int right)
{
    const int p = left, w = right - left;
    // A letter that starts left of the line is hidden but printing goes on, since later letters
    // may lie inside. One that ends past `width` stops the printing: with width 100, a letter from
    // 95 to 105 overflows.
    if (p < 0)
    {
        out = 0;
        return true;
    }
    if (static_cast<int>(width) < p + w)
    {
        overflow = true;
        out = 0;
        return false;
    }

    int alpha = A;
    if (p < fade_left)
    {
        // Alpha rises from 0 at the line's start: with A 200, fade_left 20 and a letter at 10, a
        // is 100. If the letter reaches past the fade, its two parts are averaged by width: from
        // 10 to 30 this gives (100 * 10 + 200 * 10) / 20 = 150.
        const int a = A * p / fade_left;
        if (fade_left < p + w && w > 0)
            alpha = (a * (fade_left - p) + A * (p + w - fade_left)) / w;
        else
            alpha = a;
    }
    else
    {
        // The right fade mirrors the left one but is measured at the letter's right end: with
        // width 100, fade_right 20 and A 200, a letter from 80 to 90 gets 100. A letter that
        // starts in the left fade never gets here.
        const int R = static_cast<int>(width) - fade_right;
        if (R < p + w && fade_right > 0)
        {
            const int a = A * (static_cast<int>(width) - (p + w)) / fade_right;
            if (p < R && w > 0)
                alpha = (a * (p + w - R) + A * (R - p)) / w;
            else
                alpha = a;
        }
    }

    // The square is taken relative to A, so 100 of 200 becomes 50 while a letter at full A keeps
    // it. The test of A avoids a division by zero.
    if (square_alpha)
        alpha = A ? alpha * alpha / A : 0;
    out = static_cast<uint8_t>(std::max(0, std::min(alpha, 255)));
    return true;
}
