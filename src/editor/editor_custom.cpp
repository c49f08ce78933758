// Reading "editor.ini": item families with their variants and pods, list
// families, the exit names; then the pages, the type-to-family tables and
// the lists in display order.
#include "editor/editor_custom.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "FileUtils/files.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "globals/bgo_types.h"
#include "globals/globals.h"

namespace EditorCustom
{
std::vector<ItemFamily> block_families;
std::vector<ItemFamily> bgo_families;
std::vector<ItemFamily> npc_families;
std::vector<ItemFamily> tile_families;
std::vector<ItemFamily*> ordered_block_families;
std::vector<ItemFamily*> ordered_bgo_families;
std::vector<ItemFamily*> ordered_npc_families;
std::vector<ItemFamily*> ordered_tile_families;
std::vector<ItemPage_t> block_pages;
std::vector<ItemPage_t> bgo_pages;
std::vector<ItemPage_t> npc_pages;
std::vector<ItemPage_t> tile_pages;
uint8_t block_family_by_type[700];
uint8_t bgo_family_by_type[200];
uint8_t npc_family_by_type[300];
uint8_t tile_family_by_type[400];
ItemList_t sound_list;
ItemList_t music_list;
ItemList_t wmusic_list;
ItemList_t bg2_list;
std::string list_level_exit_names[10];
uint8_t loaded = 0;

std::vector<std::string>* g_loadWarnings = nullptr;

namespace
{
// Warnings go to the log (and to the list a test gave); the names from the
// file are arguments, never the format.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void warn(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    pLogWarning("%s", text);
    if (g_loadWarnings)
        g_loadWarnings->emplace_back(text);
}

// A crafted file cannot make the palettes unbounded.
constexpr size_t c_maxFamilies = 254;
constexpr size_t c_maxVariants = 4096;
constexpr size_t c_maxListValues = 4096;
constexpr int c_maxPodColumns = 64;
constexpr size_t c_maxPodCells = 4096;

// the families' keys (the group name less its kind), for translation
std::vector<std::string> s_blockKeys, s_bgoKeys, s_npcKeys, s_tileKeys;
std::vector<std::string> s_soundKeys, s_musicKeys, s_wmusicKeys, s_bg2Keys;

enum class Kind
{
    Block,
    BGO,
    NPC,
    Tile,
    Sound,
    Music,
    WMusic,
    BG2,
    ExitCodes,
    None
};

struct KindInfo_t
{
    const char* group;
    size_t keyCut;
    const char* prefix;
    int maxType;
};

const KindInfo_t& info(Kind k)
{
    static const KindInfo_t s_info[] = {
        {"blkfam", 3, "blk", 700},   {"bgofam", 3, "bgo", 200}, {"npcfam", 3, "npc", 300},
        {"tilefam", 4, "tile", 400}, {"sndfam", 3, "snd", 127}, {"musfam", 3, "mus", 127},
        {"wmusfam", 4, "wmus", 127}, {"bg2fam", 3, "bg2", 127}, {"exit-codes", 0, "", 0},
    };
    return s_info[static_cast<int>(k)];
}

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

Kind kindOf(const std::string& group)
{
    const std::string g = lower(group);
    if (g == "exit-codes")
        return Kind::ExitCodes;
    for (Kind k :
         {Kind::Block, Kind::BGO, Kind::NPC, Kind::Tile, Kind::Sound, Kind::Music, Kind::WMusic, Kind::BG2})
        if (startsWith(g, info(k).group))
            return k;
    return Kind::None;
}

// An integer text (decimal, 0x hexadecimal, leading-0 octal); false when it
// holds no number. Values past the 64-bit range saturate.
bool parseInt(const std::string& text, long long& out)
{
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 0);
    if (end == s)
        return false;
    out = v;
    return true;
}

