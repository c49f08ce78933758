// Pictures are registered with their file bytes and probed size; the first
// draw decodes, masks, scales and uploads them.
#include <SDL2/SDL_rwops.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <FreeImage.h>

#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "Graphics/graphics_funcs.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "Utils/strings.h"
#include "config/config.h"
#include "core/events.h"
#include "core/render.h"

uint32_t AbstractRender_t::m_frameCount = 0;
bool AbstractRender_t::g_prefetchDecoding = true;
bool AbstractRender_t::g_sideFileListing = true;

namespace
{
// An image decoded ahead, with the bytes it was decoded from.
struct Prefetched_t
{
    const StdPicture* picture = nullptr;
    const unsigned char* raw = nullptr;
    int64_t rawBytes = -1;
    FIBITMAP* image = nullptr;
};

// Filled and emptied by the thread that loads the pictures.
std::vector<Prefetched_t> s_prefetched;

// A file decoded ahead, with its bytes.
struct PrefetchedFile_t
{
    std::vector<unsigned char> bytes;
    FIBITMAP* image = nullptr;
};

// Filled and taken by one thread: the loader and the main thread each have theirs.
thread_local std::vector<PrefetchedFile_t> s_prefetchedFiles;

// Files larger than this are not read ahead (the load that follows says why it cannot read one).
constexpr int64_t c_prefetchFileBytes = int64_t(16) << 20;

// The image decoded ahead from exactly the picture's bytes; null when there is none.
FIBITMAP* s_takePrefetchedFile(const StdPicture& target)
{
    const Files::Data& raw = target.l.raw;
    if (!raw.buffer || raw.byteCount <= 0)
        return nullptr;
    for (PrefetchedFile_t& f : s_prefetchedFiles)
    {
        if (!f.image || static_cast<int64_t>(f.bytes.size()) != raw.byteCount ||
            std::memcmp(f.bytes.data(), raw.buffer, f.bytes.size()) != 0)
            continue;
        FIBITMAP* image = f.image;
        f.image = nullptr;
        return image;
    }
    return nullptr;
}

// The whole file, quietly; false when it cannot be read or is too large to read ahead.
// No SDL call: the helper threads are none of SDL's, which would keep an error text for each.
bool s_readQuietly(const std::string& path, std::vector<unsigned char>& out)
{
    int64_t size = -1;
    FILE* f = PlatformFs::openStdFile(path.c_str(), "rb", size);
    if (!f)
        return false;
    bool ok = size > 0 && size <= c_prefetchFileBytes;
    if (ok)
    {
        out.resize(static_cast<size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

// The image decoded ahead for the picture's present bytes, taken from the
// list; null when there is none.
FIBITMAP* s_takePrefetched(const StdPicture& target)
{
    for (Prefetched_t& p : s_prefetched)
    {
        if (p.picture != &target || !p.image)
            continue;
        FIBITMAP* image = p.image;
        p.image = nullptr;
        if (p.raw == target.l.raw.buffer && p.rawBytes == target.l.raw.byteCount)
            return image;
        GraphicsHelps::closeImage(image);
    }
    return nullptr;
}

// Runs work on the calling thread and on helpers beside it, at most four
// threads in all and no more than there are items; each run of work takes
// items until none is left, so without a helper the calling thread does all.
template <class Work> void s_sideBySide(unsigned cores, size_t items, const Work& work)
{
    const size_t helpers = std::min<size_t>({cores, 4, items}) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; i++)
    {
        try
        {
            threads.emplace_back(work);
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    work();
    for (std::thread& t : threads)
        t.join();
}
} // namespace

namespace
{

//! a × b when it fits a 32-bit int above zero, else -1
int32_t checkedScale(int64_t a, int64_t b)
{
    const int64_t v = a * b;
    if (a <= 0 || b <= 0 || v > INT32_MAX)
        return -1;
    return static_cast<int32_t>(v);
}

bool prefixIs(const std::string& s, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; i++)
    {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    }
    return true;
}

std::string lowered(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

//! A picture carries at most as many lights as a frame can hold.
constexpr int c_maxPictureLights = 256;

void readLights(StdPicture_Sub& target, const std::string& iniPath)
{
    IniProcessing ini = Files::load_ini(iniPath);
    int count = 0;
    for (const std::string& group : ini.childGroups())
    {
        if (!prefixIs(group, "light"))
            continue;
        if (count == c_maxPictureLights)
        {
            pLogWarning("Lights of %s: only the first %d groups are read", iniPath.c_str(),
                        c_maxPictureLights);
            break;
        }
        ini.beginGroup(group);

        std::string type;
        ini.read("type", type, std::string());
        type = lowered(type);

        auto light = std::make_unique<GLPictureLightInfo>();
        float* p = light->pos;
        const int w = target.w, h = target.h;
        if (type == "point")
        {
            light->type = 1;
            ini.read("x", p[0], static_cast<float>(w / 2));
            ini.read("y", p[1], static_cast<float>(h / 2));
        }
        else if (type == "box")
        {
            light->type = 4;
            ini.read("left", p[0], 0.0f);
            ini.read("top", p[1], 0.0f);
            ini.read("right", p[2], static_cast<float>(w));
            ini.read("bottom", p[3], static_cast<float>(h));
        }
        else if (type == "bar")
        {
            light->type = 3;
            ini.read("x1", p[0], 0.0f);
            ini.read("y1", p[1], 0.0f);
            ini.read("x2", p[2], static_cast<float>(w));
            ini.read("y2", p[3], static_cast<float>(h));
        }
        else if (type == "arc")
        {
            light->type = 2;
            ini.read("x", p[0], static_cast<float>(w / 2));
            ini.read("y", p[1], static_cast<float>(h / 2));
            ini.read("angle", p[2], 270.0f);
            ini.read("spread", p[3], 120.0f);
            p[2] *= 0.017453292f;
            p[3] *= 0.017453292f;
        }
        else
        {
            ini.endGroup();
            continue;
        }

        ini.read("radius", light->radius, 32.0f);
        unsigned r = 64, g = 64, b = 64;
        ini.read("r", r, 64u);
        ini.read("g", g, 64u);
        ini.read("b", b, 64u);
        light->color[0] = static_cast<uint8_t>(b);
        light->color[1] = static_cast<uint8_t>(g);
        light->color[2] = static_cast<uint8_t>(r);
        light->color[3] = 0;
        ini.endGroup();

        // a value that is no number (inf, nan) would poison the whole light pass
        bool finite = std::isfinite(light->radius);
        for (float v : light->pos)
            finite = finite && std::isfinite(v);
        if (!finite)
        {
            pLogWarning("Lights of %s: [%s] has a value that is not a finite number and is skipped",
                        iniPath.c_str(), group.c_str());
            continue;
        }
        count++;

        // newest first: the list holds the groups in reverse order
        light->next = std::move(target.l.lightInfo);
        target.l.lightInfo = std::move(light);
    }
}

// Shaders are small texts; a bigger file is no shader a level should hand the driver.
constexpr int64_t c_maxShaderBytes = 64 * 1024;

void loadSource(Files::Data& out, const std::string& path)
{
    out = Files::Data();
    SDL_RWops* f = Files::open_file(path.c_str(), "rb");
    if (!f)
        return;
    if (SDL_RWsize(f) > c_maxShaderBytes)
    {
        pLogWarning("Shader file [%s] is larger than %d KiB and is not used", path.c_str(),
                    static_cast<int>(c_maxShaderBytes / 1024));
        SDL_RWclose(f);
        return;
    }
    out = Files::load_file(f, path.c_str());
    SDL_RWclose(f);
}

// The side file of a picture when there is one: it lies beside the picture,
// and a link may not lead it out of the picture's folder.
// One listing of a folder: its entries that are no links, and those that are.
struct FolderListing_t
{
    std::unordered_set<std::string> plain;
    std::unordered_set<std::string> links;
};

struct SideFileBatch_t
{
    std::unordered_map<std::string, FolderListing_t> folders;
};

thread_local SideFileBatch_t* s_sideFileBatch = nullptr;

// As Files::fileExists, answered from the batch's listing of the folder where
// it can be: a listed entry that is no link exists, one that is not listed
// does not, and a link is tested (it may lead nowhere).
bool sideFileExists(const std::string& path)
{
    if (!s_sideFileBatch || !AbstractRender_t::g_sideFileListing)
        return Files::fileExists(path);

    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return Files::fileExists(path);
    const std::string folder = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    if (folder.empty() || name == "." || name == "..")
        return Files::fileExists(path);

    auto it = s_sideFileBatch->folders.find(folder);
    if (it == s_sideFileBatch->folders.end())
    {
        std::vector<PlatformFs::DirEntry_t> entries;
        if (!PlatformFs::listFolder(folder, entries))
            return Files::fileExists(path);
        FolderListing_t listing;
        for (const PlatformFs::DirEntry_t& e : entries)
            (e.isLink ? listing.links : listing.plain).insert(e.name);
        it = s_sideFileBatch->folders.emplace(folder, std::move(listing)).first;
    }
    if (it->second.plain.count(name))
        return true;
    if (it->second.links.count(name))
        return Files::fileExists(path);
    return false;
}

std::string sideFile(const std::string& picture, const char* suffix)
{
    const std::string path = picture + suffix;
    if (!sideFileExists(path))
        return std::string();
    return Files::joinSafe(Files::dirname(picture), Files::basename(path));
}

bool gameActive()
{
    return !g_eventHooks.gameActive || g_eventHooks.gameActive();
}

void setBlankGif(StdPicture_Sub& target)
{
    target.inited = true;
    target.w = target.h = 1;
    target.l.lazyLoaded = true;
    target.l.raw.init_from_mem(blank_gif, sizeof(blank_gif));
}

} // namespace

AbstractRender_t::SideFileBatch::SideFileBatch()
{
    // a batch inside another shares its listings
    if (!s_sideFileBatch)
    {
        s_sideFileBatch = new SideFileBatch_t;
        m_outermost = true;
    }
}

AbstractRender_t::SideFileBatch::~SideFileBatch()
{
    if (m_outermost)
    {
        delete s_sideFileBatch;
        s_sideFileBatch = nullptr;
    }
}

void AbstractRender_t::lazyLoadPicture(StdPicture_Sub& target, const std::string& path, int scaleFactor,
                                       const std::string& maskPath, const std::string& maskFallbackPath)
{
    if (!gameActive() || path.empty())
        return;

    const bool isPng = Files::hasSuffix(path, ".png");

    // The file is read once and its size taken from the bytes read, rather
    // than opened a second time for its header (a pack has thousands).
    Files::Data raw = Files::load_file(path.c_str());
    Qel_Size size;
    const bool probed = raw.byteCount > INT32_MAX ? GraphicsHelps::getImageMetrics(path, &size)
                                                  : GraphicsHelps::getImageMetrics(raw, &size);
    if (!probed)
    {
        pLogWarning("Error loading of image file:\n%s\nReason: %s.", path.c_str(),
                    Files::fileExists(path) ? "wrong image format" : "file not exist");
        return;
    }

    const int32_t w = checkedScale(size.w, scaleFactor), h = checkedScale(size.h, scaleFactor);
    if (!GraphicsHelps::imageSizeAllowed(static_cast<uint32_t>(size.w), static_cast<uint32_t>(size.h)) ||
        w < 0 || h < 0)
    {
        pLogWarning("Error loading of image file:\n%s\nReason: %s.", path.c_str(), "the image is too large");
        return;
    }

    target.w = w;
    target.h = h;
    target.l.path = path;
    target.l.raw = std::move(raw);

    if (!isPng)
    {
        if (!maskPath.empty() && Files::fileExists(maskPath))
        {
            target.l.rawMask = Files::load_file(maskPath.c_str());
            target.l.maskIsRgba = false;
        }
        else if (!maskFallbackPath.empty())
        {
            target.l.rawMask = Files::load_file(maskFallbackPath.c_str());
            target.l.maskIsRgba = true;
        }
    }

    target.inited = true;
    target.l.lazyLoaded = true;
    target.l.decodeFailed = false;

    const std::string frag = sideFile(path, ".frag");
    if (!frag.empty())
    {
        pLogDebug("Loading user shader [%s%s]...", path.c_str(), ".frag");
        loadSource(target.l.fragmentSource, frag);
    }

    const std::string lights = sideFile(path, ".ini");
    if (!lights.empty())
        readLights(target, lights);
}

void AbstractRender_t::lazyLoad(StdPicture& target)
{
    if (!target.inited || !target.l.lazyLoaded || target.hasTexture() || !g_render)
        return;

    // a picture that did not decode waits before the next try, and says so once
    if (target.l.decodeFailed && m_frameCount < target.l.decodeRetryFrame)
        return;

    // the file and the reason, as the registration's refusal names them
    const char* file = target.l.path.empty() ? "<built-in image>" : target.l.path.c_str();
    // true for the first failure in a row, the one that is logged
    auto failed = [&target]()
    {
        const bool first = !target.l.decodeFailed;
        target.l.decodeFailed = true;
        target.l.decodeRetryFrame = m_frameCount + c_decodeRetryFrames;
        return first;
    };

    FIBITMAP* image = s_takePrefetched(target);
    if (!image)
        image = s_takePrefetchedFile(target);
    std::string why;
    if (!image)
        image = GraphicsHelps::loadImage(target.l.raw, true, &why);
    if (!image)
    {
        if (failed())
            pLogCritical("Lazy-decompress has failed: invalid image data:\n%s\nReason: %s.", file,
                         why.c_str());
        return;
    }

    FIBITMAP* mask = nullptr;
    if (target.l.rawMask.byteCount > 0)
    {
        mask = GraphicsHelps::loadMask(target.l.rawMask, target.l.maskIsRgba);
        if (!mask)
            pLogWarning("lazyLoad: failed to load the mask image of %s", file);
        else
        {
            const bool bitmask = GraphicsHelps::validateBitmaskRequired(image, mask);
            XRender::g_BitmaskTexturePresent |= bitmask;
            if (g_ForceBitmaskMerge || !bitmask || !g_render->textureMaskSupported())
            {
                GraphicsHelps::mergeWithMask(image, mask);
                GraphicsHelps::closeImage(mask);
                mask = nullptr;
            }
        }
    }

    const uint32_t w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
    if (w == 0 || h == 0)
    {
        GraphicsHelps::closeImage(image);
        GraphicsHelps::closeImage(mask);
        if (failed())
            pLogWarning("Error lazy-decompressing of image file:\n%s\nReason: %s", file, "Zero image size!");
        return;
    }

    m_lazyLoadedBytes += size_t(w) * h * 4;
    if (target.l.rawMask.byteCount > 0)
        m_lazyLoadedBytes += size_t(w) * h * 4;

    auto colorAt = [&](unsigned topRow)
    {
        const uint8_t* p = FreeImage_GetScanLine(image, static_cast<int>(h - 1 - topRow));
        return QzColor(p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], 255);
    };
    target.ColorUpper = colorAt(0);
    target.ColorLower = colorAt(h - 1);

    if (target.l.colorKeyEnabled)
    {
        Qel_Pix from{target.l.colorKey[0], target.l.colorKey[1], target.l.colorKey[2], 255};
        Qel_Pix to{target.l.colorKey[0], target.l.colorKey[1], target.l.colorKey[2], 0};
        GraphicsHelps::replaceColor(image, from, to);
    }

    // rows top to bottom for the renderer
    FreeImage_FlipVertical(image);
    if (mask)
        FreeImage_FlipVertical(mask);

    uint32_t tw = w, th = h;
    bool halve = false;
    switch (static_cast<int32_t>(g_config.scale_down_textures))
    {
    case 1: // safe
        halve = GraphicsHelps::validateFor2xScaleDown(image) &&
                (!mask || GraphicsHelps::validateFor2xScaleDown(mask));
        break;
    case 2: // all: unless the file already is at half size
        halve = static_cast<int64_t>(w) >= target.w && static_cast<int64_t>(h) >= target.h;
        break;
    default:
        break;
    }
    if (halve)
    {
        tw /= 2;
        th /= 2;
    }

    bool shrunk = false;
    if (m_maxTextureWidth > 0 && tw > static_cast<uint32_t>(m_maxTextureWidth))
    {
        tw = static_cast<uint32_t>(m_maxTextureWidth);
        shrunk = true;
    }
    if (m_maxTextureHeight > 0 && th > static_cast<uint32_t>(m_maxTextureHeight))
    {
        th = static_cast<uint32_t>(m_maxTextureHeight);
        shrunk = true;
    }

    if (shrunk)
    {
        pLogWarning(
            "Texture is too big for a given hardware limit (%dx%d). Shrinking texture to %dx%d, quality may "
            "be distorted!",
            m_maxTextureWidth, m_maxTextureHeight, static_cast<int>(tw), static_cast<int>(th));
        if (tw == 0 || th == 0)
        {
            GraphicsHelps::closeImage(image);
            GraphicsHelps::closeImage(mask);
            return;
        }
        FIBITMAP* scaled = FreeImage_Rescale(image, static_cast<int>(tw), static_cast<int>(th), FILTER_BOX);
        if (scaled)
        {
            GraphicsHelps::closeImage(image);
            image = scaled;
        }
        if (mask)
        {
            FIBITMAP* scaledMask =
                FreeImage_Rescale(mask, static_cast<int>(tw), static_cast<int>(th), FILTER_BOX);
            if (scaledMask)
            {
                GraphicsHelps::closeImage(mask);
                mask = scaledMask;
            }
        }
    }
    else if (halve)
    {
        FIBITMAP* half = GraphicsHelps::fast2xScaleDown(image);
        if (half)
        {
            GraphicsHelps::closeImage(image);
            image = half;
        }
        if (mask)
        {
            FIBITMAP* halfMask = GraphicsHelps::fast2xScaleDown(mask);
            if (halfMask)
            {
                GraphicsHelps::closeImage(mask);
                mask = halfMask;
            }
        }
    }

    // the upload takes the bitmap as it is now (a failed resample keeps the old size)
    tw = FreeImage_GetWidth(image);
    th = FreeImage_GetHeight(image);

    if (g_render->depthTestSupported() && !mask)
    {
        if (!GraphicsHelps::validateForDepthTest(image))
            target.d.depthTestable = false;
    }
    else
        target.d.depthTestable = false;

    uint32_t mw = 0, mh = 0;
    if (mask)
    {
        mw = FreeImage_GetWidth(mask);
        mh = FreeImage_GetHeight(mask);
        g_render->loadTextureMask(target, mw, mh, FreeImage_GetBits(mask), FreeImage_GetPitch(mask), tw, th);
        GraphicsHelps::closeImage(mask);
    }

    g_render->loadTextureInternal(target, tw, th, FreeImage_GetBits(image), FreeImage_GetPitch(image), mw,
                                  mh);
    GraphicsHelps::closeImage(image);

    if (target.hasTexture())
        target.l.decodeFailed = false;

    if (g_render->userShadersSupported() &&
        (target.l.vertexSource.byteCount > 0 || target.l.fragmentSource.byteCount > 0))
        g_render->compileShaders(target);
}

void AbstractRender_t::lazyPreLoad(StdPicture& target)
{
    if (!target.hasTexture() && target.l.lazyLoaded)
        lazyLoad(target);
}

void AbstractRender_t::lazyPrefetch(const std::vector<StdPicture*>& pictures)
{
    lazyPrefetchDrop();
    const unsigned cores = std::thread::hardware_concurrency();
    if (!g_prefetchDecoding || !g_render || cores < 2)
        return;

    // what lazyLoad would decode now, each once, up to the budget
    size_t bytes = 0;
    for (StdPicture* p : pictures)
    {
        if (!p || !p->inited || !p->l.lazyLoaded || p->hasTexture() || p->l.raw.byteCount <= 0 ||
            (p->l.decodeFailed && m_frameCount < p->l.decodeRetryFrame))
            continue;
        if (std::any_of(s_prefetched.begin(), s_prefetched.end(),
                        [p](const Prefetched_t& q) { return q.picture == p; }))
            continue;
        const size_t size = size_t(std::max(p->w, 1)) * size_t(std::max(p->h, 1)) * 4;
        if (bytes + size > c_prefetchBytes)
            continue;
        bytes += size;
        Prefetched_t q;
        q.picture = p;
        q.raw = p->l.raw.buffer;
        q.rawBytes = p->l.raw.byteCount;
        s_prefetched.push_back(q);
    }
    if (s_prefetched.size() < 2)
    {
        s_prefetched.clear();
        return;
    }

    // Decoding reads only the bytes and makes a new image, so the pictures
    // decode side by side; the uploads stay with the caller, in its order.
    std::atomic<size_t> next(0);
    const auto decode = [&next]()
    {
        for (size_t i = next++; i < s_prefetched.size(); i = next++)
        {
            Prefetched_t& q = s_prefetched[i];
            Files::Data raw;
            raw.init_from_mem(q.raw, static_cast<size_t>(q.rawBytes));
            q.image = GraphicsHelps::loadImage(raw);
        }
    };
    s_sideBySide(cores, s_prefetched.size(), decode);
}

void AbstractRender_t::lazyPrefetchFiles(const std::vector<std::string>& paths)
{
    lazyPrefetchDrop();
    const unsigned cores = std::thread::hardware_concurrency();
    if (!g_prefetchDecoding || !g_render || cores < 2 || paths.size() < 2)
        return;

    s_prefetchedFiles.resize(paths.size());
    std::vector<PrefetchedFile_t>& files = s_prefetchedFiles;
    std::atomic<size_t> next(0);
    std::atomic<size_t> budget(0);
    const auto decode = [&]()
    {
        for (size_t i = next++; i < files.size(); i = next++)
        {
            PrefetchedFile_t& f = files[i];
            if (!s_readQuietly(paths[i], f.bytes))
                continue;
            Files::Data raw;
            raw.init_from_mem(f.bytes.data(), f.bytes.size());
            Qel_Size size;
            if (!GraphicsHelps::getImageMetrics(raw, &size) || size.w <= 0 || size.h <= 0)
                continue;
            const size_t pixels = size_t(size.w) * size_t(size.h) * 4;
            if (budget.fetch_add(pixels) + pixels > c_prefetchBytes)
                continue;
            f.image = GraphicsHelps::loadImage(raw);
        }
    };
    s_sideBySide(cores, files.size(), decode);
}

void AbstractRender_t::lazyPrefetchDrop()
{
    for (Prefetched_t& p : s_prefetched)
        GraphicsHelps::closeImage(p.image);
    s_prefetched.clear();
    for (PrefetchedFile_t& f : s_prefetchedFiles)
        GraphicsHelps::closeImage(f.image);
    s_prefetchedFiles.clear();
}

size_t AbstractRender_t::lazyLoadedBytes()
{
    return m_lazyLoadedBytes;
}

void AbstractRender_t::lazyLoadedBytesReset()
{
    m_lazyLoadedBytes = 0;
    m_frameCount++;
}

void AbstractRender_t::loadTexture(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                                   uint32_t pitch)
{
    if (!g_render)
        return;

    if (g_render->depthTestSupported())
    {
        for (uint32_t y = 0; y < height && target.d.depthTestable; y++)
        {
            const uint8_t* row = RGBApixels + size_t(y) * pitch;
            for (uint32_t x = 0; x < width; x++)
            {
                const uint8_t a = row[x * 4 + 3];
                if (a >= 8 && a <= 247)
                {
                    target.d.depthTestable = false;
                    break;
                }
            }
        }
    }
    else
        target.d.depthTestable = false;

    g_render->loadTextureInternal(target, width, height, RGBApixels, pitch, 0, 0);
}

void AbstractRender_t::setTransparentColor(StdPicture& target, uint32_t rgb)
{
    target.l.colorKeyEnabled = true;
    target.l.colorKey[0] = static_cast<uint8_t>(rgb);
    target.l.colorKey[1] = static_cast<uint8_t>(rgb >> 8);
    target.l.colorKey[2] = static_cast<uint8_t>(rgb >> 16);
}

void AbstractRender_t::LoadPictureShader(StdPicture& target, const std::string& path)
{
    if (!gameActive() || path.empty())
        return;
    target.reset();
    if (!Files::fileExists(path))
        return;

    setBlankGif(target);
    pLogDebug("Loading user shader [%s]...", path.c_str());
    loadSource(target.l.fragmentSource, path);
    if (g_render)
        g_render->compileShaders(target);
}

void AbstractRender_t::LoadPictureParticleSystem(StdPicture& target, const std::string& vertexPath,
                                                 const std::string& fragmentPath,
                                                 const std::string& imagePath)
{
    if (!gameActive() || vertexPath.empty())
        return;
    target.reset();
    if (!Files::fileExists(vertexPath) || (!fragmentPath.empty() && !Files::fileExists(fragmentPath)) ||
        (!imagePath.empty() && !Files::fileExists(imagePath)))
        return;

    if (!imagePath.empty())
        lazyLoadPicture(target, imagePath, 1, std::string(), std::string());
    else
        setBlankGif(target);

    pLogDebug("Loading particle system vertex shader [%s]...", vertexPath.c_str());
    loadSource(target.l.vertexSource, vertexPath);
    if (!fragmentPath.empty())
    {
        pLogDebug("Loading particle system fragment shader [%s]...", fragmentPath.c_str());
        loadSource(target.l.fragmentSource, fragmentPath);
    }

    if (g_render)
    {
        g_render->compileShaders(target);
        g_render->registerUniform(target, "u_particle_z");
        g_render->registerUniform(target, "u_camera_pos");
    }
}

void AbstractRender_t::dumpFullFile(std::vector<char>& dst, const std::string& path)
{
    dst.clear();
    SDL_RWops* f = Files::open_file(path.c_str(), "rb");
    if (!f)
        return;

    const Sint64 size = SDL_RWsize(f);
    if (size < 0)
    {
        pLogWarning("Failed to get size of the file: %s", path.c_str());
        SDL_RWclose(f);
        return;
    }

    dst.resize(static_cast<size_t>(size));
    const size_t got = size > 0 ? SDL_RWread(f, dst.data(), 1, dst.size()) : 0;
    if (got != dst.size())
    {
        pLogWarning("Failed to dump file on read operation: %s", path.c_str());
        dst.resize(got);
    }
    SDL_RWclose(f);
}
