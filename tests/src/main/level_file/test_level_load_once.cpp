// A level that was just read is filed into its layers and the spatial index
// once per object; the general re-filing calls (each object taken out of every
// layer first) must leave exactly the same lists, index order, queues and
// arrays, on a level with every array at its limit and on the default pack's
// levels.
#include "level_test_support.h"

#include <map>
#include <sstream>

#include "file_formats_dispatch.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "npc/npc_queues.h"
#include "main/trees/trees.h"

namespace
{

using LevelTest::LevelFixture;

// The index wraps at 200, so callers can pass any non-negative number and still name a layer that
// exists: 203 gives "Group 3".
std::string layerName(int i)
{
    return "Group " + std::to_string(i % 200);
}

// Every array at the loaders' limits, with objects on many layers (some of
// them hidden), moving-layer references, locked and star doors (their signs
// follow the background objects), medals and section-changing NPCs.
LevelData capacityLevel()
{
    LevelData d;
    FileFormats::CreateLevelData(d);
    // Drops whatever sections a fresh level starts with, so that the list holds exactly the ids 0
    // to 200.
    d.sections.clear();
    for (int s = 0; s <= 200; s++)
    {
        LevelSection sec = FileFormats::CreateLvlSection();
        sec.id = s;
        // Sections start every 10000 pixels and are 9000 wide. The gap of 1000 keeps an object
        // from lying in two of them.
        sec.size_left = s * 10000;
        sec.size_right = sec.size_left + 9000;
        sec.size_top = 0;
        sec.size_bottom = 9000;
        d.sections.push_back(sec);
    }
    for (int i = 0; i < 200; i++)
    {
        LevelLayer l = FileFormats::CreateLvlLayer();
        l.name = layerName(i);
        // Hides layers 5, 22, 39 and so on, so objects of hidden and of visible layers are both
        // filed.
        l.hidden = i % 17 == 5;
        d.layers.push_back(l);
        LevelRuvo64Event e = FileFormats::CreateLvlEvent();
        e.name = "Happening " + std::to_string(i);
        // Each event refers to the layer after its own index; the last one, 199, wraps round to
        // "Group 0".
        e.layers_toggle = {layerName(i + 1)};
        d.events.push_back(e);
    }
    for (int i = 0; i < maxBlocks; i++)
    {
        LevelBlock b = FileFormats::CreateLvlBlock();
        b.id = static_cast<uint32_t>(1 + i % 600);
        // 200 blocks make a row and 20 rows fill a section, so every 4000 blocks move on by one
        // section. Block 4201 lands at X 10032 and Y 32.
        b.x = (i % 200) * 32 + (i / 4000) * 10000;
        b.y = (i / 200 % 20) * 32;
        b.w = b.h = 32;
        if (i % 3 == 0)
            b.layer = layerName(i * 7);
        d.blocks.push_back(b);
    }
    for (int i = 0; i < maxBackgrounds; i++)
    {
        LevelBGO g = FileFormats::CreateLvlBgo();
        g.id = static_cast<uint32_t>(1 + i % 200);
        g.x = (i % 100) * 64 + (i / 2000) * 10000;
        // Each kind of object has its own band of heights: blocks from 0, background objects from
        // 2000, NPCs from 4000, warps at 6000 and water at 8000.
        g.y = 2000 + (i / 100 % 20) * 32;
        if (i % 5 == 0)
            g.layer = layerName(i);
        d.bgo.push_back(g);
    }
    for (int i = 0; i < maxNPCs; i++)
    {
        LevelNPC n = FileFormats::CreateLvlNpc();
        n.id = static_cast<unsigned long long>(1 + i % 300);
        n.x = (i % 100) * 48 + (i / 1000) * 10000;
        n.y = 4000 + (i / 100 % 10) * 48;
        if (i % 3 == 0)
            n.layer = layerName(i);
        // Every eleventh NPC also refers to a layer it is attached to. Those whose index divides
        // by 33 have both names, for two different layers.
        if (i % 11 == 0)
            n.attach_layer = layerName(i + 3);
        d.npc.push_back(n);
    }
    for (int i = 0; i < maxWarps; i++)
    {
        LevelDoor w = FileFormats::CreateLvlWarp();
        w.entrance_set = w.exit_set = true;
        w.entrance_x = (i % 100) * 64;
        w.entrance_y = 6000;
        w.exit_x = 10000 + (i % 50) * 64;
        w.exit_y = 6000;
        // Type and lock follow the same remainder, so the locked warps are all of type 2, the
        // doors that show signs. Warp 28 has everything at once: type 2, locked, two-way and three
        // stars.
        w.type = 1 + i % 3;
        w.locked = i % 3 == 1;
        w.two_way = i % 4 == 0;
        w.stars = i % 7 == 0 ? 3 : 0;
        if (i % 2 == 0)
            w.layer = layerName(i);
        d.doors.push_back(w);
    }
    for (int i = 0; i < maxWater; i++)
    {
        LevelPhysEnv p = FileFormats::CreateLvlPhysEnv();
        p.x = i * 40;
        p.y = 8000;
        p.w = p.h = 32;
        if (i % 2 == 1)
            p.layer = layerName(i);
        d.physenv.push_back(p);
    }
    return d;
}

// Copies a query result into plain indexes and keeps its order, since that order is part of what
// is compared.
template <class Result> std::vector<int> refs(const Result& r)
{
    std::vector<int> out;
    for (const BaseRef_t& b : r.list())
        out.push_back(b);
    return out;
}

// What filing decides: the member lists of every layer, the spatial index in
// its own (grid) order over each section and over the whole plane, the NPC
// queues, and the array fields the preparation for play sets.
std::string filingState()
{
    std::ostringstream out;
    // Writes each list as one line with its name and number, so the first differing line tells
    // which list went wrong.
    const auto list = [&out](const char* what, int k, const auto& items)
    {
        out << what << ' ' << k << ':';
        for (int v : items)
            out << ' ' << v;
        out << '\n';
    };
    // Runs over all slots and not just the layers in use, so members left behind in an unused slot
    // show up too.
    for (int k = 0; k <= maxLayers; k++)
    {
        list("blocks", k, Layer[k].Blocks);
        list("bgos", k, Layer[k].BGOs);
        list("warps", k, Layer[k].Warps);
        list("waters", k, Layer[k].Waters);
        list("npcs", k, Layer[k].NPCs);
        out << "hidden " << Layer[k].Hidden << '\n';
    }

    std::vector<Location_t> boxes;
    // A section stores its right and bottom edges, while a query box needs sizes, given as X, Y,
    // height, width. Hence the subtractions.
    for (int s = 0; s < numSections; s++)
        boxes.push_back({level[s].X, level[s].Y, level[s].Height - level[s].Y, level[s].Width - level[s].X});
    // From -200000 this box reaches 2200000, beyond the last section's right edge of 2009000, so
    // objects outside the sections are covered as well.
    boxes.push_back({-200000, -200000, 2400000, 2400000});
    for (const Location_t& box : boxes)
    {
        list("tree blocks", 0, refs(treeFLBlockQuery(box, SORTMODE_NONE)));
        list("tree bgos", 0, refs(treeBackgroundQuery(box, SORTMODE_NONE)));
        list("tree npcs", 0, refs(treeNPCQuery(box, SORTMODE_NONE)));
        list("tree waters", 0, refs(treeWaterQuery(box, SORTMODE_NONE)));
    }

    std::vector<int> active;
    for (NPCRef_t n : NPCQueues::Active)
        active.push_back(n);
    list("active", 0, active);
    std::vector<int> unchecked(NPCQueues::Unchecked.begin(), NPCQueues::Unchecked.end());
    list("unchecked", 0, unchecked);

    for (int i = 1; i <= numNPCs; i++)
    {
        // Byte-sized fields are cast to int because a stream would print them as characters.
        const NPC_t& n = NPC[i];
        out << "npc " << i << ' ' << n.Type << ' ' << int(n.Layer) << ' ' << int(n.AttLayer) << ' '
            << int(n.Section) << ' ' << int(n.Variant) << ' ' << n.Special << ' ' << n.Killed << ' '
            << n.Hidden << ' ' << n.Active << '\n';
    }
    for (int i = 1; i <= numBlock; i++)
        out << "block " << i << ' ' << Block[i].Type << ' ' << int(Block[i].Layer) << ' ' << Block[i].Hidden
            << ' ' << Block[i].Location.X << ' ' << Block[i].Location.Y << '\n';
    // The door signs lie directly behind the background objects, so the loop has to run on through
    // numLocked.
    for (int i = 1; i <= numBackground + numLocked; i++)
        out << "bgo " << i << ' ' << Background[i].Type << ' ' << int(Background[i].Layer) << ' '
            << Background[i].Hidden << ' ' << Background[i].Location.X << ' ' << Background[i].Location.Y
            << '\n';
    out << "counts " << numBlock << ' ' << numBackground << ' ' << numLocked << ' ' << numNPCs << ' '
        << numWarps << ' ' << numWater << ' ' << numLayers << ' ' << numEvents << '\n';
    return out.str();
}

// Every field of every event record, all sections included.
std::string eventState()
{
    std::ostringstream out;
    // Records above numEvents are written too: a value left there by the level loaded before would
    // be a difference.
    for (int k = 0; k <= maxEvents; k++)
    {
        const Events_t& e = Events[k];
        out << "event " << k << ' ' << e.Name << ' ' << e.Text << ' ' << e.Sound << ' ' << e.EndGame << ' '
            << e.NoSmoke << ' ' << int(e.TriggerEvent) << ' ' << e.TriggerDelay << ' ' << int(e.MoveLayer)
            << ' ' << e.SpeedX << ' ' << e.SpeedY << ' ' << e.AutoX << ' ' << e.AutoY << ' ' << e.AutoSection
            << ' ' << e.AutoStart << ' ' << e.Controls.Up << e.Controls.Down << e.Controls.Left
            << e.Controls.Right << e.Controls.Jump << e.Controls.AltJump << e.Controls.Run
            << e.Controls.AltRun << e.Controls.Drop << e.Controls.Start << '\n';
        for (const auto* list : {&e.HideLayer, &e.ShowLayer, &e.ToggleLayer})
        {
            out << " layers:";
            for (uint8_t l : *list)
                out << ' ' << int(l);
            out << '\n';
        }
        // An event holds settings for every section, and one that was not reset could keep them
        // for a section the new level does not mention.
        for (int s = 0; s <= maxSections; s++)
        {
            const EventSection_t& c = e.Section[s];
            out << ' ' << c.Position.X << ',' << c.Position.Y << ',' << c.Position.Height << ','
                << c.Position.Width << ',' << c.Background2 << ',' << c.Music << ',' << c.MusicFile << ','
                << c.Autoscroll << ',' << c.AutoX << ',' << c.AutoY;
        }
        out << '\n';
    }
    out << "events " << numEvents << '\n';
    return out.str();
}

// Loads the same file with each way of filing and compares the text of the resulting states. Two
// global switches choose the way, so each test has to leave them as it found them.
class LevelLoadOnce : public LevelFixture
{
protected:
    void TearDown() override
    {
        // The switches outlive the test. Setting them back here also works after a failed
        // assertion has ended the test early.
        g_levelLoadFilesOnce = true;
        g_levelLoadKeepsClearedEvents = true;
        LevelFixture::TearDown();
    }

