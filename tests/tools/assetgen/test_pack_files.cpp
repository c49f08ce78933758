// The pack's settings, sounds, music, fonts and levels: every entry a loader
// reads resolves to a file that the engine's own readers accept.

#include "pack_layout.h"
#include "pack_test_support.h"

#include "IniProcessing/ini_processing.h"
#include "ff_textio.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "globals/type_tables.h"
#include "lvlx_file.h"
#include "wld_extended.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <iterator>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace
{

// Walks numbered ini entries or directory trees, hands each file found there to the reader for its
// kind, and checks both the result and the totals, so that an empty walk cannot pass as a success.
// The two audio tests share one mixer opened for the suite. Level tests go through readLevel, and
// those that look at object types first call SetupVars, because they index the engine's global
// type tables. The door test also passes a picture cache to doorDrawnAt, which compares warps with
// the pixels drawn around them.
class PackAudio : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Decoding needs an open mixer, not a sound card.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL picks its audio driver while the audio subsystem starts, so the variable has to be
        // set before this call.
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        // Loaded samples are converted to this format: 22050 frames of two 16-bit channels make
        // 88200 bytes for each second of sound.
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    // Shuts down in the reverse order of the setup: the device, then the decoders, then SDL
    // itself.
    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

TEST_F(PackAudio, EverySoundSlotNamesAFileTheMixerLoads)
{
    IniProcessing ini(packPath("sounds.ini"));
    ASSERT_TRUE(ini.isOpened());
    // Stays 0 when the key is missing, in which case the loop below does nothing and the
    // comparison with the layout's count is what fails.
    unsigned total = 0;
    ini.beginGroup("sound-main");
    ini.read("total", total, 0u);
    ini.endGroup();
    EXPECT_EQ(total, unsigned(PackLayout::totalSounds));
    for (unsigned n = 1; n <= total; n++)
    {
        std::string file;
        // Slots count from 1 without gaps; the first missing group ends the test, since the slot
        // would have no name to load.
        ASSERT_TRUE(ini.beginGroup("sound-" + std::to_string(n))) << n;
        ini.read("file", file, std::string());
        ini.endGroup();
        ASSERT_FALSE(file.empty()) << n;
        // Decodes the whole file into memory, unlike the music test, which opens streams. The
        // chunk belongs to the test and is freed below.
        Mix_Chunk* chunk = Mix_LoadWAV(packPath("sound/" + file).c_str());
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (chunk)
        {
            // Short effects: the loader keeps anything under five seconds as a sample.
            EXPECT_GT(chunk->alen, 0u);
            Mix_FreeChunk(chunk);
        }
    }
}

TEST_F(PackAudio, EveryMusicEntryOpensAsAStreamAndTheCustomSlotsStayFree)
{
    IniProcessing ini(packPath("music.ini"));
    ASSERT_TRUE(ini.isOpened());
    unsigned level = 0, world = 0, special = 0;
    // Slots are numbered from 1, so a custom id left at 0 matches none of them and then every slot
    // has to name a file.
    int lvlCustom = 0, wldCustom = 0;
    ini.beginGroup("music-main");
    ini.read("total-level", level, 0u);
    ini.read("total-world", world, 0u);
    ini.read("total-special", special, 0u);
    ini.read("level-custom-music-id", lvlCustom, 0);
    ini.read("world-custom-music-id", wldCustom, 0);
    ini.endGroup();
    EXPECT_GE(level, 50u);
    EXPECT_GE(world, 16u);
    EXPECT_GE(special, 3u);
    struct Kind
    {
        const char* group;
        unsigned total;
        // The one slot that must stay without a file. The special music has none, and -1 never
        // equals a slot number.
        int custom;
    } kinds[] = {
        {"level-music", level, lvlCustom}, {"world-music", world, wldCustom}, {"special-music", special, -1}};
    // Shared by all three kinds: a track named by several slots is opened only once, and the final
    // check counts different files, not slots.
    std::set<std::string> opened;
    for (const Kind& k : kinds)
        for (unsigned n = 1; n <= k.total; n++)
        {
            std::string file;
            // A missing group leaves the name empty, which is accepted for the custom slot and
            // stops the test for any other.
            if (ini.beginGroup(std::string(k.group) + "-" + std::to_string(n)))
            {
                ini.read("file", file, std::string());
                ini.endGroup();
            }
            if (int(n) == k.custom)
            {
                // The level's or world's own file plays in this slot.
                EXPECT_TRUE(file.empty()) << k.group << " " << n;
                continue;
            }
            ASSERT_FALSE(file.empty()) << k.group << " " << n;
            if (!opened.insert(file).second)
                continue;
            Mix_Music* m = Mix_LoadMUS(packPath("music/" + file).c_str());
            EXPECT_NE(m, nullptr) << file << ": " << Mix_GetError();
            if (m)
            {
                // The mixer may accept other formats too, so a stream that opens is not enough: it
                // must also be recognised as OGG.
                EXPECT_EQ(Mix_GetMusicType(m), MUS_OGG) << file;
                Mix_FreeMusic(m);
            }
        }
    EXPECT_GE(opened.size(), 6u);
}

TEST(PackSettings, GameInfoNamesThePackAndItsFiveCharacters)
{
    IniProcessing ini(packPath("gameinfo.ini"));
    ASSERT_TRUE(ini.isOpened());
    std::string id, title;
    ini.beginGroup("game");
    ini.read("id", id, std::string());
    ini.read("title", title, std::string());
    ini.endGroup();
    // The asset-pack scan drops a modern pack without an identifier.
    EXPECT_FALSE(id.empty());
    EXPECT_FALSE(title.empty());
    ini.beginGroup("characters");
    // Reads the keys name1 to name5; an absent one comes back as the empty default and is reported
    // with its number.
    for (int i = 1; i <= 5; i++)
    {
        std::string name;
        ini.read(("name" + std::to_string(i)).c_str(), name, std::string());
        EXPECT_FALSE(name.empty()) << i;
    }
    ini.endGroup();
}

TEST(PackSettings, FontsFolderResolvesEveryFileItNames)
{
    IniProcessing over(packPath("fonts/overrides.ini"));
    ASSERT_TRUE(over.isOpened());
    over.beginGroup("ttf-fonts");
    int n = 0;
    // The list ends at the first number without a key, so n finishes as the count of entries seen:
    // with file1 and file2 present, it stops at 2.
    for (; over.hasKey("file" + std::to_string(n + 1)); n++)
    {
        std::string file;
        over.read(("file" + std::to_string(n + 1)).c_str(), file, std::string());
        EXPECT_TRUE(fs::exists(packPath("fonts/" + file))) << file;
    }
    over.endGroup();
    EXPECT_GE(n, 1);
    EXPECT_TRUE(fs::exists(packPath("fonts/DejaVu-LICENSE.txt")));

    int rasterFonts = 0;
    for (const auto& e : fs::directory_iterator(packPath("fonts")))
    {
        const std::string name = e.path().filename().string();
        // The length is tested first because size() is unsigned: for a shorter name, size() - 9
        // would wrap round to a huge position and compare would throw.
        if (name.size() < 9 || name.compare(name.size() - 9, 9, ".font.ini") != 0)
            continue;
        rasterFonts++;
        // Follows a chain of names: the font file names its table, the table names its texture,
        // and both are looked up in the fonts folder.
        IniProcessing font(e.path().string());
        std::string table;
        font.beginGroup("tables");
        font.read("table1", table, std::string());
        font.endGroup();
        IniProcessing map(packPath("fonts/" + table));
        ASSERT_TRUE(map.isOpened()) << table;
        std::string texture;
        unsigned cols = 0, rows = 0;
        map.beginGroup("font-map");
        map.read("texture", texture, std::string());
        map.read("width", cols, 0u);
        map.read("height", rows, 0u);
        map.endGroup();
        const PictureInfo p = decodePicture(packPath("fonts/" + texture));
        ASSERT_TRUE(p.ok) << texture;
        // These two must stop the test, not just report, because the remainders below divide by
        // them.
        ASSERT_GT(cols, 0u);
        ASSERT_GT(rows, 0u);
        // Cells are whole pixels: the grid divides the picture.
        EXPECT_EQ(unsigned(p.width) % cols, 0u);
        EXPECT_EQ(unsigned(p.height) % rows, 0u);
        map.beginGroup("entries");
        EXPECT_GE(map.allKeys().size(), 94u);
        map.endGroup();
    }
    EXPECT_GE(rasterFonts, 1);
}

// Every character of the pack's translations has a drawn cell in each raster
// font, so a translated heading never falls back to another font's letters.
TEST(PackSettings, TheRasterFontsDrawEveryLetterOfTheTranslations)
{
    // Decodes the character at s[i] and moves i past it; i must be inside the string on entry. The
    // lead byte gives the number of bytes to follow and the mask keeps its payload. For C3 BC,
    // more is 1, C3 & 1F is 3, and 3 shifted by 6 plus 3C gives FC, the letter ü. A sequence cut
    // off by the end of the string stops there.
    auto utf8 = [](const std::string& s, size_t& i) -> char32_t
    {
        const unsigned char c = static_cast<unsigned char>(s[i++]);
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = more == 0 ? c : (c & (0x3F >> more));
        for (; more > 0 && i < s.size(); more--)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
        return cp;
    };
    // Gathered from the whole text of each language file, keys and punctuation included, so those
    // characters need cells as well.
    std::set<char32_t> used;
    for (const auto& e : fs::directory_iterator(packPath("languages")))
    {
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t i = 0; i < text.size();)
        {
            const char32_t cp = utf8(text, i);
            // Leaves out the space and the control characters such as line ends, which have no ink
            // to look for.
            if (cp > 32)
                used.insert(cp);
        }
    }
    // Guards the loops below: with nothing read, the set would be empty and every font would pass.
    ASSERT_TRUE(used.count(U'\u00FC')) << "the German translation is read";

    for (const auto& e : fs::directory_iterator(packPath("fonts")))
    {
        const std::string name = e.path().filename().string();
        if (name.size() < 8 || name.compare(name.size() - 8, 8, ".map.ini") != 0)
            continue;
        IniProcessing map(e.path().string());
        std::string texture;
        unsigned cols = 0, rows = 0;
        map.beginGroup("font-map");
        map.read("texture", texture, std::string());
        map.read("width", cols, 0u);
        map.read("height", rows, 0u);
        map.endGroup();
        const PicturePixels px = readPixels(packPath("fonts/" + texture));
        // Rules out an empty grid before the cell size is computed by division, and a picture
        // without width.
        ASSERT_TRUE(cols > 0 && rows > 0 && px.width > 0) << name;
        const int cw = px.width / int(cols), ch = px.height / int(rows);
        // Maps each character to the count of opaque pixels in its cell, so a missing cell and a
        // blank one can be told apart below.
        std::map<char32_t, int> inked;
        map.beginGroup("entries");
        for (const std::string& key : map.allKeys())
        {
            std::string value;
            map.read(key.c_str(), value, std::string());
            size_t i = 0;
            // The decoder reads a byte before it checks any length, so an entry without a
            // character is skipped first.
            if (value.empty())
                continue;
            const char32_t cp = utf8(value, i);
            // Keys are written as row, dash, column, while the pixel query takes x first. With
            // cells of 16 by 16, the key 2-5 looks at the cell whose corner is x 80, y 32.
            const int row = std::stoi(key.substr(0, key.find('-')));
            const int col = std::stoi(key.substr(key.find('-') + 1));
            inked[cp] = px.opaque(col * cw, row * ch, cw, ch);
        }
        map.endGroup();
        for (char32_t cp : used)
        {
            // Checked before the lookup below, because operator[] would insert a zero for a
            // missing character. A missing cell ends the test; a blank one is reported and the
            // loop goes on.
            ASSERT_TRUE(inked.count(cp)) << name << " has no cell for U+" << std::hex << uint32_t(cp);
            EXPECT_GT(inked[cp], 0) << name << " draws nothing for U+" << std::hex << uint32_t(cp);
        }
    }
}

