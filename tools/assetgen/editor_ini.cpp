// The pack's "editor.ini": the editor's palettes of every block, background,
// NPC and tile type the pack draws, grouped by what the pictures show, the
// joining ground set with its neighbour patterns, and the lists of the
// pack's sounds, music and backgrounds.
#include "editor_ini.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pack_layout.h"

#include "globals/globals.h"
#include "globals/type_tables.h"

namespace EditorIni
{
namespace
{
// Families of one palette stay a few rows high, so several share a page.
void families(std::ostream& f, const char* group, const char* prefix, const std::string& title, int category,
              const std::vector<int>& types, size_t perFamily, int& number)
{
    // An empty type list writes no section at all. Otherwise the list is cut into runs of
    // perFamily: 70 types at 33 each give sections of 33, 33 and 4 members.
    for (size_t start = 0; start < types.size(); start += perFamily)
    {
        const size_t end = std::min(types.size(), start + perFamily);
        // The counter belongs to the caller and runs on across calls, which keeps section names
        // unique when several titles share one group.
        f << "\n[" << group << "-" << ++number << "]\n";
        f << "name = \"" << title;
        // Titles get a running part number only when the list needs more than one section; the
        // first type of each part serves as its icon.
        if (types.size() > perFamily)
            f << " " << (start / perFamily + 1);
        f << "\"\ncategory = " << category << "\nicon = " << types[start] << "\nmembers = \"";
        for (size_t i = start; i < end; ++i)
            f << (i > start ? "," : "") << types[i];
        f << "\"\n";
        (void)prefix;
    }
}

// Both ends are included and the order is ascending, so the first type kept becomes the icon of
// its family.
std::vector<int> range(int first, int last, const std::function<bool(int)>& keep)
{
    std::vector<int> out;
    for (int t = first; t <= last; ++t)
        if (keep(t))
            out.push_back(t);
    return out;
}

// What a block picture shows, as the generator draws it.
enum class BlockKind
{
    Ground,
    Slope,
    Ledge,
    Platform,
    Item,
    Hazard
};

// The first matching test wins, so each type has exactly one kind and appears in one block group.
// The order matters: a sizable block that also hurts is listed as a platform, and a slope that
// kills is a hazard. The type indexes the block tables directly and must lie within them.
BlockKind blockKind(int t)
{
    if (PackLayout::isSizableBlock(t))
        return BlockKind::Platform;
    if (BlockKills[t] || BlockKills2[t] || BlockHurts[t])
        return BlockKind::Hazard;
    if (BlockSlope[t] != 0 || BlockSlope2[t] != 0)
        return BlockKind::Slope;
    if (BlockOnlyHitspot1[t])
        return BlockKind::Ledge;
    // Type 60 counts as an item block whatever its frame count.
    if (PackLayout::blockFrames(t) > 1 || t == 60)
        return BlockKind::Item;
    return BlockKind::Ground;
}

// Writes a single section for an unbroken run of ids, followed by a name line for each one. An
// empty label drops the name line, but the id stays in the member list.
void listFamily(std::ostream& f, const char* group, const char* prefix, const std::string& name,
                int sortIndex, int first, int last, const std::function<std::string(int)>& label)
{
    f << "\n[" << group << "]\nname = \"" << name << "\"\nsort-index = " << sortIndex << "\nmembers = \"";
    for (int n = first; n <= last; ++n)
        f << (n > first ? "," : "") << n;
    f << "\"\n";
    for (int n = first; n <= last; ++n)
    {
        const std::string l = label(n);
        if (!l.empty())
            f << prefix << n << "-name = \"" << l << "\"\n";
    }
}

// Cuts at the last dot only, so "a.b.ogg" becomes "a.b"; a name without a dot comes back
// unchanged.
std::string stem(const std::string& file)
{
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}
} // namespace

// Sections come out in the order of the calls below. The number counter restarts for each kind of
// palette, since the group name in front already tells those sections apart.
bool write(const std::string& pack)
{
    std::ofstream f(pack + "/editor.ini", std::ios::binary);
    f << "; The editor's palettes and lists of the Veltrane pack.\n";

    // blocks: the ground set first, then by what the pictures show
    int number = 0;
    // The fifth ground piece supplies the icon, so the table needs at least five entries.
    f << "\n[blkfam-ground]\nname = \"Grass ground\"\ncategory = 0\nicon = "
      << PackLayout::groundPieces()[4].type << "\n";
    // These lines carry the neighbour patterns and must directly follow the ground header, because
    // an INI key belongs to the section above it.
    for (const PackLayout::GroundPiece& p : PackLayout::groundPieces())
        f << "blk" << p.type << "-adj = \"" << p.adj << "\"\n";
    const struct
    {
        BlockKind kind;
        const char* title;
    } blockGroups[] = {
        {BlockKind::Ground, "Blocks"},      {BlockKind::Slope, "Slopes"},     {BlockKind::Ledge, "Ledges"},
        {BlockKind::Platform, "Platforms"}, {BlockKind::Item, "Item blocks"}, {BlockKind::Hazard, "Hazards"},
    };
    // Category 0 is taken by the ground set, so the six groups get 1 to 6 in table order. A group
    // without types still uses up its category.
    int category = 1;
    for (const auto& g : blockGroups)
    {
        // the last block type is never offered
        const std::vector<int> types =
            range(1, PackLayout::lastBlock - 1,
                  [&](int t) { return !PackLayout::groundPiece(t) && blockKind(t) == g.kind; });
        families(f, "blkfam", "blk", g.title, category++, types, 33, number);
    }

    number = 0;
    // This call and the next split the types by the Foreground table, so each one lands in exactly
    // one of the two palettes.
    families(f, "bgofam", "bgo", "Scenery", 0,
             range(1, PackLayout::lastBGO - 1, [](int t) { return !Foreground[t]; }), 33, number);
    families(f, "bgofam", "bgo", "Foreground", 1,
             range(1, PackLayout::lastBGO - 1, [](int t) { return Foreground[t]; }), 33, number);

    number = 0;
    // The last NPC type is included here, while blocks, backgrounds and tiles stop one short of
    // their last type.
    families(f, "npcfam", "npc", "Characters", 0, range(1, PackLayout::lastNPC, [](int) { return true; }), 30,
             number);

    number = 0;
    families(f, "tilefam", "tile", "Terrain", 0, range(1, PackLayout::lastTile - 1, [](int) { return true; }),
             45, number);

    listFamily(f, "sndfam-effects", "snd", "Sound effects", 0, 1, std::min(PackLayout::totalSounds, 127),
               [](int n) { return "Sound " + std::to_string(n); });
    listFamily(f, "musfam-tracks", "mus", "Level music", 0, 1, PackLayout::totalLevelMusic,
               [](int n)
               {
                   // The custom music slot gets no name line. For the others the id is added to
                   // the file's stem, so tracks sharing a file still differ: "cave.ogg" as id 5
                   // reads "cave #5".
                   return n == PackLayout::levelCustomMusicId
                              ? std::string()
                              : stem(PackLayout::levelMusicFile(n)) + " #" + std::to_string(n);
               });
    listFamily(f, "wmusfam-tracks", "wmus", "World music", 0, 1, PackLayout::totalWorldMusic,
               [](int n)
               {
                   return n == PackLayout::worldCustomMusicId
                              ? std::string()
                              : stem(PackLayout::worldMusicFile(n)) + " #" + std::to_string(n);
               });
    listFamily(f, "bg2fam-backgrounds", "bg2", "Backgrounds", 0, 1, PackLayout::lastBackground2,
               [](int n) { return "Background " + std::to_string(n); });

    f << "\n[exit-codes]\nany = \"Any exit\"\nnone = \"No exit\"\n";
    for (int i = 1; i <= 8; ++i)
        f << "code" << i << " = \"Exit " << i << "\"\n";
    // If the file couldn't be opened, the stream is already in a failed state, the writes above
    // did nothing and the result is false.
    return bool(f);
}
} // namespace EditorIni
