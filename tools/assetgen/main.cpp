// Writes the default asset pack: every picture, sound and music track the
// loaders read, plus "sounds.ini", "music.ini" and "editor.ini". Usage:
//   veltrane-assetgen <pack folder> <TrueType file for drawn text>
// The same run always writes the same bytes.

#include "art.h"
#include "audio.h"
#include "groove_music.h"
#include "glyphs.h"
#include "editor_ini.h"
#include "pack_layout.h"
#include "touch.h"
#include "ui.h"

#include "globals/physics.h"
#include "globals/setup_vars.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Worker threads of main share this flag, so it is atomic. It starts true and is only ever set to
// false, which makes the order in which jobs finish irrelevant.
std::atomic<bool> s_ok{true};

// Records a failure without stopping anything: the job goes on to its next file, and main turns
// the flag into the exit code at the end.
void check(bool ok)
{
    if (!ok)
        s_ok = false;
}

// Both ends of the range are included, and the number is written without padding, so stem "block"
// gives "block-1.png" up to "block-700.png". The stem is separate from the folder because one
// folder can hold two series, as "skelb" does with "skelbb" and "skelbt".
void writeNumbered(const std::string& dir, const std::string& stem, int first, int last,
                   const std::function<Canvas(int)>& draw)
{
    for (int i = first; i <= last; i++)
        check(draw(i).savePng(dir + "/" + stem + "-" + std::to_string(i) + ".png"));
}

bool writeSoundsIni(const std::string& pack)
{
    // Binary mode keeps each newline a single byte on every platform, which the promise of
    // identical output needs.
    std::ofstream f(pack + "/sounds.ini", std::ios::binary);
    f << "[sound-main]\ntotal = " << PackLayout::totalSounds << "\n";
    for (int n = 1; n <= PackLayout::totalSounds; n++)
        f << "\n[sound-" << n << "]\nfile = \"" << PackLayout::soundFile(n) << "\"\n";
    // A failed open leaves the stream in a failed state and the inserts after it do nothing, so
    // one test at the end covers the open as well.
    return bool(f);
}

// The totals count slots, including the two custom ones that get no section below: total-level is
// 56, but only 55 level sections are written.
bool writeMusicIni(const std::string& pack)
{
    std::ofstream f(pack + "/music.ini", std::ios::binary);
    f << "[music-main]\n"
      << "total-level = " << PackLayout::totalLevelMusic << "\n"
      << "total-world = " << PackLayout::totalWorldMusic << "\n"
      << "total-special = " << PackLayout::totalSpecialMusic << "\n"
      << "level-custom-music-id = " << PackLayout::levelCustomMusicId << "\n"
      << "world-custom-music-id = " << PackLayout::worldCustomMusicId << "\n";
    auto entries = [&f](const char* group, int total, std::string (*file)(int))
    {
        for (int n = 1; n <= total; n++)
        {
            const std::string name = file(n);
            // An empty name marks the custom slot (level 24, world 17), which must stay without a
            // file entry.
            if (!name.empty())
                f << "\n[" << group << "-" << n << "]\nfile = \"" << name << "\"\n";
        }
    };
    entries("level-music", PackLayout::totalLevelMusic, PackLayout::levelMusicFile);
    entries("world-music", PackLayout::totalWorldMusic, PackLayout::worldMusicFile);
    entries("special-music", PackLayout::totalSpecialMusic, PackLayout::specialMusicFile);
    return bool(f);
}

} // namespace

