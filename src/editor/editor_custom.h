#pragma once
// The item palettes of the pack's "editor.ini": families of block, background,
// NPC and tile types with their titles, categories, neighbour patterns and
// pods, laid out into palette pages; and the selectable lists of sounds,
// music, world music, backgrounds and exit names.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace EditorCustom
{
// One variant of a family: a type with its group, neighbour pattern, slope
// code and size in 32-pixel units.
struct ItemType_t
{
    enum slope_t : uint8_t
    {
        SLOPE_NONE = 0,
        SLOPE_1 = 1,
        SLOPE_2 = 2,
        SLOPE_4 = 3,
    };

    // neighbour-pattern bits, by keypad direction
    static constexpr uint8_t bitOf(int dir)
    {
        return dir == 1   ? 1
               : dir == 2 ? 2
               : dir == 3 ? 4
               : dir == 4 ? 8
               : dir == 6 ? 16
               : dir == 7 ? 32
               : dir == 8 ? 64
               : dir == 9 ? 128
                          : 0;
    }

    uint32_t type : 11;
    uint32_t group : 4;
    uint32_t marked : 1;
    uint32_t adj : 8;
    uint32_t slope : 2;
    uint32_t width : 3;
    uint32_t height : 3;

    ItemType_t(int t = 0, const char* pattern = nullptr, int slopeCode = 0, int w = 1, int h = 1, int g = 0);

    void set_adj(const char* pattern);
    bool has(int dir) const { return (adj & bitOf(dir)) != 0; }
};

// A grid of item types, row-major, 0 for an empty cell.
struct LayoutPod_t
{
    std::vector<int32_t> cells;
    int32_t rows = 0;
    int32_t cols = 0;

    LayoutPod_t() = default;
    LayoutPod_t(int r, int c);
    void resize(int r, int c);
    // Removes every empty row and column, inside the grid too.
    void compact();

    int32_t& at(int r, int c) { return cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + c]; }
    int32_t at(int r, int c) const { return cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + c]; }
    bool empty() const { return cells.empty(); }
};

struct ItemFamily
{
    std::string name;
    std::vector<ItemType_t> types;
    std::vector<LayoutPod_t> explicit_pods;
    std::vector<LayoutPod_t> pods;
    LayoutPod_t layout;
    uint8_t page = 0;
    uint8_t column = 0;
    uint8_t row = 0;
    int16_t icon = 0;
    int8_t category = 0;
    bool misc = true;
    bool behind = false;

    // Builds the pods from the variants (run again after they change: it
    // also forgets the layouts made so far).
    void make_layout_pods();
    // Lays the family out `width` columns wide; false when its pods do not fit.
    bool make_layout(int width);

    // the layouts already made, by width (the page packing asks for the same
    // widths many times)
    std::vector<LayoutPod_t> layout_cache;
    std::vector<int8_t> layout_cached;
};

struct ItemPage_t
{
    // indices into the kind's ordered family list, [begin, end)
    size_t begin = 0;
    size_t end = 0;
    int16_t icon = 0;
    int8_t category = 0;
};

struct ListItemFamily_t
{
    std::string name = "...";
    int32_t sort_index = 0;
    std::vector<int16_t> ids;
    std::vector<std::string> labels;
};

struct ItemList_t
{
    std::vector<int16_t> ids;
    std::vector<std::string> labels;

    // Keeps every header off the last cell of a row; returns the entry count.
    size_t make_layout(int width);
};

// The families of each kind in the order they were read, and laid out.
extern std::vector<ItemFamily> block_families;
extern std::vector<ItemFamily> bgo_families;
extern std::vector<ItemFamily> npc_families;
extern std::vector<ItemFamily> tile_families;
extern std::vector<ItemFamily*> ordered_block_families;
extern std::vector<ItemFamily*> ordered_bgo_families;
extern std::vector<ItemFamily*> ordered_npc_families;
extern std::vector<ItemFamily*> ordered_tile_families;
extern std::vector<ItemPage_t> block_pages;
extern std::vector<ItemPage_t> bgo_pages;
extern std::vector<ItemPage_t> npc_pages;
extern std::vector<ItemPage_t> tile_pages;

// per type (index type - 1) the index of its family, 255 for none
constexpr uint8_t c_noFamily = 255;
extern uint8_t block_family_by_type[700];
extern uint8_t bgo_family_by_type[200];
extern uint8_t npc_family_by_type[300];
extern uint8_t tile_family_by_type[400];

extern ItemList_t sound_list;
extern ItemList_t music_list;
extern ItemList_t wmusic_list;
extern ItemList_t bg2_list;
// "any", "none", then the exit codes 1 to 8
extern std::string list_level_exit_names[10];

// how many kinds were found (7 when the file is complete); 0 disables the editor
extern uint8_t loaded;

// Reads "editor.ini" from the pack folder and rebuilds everything above.
void Load();
// Reads an "editor.ini" held in memory (an empty text is a missing file).
void LoadFrom(const char* data, size_t size);

// When set, every warning of a load is also appended here (for tests).
extern std::vector<std::string>* g_loadWarnings;

// Every text read from the file with its translation key, for the translator
// to register (it keeps the addresses until the next Load).
void forEachTranslatable(const std::function<void(const std::string& key, std::string* text)>& insert);

// ---- Page layout ----

// Packs one page from the families [first, last) of `list` (reordering them)
// and returns the index of the first family not on it.
size_t make_page(std::vector<ItemFamily*>& list, size_t first, size_t last, int width, int height);
void make_pages(std::vector<ItemFamily*>& families, std::vector<ItemPage_t>& pages, int width, int height);
} // namespace EditorCustom