// The number of a key after its prefix, sign ignored; `pos` moves past it.
// Saturates far beyond every type, so no value wraps into range.
bool keyNumber(const std::string& key, size_t& pos, long long& out)
{
    if (pos < key.size() && (key[pos] == '-' || key[pos] == '+'))
        ++pos;
    if (pos >= key.size() || !(key[pos] >= '0' && key[pos] <= '9'))
        return false;
    int base = 10;
    if (key[pos] == '0' && pos + 1 < key.size() && (key[pos + 1] == 'x' || key[pos + 1] == 'X') &&
        pos + 2 < key.size() && std::isxdigit(static_cast<unsigned char>(key[pos + 2])))
    {
        base = 16;
        pos += 2;
    }
    else if (key[pos] == '0')
        base = 8;
    long long v = 0;
    for (; pos < key.size(); ++pos)
    {
        const char c = key[pos];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        if (d >= base)
            break;
        if (v < 1000000000LL)
            v = v * base + d;
    }
    out = v;
    return true;
}

std::vector<long long> readIntList(IniProcessing& ini, const char* key)
{
    std::string text;
    ini.read(key, text, std::string());
    std::vector<long long> out;
    size_t start = 0;
    while (start <= text.size() && out.size() < c_maxListValues)
    {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        long long v = 0;
        if (parseInt(text.substr(start, comma - start), v))
            out.push_back(v);
        start = comma + 1;
    }
    return out;
}

long long readInt(IniProcessing& ini, const char* key, long long fallback)
{
    std::string text;
    ini.read(key, text, std::string());
    long long v = fallback;
    if (!parseInt(text, v))
        v = fallback;
    return v;
}

// The groups and keys of the text in the order they first appear, so the
// families, pods and list items keep the file's order.
struct FileOrder_t
{
    std::unordered_map<std::string, size_t> groups;
    std::unordered_map<std::string, std::unordered_map<std::string, size_t>> keys;
};

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

