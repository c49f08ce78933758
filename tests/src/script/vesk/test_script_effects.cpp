// The object helpers and the commands that change the game directly.
#include "script_fixture.h"

#include "support/recording_backends.h"
#include "globals/type_tables.h"
#include "main/game_flow/fail_counter.h"
#include "script/vesk/helpers.h"

namespace
{
// Feeds script lines to the loader and then checks what they left behind in the game's globals
// (players, NPCs, blocks, layers, section bounds), in the render queue and in the recording
// backends. run() passes its text to load(), whose load-time run executes the commands, so the
// game state has to be prepared before it. The helper functions behind the commands are also
// called directly. State lives in globals, so tests that work through several cases call SetUp()
// again between them.
class ScriptEffects : public ScriptTest
{
protected:
    // Runs one line as a command of section 0 in the load-time run.
    void run(const std::string& line) { load(line + "\n"); }

    // Walks the render queue in order and keeps the text of the string operations; other kinds of
    // operation fail the cast and are skipped. The copies stay valid after the queue changes.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const RenderOp* op : Renderer::Get().Queue())
            if (auto* s = dynamic_cast<const RenderStringOp*>(op))
                out.push_back(s->Text);
        return out;
    }
};
} // namespace

TEST_F(ScriptEffects, HelpersTakeTheirBoundsAndFilters)
{
    numPlayers = 2;
    // Players are counted from 1, so with two of them 0 and 3 fall outside.
    EXPECT_EQ(PlayerF::Get(0), nullptr);
    EXPECT_EQ(PlayerF::Get(3), nullptr);
    EXPECT_EQ(PlayerF::Get(2), &Player[2]);

    addNPC(0, 0, 0, 5);
    addNPC(100, 0, 0, 7);
    NPC[2].Section = 1;
    // NPC lookups count from 0 while the array starts at 1: Get(0) is NPC[1], and with two NPCs
    // Get(2) is already past the end.
    EXPECT_EQ(NpcF::Get(0), &NPC[1]);
    EXPECT_EQ(NpcF::Get(2), nullptr);
    EXPECT_EQ(NpcF::Get(-1), nullptr);
    // -1 stands for every type here, so section 1 alone picks NPC[2]. In the next check type 7
    // exists, but in section 1, so a search of section 0 finds nothing.
    EXPECT_EQ(NpcF::GetFirstMatch(-1, 1), &NPC[2]);
    EXPECT_EQ(NpcF::GetFirstMatch(7, 0), nullptr);
    // With -1 for both filters the two NPCs are reached despite their different sections, and the
    // fraction is cut: 3.9 is stored as 3.
    NpcF::AllSetHits(-1, -1, 3.9);
    EXPECT_EQ(NPC[1].Damage, 3);
    EXPECT_EQ(NPC[2].Damage, 3);
    // The direction follows from the NPC's place relative to x = 50: the one at 0 turns right (1),
    // the one at 100 turns left (-1).
    NpcF::AllFace(-1, -1, 50);
    EXPECT_EQ(NPC[1].Direction, 1);
    EXPECT_EQ(NPC[2].Direction, -1);

    addBlock(0, 0);
    // Unlike the NPC lookup, this one takes the array's own index, so 0 is refused and 1 is the
    // first block.
    EXPECT_EQ(BlocksF::Get(0), nullptr);
    EXPECT_EQ(BlocksF::Get(1), &Block[1]);
    EXPECT_EQ(BlocksF::Get(2), nullptr);

    EXPECT_EQ(LayerF::Get(-1), nullptr);
    EXPECT_EQ(LayerF::Get(numLayers), nullptr);
    Layer_t* l = LayerF::Get(0);
    ASSERT_TRUE(l);
    // A speed of zero is stored as 0.0001, not as a true 0. SetXSpeed also raises EffectStop,
    // while Stop lowers it again and leaves the same tiny speed behind.
    LayerF::SetXSpeed(*l, 0);
    EXPECT_EQ(l->SpeedX, 0.0001f);
    EXPECT_TRUE(l->EffectStop);
    LayerF::Stop(*l);
    EXPECT_FALSE(l->EffectStop);
    EXPECT_EQ(l->SpeedY, 0.0001f);

    Player_t& p = Player[1];
    struct Cycle
    {
        int from;
        bool right;
        int to;
    };
    // Cycling wraps at both ends of 1 to 5: left from 1 gives 5, right from 5 gives 1.
    for (const Cycle& c : {Cycle{1, false, 5}, Cycle{5, true, 1}, Cycle{3, true, 4}, Cycle{3, false, 2}})
    {
        p.Character = c.from;
        c.right ? PlayerF::CycleRight(p) : PlayerF::CycleLeft(p);
        EXPECT_EQ(p.Character, c.to) << c.from;
    }
    p.State = 1;
    // A filter does not raise a lower state: 1 stays 1 here, while the fire filter below brings 6
    // down to 3.
    PlayerF::FilterToBig(p);
    EXPECT_EQ(p.State, 1);
    p.State = 6;
    PlayerF::FilterToFire(p);
    EXPECT_EQ(p.State, 3);
}