bool readLevel(const std::string& path, LevelData& d)
{
    // False means either that the file did not open, in which case d is left as it was, or that
    // the reader rejected it and d.meta may hold the message.
    Qel_FileFormats_misc::TextFileInput in;
    if (!in.open(path, true))
        return false;
    return FileFormats::ReadExtendedLvlFile(in, d);
}

TEST(PackLevels, EveryLevelOfThePackReadsCleanly)
{
    int levels = 0;
    for (const auto& e : fs::recursive_directory_iterator(VELTRANE_PACK_DIR))
    {
        if (e.path().extension() != ".lvlx")
            continue;
        levels++;
        // A fresh object for each file keeps messages and junk lines of one level from showing up
        // in the next.
        LevelData d;
        EXPECT_TRUE(readLevel(e.path().string(), d)) << e.path() << ": " << d.meta.error_message;
        EXPECT_TRUE(d.meta.read_valid) << e.path();
        EXPECT_TRUE(d.meta.error_message.empty()) << e.path() << ": " << d.meta.error_message;
        EXPECT_TRUE(d.junk_lines.empty()) << e.path();
        EXPECT_FALSE(d.start_points.empty()) << e.path();
    }
    // The demo and ending levels and the three levels of the episode.
    EXPECT_GE(levels, 5);
}