FileOrder_t scanOrder(const char* data, size_t size)
{
    FileOrder_t order;
    std::unordered_map<std::string, size_t>* keys = nullptr;
    size_t pos = 0;
    while (pos < size)
    {
        const char* nl = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
        const size_t end = nl ? static_cast<size_t>(nl - data) : size;
        const std::string line = trim(std::string(data + pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[')
        {
            const size_t close = line.find(']');
            const std::string name =
                trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            order.groups.emplace(name, order.groups.size());
            keys = &order.keys[name];
            continue;
        }
        const size_t eq = line.find_first_of("=:");
        if (keys && eq != std::string::npos)
            keys->emplace(lower(trim(line.substr(0, eq))), keys->size());
    }
    return order;
}

template <class Map> std::vector<std::string> inOrder(std::vector<std::string> names, const Map* rank)
{
    // what the scan did not see goes last, in a fixed order
    std::sort(names.begin(), names.end());
    if (rank)
        std::stable_sort(names.begin(), names.end(),
                         [&](const std::string& a, const std::string& b)
                         {
                             const auto ia = rank->find(a), ib = rank->find(b);
                             const size_t ra = ia == rank->end() ? SIZE_MAX : ia->second;
                             const size_t rb = ib == rank->end() ? SIZE_MAX : ib->second;
                             return ra < rb;
                         });
    return names;
}

// ---- Item families ----

struct ItemReader_t
{
    IniProcessing& ini;
    const std::string& group;
    Kind kind;
    ItemFamily& f;
    bool adjRead = false;

    int maxType() const { return info(kind).maxType; }

    ItemType_t* firstOf(int type)
    {
        for (ItemType_t& t : f.types)
            if (static_cast<int>(t.type) == type)
                return &t;
        return nullptr;
    }

    ItemType_t* addDefault(int type)
    {
        if (f.types.size() >= c_maxVariants)
            return nullptr;
        f.types.emplace_back(type);
        return &f.types.back();
    }

    bool isReserved(const std::string& key) const
    {
        static const char* const s_reserved[] = {"name", "cate", "memb", "misc", "icon", "behi"};
        for (const char* r : s_reserved)
            if (startsWith(key, r))
                return true;
        return false;
    }

    void readHead()
    {
        ini.read("name", f.name, std::string());
        const long long cat = readInt(ini, "category", 0);
        if (cat < -127 || cat > 127)
            warn("Ignoring invalid category index %lld for family %s (max 127)", cat, group.c_str());
        else
            f.category = static_cast<int8_t>(cat);
        const long long icon = readInt(ini, "icon", 0);
        if (icon < 0 || icon > maxType())
            warn("Ignoring invalid icon %lld for family %s (max %d)", icon, group.c_str(), maxType());
        else
            f.icon = static_cast<int16_t>(icon);
        for (long long m : readIntList(ini, "members"))
            if (m >= 1 && m <= maxType())
                addDefault(static_cast<int>(m));
    }

    void readTail()
    {
        ini.read("misc", f.misc, !adjRead);
        ini.read("behind", f.behind, false);
    }

    // pods by number, in the order their numbers first appear
    std::vector<std::pair<long long, LayoutPod_t>> pods;

    LayoutPod_t& pod(long long n)
    {
        for (auto& p : pods)
            if (p.first == n)
                return p.second;
        pods.emplace_back(n, LayoutPod_t());
        return pods.back().second;
    }

    void podKey(const std::string& key)
    {
        size_t pos = 3;
        long long n = 0;
        if (!keyNumber(key, pos, n))
        {
            warn("Ignoring group %s key %s", group.c_str(), key.c_str());
            return;
        }
        if (pos < key.size() && key[pos] == '-')
            ++pos;
        const std::string prop = key.substr(pos);
        if (startsWith(prop, "mem"))
        {
            LayoutPod_t& p = pod(n);
            p.cells.clear();
            for (long long v : readIntList(ini, key.c_str()))
            {
                if (p.cells.size() >= c_maxPodCells)
                    break;
                const bool valid = v >= 1 && v <= maxType();
                if (valid && !firstOf(static_cast<int>(v)))
                    addDefault(static_cast<int>(v));
                p.cells.push_back(valid ? static_cast<int32_t>(v) : 0);
            }
            if (p.cols < 1)
                p.cols = 4;
            const size_t count = p.cells.size();
            p.rows = count == 0 ? 1 : static_cast<int32_t>((count - 1) / static_cast<size_t>(p.cols) + 1);
            p.cells.resize(static_cast<size_t>(p.rows) * static_cast<size_t>(p.cols), 0);
        }
        else if (startsWith(prop, "col") || startsWith(prop, "wid"))
        {
            LayoutPod_t& p = pod(n);
            const long long c = readInt(ini, key.c_str(), 0);
            if (c >= 1)
                p.cols = static_cast<int32_t>(std::min<long long>(c, c_maxPodColumns));
            if (!p.cells.empty() && p.cols >= 1)
            {
                size_t rows = p.cells.size() / static_cast<size_t>(p.cols) + 1;
                rows = std::min(rows, c_maxPodCells / static_cast<size_t>(p.cols));
                p.rows = static_cast<int32_t>(rows);
                p.cells.resize(rows * static_cast<size_t>(p.cols), 0);
            }
        }
        else
            warn("Ignoring group %s key %s", group.c_str(), key.c_str());
    }

    // One property key of either pass; `altPass` selects which keys it takes.
    void propertyKey(const std::string& key, bool altPass)
    {
        const std::string prefix = info(kind).prefix;
        size_t pos = prefix.size();
        long long number = 0;
        if (!startsWith(key, prefix.c_str()) || !keyNumber(key, pos, number) || pos >= key.size())
        {
            if (!altPass)
                warn("Ignoring invalid key %s in family %s", key.c_str(), group.c_str());
            return;
        }
        if (number < 1 || number > maxType())
            return;
        const int type = static_cast<int>(number);
        if (key[pos] == '-')
            ++pos;
        const bool alt = startsWith(key.substr(pos), "alt");
        if (alt != altPass)
            return;
        if (alt)
        {
            pos += 3;
            if (pos < key.size() && key[pos] == '-')
                ++pos;
            if (pos >= key.size())
            {
                warn("Ignoring invalid key %s", key.c_str());
                return;
            }
        }
        const std::string prop = key.substr(pos);
        if (prop.empty())
        {
            warn("Ignoring invalid key %s in family %s", key.c_str(), group.c_str());
            return;
        }

        ItemType_t* v = nullptr;
        if (alt)
        {
            const bool accepted = startsWith(prop, "adj") || startsWith(prop, "gr") ||
                                  (kind == Kind::Block && startsWith(prop, "sl"));
            if (!accepted)
            {
                warn("Ignoring invalid alt key %s", key.c_str());
                return;
            }
            ItemType_t* first = firstOf(type);
            if (!first)
            {
                warn("Ignoring alt key %s for non-existent item %d", key.c_str(), type);
                return;
            }
            const ItemType_t copy = *first;
            v = addDefault(type);
            if (!v)
                return;
            *v = copy;
        }
        else
        {
            v = firstOf(type);
            if (!v)
                v = addDefault(type);
            if (!v)
                return;
        }
        applyProperty(*v, key, prop, type);
    }

    void applyProperty(ItemType_t& v, const std::string& key, const std::string& prop, int type)
    {
        if (startsWith(prop, "adj"))
        {
            std::string pattern;
            ini.read(key.c_str(), pattern, std::string());
            v.set_adj(pattern.c_str());
            adjRead = true;
        }
        else if (startsWith(prop, "gr"))
        {
            const long long g = readInt(ini, key.c_str(), 1);
            if (g < 0 || g > 15)
                warn("Ignoring invalid group %lld for item %d (max 15)", g, type);
            else
                v.group = static_cast<uint32_t>(g);
        }
        else if (kind == Kind::Block && startsWith(prop, "sl"))
        {
            const long long s = readInt(ini, key.c_str(), 0);
            if (s == 0 || s == 1 || s == 2)
                v.slope = static_cast<uint32_t>(s);
            else if (s == 4)
                v.slope = ItemType_t::SLOPE_4;
            else
                warn("Ignoring invalid slope %lld for item %d", s, type);
        }
        else if (startsWith(prop, "w"))
        {
            const long long w = readInt(ini, key.c_str(), 1);
            if (w < 0 || w > 7)
                warn("Ignoring invalid width %lld for item %d (max 7)", w, type);
            else
                v.width = static_cast<uint32_t>(w);
        }
        else if (startsWith(prop, "h"))
        {
            const long long h = readInt(ini, key.c_str(), 1);
            if (h < 0 || h > 7)
                warn("Ignoring invalid height %lld for item %d (max 7)", h, type);
            else
                v.height = static_cast<uint32_t>(h);
        }
        else
            warn("Ignoring invalid key %s for item %d in family %s", key.c_str(), type, group.c_str());
    }

    void read(const std::vector<std::string>& keys)
    {
        readHead();
        for (const std::string& key : keys)
        {
            if (isReserved(key))
                continue;
            if (startsWith(key, "pod"))
                podKey(key);
            else
                propertyKey(key, false);
        }
        for (const std::string& key : keys)
            if (!isReserved(key) && !startsWith(key, "pod"))
                propertyKey(key, true);
        readTail();
        for (auto& p : pods)
            f.explicit_pods.push_back(std::move(p.second));
        f.make_layout_pods();
    }
};

// ---- List families ----

void readListFamily(IniProcessing& ini, const std::string& group, Kind kind,
                    const std::vector<std::string>& keys, ListItemFamily_t& f)
{
    const std::string prefix = info(kind).prefix;
    ini.read("name", f.name, std::string("..."));
    f.sort_index = static_cast<int32_t>(
        std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, readInt(ini, "sort-index", 0))));
    auto append = [&](int id)
    {
        if (f.ids.size() >= c_maxListValues)
            return false;
        f.ids.push_back(static_cast<int16_t>(id));
        f.labels.push_back(prefix + " " + std::to_string(id));
        return true;
    };
    for (long long m : readIntList(ini, "members"))
        if (m >= 1 && m <= 127)
            append(static_cast<int>(m));

    for (const std::string& key : keys)
    {
        if (startsWith(key, "name") || startsWith(key, "sort-index") || startsWith(key, "members"))
            continue;
        size_t pos = prefix.size();
        long long n = 0;
        if (!startsWith(key, prefix.c_str()) || !keyNumber(key, pos, n))
        {
            warn("Ignoring invalid key %s in family %s", key.c_str(), group.c_str());
            continue;
        }
        if (pos < key.size() && key[pos] == '-')
            ++pos;
        if (!startsWith(key.substr(pos), "name"))
        {
            warn("Ignoring invalid key %s in family %s", key.c_str(), group.c_str());
            continue;
        }
        if (n < 1 || n > 127)
            continue;
        const int id = static_cast<int>(n);
        auto it = std::find(f.ids.begin(), f.ids.end(), static_cast<int16_t>(id));
        if (it == f.ids.end())
        {
            if (!append(id))
                continue;
            it = f.ids.end() - 1;
        }
        ini.read(key.c_str(), f.labels[static_cast<size_t>(it - f.ids.begin())], std::string());
    }
}

void readExitCodes(IniProcessing& ini)
{
    ini.read("any", list_level_exit_names[0], std::string("Any"));
    ini.read("none", list_level_exit_names[1], std::string("None"));
    for (int i = 1; i <= 8; ++i)
    {
        const std::string key = "code" + std::to_string(i);
        ini.read(key.c_str(), list_level_exit_names[i + 1], key);
    }
}

// ---- After reading ----

struct ItemKind_t
{
    const char* what;
    std::vector<ItemFamily>& families;
    std::vector<ItemFamily*>& ordered;
    std::vector<ItemPage_t>& pages;
    uint8_t* byType;
    int maxType;
    int pageW;
};

void finishItems(ItemKind_t& k)
{
    if (!k.families.empty())
        ++loaded;
    k.ordered.clear();
    for (ItemFamily& f : k.families)
        k.ordered.push_back(&f);
    make_pages(k.ordered, k.pages, k.pageW, 11);

    std::fill(k.byType, k.byType + k.maxType, c_noFamily);
    for (size_t i = k.families.size(); i-- > 0;)
        for (const ItemType_t& t : k.families[i].types)
            if (t.type >= 1 && static_cast<int>(t.type) <= k.maxType)
                k.byType[t.type - 1] = static_cast<uint8_t>(i);
}

void warnUnfamilied(const uint8_t* byType, int maxType, const char* what, bool bgo)
{
    int highest = 0;
    for (int t = 1; t <= maxType; ++t)
        if (byType[t - 1] != c_noFamily)
            highest = t;
    for (int t = 1; t < highest; ++t)
    {
        if (byType[t - 1] != c_noFamily)
            continue;
        if (bgo && (t == BgoType::DoorLock || t == BgoType::StarLock))
            continue;
        warn("Can't find family for %s type %d", what, t);
    }
}

void buildList(ItemList_t& list, std::vector<ListItemFamily_t>& families, std::vector<std::string>& keys,
               bool music)
{
    std::vector<size_t> order(families.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return families[a].sort_index < families[b].sort_index; });
    std::vector<ListItemFamily_t> sorted;
    std::vector<std::string> sortedKeys;
    for (size_t i : order)
    {
        sorted.push_back(std::move(families[i]));
        sortedKeys.push_back(keys[i]);
    }
    families = std::move(sorted);
    keys = std::move(sortedKeys);

    list = ItemList_t();
    list.ids.push_back(0);
    list.labels.emplace_back("None");
    if (music)
    {
        list.ids.push_back(24);
        list.labels.emplace_back("Custom");
    }
    for (const ListItemFamily_t& f : families)
    {
        list.ids.push_back(-1);
        list.labels.push_back(f.name);
        list.ids.insert(list.ids.end(), f.ids.begin(), f.ids.end());
        list.labels.insert(list.labels.end(), f.labels.begin(), f.labels.end());
    }
    list.make_layout(10);
}

