/*
 * Loads and releases the fixed set of interface pictures. entries() gives the set in index order,
 * and load() walks it: required pictures first, where a failure ends the load, then the optional
 * ones, where failures are forgiven. For each file the folder of the current language wins over
 * the common one. Loaded pictures are remembered in a list that unLoad() resets, so call unLoad()
 * before loading again or the list keeps growing.
 */
#include "graphics/scene_gfx/gfx_ui.h"

#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "core/render.h"
#include "globals/globals.h"
#include "main/language/language.h"

GFX_t GFX;

GFX_t::GFX_t() = default;

bool& GFX_t::isCustom(size_t index)
{
    if (index >= m_isCustomVolume)
    {
        pLogCritical("Assertion failed: i < m_isCustomVolume");
        // Out of range: a spare flag keeps the caller safe.
        static bool spare = false;
        // Cleared on each call, so a value written through an earlier bad index is not seen by the
        // next one.
        spare = false;
        return spare;
    }
    return m_isCustom[index];
}

// The order is a contract: load() treats positions 0 to 65 as required, and the flags are sized
// for this many entries. An entry inserted before SkelbWings would push it out of the required
// range. The pointers lead into this object and are valid only while it lives.
std::vector<GFX_t::Entry> GFX_t::entries()
{
    std::vector<Entry> e;
    auto add = [&e](const std::string& stem, StdPicture& p) { e.push_back({stem, &p, nullptr}); };
    auto num = [](const char* base, int n) { return std::string(base) + std::to_string(n); };
    add("BMVs", BMVs);
    add("BMWin", BMWin);
    for (int i = 1; i <= 3; i++)
        add(num("Boot", i), Boot[i]);
    // The array counts from 0 but the files from 1, so CharacterName[0] comes from
    // "CharacterName1". Kinds such as Container and Interface use the same number for both.
    for (int i = 0; i < 5; i++)
        add(num("CharacterName", i + 1), CharacterName[i]);
    add("Chat", Chat);
    for (int i = 0; i < 3; i++)
        add(num("Container", i), Container[i]);
    for (int i = 1; i <= 3; i++)
        add(num("ECursor", i), ECursor[i]);
    for (int i = 0; i < 10; i++)
        add(num("Font1_", i), Font1[i]);
    for (int i = 1; i <= 3; i++)
        add(num("Font2_", i), Font2[i]);
    add("Font2S", Font2S);
    for (int i = 1; i <= 2; i++)
        add(num("Heart", i), Heart[i]);
    for (int i = 0; i < 9; i++)
        add(num("Interface", i), Interface[i]);
    add("LoadCoin", LoadCoin);
    add("Loader", Loader);
    for (int i = 0; i < 4; i++)
        add(num("MCursor", i), MCursor[i]);
    for (int i = 0; i < 4; i++)
        add(num("MenuGFX", i + 1), MenuGFX[i]);
    add("Mount", Mount);
    for (int i = 0; i < 8; i++)
        add(num("nCursor", i), nCursor[i]);
    add("TextBox", TextBox);
    for (int i = 1; i <= 2; i++)
        add(num("Tongue", i), Tongue[i]);
    add("Warp", Warp);
    add("SkelbWings", SkelbWings);
    add("EditorIcons", EditorIcons);
    add("PCursor", PCursor);
    add("Medals", Medals);
    add("CharSelIcons", CharSelIcons);
    // The picture pointer leads to the border's own texture, so prefetching and path lookup treat
    // borders like plain pictures.
    e.push_back({"CharSelFrame", &CharSelFrame.tex, &CharSelFrame});
    add("Backdrop", Backdrop);
    e.push_back({"Backdrop_Border", &Backdrop_Border.tex, &Backdrop_Border});
    add("WorldMapFrame_Tile", WorldMapFrame_Tile);
    e.push_back({"WorldMapFrame_Border", &WorldMapFrame_Border.tex, &WorldMapFrame_Border});
    add("Camera", Camera);
    add("Balance", Balance);
    return e;
}

std::string GFX_t::imagePath(const std::string& stem) const
{
    const std::string file = stem + ".png";
    const std::string folder =
        (!m_uiFolderLang.empty() && Files::fileExists(m_uiFolderLang + file)) ? m_uiFolderLang : m_uiFolder;
    return folder + file;
}

void GFX_t::loadImage(StdPicture& img, const std::string& stem)
{
    const std::string path = imagePath(stem);
    pLogDebug("Loading texture %s...", path.c_str());
    AbstractRender_t::lazyLoadPicture(img, path, 1);
    // The inited test below relies on this call: it needs the outcome of loading now, not at first
    // use.
    AbstractRender_t::lazyLoad(img);
    if (!img.inited)
    {
        pLogWarning("Failed to load texture: %s...", path.c_str());
        m_loadFailures++;
    }
    // Failed pictures are listed too, which keeps list positions equal to entry indexes.
    m_loadedImages.push_back(&img);
}