// Returns 0 when no check failed, 1 when at least one did and 2 for a wrong argument count. All
// set-up runs on this thread before the first job starts.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <pack folder> <font file>\n", argv[0]);
        return 2;
    }
    const std::string pack = argv[1];
    const std::string fontFile = argv[2];

    const char* folders[] = {
        "graphics/block",      "graphics/background2", "graphics/npc",   "graphics/effect", "graphics/skelb",
        "graphics/background", "graphics/tile",        "graphics/level", "graphics/scene",  "graphics/player",
        "graphics/path",       "graphics/ui/icon",     "sound",          "music",           "fonts",
        "graphics/touchscreen"};
    // Passing an error code selects the overload that reports failure through it instead of
    // throwing.
    std::error_code ec;
    for (const char* sub : folders)
        fs::create_directories(pack + "/" + sub, ec);
    for (const char* stem : PackLayout::characterStems)
        fs::create_directories(pack + "/graphics/" + stem, ec);

    // The per-type tables give the sizes the pictures must have.
    SetupPhysics();
    // Both set-up calls must finish before the first job is started, because the drawing threads
    // then read the tables without a lock.
    SetupVars();

    const std::string g = pack + "/graphics/";
    // A thread starts running as soon as it is added here. Each one must be joined before this
    // vector is destroyed, or the program terminates.
    std::vector<std::thread> jobs;
    // Jobs capture locals of main by reference, which holds only because main joins them all
    // before it returns.
    auto job = [&jobs](std::function<void()> fn) { jobs.emplace_back(std::move(fn)); };

    job(
        [&]
        {
            for (int c = 1; c <= 5; c++)
            {
                // Characters and states count from 1 but the stem array from 0, so c = 1 takes
                // "tuxel". The loops write 5 times 10, or 50, pictures.
                const std::string stem = PackLayout::characterStems[c - 1];
                for (int s = 1; s <= PackLayout::characterStates; s++)
                    check(Art::character(c, s).savePng(g + stem + "/" + stem + "-" + std::to_string(s) +
                                                       ".png"));
            }
        });
    job([&] { writeNumbered(g + "block", "block", 1, PackLayout::lastBlock, Art::block); });
    // the picture the Script Garden's script loads: a coin's frames in a strip
    job(
        [&]
        {
            // This folder is not in the list made above, so the job creates it before saving. No
            // other job uses ec, so the threads do not share it.
            fs::create_directories(pack + "/levels/script-garden", ec);
            check(Art::npc(10).savePng(pack + "/levels/script-garden/lantern.png"));
        });
    job(
        [&] {
            writeNumbered(g + "background2", "background2", 1, PackLayout::lastBackground2, Art::background2);
        });
    job(
        [&]
        {
            writeNumbered(g + "npc", "npc", 1, PackLayout::lastNPC, Art::npc);
            writeNumbered(g + "effect", "effect", 1, PackLayout::lastEffect, Art::effect);
            writeNumbered(g + "skelb", "skelbb", 1, PackLayout::lastMount, Art::mountBody);
            writeNumbered(g + "skelb", "skelbt", 1, PackLayout::lastMount, Art::mountHead);
        });
    job(
        [&]
        {
            writeNumbered(g + "background", "background", 1, PackLayout::lastBGO, Art::bgo);
            writeNumbered(g + "tile", "tile", 1, PackLayout::lastTile, Art::tile);
            writeNumbered(g + "level", "level", 0, PackLayout::lastLevel, Art::levelIcon);
            writeNumbered(g + "scene", "scene", 1, PackLayout::lastScene, Art::scene);
            writeNumbered(g + "player", "player", 1, PackLayout::lastWorldPlayer, Art::worldPlayer);
            writeNumbered(g + "path", "path", 1, PackLayout::lastPath, Art::path);
        });
    job(
        [&]
        {
            // The three writers below use this one painter, so they run in turn within a single
            // job. A font that fails to load is recorded, but the writers are still called.
            GlyphPainter text(fontFile);
            check(text.ok());
            check(Ui::writeUiSet(pack, text));
            check(Ui::writeRasterFont(pack, text));
            check(Touch::writeTouchSet(pack, text));
        });
    job(
        [&]
        {
            // The file name comes from the same function that writeSoundsIni uses, which keeps the
            // sounds and their entries in step.
            for (int n = 1; n <= PackLayout::totalSounds; n++)
                check(Audio::writeSoundEffect(pack + "/sound/" + PackLayout::soundFile(n), n));
            check(writeSoundsIni(pack));
            check(writeMusicIni(pack));
            check(EditorIni::write(pack));
        });
    // the groove level's multi-track music, in the level's own folder
    job(
        [&]
        {
            const std::string dir = pack + "/levels/groove-meadow/";
            std::error_code dirError;
            fs::create_directories(dir, dirError);
            check(GrooveMusic::writeModule(dir + "meadow.mod"));
            check(GrooveMusic::writeMidi(dir + "meadow.mid"));
            check(GrooveMusic::writeChipStream(dir + "meadow.vgm"));
        });
    // Music is the slowest part: one job per track.
    std::vector<std::string> tracks;
    for (int n = 1; n <= PackLayout::totalLevelMusic; n++)
        tracks.push_back(PackLayout::levelMusicFile(n));
    for (int n = 1; n <= PackLayout::totalWorldMusic; n++)
        tracks.push_back(PackLayout::worldMusicFile(n));
    for (int n = 1; n <= PackLayout::totalSpecialMusic; n++)
        tracks.push_back(PackLayout::specialMusicFile(n));
    // Entries share tracks, and std::unique drops only neighbouring duplicates, so the sort must
    // come first. The 77 entries shrink to ten file names and one empty string; without this,
    // several threads would write the same file at once.
    std::sort(tracks.begin(), tracks.end());
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
    // The empty name of the custom slots is skipped. The track name passed on is the file name
    // less its four-character ending, so "level-1.ogg" gives "level-1".
    for (const std::string& t : tracks)
        if (!t.empty())
            job([&pack, t]
                { check(Audio::writeMusicTrack(pack + "/music/" + t, t.substr(0, t.size() - 4))); });

    // The flag is final only after the last join, so it must not be tested earlier.
    for (std::thread& t : jobs)
        t.join();
    if (!s_ok)
    {
        std::fprintf(stderr, "assetgen: some files of the pack could not be written\n");
        return 1;
    }
    return 0;
}