    // The state after loading the file with each way of filing.
    void expectSameFiling(const std::string& path)
    {
        // The general way comes first and gives the reference state for the load after it.
        g_levelLoadFilesOnce = false;
        ASSERT_TRUE(OpenLevel(path)) << path << ": " << MessageText;
        const std::string refiled = filingState();
        // -1 stands for a list without an entry, so a missing entry in just one of the two loads
        // counts as a difference too.
        const int medals = LevelSaveEntries.empty() ? -1 : LevelSaveEntries[0].info.max_medals;

        // Without this the entry filled by the first load would still be there, and the medal
        // count of the second could not be told from it.
        clearLevelSaveEntries();
        g_levelLoadFilesOnce = true;
        ASSERT_TRUE(OpenLevel(path)) << path << ": " << MessageText;
        const std::string once = filingState();
        EXPECT_EQ(LevelSaveEntries.empty() ? -1 : LevelSaveEntries[0].info.max_medals, medals);

        // compared line by line, so a difference shows where it starts
        std::istringstream a(refiled), b(once);
        std::string la, lb;
        int line = 0;
        // The loop ends with the shorter text. Lines that only one of them has are caught by the
        // comparison of sizes below.
        while (std::getline(a, la) && std::getline(b, lb))
        {
            ++line;
            if (la != lb)
            {
                // Only the first difference is reported, and cut to 300 characters, since one
                // shifted object can change thousands of long lines.
                ADD_FAILURE() << path << " line " << line << ":\n re-filed: " << la.substr(0, 300)
                              << "\n once:     " << lb.substr(0, 300);
                return;
            }
        }
        EXPECT_EQ(refiled.size(), once.size()) << path;
    }
};

TEST_F(LevelLoadOnce, CapacityLevelEndsFiledAsByRefilingInBothFormats)
{
    LevelData d = capacityLevel();
    dir.mkdirs("ep");
    for (const auto format : {FileFormats::LVL_QELX, FileFormats::LVL_RUVO64})
    {
        const bool extended = format == FileFormats::LVL_QELX;
        const std::string path = dir.join(extended ? "ep/full.lvlx" : "ep/full.lvl");
        // The writer gets a copy, so both formats start from the same data whatever saving does to
        // it.
        LevelData copy = d;
        ASSERT_TRUE(FileFormats::SaveLevelFile(copy, path, format, extended ? 0xFFFFFFFFu : 64u));
        SCOPED_TRACE(path);
        expectSameFiling(path);
        // Full counts prove that nothing was dropped in saving or loading; otherwise the two
        // states could agree on a smaller level.
        EXPECT_EQ(numBlock, maxBlocks);
        EXPECT_EQ(numNPCs, maxNPCs);
        EXPECT_GT(numLocked, 0);
    }
}

// The event records the level clearing has just reset are filled without
// being reset once more; each level ends with the same events as when every
// record is reset before it is filled. One level defines an event twice, the
// first time with section changes the second does not repeat.
TEST_F(LevelLoadOnce, ClearedEventRecordsAreFilledAsFreshOnes)
{
    LevelData twice;
    FileFormats::CreateLevelData(twice);
    for (int k = 0; k < 3; k++)
    {
        LevelRuvo64Event e = FileFormats::CreateLvlEvent();
        // The names are "Happening 0", "Happening 1" and "Happening 0" again. The third record
        // takes over slot 3, the first one after the built-in events.
        e.name = k == 2 ? "Happening 0" : "Happening " + std::to_string(k);
        if (k == 0)
        {
            // Only the first definition changes section 3, hides a layer and triggers another
            // event. Any of these values seen after the load would have leaked into the second
            // definition.
            e.sets[3].position_left = 64;
            e.sets[3].position_right = 640;
            e.sets[3].music_id = 5;
            e.sets[3].autoscroll = true;
            e.layers_hide = {"Default"};
            e.trigger = "Happening 1";
        }
        else
            e.sound_id = 7 + k;
        twice.events.push_back(e);
    }
    dir.mkdirs("ep");
    std::vector<std::string> paths;
    const std::string twicePath = dir.join("ep/twice.lvlx");
    ASSERT_TRUE(FileFormats::SaveLevelFile(twice, twicePath, FileFormats::LVL_QELX, 0xFFFFFFFFu));
    paths.push_back(twicePath);
    LevelData full = capacityLevel();
    for (const auto format : {FileFormats::LVL_QELX, FileFormats::LVL_RUVO64})
    {
        const bool extended = format == FileFormats::LVL_QELX;
        const std::string path = dir.join(extended ? "ep/full.lvlx" : "ep/full.lvl");
        LevelData copy = full;
        ASSERT_TRUE(FileFormats::SaveLevelFile(copy, path, format, extended ? 0xFFFFFFFFu : 64u));
        paths.push_back(path);
    }
    // Levels of the pack follow the full ones, so their loads also start from event records that
    // were just in heavy use.
    for (const char* level : {"/intro.lvlx", "/worlds/lantern-trail/level-1.lvlx"})
        paths.push_back(std::string(VELTRANE_PACK_SOURCE) + level);

    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        // The reference resets every record before filling it. The second load relies on the level
        // clearing for that and must give the same text.
        g_levelLoadKeepsClearedEvents = false;
        ASSERT_TRUE(OpenLevel(path)) << MessageText;
        const std::string reset = eventState();
        g_levelLoadKeepsClearedEvents = true;
        ASSERT_TRUE(OpenLevel(path)) << MessageText;
        EXPECT_EQ(eventState(), reset);
        if (path == twicePath)
        {
            // -1 is the position of a section the event does not change, so the 64 of the first
            // definition is gone. The sound is 7 + 2 from the third record.
            EXPECT_EQ(Events[3].Section[3].Position.X, -1) << "the second definition starts afresh";
            EXPECT_EQ(Events[3].Sound, 9);
        }
    }
}

TEST_F(LevelLoadOnce, LevelsOfTheDefaultPackEndFiledAsByRefiling)
{
    const std::string pack = VELTRANE_PACK_SOURCE;
    for (const char* level : {"/intro.lvlx", "/outro.lvlx", "/worlds/lantern-trail/level-1.lvlx",
                              "/worlds/lantern-trail/level-2.lvlx", "/worlds/lantern-trail/level-3.lvlx"})
    {
        SCOPED_TRACE(level);
        // A failure inside the helper ends only that call, so the remaining levels are still
        // compared; the trace names the level concerned.
        expectSameFiling(pack + level);
    }
}

} // namespace