TEST_F(ScriptEffects, SectionBoundsAndTheLevelSectionOfAPoint)
{
    struct Push
    {
        int side;
        double top, bottom, left, right;
    };
    // In a section's box Height and Width hold the bottom and right coordinates, not sizes. Sides
    // 0 to 3 move top, bottom, left and right by 10, so side 1 turns 600 into 610; side 4 is
    // unknown and changes nothing.
    const Push pushes[] = {
        {0, 10, 600, 0, 800}, {1, 0, 610, 0, 800}, {2, 0, 600, 10, 800},
        {3, 0, 600, 0, 810},  {4, 0, 600, 0, 800},
    };
    for (const Push& c : pushes)
    {
        level[0] = SpeedlessLocation_t{0, 0, 600, 800};
        LevelF::PushSectionBoundary(0, c.side, 10);
        EXPECT_EQ(level[0].Y, c.top) << c.side;
        EXPECT_EQ(level[0].Height, c.bottom) << c.side;
        EXPECT_EQ(level[0].X, c.left) << c.side;
        EXPECT_EQ(level[0].Width, c.right) << c.side;
    }
    level[0] = SpeedlessLocation_t{0, 0, 600, 800};
    // An infinite distance and a section index outside the table are both ignored, so the top
    // stays at 0.
    LevelF::PushSectionBoundary(0, 0, std::numeric_limits<double>::infinity());
    LevelF::PushSectionBoundary(5000, 0, 5);
    EXPECT_EQ(level[0].Y, 0);

    numSections = 2;
    level[1] = SpeedlessLocation_t{2000, 0, 600, 2800};
    EXPECT_EQ(ComputeLevelSection(400, 300), 0);
    EXPECT_EQ(ComputeLevelSection(-100, 300), 0) << "the tested box reaches 64 around the point";
    EXPECT_EQ(ComputeLevelSection(-200, 300), -1);
    // 1990 is 10 short of the second section's left edge at 2000 and still counts as that section.
    EXPECT_EQ(ComputeLevelSection(1990, 300), 1);

    // Boxes that merely share the corner (10, 10) collide; a gap of one unit is enough to miss.
    EXPECT_TRUE(FastTestCollision(0, 0, 10, 10, 10, 10, 20, 20));
    EXPECT_FALSE(FastTestCollision(0, 0, 10, 10, 11, 0, 20, 10));

    // The points are random, so fifty draws are tested against the bound on each axis, not against
    // exact values.
    for (int i = 0; i < 50; ++i)
    {
        double x = 0, y = 0;
        RandomPointInRadius(&x, &y, 100, 100, 10);
        EXPECT_LE(std::fabs(x - 100), 10);
        EXPECT_LE(std::fabs(y - 100), 10);
    }
}

