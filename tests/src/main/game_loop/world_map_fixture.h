// The world map's test fixture: the level frame's fixture with the real
// level flow, a user folder in the scratch folder, and small worlds written
// as text into an episode folder there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "game_loop_fixture.h"
#include "globals/string_bank.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/level_file/level_load.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/level_pass.h"
#include "main/game_loop/world_loop.h"
#include "main/trees/tree_world.h"
#include "main/world_file/world_load.h"
#include "main/world_file/world_paths.h"

namespace
{

// A world file: its header, then the given element lines of each section.
struct WorldText
{
    std::string head = "TL:\"Fixture Vale\";";
    std::vector<std::string> tiles, scenery, paths, levels, music, areas;

    // Writes each section between its name and the name with _END, even when it has no lines. One
    // path gives PATHS, then ID:1;X:32;Y:0; and then PATHS_END, each on its own line.
    std::string text() const
    {
        std::string out = "HEAD\n" + head + "\nHEAD_END\n";
        auto section = [&out](const char* name, const std::vector<std::string>& lines)
        {
            out += std::string(name) + "\n";
            for (const std::string& l : lines)
                out += l + "\n";
            out += std::string(name) + "_END\n";
        };
        section("TILES", tiles);
        section("SCENERY", scenery);
        section("PATHS", paths);
        section("LEVELS", levels);
        section("MUSICBOXES", music);
        section("AREARECTS", areas);
        return out;
    }
};

// Builds one line for the PATHS section: pathAt(96, -32) gives ID:1;X:96;Y:-32;. Neighbours have
// to be 32 pixels apart to form a road.
inline std::string pathAt(int x, int y)
{
    return "ID:1;X:" + std::to_string(x) + ";Y:" + std::to_string(y) + ";";
}

// A test calls openWorld, which writes and loads a world, and then frames, which runs the map with
// chosen buttons. The world, selection and level result are globals, so TearDown clears them
// before the base fixture goes.
class WorldMapTest : public GameLoopTest
{
protected:
    // Pictures filled by picture(), kept so that TearDown can reset them. The pointers do not own
    // them, so a picture has to outlive the test body.
    std::vector<StdPicture*> made;
    std::string episode;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        setLevelFlow(nullptr);
        AppPathManager::resetForTesting();
        // The user folder is redirected before initAppPath, so that the paths are set up inside
        // the scratch folder.
        AppPathManager::setUserDirectory(dir.join("user"));
        AppPathManager::initAppPath();
        ClearLevel();
        TestLevel = false;
        LevelSelect = true;
        curWorldLevel = 0;
        LevelBeatCode = 0;
        levelPassResetForTesting();
        g_worldRevealHooks.pathWait = PathWait;
        g_config.enable_inter_level_fade_effect = false;
        episode = dir.join("ep") + "/";
        // The level is copied beside the world file, where LF:"meadow.lvlx" is looked up.
        dir.write("ep/meadow.lvlx", dir.read(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx"));
    }

    void TearDown() override
    {
        g_worldRevealHooks = WorldRevealHooks_t();
        ClearWorld(false);
        SelectWorld.clear();
        selWorld = 0;
        selSave = 0;
        curWorldLevel = 0;
        LevelBeatCode = 0;
        levelPassResetForTesting();
        for (StdPicture* p : made)
            p->reset();
        AppPathManager::resetForTesting();
        GameLoopTest::TearDown();
    }

    bool openWorld(const WorldText& w)
    {
        dir.write("ep/world.wldx", w.text());
        // Selection is one-based: entry 0 is an empty placeholder, and selWorld = 1 picks the
        // episode.
        SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", true)};
        selWorld = 1;
        LevelSelect = true;
        return OpenWorld(episode + "world.wldx");
    }

    // frames of the map with these buttons held
    void frames(int n, const Controls_t& held = Controls_t())
    {
        // Stops early once the program is closed, and lets go of the buttons at the end so that no
        // press leaks into the next call.
        for (int f = 0; f < n && GameIsActive; f++)
        {
            s_held[1] = held;
            WorldLoop();
        }
        s_held[1] = Controls_t();
    }

    void picture(StdPicture& p, int w, int h)
    {
        p.reset();
        // Opaque white at four bytes per pixel: 32 by 32 takes 4,096 bytes with rows of 128. The
        // cast widens the size before it is multiplied.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
        AbstractRender_t::loadTexture(p, w, h, px.data(), static_cast<uint32_t>(w) * 4);
        p.inited = true;
        p.w = w;
        p.h = h;
        made.push_back(&p);
    }

    std::vector<RecordedDraw_t> drawsOf(const StdPicture& p) const
    {
        std::vector<RecordedDraw_t> out;
        // Matches by address, so two pictures with equal contents stay apart.
        for (const RecordedDraw_t& d : platform.render.draws)
            if (d.picture == &p)
                out.push_back(d);
        return out;
    }

    int soundCount(int sound) const
    {
        int n = 0;
        // The parameter hides the fixture's member of the same name, hence this->. Each match adds
        // 1.
        for (int s : this->sound.played())
            n += s == sound;
        return n;
    }
};

} // namespace