void clearAll()
{
    for (auto* v : {&block_families, &bgo_families, &npc_families, &tile_families})
        v->clear();
    for (auto* v :
         {&ordered_block_families, &ordered_bgo_families, &ordered_npc_families, &ordered_tile_families})
        v->clear();
    for (auto* v : {&block_pages, &bgo_pages, &npc_pages, &tile_pages})
        v->clear();
    for (auto* v : {&s_blockKeys, &s_bgoKeys, &s_npcKeys, &s_tileKeys, &s_soundKeys, &s_musicKeys,
                    &s_wmusicKeys, &s_bg2Keys})
        v->clear();
    for (ItemList_t* l : {&sound_list, &music_list, &wmusic_list, &bg2_list})
        *l = ItemList_t();
    std::fill(std::begin(block_family_by_type), std::end(block_family_by_type), c_noFamily);
    std::fill(std::begin(bgo_family_by_type), std::end(bgo_family_by_type), c_noFamily);
    std::fill(std::begin(npc_family_by_type), std::end(npc_family_by_type), c_noFamily);
    std::fill(std::begin(tile_family_by_type), std::end(tile_family_by_type), c_noFamily);
    for (std::string& s : list_level_exit_names)
        s.clear();
    loaded = 0;
}
} // namespace

void LoadFrom(const char* data, size_t size)
{
    clearAll();
    pLogDebug("Loading editor.ini...");

    std::vector<ListItemFamily_t> sounds, music, wmusic, bg2;
    bool exitRead = false;
    bool warnedTooMany[4] = {false, false, false, false};

    IniProcessing ini;
    if (size > 0 && ini.openMem(data, size))
    {
        const FileOrder_t order = scanOrder(data, size);
        for (const std::string& group : inOrder(ini.childGroups(), &order.groups))
        {
            const Kind kind = kindOf(group);
            if (kind == Kind::None)
            {
                warn("Ignoring invalid group %s.", group.c_str());
                continue;
            }
            if (!ini.beginGroup(group))
                continue;
            const auto ranks = order.keys.find(group);
            const std::vector<std::string> keys =
                inOrder(ini.allKeys(), ranks == order.keys.end() ? nullptr : &ranks->second);
            const std::string familyKey =
                group.size() > info(kind).keyCut ? group.substr(info(kind).keyCut) : "";

            switch (kind)
            {
            case Kind::Block:
            case Kind::BGO:
            case Kind::NPC:
            case Kind::Tile:
            {
                const int k = static_cast<int>(kind);
                std::vector<ItemFamily>* fams[] = {&block_families, &bgo_families, &npc_families,
                                                   &tile_families};
                std::vector<std::string>* famKeys[] = {&s_blockKeys, &s_bgoKeys, &s_npcKeys, &s_tileKeys};
                if (fams[k]->size() >= c_maxFamilies)
                {
                    if (!warnedTooMany[k])
                        warn("More than %zu families of one kind in editor.ini; keeping the first %zu",
                             c_maxFamilies, c_maxFamilies);
                    warnedTooMany[k] = true;
                    break;
                }
                fams[k]->emplace_back();
                ItemReader_t reader{ini, group, kind, fams[k]->back()};
                reader.read(keys);
                famKeys[k]->push_back(familyKey);
                break;
            }
            case Kind::Sound:
            case Kind::Music:
            case Kind::WMusic:
            case Kind::BG2:
            {
                std::vector<ListItemFamily_t>* lists[] = {&sounds, &music, &wmusic, &bg2};
                std::vector<std::string>* listKeys[] = {&s_soundKeys, &s_musicKeys, &s_wmusicKeys,
                                                        &s_bg2Keys};
                const int k = static_cast<int>(kind) - static_cast<int>(Kind::Sound);
                if (lists[k]->size() >= c_maxFamilies)
                    break;
                lists[k]->emplace_back();
                readListFamily(ini, group, kind, keys, lists[k]->back());
                listKeys[k]->push_back(familyKey);
                break;
            }
            case Kind::ExitCodes:
                readExitCodes(ini);
                exitRead = true;
                break;
            case Kind::None:
                break;
            }
            ini.endGroup();
        }
    }
    if (!exitRead)
    {
        IniProcessing none;
        readExitCodes(none);
    }

    ItemKind_t kinds[] = {
        {"block", block_families, ordered_block_families, block_pages, block_family_by_type, 700, 11},
        {"BGO", bgo_families, ordered_bgo_families, bgo_pages, bgo_family_by_type, 200, 11},
        {"NPC", npc_families, ordered_npc_families, npc_pages, npc_family_by_type, 300, 10},
        {"tile", tile_families, ordered_tile_families, tile_pages, tile_family_by_type, 400, 15},
    };
    for (ItemKind_t& k : kinds)
        finishItems(k);
    warnUnfamilied(block_family_by_type, 700, "block", false);
    warnUnfamilied(bgo_family_by_type, 200, "BGO", true);
    warnUnfamilied(tile_family_by_type, 400, "tile", false);

    if (!bg2.empty())
    {
        ++loaded;
        buildList(bg2_list, bg2, s_bg2Keys, false);
    }
    if (!music.empty())
    {
        ++loaded;
        buildList(music_list, music, s_musicKeys, true);
    }
    if (!wmusic.empty())
        buildList(wmusic_list, wmusic, s_wmusicKeys, false);
    if (!sounds.empty())
    {
        ++loaded;
        buildList(sound_list, sounds, s_soundKeys, false);
    }

    if (loaded == 0)
        warn("Could not load editor.ini, editor disabled");
    else if (loaded < 7)
        warn("editor.ini seems incomplete");
}