TEST_F(ScriptEffects, TouchingABlockTypeBySide)
{
    Player_t& p = Player[1];
    // The top is 100 - 30 = 70, so the feet at 100 meet the block's top exactly. The second block
    // starts at 300, well away from the player's right edge at 124.
    p.Location = testBox(100, 100 - 30, 24, 30); // standing on the block below
    addBlock(96, 100, 0, 4);
    addBlock(300, 100, 0, 5);
    treeLevelCleanAll();
    syncLayersTrees_AllBlocks();
    EXPECT_TRUE(BlocksF::IsPlayerTouchingType(4, 1, p)) << "the block's top";
    EXPECT_FALSE(BlocksF::IsPlayerTouchingType(4, 3, p));
    EXPECT_FALSE(BlocksF::IsPlayerTouchingType(4, 0, p)) << "side 0: touching any side is false";
    EXPECT_TRUE(BlocksF::IsPlayerTouchingType(5, 0, p)) << "side 0 and no such block near";
    EXPECT_FALSE(BlocksF::IsPlayerTouchingType(5, 1, p));
}

TEST_F(ScriptEffects, PlayerCommands)
{
    struct Case
    {
        const char* what;
        const char* line;
        int character, state, hearts;
        int toCharacter, toState, toHearts;
    };
    // The first three numbers are character, state and hearts before the command, the last three
    // those after it. 70000 does not fit in 16 bits: 70000 - 65536 = 4464. In the heart system row
    // the third heart moves into the counter, which leaves 2.
    const Case cases[] = {
        {"FilterPlayer", "FilterPlayer,0,1,3,0,0,", 1, 2, 0, 3, 2, 0},
        {"FilterPlayer to 6 does nothing", "FilterPlayer,0,1,6,0,0,", 1, 2, 0, 1, 2, 0},
        {"FilterToSmall", "FilterToSmall,0,0,0,0,0,", 1, 3, 0, 1, 1, 0},
        {"SetHearts keeps the low 16 bits", "SetHearts,0,70000,0,0,0,", 3, 1, 1, 3, 2, 4464},
        {"SetHearts 1 keeps a small state", "SetHearts,0,1,0,0,0,", 3, 1, 0, 3, 1, 1},
        {"heart system: 3 hearts raise the counter", "HeartSystem,10,20,5,0,1,", 3, 2, 3, 3, 2, 2},
        {"CyclePlayerLeft", "CyclePlayerLeft,0,0,0,0,0,", 1, 1, 0, 5, 1, 0},
    };
    for (const auto& c : cases)
    {
        // The framework calls SetUp once per test, so it is repeated here; otherwise a row would
        // start with the player the previous one changed.
        SetUp();
        Player_t& p = Player[1];
        p.Character = c.character;
        p.State = c.state;
        p.Hearts = c.hearts;
        run(c.line);
        EXPECT_EQ(p.Character, c.toCharacter) << c.what;
        EXPECT_EQ(p.State, c.toState) << c.what;
        EXPECT_EQ(p.Hearts, c.toHearts) << c.what;
    }

    // heart system: hearts 3, counter 2, most 5 gives counter 3 and hearts 2
    SetUp();
    Player[1].Character = 3;
    Player[1].Hearts = 3;
    run("HeartSystem,10,20,5,0,1,");
    EXPECT_EQ(gAutoMan.heartCount, 3);
    ASSERT_FALSE(texts().empty());
    // The text is drawn after the heart was moved, so it shows the raised counter.
    EXPECT_EQ(texts().back(), "HP: 3");
    // losing a heart with more in the counter refills it
    Player[1].Hearts = 1;
    load("HeartSystem,10,20,5,0,1,\n");
    gAutoMan.heartCount = 3;
    // The load above has already run the command once. A length of 1 and a cleared expired flag
    // let frame() run it one more time, now with 3 in the counter: hearts go from 1 to 2 and the
    // counter from 3 to 2.
    gAutoMan.commands.front().length = 1;
    gAutoMan.commands.front().expired = false;
    frame();
    EXPECT_EQ(Player[1].Hearts, 2);
    EXPECT_EQ(gAutoMan.heartCount, 2);
}