// A door object on the warp's layer holds the whole doorway (32 by 32, as
// the engine makes every warp box) and its picture is opaque over nearly all of it.
bool doorDrawnAt(const LevelData& d, int x, int y, const std::string& layer,
                 std::map<int, PicturePixels>& pictures)
{
    for (const LevelBGO& b : d.bgo)
    {
        const int t = int(b.id);
        if (!PackLayout::isDoorBgo(t) || b.layer != layer)
            continue;
        // The whole 32 by 32 box must lie inside the object. The sizes come from the engine's
        // tables, so the caller has to fill those first. For an object 64 wide at x 96, a warp may
        // start anywhere from 96 to 128.
        if (x < b.x || y < b.y || x + 32 > b.x + BackgroundWidth[t] || y + 32 > b.y + BackgroundHeight[t])
            continue;
        // Decodes the sheet of a type on first use and keeps it in the caller's map, so later
        // doors and levels reuse it.
        auto picture = pictures.find(t);
        if (picture == pictures.end())
            picture = pictures.emplace(t, readPixels(packSheet("background", "background", t))).first;
        // Moves the box into the picture's own coordinates, then asks for nine tenths of 1024
        // pixels in whole numbers: 922 opaque pixels pass, 921 do not.
        if (picture->second.opaque(x - b.x, y - b.y, 32, 32) * 10 >= 32 * 32 * 9)
            return true;
    }
    return false;
}