void Load()
{
    const std::string path = AppPath + "editor.ini";
    Files::Data file = Files::load_file(path.c_str());
    if (!file.buffer || file.byteCount <= 0)
        LoadFrom("", 0);
    else
        LoadFrom(reinterpret_cast<const char*>(file.buffer), static_cast<size_t>(file.byteCount));
}

void forEachTranslatable(const std::function<void(const std::string& key, std::string* text)>& insert)
{
    const struct
    {
        const char* what;
        std::vector<ItemFamily>& families;
        std::vector<std::string>& keys;
    } items[] = {
        {"block", block_families, s_blockKeys},
        {"bgo", bgo_families, s_bgoKeys},
        {"npc", npc_families, s_npcKeys},
        {"tile", tile_families, s_tileKeys},
    };
    for (const auto& k : items)
        for (size_t i = 0; i < k.families.size() && i < k.keys.size(); ++i)
            insert(std::string("editor.") + k.what + "." + k.keys[i], &k.families[i].name);

    const struct
    {
        const char* name;
        const char* prefix;
        ItemList_t& list;
        std::vector<std::string>& keys;
    } lists[] = {
        {"background2", "bg2-", bg2_list, s_bg2Keys},
        {"music", "music", music_list, s_musicKeys},
        {"worldMusic", "wmusic", wmusic_list, s_wmusicKeys},
        {"sound", "sound", sound_list, s_soundKeys},
    };
    for (const auto& l : lists)
    {
        long long family = -1;
        for (size_t i = 0; i < l.list.ids.size(); ++i)
        {
            const int id = l.list.ids[i];
            std::string* label = &l.list.labels[i];
            const std::string base = std::string("editor.") + l.name + ".";
            if (id == -1)
            {
                if (label->empty())
                    continue;
                ++family;
                const std::string fam = static_cast<size_t>(family) < l.keys.size()
                                            ? l.keys[static_cast<size_t>(family)]
                                            : "fam" + std::to_string(family);
                insert(base + fam + ".header", label);
            }
            else if (family < 0)
                insert(base + "auto." + l.prefix + std::to_string(id), label);
            else
            {
                const std::string fam = static_cast<size_t>(family) < l.keys.size()
                                            ? l.keys[static_cast<size_t>(family)]
                                            : "fam" + std::to_string(family);
                insert(base + fam + "." + l.prefix + std::to_string(id), label);
            }
        }
    }
    insert("editor.exit-codes.any", &list_level_exit_names[0]);
    insert("editor.exit-codes.none", &list_level_exit_names[1]);
    for (int i = 1; i <= 8; ++i)
        insert("editor.exit-codes." + std::to_string(i), &list_level_exit_names[i + 1]);
}
} // namespace EditorCustom