void GFX_t::loadBorder(FrameBorder& border, const std::string& stem)
{
    const std::string ini = stem + ".ini";
    // Chosen separately from the picture's folder, so a translation may bring its own picture and
    // still use the common cuts, or the reverse.
    const std::string folder =
        (!m_uiFolderLang.empty() && Files::fileExists(m_uiFolderLang + ini)) ? m_uiFolderLang : m_uiFolder;
    // The picture comes first because the cuts are checked against its size; without it the cuts
    // are left as they were.
    loadImage(border.tex, stem);
    if (!border.tex.inited)
        return;
    IniProcessing doc = Files::load_ini(folder + ini);
    loadFrameInfo(doc, border.info);
    // Measured before clamping, since afterwards the totals fit and there would be nothing to
    // report.
    const long long w = frameBorderWidth(border.info), h = frameBorderHeight(border.info);
    if (w > border.tex.w)
        pLogWarning("Invalid border: total internal/external width is %lld but [%s] is only %dpx wide.", w,
                    (folder + stem).c_str(), border.tex.w);
    if (h > border.tex.h)
        pLogWarning("Invalid border: total internal/external height is %lld but [%s] is only %dpx tall.", h,
                    (folder + stem).c_str(), border.tex.h);
    // The cuts must stay inside the picture, whatever the file says.
    clampFrameInfo(border.info, border.tex.w, border.tex.h);
}

bool GFX_t::load()
{
    m_uiFolder = AppPath + "graphics/ui/";
    m_uiFolderLang.clear();
    if (!XLanguage::CurrentLanguage.empty())
    {
        const std::string base = m_uiFolder + "i18n/" + XLanguage::CurrentLanguage;
        // The more specific folder is tried first: language "pt" with dialect "br" looks for
        // "pt-br", then "pt". If neither exists the string stays empty and the common folder
        // serves alone.
        if (!XLanguage::CurrentLangDialect.empty() &&
            DirMan::exists(base + "-" + XLanguage::CurrentLangDialect))
            m_uiFolderLang = base + "-" + XLanguage::CurrentLangDialect + "/";
        else if (DirMan::exists(base))
            m_uiFolderLang = base + "/";
    }

    m_missing.clear();
    std::vector<Entry> all = entries();
    for (size_t i = 0; i <= 65; i++)
    {
        // Found by address rather than by position. Only the stem changes, and this happens before
        // the paths are collected so that the prefetch reads the file that will be used.
        if (all[i].picture == &MenuGFX[c_menuLoadingLogo])
        {
            const bool small = XRender::TargetW < 800 || XRender::TargetH < 480;
            if (small && Files::fileExists(m_uiFolder + "MenuGFX4-320p.png"))
                all[i].stem = "MenuGFX4-320p";
        }
    }

    // decoded ahead side by side; each picture is then loaded in its order as before
    std::vector<std::string> paths;
    paths.reserve(all.size());
    for (const Entry& e : all)
        paths.push_back(imagePath(e.stem));
    AbstractRender_t::lazyPrefetchFiles(paths);
    struct DropPrefetched
    {
        // A destructor, so that prefetched data left over is dropped on the early return as well.
        ~DropPrefetched() { AbstractRender_t::lazyPrefetchDrop(); }
    } dropPrefetched;

    for (size_t i = 0; i <= 65; i++)
    {
        const std::string& stem = all[i].stem;
        loadImage(*all[i].picture, stem);
        if (!all[i].picture->inited)
            m_missing.push_back(stem);
    }
    // The names stay in m_missing for the caller, while the count is cleared so that the next load
    // does not start with old failures.
    if (m_loadFailures > 0)
    {
        m_loadFailures = 0;
        return false;
    }

    for (size_t i = 66; i < all.size(); i++)
    {
        if (all[i].border)
            loadBorder(*all[i].border, all[i].stem);
        else
            loadImage(*all[i].picture, all[i].stem);
        // The count carries over within a pair: a missing Backdrop is still counted when
        // Backdrop_Border is reached, so the message appears if either one failed.
        const std::string& s = all[i].stem;
        if (s == "Backdrop_Border" && m_loadFailures > 0)
            pLogDebug("Missing new backdrop textures.");
        if (s == "WorldMapFrame_Border" && m_loadFailures > 0)
            pLogDebug("Missing new world map frame tile/border textures.");
        // Optional pictures are forgiven: after each one or pair the count restarts.
        if (s == "EditorIcons" || s == "PCursor" || s == "Medals" || s == "CharSelFrame" ||
            s == "Backdrop_Border" || s == "WorldMapFrame_Border" || s == "Camera" || s == "Balance")
            m_loadFailures = 0;
    }
    if (m_loadedImages.size() > m_isCustomVolume)
        pLogCritical("Assertion failed: m_loadedImages.size() <= m_isCustomVolume");
    // The pictures just loaded are the defaults, so no flag may remain set.
    for (bool& f : m_isCustom)
        f = false;
    return true;
}

void GFX_t::unLoad()
{
    for (StdPicture* p : m_loadedImages)
        p->reset();
    // Emptied so that the next load starts again at position 0.
    m_loadedImages.clear();
    for (bool& f : m_isCustom)
        f = false;
}