// A player must find every door of the pack: the one it enters, and the one
// it comes out of (at the end of the trip, back from the level the door leads
// to, or when the level starts at that door). The pack has no pipe picture,
// so a pipe warp would be a hole nobody can see.
TEST(PackLevels, EveryDoorOfThePackIsDrawnAndNoWarpIsAPipe)
{
    // the door objects take the sizes of their pictures, as in the game
    PackSizes sizes;
    // The order matters: the size source is in place before the tables are set up and the object
    // sizes computed. It is cleared straight afterwards because sizes is local and a failed ASSERT
    // further down would leave the test early.
    setTypePictureSizes(&sizes);
    SetupVars();
    CalcBGOSize();
    setTypePictureSizes(nullptr);

    std::map<int, PicturePixels> pictures;
    // Counts the ends that are set, not the warps, so eight doors with both ends give 16.
    int doorways = 0;
    for (const auto& e : fs::recursive_directory_iterator(VELTRANE_PACK_DIR))
    {
        if (e.path().extension() != ".lvlx")
            continue;
        const std::string level = fs::relative(e.path(), VELTRANE_PACK_DIR).string();
        LevelData d;
        ASSERT_TRUE(readLevel(e.path().string(), d)) << level;
        for (size_t i = 0; i < d.doors.size(); i++)
        {
            const LevelDoor& w = d.doors[i];
            const std::string warp = level + ", warp " + std::to_string(i + 1);
            EXPECT_NE(w.type, 1) << warp << " is a pipe: the pack draws none to frame its mouth";
            // Only type 2 warps need a door picture; the remaining types are left out of the
            // count.
            if (w.type != 2)
                continue;
            const struct
            {
                const char* end;
                bool here;
                int x, y;
            } ends[] = {{"entrance", w.entrance_set, w.entrance_x, w.entrance_y},
                        {"exit", w.exit_set, w.exit_x, w.exit_y}};
            for (const auto& end : ends)
            {
                // An end that is not set has no meaningful position, so it is neither looked up
                // nor counted.
                if (!end.here)
                    continue;
                doorways++;
                EXPECT_TRUE(doorDrawnAt(d, end.x, end.y, w.layer, pictures))
                    << warp << ": no door is drawn at its " << end.end << " (" << end.x << ", " << end.y
                    << ")";
            }
        }
    }
    // both ends of the demo's two doors, the meadow's four and the hub's two
    EXPECT_GE(doorways, 16);
}