TEST_F(ScriptEffects, DisplayCommands)
{
    // The life left is the number in the command's text minus the damage: 10 - 2 = 8. No NPC has
    // type 99, so that line shows a question mark.
    addNPC(0, 0, 0, 20);
    NPC[1].Damage = 2;
    // These two values pin the number format of six significant digits: 2/3 becomes 0.666667 and
    // 1234567 becomes 1.23457e+06.
    gAutoMan.variables["ratio"] = 2.0 / 3.0;
    gAutoMan.variables["big"] = 1234567;
    LevelName = "";
    FileName = "level";
    load("ShowText,0,10,20,3,1,Hello\nShowNPCLifeLeft,20,5,5,0,1,10\nShowNPCLifeLeft,99,5,5,0,1,10\n"
         "$ratio,ShowVar,0,1,2,3,1,\n$big,ShowVar,0,1,2,3,1,Big: \nShowLevelName,0,1,2,3,1,\n");
    // (the text's trailing blank is cut when the line is read)
    const std::vector<std::string> expect = {"Hello", "8", "?", "0.666667", "Big:1.23457e+06", "level"};
    EXPECT_EQ(texts(), expect);

    SetUp();
    run("DebugWindow,0,0,0,0,0,hello there");
    ASSERT_EQ(platform.msgBox.boxes.size(), 1u);
    EXPECT_EQ(platform.msgBox.boxes[0].title, "VeskScript debug message");
    EXPECT_EQ(platform.msgBox.boxes[0].message, "hello there");
    EXPECT_EQ(platform.msgBox.boxes[0].flags, 0x40u);

    SetUp();
    run("DebugPrint,0,0,0,0,1,");
    // The debug display queues one operation per line of text, so adding or removing a line there
    // changes this count.
    ASSERT_EQ(texts().size(), 13u);
    EXPECT_EQ(texts()[0], "VeskScript (Veltrane) VERSION-9");
}

TEST_F(ScriptEffects, LayerCommands)
{
    struct Case
    {
        const char* what;
        const char* line;
        float start;
        float speed;
    };
    // The acceleration rows fit a limit tested on the size of the speed: from -3 by 1 the size
    // reaches 4, so a limit of 4 sets the speed to 4, while a limit of 10 gives -3 + 1 = -2.
    // Deceleration ignores the sign of its amount: 2 with -0.5 gives 1.5.
    const Case cases[] = {
        {"LayerXSpeed", "LayerXSpeed,0,0,0,0,0,2.5", 0, 2.5f},
        {"LayerXSpeed 0 is barely moving", "LayerXSpeed,0,0,0,0,0,0", 3, 0.0001f},
        {"the last run of a speed with P1", "LayerXSpeed,0,1,0,0,1,2.5", 0, 0.0001f},
        {"an acceleration that reaches the limit jumps to it", "AccelerateLayerX,0,4,0,0,1,1", -3, 4},
        {"an acceleration below the limit adds", "AccelerateLayerX,0,10,0,0,1,1", -3, -2},
        {"deceleration of a positive speed", "DeccelerateLayerX,0,0,0,0,1,-0.5", 2, 1.5f},
        {"deceleration past zero stops", "DeccelerateLayerX,0,0,0,0,1,3", 2, 0.0001f},
        {"no number leaves the layer", "LayerXSpeed,0,0,0,0,1,nan", 1, 1},
        {"an overflowing number leaves the layer", "LayerXSpeed,0,0,0,0,1,1e300", 1, 1},
        {"a missing layer", "LayerXSpeed,9,0,0,0,1,5", 1, 1},
    };
    for (const auto& c : cases)
    {
        SetUp();
        Layer[0].SpeedX = c.start;
        run(c.line);
        EXPECT_EQ(Layer[0].SpeedX, c.speed) << c.what;
    }
}