TEST(PackLevels, DemoLevelShowsEveryKindOfObjectThePackDraws)
{
    // Fills the NPC and block tables, which the loops below index by the ids found in the level.
    SetupVars();
    LevelData d;
    ASSERT_TRUE(readLevel(packPath("intro.lvlx"), d)) << d.meta.error_message;
    bool coinBlock = false, itemBlock = false, slope = false, hidden = false, moving = false, shows = false;
    for (const LevelBlock& b : d.blocks)
    {
        // The sign tells the kind of contents: negative means coins, positive is an NPC id.
        // Testing for a positive value first also keeps negative numbers from indexing the trait
        // table.
        coinBlock |= b.contents < 0;
        itemBlock |= b.contents > 0 && NPCTraits[b.contents].IsBonus();
        slope |= BlockSlope[b.id] != 0;
    }
    for (const LevelLayer& l : d.layers)
        hidden |= l.hidden;
    for (const LevelRuvo64Event& e : d.events)
    {
        // An event can name the layers it moves in a single field or in a list; either one counts.
        moving |= !e.move_layer_name.empty() || !e.move_layers.empty();
        shows |= !e.layers_show.empty();
    }
    bool walker = false, coin = false, bonus = false, exit = false;
    for (const LevelNPC& n : d.npc)
    {
        const NPCTraits_t& tr = NPCTraits[long(n.id)];
        walker |= !tr.IsBonus() && !tr.IsCoin() && !tr.NoHurt;
        coin |= tr.IsCoin();
        // NPC 11 is the level exit, tracked by its own flag below, so it must not satisfy the
        // search for a bonus.
        bonus |= tr.IsBonus() && n.id != 11;
        exit |= n.id == 11;
    }
    EXPECT_TRUE(coinBlock && itemBlock && slope);
    EXPECT_TRUE(hidden && moving && shows);
    EXPECT_TRUE(walker && coin && bonus);
    // the menu's demo players run through it for as long as the menu is open
    EXPECT_FALSE(exit) << "the intro has a level exit";
    // Looks at both ways a warp could take the demo players out of the intro: a target level file,
    // or a flag that ends the level.
    for (const LevelDoor& w : d.doors)
    {
        EXPECT_TRUE(w.level_file.empty()) << "a warp of the intro leads to " << w.level_file;
        EXPECT_FALSE(w.level_exit) << "a warp of the intro leaves the level";
    }
    EXPECT_FALSE(d.physenv.empty());
    EXPECT_FALSE(d.doors.empty());
    EXPECT_GE(d.sections.size(), 2u);
}