TEST_F(ScriptEffects, BlockAndNPCCommands)
{
    // Blocks 1 and 2 get type 7, block 3 gets type 8.
    for (int i = 0; i < 3; ++i)
        addBlock(32.0 * i, 0, 0, i == 2 ? 8 : 7);
    Block[1].Invis = true;
    run("SwapAllBlocks,7,8,0,0,1,\nShowAllBlocks,8,0,0,0,1,\nSetAllBlocksID,7,701,0,0,1,\nSetAllBlocksID,7,0,"
        "0,0,1,");
    // The swap works both ways in one pass: blocks 1 and 2 become 8 and block 3 becomes 7. Block 3
    // is then the target of the two refused changes, to 701 and to 0.
    EXPECT_EQ(Block[1].Type, 8);
    EXPECT_EQ(Block[3].Type, 7) << "a type outside the block types is refused";
    EXPECT_FALSE(Block[1].Invis);
    EXPECT_GT(rec.scene.blockInvalidations, 0);
    run("HideAllBlocks,8,0,0,0,1,");
    EXPECT_TRUE(Block[1].Invis);

    // NPCs of a type held inside the camera's left edge
    SetUp();
    addNPC(-500, 100, 0, 30);
    addNPC(-500, 100, 0, 31);
    run("ScreenEdgeBuffer,30,2,16,0,1,\nSetHits,-1,0,4,0,1,\nForceFacing,-1,0,0,0,1,");
    // The type filter decides who is moved: type 30 goes from -500 to 17, just past the buffer of
    // 16, and type 31 stays. SetHits with -1 takes no notice of type.
    EXPECT_EQ(NPC[1].Location.X, 17);
    EXPECT_EQ(NPC[2].Location.X, -500);
    EXPECT_EQ(NPC[1].Damage, 4);
    EXPECT_EQ(NPC[2].Direction, 1);

    // within one run, a type a memory write just changed is found by type
    run("NPCMemSet,30,0xE2,31,0,1,w\nSetHits,31,0,9,0,1,\nSwapAllBlocks,7,8,0,0,1,\nHideAllBlocks,7,0,0,0,"
        "1,");
    // The write turned type 30 into 31 before SetHits ran, so both NPCs now match 31 and take 9.
    EXPECT_EQ(NPC[1].Type, 31);
    EXPECT_EQ(NPC[1].Damage, 9);
    EXPECT_EQ(NPC[2].Damage, 9);
}

TEST_F(ScriptEffects, SectionMusicEventAndEffectCommands)
{
    run("PushScreenBoundary,1,2,0,0,1,-64\nPushScreenBoundary,2,2,0,0,1,-64\nPushScreenBoundary,1,0,0,0,1,"
        "inf");
    // Commands count sections from 1, so section 1 is level[0]. The infinite push of its top was
    // dropped.
    EXPECT_EQ(level[0].X, -64);
    EXPECT_EQ(level[0].Y, 0);
    run("SnapSectionBounds,1,100,200,0,1,\nSetMusic,1,5,0,0,1,song.ogg\nSetMusic,1,25,0,0,1,abc");
    // The box is placed at (100, 200) with a size of 800 by 600, which gives a right edge of 900
    // and a bottom of 800. The second SetMusic, with abc as its text, leaves the first one's music
    // in place.
    EXPECT_EQ(level[0].Width, 900);
    EXPECT_EQ(level[0].Height, 800);
    EXPECT_EQ(bgMusic[0], 5);
    EXPECT_EQ(CustomMusic[0], "song.ogg");

    // Calls are checked by position below, so earlier ones have to go first.
    rec.sound.calls.clear();
    run("PlayMusic,0,1,0,0,1,\nSFX,0,2,0,0,1,\nPlaySFX,0,3,2,50,1,");
    ASSERT_GE(rec.sound.calls.size(), 3u);
    EXPECT_EQ(rec.sound.calls[0].kind, SoundCall_t::StartMusic);
    EXPECT_EQ(rec.sound.calls[0].value, 0);
    EXPECT_EQ(rec.sound.played(), (std::vector<int>{2, 3}));
    EXPECT_EQ(rec.sound.calls[2].loops, 2);
    EXPECT_EQ(rec.sound.calls[2].volume, 50);

    // an event named by the text runs; an unknown name triggers nothing
    numEvents = 1;
    Events[0].Name = "Go";
    newEventNum = 0;
    run("TriggerRuvoEvent,0,1,0,0,1,Go\nTriggerRuvoEvent,0,1,0,0,1,Nowhere");
    EXPECT_EQ(newEventNum, 1);

    rec.scene.shakes.clear();
    run("ShakeScreen,3,4,1,0.5,10,");
    ASSERT_EQ(rec.scene.shakes.size(), 1u);
    // The command's length of 10 reaches the scene as a duration of 9.
    EXPECT_EQ(rec.scene.shakes[0].duration, 9);

    numEffects = 0;
    run("SpawnEffect,200,10,10,1,1,\nSpawnEffect,0,10,10,1,1,");
    EXPECT_EQ(numEffects, 0) << "types outside the effect table only expire";
    EXPECT_EQ(countOf(AT_SpawnEffect), 0u);
    run("SpawnEffect,10,10,10,1,1,");
    EXPECT_EQ(numEffects, 1);
}

TEST_F(ScriptEffects, SoundFilesStayInsideTheLevelFolder)
{
    // The file is written as Boom.ogg and asked for as boom.ogg; the player must receive the
    // spelling found on disk.
    dir.write("level/Boom.ogg", "x");
    run("SFX,0,0,0,0,1,boom.ogg\nPlaySFXSctPausable,4,0,1,0,1,boom.ogg\nSFX,0,0,0,0,1,../x.ogg\n"
        "SFX,0,0,0,0,1,/etc/"
        "passwd\nSFX,0,0,0,0,1,\nStopSFX,0,0,0,0,1,boom.ogg\nSFXPreLoad,0,0,0,0,1,..\\x.ogg");
    const auto& calls = TestExtSounds::calls();
    // Seven commands yield three calls: the parent paths with either slash, the absolute path and
    // the empty name do not reach the sound layer.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].what, "play");
    EXPECT_EQ(calls[0].path, dir.join("level/Boom.ogg"));
    EXPECT_EQ(calls[1].pausable, true);
    EXPECT_EQ(calls[1].section, 4);
    EXPECT_EQ(calls[1].loops, 1);
    EXPECT_EQ(calls[2].what, "stop");
    EXPECT_EQ(countOf(AT_SFX), 0u) << "an empty SFX only expires";
}

TEST_F(ScriptEffects, ScriptControlOfTheFailCounterAndTheHud)
{
    {
        // The sentinel lives until the end of this block, so its direct level no longer applies
        // when the script changes a setting below.
        ConfigChangeSentinel direct(ConfigSetLevel::direct);
        g_config.enable_fails_tracking = false;
    }
    run("VeskControl,1,0,0,0,1,");
    EXPECT_FALSE(g_config.show_fails_counter);
    EXPECT_EQ(g_config.show_fails_counter.level, ConfigSetLevel::script);
    EXPECT_FALSE(gEnableDemoCounterByVC) << "switching the display off never starts the counter";
    run("VeskControl,1,1,0,0,1,");
    EXPECT_TRUE(g_config.show_fails_counter);
    EXPECT_TRUE(gEnableDemoCounterByVC);
    // The script's choice must not appear in the user's own settings as a script-level value.
    EXPECT_FALSE(g_config_game_user.show_fails_counter.level == ConfigSetLevel::script);
    run("VeskControl,2,1,0,0,1,");
    EXPECT_TRUE(veskHudHidden());
    veskReset();
    EXPECT_FALSE(veskHudHidden());
    EXPECT_FALSE(gEnableDemoCounterByVC);
}