// A world or level that names no engine is taken for one of the old engine's
// and its episode starts in the classic play style; the pack's own are made
// for this engine. The demo level of the trail keeps its bytes: the recorded
// runs check them.
TEST(PackLevels, ThePacksWorldsAndLevelsAreMadeForThisEngine)
{
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(VELTRANE_PACK_DIR))
    {
        const std::string ext = e.path().extension().string();
        const std::string path = e.path().string();
        std::string engine;
        if (ext == ".lvlx")
        {
            // Both the folder and the file name are compared, so a level-1.lvlx in another episode
            // is still checked. The skipped file does not add to the count.
            if (e.path().parent_path().filename() == "lantern-trail" && e.path().filename() == "level-1.lvlx")
                continue;
            LevelData d;
            ASSERT_TRUE(readLevel(path, d)) << path;
            engine = d.meta.config_pack_id;
        }
        else if (ext == ".wldx")
        {
            Qel_FileFormats_misc::TextFileInput in;
            ASSERT_TRUE(in.open(path, true)) << path;
            WorldData w;
            ASSERT_TRUE(FileFormats::ReadExtendedWldFile(in, w)) << path;
            engine = w.meta.config_pack_id;
        }
        else
            continue;
        // Reached only by levels and worlds that were read, whichever branch did it; other file
        // types have already gone to the next entry.
        files++;
        EXPECT_EQ(engine, "Veltrane") << path;
    }
    EXPECT_GE(files, 10);
}

TEST(PackLevels, EpisodeMapReachesThreeLevelsOfItsFolder)
{
    // The trailing slash lets level names from the map be appended directly, here and in the
    // existence check.
    const std::string folder = packPath("worlds/lantern-trail/");
    Qel_FileFormats_misc::TextFileInput in;
    ASSERT_TRUE(in.open(folder + "world.wldx", true));
    WorldData w;
    ASSERT_TRUE(FileFormats::ReadExtendedWldFile(in, w)) << w.meta.error_message;
    EXPECT_TRUE(w.meta.read_valid);
    EXPECT_TRUE(w.junk_lines.empty());
    EXPECT_FALSE(w.episode_title.empty());
    int withFiles = 0, starts = 0;
    for (const WorldLevelTile& l : w.levels)
    {
        starts += l.game_start ? 1 : 0;
        // Map entries without a level file are allowed; they count only if they are the start. The
        // map must have exactly one start and three entries with files.
        if (l.level_file.empty())
            continue;
        withFiles++;
        EXPECT_TRUE(fs::exists(folder + l.level_file)) << l.level_file;
    }
    EXPECT_EQ(withFiles, 3);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(w.tiles.empty());
    EXPECT_FALSE(w.paths.empty());
}

TEST(PackLevels, TheValeEpisodeHasHubsJumpsAreasAndMusicOnItsMap)
{
    const std::string folder = packPath("worlds/lantern-vale/");
    Qel_FileFormats_misc::TextFileInput in;
    ASSERT_TRUE(in.open(folder + "world.wldx", true));
    WorldData w;
    ASSERT_TRUE(FileFormats::ReadExtendedWldFile(in, w)) << w.meta.error_message;
    EXPECT_TRUE(w.junk_lines.empty());
    int levels = 0, jumps = 0, twoExits = 0;
    for (const WorldLevelTile& l : w.levels)
    {
        if (!l.level_file.empty())
        {
            levels++;
            // Only an entry without a file can count as a jump, and it does so as soon as one
            // target coordinate differs from -1. A target of 0, 0 is therefore a real one.
            EXPECT_TRUE(fs::exists(folder + l.level_file)) << l.level_file;
        }
        else if (l.goto_x != -1 || l.goto_y != -1)
            jumps++;
        // Each comparison adds 0 or 1, so the sum is the number of sides with an exit code above
        // zero: top 1 and right 3 with the others at 0 give 2, and the entry counts.
        const int exits = (l.top_exit > 0) + (l.left_exit > 0) + (l.bottom_exit > 0) + (l.right_exit > 0);
        twoExits += exits >= 2;
    }
    EXPECT_GE(levels, 5);
    EXPECT_GE(jumps, 1);
    EXPECT_GE(twoExits, 1);
    EXPECT_GE(w.music_boxes.size(), 2u);
    int viewAreas = 0;
    // Tests a single bit, so areas that carry other flags too are included: flags of 3 count,
    // flags of 1 do not.
    for (const WorldAreaRect& a : w.area_rects)
        viewAreas += (a.flags & 2) != 0;
    EXPECT_GE(viewAreas, 2);
    // Searches the raw parameter text for the key's name only; the list behind it is not parsed
    // here.
    EXPECT_NE(w.custom_params.find("sub_hubs_list"), std::string::npos);
}

} // namespace
