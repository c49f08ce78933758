// The external editor's queued commands as the editor acts on them: the held
// item taken from a level text (with the peer's values checked), the layer,
// the star count, the message box and the cheat buffer.
#include "../editor_fixture.h"

#include <string>

#include "editor/editor_hooks.h"
#include "editor/editor_interprocess.h"
#include "editor/interprocess/intproc.h"
#include "lvl_filedata.h"
#include "lvlx_file.h"

namespace
{

// The kind names an empty section in front of the level text, as the
// engine's own taken-item messages do.
std::string levelText(const std::string& kind, LevelData& data)
{
    // The check is an EXPECT because ASSERT returns without a value and so compiles only in a void
    // function. A failed write is reported and the test carries on with whatever text there is.
    std::string text;
    EXPECT_TRUE(FileFormats::WriteExtendedLvlFileRaw(data, text));
    return kind + "\n" + kind + "_END\n" + text;
}

// CreateLevelData sets up the level first and the one element is pushed after it, so the text
// holds a single item for editorPlaceItem to find. The background and NPC helpers below do the
// same with their own list and kind name.
std::string blockText(const LevelBlock& b)
{
    LevelData data;
    FileFormats::CreateLevelData(data);
    data.blocks.push_back(b);
    return levelText("BLOCK_PLACE", data);
}

std::string bgoText(const LevelBGO& b)
{
    LevelData data;
    FileFormats::CreateLevelData(data);
    data.bgo.push_back(b);
    return levelText("BGO_PLACE", data);
}

std::string npcText(const LevelNPC& n)
{
    LevelData data;
    FileFormats::CreateLevelData(data);
    data.npc.push_back(n);
    return levelText("NPC_PLACE", data);
}

// Both live at namespace scope so that the hook lambda can write them without a capture. The count
// is needed beside the text: an empty cheat leaves s_cheat looking just as SetUp left it.
std::string s_cheat;
int s_cheats = 0;

class EditorCommandsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The command queue is global, so a command left by another test would otherwise be the
        // first one UpdateInterprocess acts on here.
        IntProc::quitForTesting();
        s_cheat.clear();
        s_cheats = 0;
        g_editorHooks.cheatsSetBuffer = [](const std::string& t)
        {
            s_cheat = t;
            ++s_cheats;
        };
        // From Select, the first item placed in a test is a change of mode, and the first count in
        // TheSameItemAgainInItsModePlaysNoSound relies on that.
        EC.Mode = CursorMode::Select;
    }
    void TearDown() override
    {
        // The hook is taken out before the base TearDown so that cheats sent in other tests no
        // longer end up in these statics.
        g_editorHooks.cheatsSetBuffer = nullptr;
        IntProc::quitForTesting();
        EditorTest::TearDown();
    }

    // ASSERT_TRUE leaves only this helper when the queue is full. The calling test goes on and
    // fails at its own later checks.
    static void queue(const std::string& text, IntProc::ExternalCommands kind)
    {
        ASSERT_TRUE(IntProc::storeCommand(text.data(), text.size(), kind));
    }

    // The count runs from the moment the sound calls were last cleared, so the expected numbers in
    // a test add up from step to step.
    int grabSounds() const
    {
        int n = 0;
        for (int s : rec.sound.played())
            n += s == 23;
        return n;
    }
};

TEST_F(EditorCommandsTest, BlockTypeAndContentsAreCheckedOnTheWayIn)
{
    // The sign of `contents` picks its meaning. A negative value is a number of coins, stored
    // positive up to 999, so -5 becomes 5. A positive one is an NPC type up to 300, stored with
    // 1000 added, so 7 becomes 1007. Outside those limits the block is empty, and a bad block type
    // becomes 1.
    struct Case
    {
        uint32_t type;
        int32_t contents;
        int32_t wantType;
        int32_t wantSpecial;
    } cases[] = {
        {5, -5, 5, 5},                             // five coins
        {5, 7, 5, 1007},                           // an NPC type
        {5, 0, 5, 0},           {5, -999, 5, 999}, // the most coins
        {5, -1000, 5, 0},                          // too many coins: nothing
        {5, 300, 5, 1300},                         // the last NPC type
        {5, 301, 5, 0},                            // no such NPC type
        {701, 0, 1, 0},                            // above the block types
        {0, 0, 1, 0},                              // below them
        {4000000000u, 0, 1, 0},
    };
    // The cursor keeps its held block between cases, so an expected 0 also shows that nothing
    // stays from the case before: -1000 follows -999, and its 0 must replace the 999.
    for (const Case& c : cases)
    {
        LevelBlock b;
        b.id = c.type;
        b.contents = c.contents;
        b.x = 64;
        b.y = 96;
        b.w = 32;
        b.h = 32;
        editorPlaceItem(blockText(b));
        SCOPED_TRACE(std::to_string(c.type) + " / " + std::to_string(c.contents));
        EXPECT_EQ(EC.Mode, CursorMode::Blocks);
        EXPECT_EQ(EC.HeldBlock.Type, c.wantType);
        EXPECT_EQ(EC.HeldBlock.Special, c.wantSpecial);
    }
}

// The names are sent in another case than they are stored ("upper" for "Upper", "BOOM" for
// "Boom"), so the lookup has to ignore case.
TEST_F(EditorCommandsTest, BlockTakesPlaceLayerEventsAndSizableStartSize)
{
    const int layer = addLayer("Upper");
    numEvents = 1;
    Events[0] = Events_t();
    Events[0].Name = "Boom";

    LevelBlock b;
    b.id = c_sizableType;
    b.x = 320;
    b.y = 256;
    b.w = 64;
    b.h = 96;
    b.layer = "upper";
    b.event_hit = "BOOM";
    b.invisible = true;
    editorPlaceItem(blockText(b));

    EXPECT_EQ(EC.HeldBlock.Type, c_sizableType);
    // A sizable block is held at 128 by 128 whatever size was sent; the 64 by 96 given here is
    // dropped, while the position is kept.
    EXPECT_EQ(EC.HeldBlock.Location.Width, 128);
    EXPECT_EQ(EC.HeldBlock.Location.Height, 128);
    EXPECT_EQ(EC.Location.X, 320);
    EXPECT_EQ(EC.Location.Y, 256);
    EXPECT_EQ(EC.Layer, layer);
    EXPECT_EQ(EC.HeldBlock.HitEvent, 0);
    // No destroy event was named, and 255 stands for none. Zero cannot mean that, because it is
    // the index of the first event, as the line above shows.
    EXPECT_EQ(EC.HeldBlock.DeathEvent, 255);
    EXPECT_TRUE(EC.HeldBlock.Invis);
}

// A sound needs a change of mode or of type. The first block changes the mode, its repeat changes
// neither, and block 6 changes the type. Background 6 has the same number as the held block, but
// the mode differs.
TEST_F(EditorCommandsTest, TheSameItemAgainInItsModePlaysNoSound)
{
    LevelBlock b;
    b.id = 5;
    editorPlaceItem(blockText(b));
    editorPlaceItem(blockText(b));
    EXPECT_EQ(grabSounds(), 1);
    b.id = 6;
    editorPlaceItem(blockText(b));
    EXPECT_EQ(grabSounds(), 2);

    LevelBGO g;
    g.id = 6;
    editorPlaceItem(bgoText(g));
    EXPECT_EQ(grabSounds(), 3) << "another mode, though the type matches";
}

TEST_F(EditorCommandsTest, BackgroundTypeOutsideItsRangeBecomesTheFirst)
{
    // A type outside 1 to 200 is replaced, not refused: the cursor still changes to the background
    // mode and holds type 1.
    for (uint32_t type : {0u, 201u, 250u})
    {
        LevelBGO g;
        g.id = type;
        editorPlaceItem(bgoText(g));
        EXPECT_EQ(EC.Mode, CursorMode::Backgrounds);
        EXPECT_EQ(EC.HeldBackground.Type, 1) << type;
    }
    LevelBGO g;
    g.id = 200;
    g.z_mode = 1;
    editorPlaceItem(bgoText(g));
    EXPECT_EQ(EC.HeldBackground.Type, 200);
    EXPECT_EQ(EC.HeldBackground.GetCustomLayer(), 1);
}

TEST_F(EditorCommandsTest, NPCTypeAndSpecialValuesStayWithinWhatTheTypeTakes)
{
    // Where a value ends up depends on the type. For 91, 96 and 283 `contents` becomes Special,
    // and 91 fills Special2 only when it holds 288. For 288 and 289 `special_data` becomes
    // Special2, from 0 to 200. For 76 and 260 it becomes Special. A value out of range becomes 0
    // and the NPC is still taken.
    struct Case
    {
        unsigned long long type;
        int32_t contents;
        int32_t special;
        int32_t wantType;
        int32_t wantSpecial;
        int32_t wantSpecial2;
    } cases[] = {
        {400, 0, 0, 1, 0, 0},                                 // no such type
        {0, 0, 0, 1, 0, 0},         {91, 10, 0, 91, 10, 0},   // buried: holds type 10
        {91, 500, 0, 91, 0, 0},                               // holds no such type: empty
        {96, -3, 0, 96, 0, 0},                                // an egg holds no negative type
        {283, 300, 0, 283, 300, 0}, {91, 288, 7, 91, 288, 7}, // buried warp: its section
        {288, 0, 200, 288, 0, 200}, {289, 0, 201, 289, 0, 0}, // beyond the last section
        {288, 0, -1, 288, 0, 0},    {76, 0, 3, 76, 3, 0},     // winged walker: its behaviour
        {76, 0, 9, 76, 0, 0},       {260, 0, 48, 260, 48, 0}, // its radius
        {260, 0, -4, 260, 0, 0},
    };
    for (const Case& c : cases)
    {
        LevelNPC n;
        n.id = c.type;
        n.contents = c.contents;
        n.special_data = c.special;
        editorPlaceItem(npcText(n));
        SCOPED_TRACE(std::to_string(c.type) + " / " + std::to_string(c.contents) + " / " +
                     std::to_string(c.special));
        EXPECT_EQ(EC.Mode, CursorMode::NPCs);
        EXPECT_EQ(EC.HeldNPC.Type, c.wantType);
        EXPECT_EQ(EC.HeldNPC.Special, c.wantSpecial);
        EXPECT_EQ(EC.HeldNPC.Special2, c.wantSpecial2);
        // LoadedSpecial has to equal the checked Special, not the raw value that was sent, so a
        // rejected number must not survive there either.
        EXPECT_EQ(EC.HeldNPC.LoadedSpecial, c.wantSpecial);
    }
}

TEST_F(EditorCommandsTest, NPCVariantOutOfByteRangeIsKeptOut)
{
    LevelNPC n;
    n.id = 86;
    n.special_data = 2;
    editorPlaceItem(npcText(n));
    EXPECT_EQ(EC.HeldNPC.Variant, 2);
    // Cut down to a byte, 300 would read as 44. The expected 0 rules that out, and also rules out
    // the 2 left from the item before.
    n.special_data = 300;
    editorPlaceItem(npcText(n));
    EXPECT_EQ(EC.HeldNPC.Variant, 0) << "a fresh NPC, the out-of-range value not taken";
}

TEST_F(EditorCommandsTest, NPCTakesFlagsTextLayerAndIsAlwaysFriendlyAsType151)
{
    const int attach = addLayer("Ride");
    LevelNPC n;
    n.id = 151;
    n.friendly = false;
    n.direction = 1;
    n.message = "Hello";
    n.attach_layer = "ride";
    n.x = 128;
    n.y = 64;
    editorPlaceItem(npcText(n));
    // The element says `friendly = false`, yet type 151 comes out friendly: the type overrides the
    // flag.
    EXPECT_TRUE(EC.HeldNPC.Friendly);
    EXPECT_EQ(EC.HeldNPC.Direction, 1);
    EXPECT_EQ(GetS(EC.HeldNPC.Text), "Hello");
    EXPECT_EQ(EC.HeldNPC.AttLayer, attach);
    EXPECT_EQ(EC.Location.X, 128);
    EXPECT_TRUE(EC.HeldNPC.Active);

    // the next item releases the text it held
    const size_t unused = StringsUnusedEntries();
    // Only the message changes, so the one extra unused string entry can come only from "Hello"
    // being given back. Without that release, each item with a text would use up another entry of
    // the string bank.
    n.message.clear();
    editorPlaceItem(npcText(n));
    EXPECT_EQ(EC.HeldNPC.Text, STRINGINDEX_NONE);
    EXPECT_EQ(StringsUnusedEntries(), unused + 1);
}

TEST_F(EditorCommandsTest, TextsThatNameNoItemOrHoldNoneLeaveTheCursor)
{
    // Block 9 is the marker: each text below must leave both the mode and this type untouched, so
    // a half-applied item would show at once.
    LevelBlock b;
    b.id = 9;
    editorPlaceItem(blockText(b));
    rec.sound.calls.clear();

    LevelNPC n;
    n.id = 5;
    struct Case
    {
        std::string text;
        bool unknownSound;
    } cases[] = {
        {"FOO_PLACE\nFOO_PLACE_END\n" + npcText(n), true},
        {"", true},
        {"BGO_PLACE\nBGO_PLACE_END\n" + npcText(n).substr(20), false}, // a kind without its element
        {"NPC_PLACE\nNPC\nID:5;\nNPC_END\n", false},                   // the kind's section never ends
        {"NPC_PLACE\nNPC_PLACE_END\nNPC\nID:5;X:\"abc\xff;\n", false}, // does not read
    };
    for (const Case& c : cases)
    {
        rec.sound.calls.clear();
        editorPlaceItem(c.text);
        EXPECT_EQ(EC.Mode, CursorMode::Blocks) << c.text;
        EXPECT_EQ(EC.HeldBlock.Type, 9) << c.text;
        // The whole list of sounds is compared. An unknown kind plays sound 43 alone, and a known
        // kind that yields no item plays nothing, not even the sound of taking an item.
        const std::vector<int> want = c.unknownSound ? std::vector<int>{43} : std::vector<int>{};
        EXPECT_EQ(rec.sound.played(), want) << c.text;
    }
}

TEST_F(EditorCommandsTest, OneCommandPerStepInTheOrderTheyCame)
{
    const int layer = addLayer("Top");
    // The literal holds a backslash and an n, not a line break. storeCommand turns the pair into a
    // real newline, which is what the message box gets.
    queue("hello\\nthere", IntProc::MsgBox);
    queue("Top", IntProc::SetLayer);
    queue("", IntProc::Cheat);

    UpdateInterprocess();
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_EQ(rec.modal.pauses[0].code, 2);
    EXPECT_EQ(rec.modal.pauses[0].message, "hello\nthere");
    EXPECT_EQ(g_MessageType, 1);
    EXPECT_NE(EC.Layer, layer) << "the layer waits for the next step";

    UpdateInterprocess();
    EXPECT_EQ(EC.Layer, layer);
    // The layer goes to all three held objects and not just to the one in the current mode, so
    // changing the mode afterwards keeps it.
    EXPECT_EQ(EC.HeldBlock.Layer, layer);
    EXPECT_EQ(EC.HeldBackground.Layer, layer);
    EXPECT_EQ(EC.HeldNPC.Layer, layer);
    EXPECT_EQ(s_cheats, 0);

    UpdateInterprocess();
    // The empty cheat still has to reach the hook, and only the count can show it.
    EXPECT_EQ(s_cheats, 1);
    EXPECT_EQ(s_cheat, "");
    EXPECT_FALSE(IntProc::hasCommand());

    UpdateInterprocess(); // nothing left: nothing happens
    EXPECT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_EQ(s_cheats, 1);
}

TEST_F(EditorCommandsTest, AnUnknownLayerNameSetsNoLayer)
{
    addLayer("Top");
    // Layer 0 is a valid start value, so the 255 checked below must come from the command. An
    // unknown name clears the layer and does not keep the old one.
    EC.Layer = 0;
    queue("Nowhere", IntProc::SetLayer);
    UpdateInterprocess();
    EXPECT_EQ(EC.Layer, 255);
}

TEST_F(EditorCommandsTest, TheStarCountOnlyRisesAndJunkReadsAsNothing)
{
    // The cases share numStars and depend on their order. It stays at 3 until "5" raises it, "12
    // stars" counts by its leading digits, and "4" is then below 12 and changes nothing.
    numStars = 3;
    struct Case
    {
        const char* text;
        int want;
    } cases[] = {
        {"2", 3}, {"abc", 3},       {"-7", 3}, {"99999999999999999999", 3}, // does not fit: not a count
        {"5", 5}, {"12 stars", 12}, {"4", 12},
    };
    for (const Case& c : cases)
    {
        queue(c.text, IntProc::SetNumStars);
        UpdateInterprocess();
        EXPECT_EQ(numStars, c.want) << c.text;
    }
}

TEST_F(EditorCommandsTest, AHigherStarCountOpensTheWarpsThatNeededIt)
{
    numStars = 0;
    numWarps = 1;
    Warp[1] = Warp_t();
    Warp[1].Stars = 4;
    Warp[1].Entrance = SpeedlessLocation_t{0, 0, 32, 32};
    numBackground = 0;
    // Locked backgrounds are stored after the plain ones, so with numBackground at 0 the single
    // lock is entry 1. It lies exactly on the warp's entrance, which is how the two are matched.
    numLocked = 1;
    Background[1] = Background_t();
    Background[1].Type = 160;
    Background[1].Location = SpeedlessLocation_t{0, 0, 32, 32};

    queue("3", IntProc::SetNumStars);
    UpdateInterprocess();
    EXPECT_FALSE(Background[1].Hidden);
    // The warp needs 4 stars: at 3 the lock stays visible, at 4 it is hidden as soon as the
    // command is handled.
    queue("4", IntProc::SetNumStars);
    UpdateInterprocess();
    EXPECT_TRUE(Background[1].Hidden);
    // EditorTest's TearDown does not touch these counts, so the test puts them back itself.
    numLocked = 0;
    numWarps = 0;
}

TEST_F(EditorCommandsTest, APlaceItemCommandGoesThroughTheQueue)
{
    LevelNPC n;
    n.id = 400;
    // The level text has real line breaks, and these pass through the queue's escape handling
    // unchanged. Type 400 becoming 1 shows that the queued way applies the same checks as a direct
    // call.
    queue(npcText(n), IntProc::PlaceItem);
    UpdateInterprocess();
    EXPECT_EQ(EC.Mode, CursorMode::NPCs);
    EXPECT_EQ(EC.HeldNPC.Type, 1);
}

TEST_F(EditorCommandsTest, APickedUpObjectGoesOutAsTheElementItCameFrom)
{
    const int layer = addLayer("Upper");
    numEvents = 1;
    Events[0] = Events_t();
    Events[0].Name = "Boom";

    // This is the reverse of the mapping on the way in: 1007 loses its 1000 and goes out as NPC
    // type 7, and 5 coins go out as -5. Event index 0 is a real event and must go out by name.
    Block_t b;
    b.Type = 5;
    b.Location = testBox(64, 96, 32, 32);
    b.Special = 1007;
    b.Invis = true;
    b.Layer = static_cast<uint8_t>(layer);
    b.HitEvent = 0;
    LevelBlock e = takenBlockElement(b);
    EXPECT_EQ(e.contents, 7);
    EXPECT_EQ(e.layer, "Upper");
    EXPECT_EQ(e.event_hit, "Boom");
    EXPECT_EQ(e.event_destroy, "");
    b.Special = 5;
    EXPECT_EQ(takenBlockElement(b).contents, -5) << "five coins";

    // what goes out comes back as the same held block
    editorPlaceItem(blockText(takenBlockElement(b)));
    EXPECT_EQ(EC.HeldBlock.Type, 5);
    EXPECT_EQ(EC.HeldBlock.Special, 5);
    EXPECT_TRUE(EC.HeldBlock.Invis);
    EXPECT_EQ(EC.HeldBlock.HitEvent, 0);

    // the special values each type keeps, out and back again
    struct Case
    {
        // `contents` and `specialData` are what goes out, `backSpecial2` is what returns. The
        // second row is the one that loses something: type 91 holding 10 has no use for a section,
        // so its Special2 of 4 goes out as 0 and comes back as 0.
        int type, special, special2;
        int32_t contents, specialData;
        int32_t backSpecial2;
    } cases[] = {
        {91, 288, 4, 288, 4, 4}, // buried warp: its section too
        {91, 10, 4, 10, 0, 0},   {96, 12, 0, 12, 0, 0},
        {289, 0, 6, 0, 6, 6},    {76, 3, 0, 0, 3, 0}, // winged walker: its behaviour
        {260, 48, 0, 0, 48, 0},                       // its radius
    };
    for (const Case& c : cases)
    {
        NPC_t n;
        n.Type = c.type;
        n.Special = c.special;
        n.Special2 = c.special2;
        n.Direction = 1;
        const LevelNPC ne = takenNPCElement(n);
        EXPECT_EQ(ne.contents, c.contents) << c.type;
        EXPECT_EQ(ne.special_data, c.specialData) << c.type;
        editorPlaceItem(npcText(ne));
        EXPECT_EQ(EC.HeldNPC.Type, c.type);
        EXPECT_EQ(EC.HeldNPC.Special, c.special) << c.type;
        EXPECT_EQ(EC.HeldNPC.Special2, c.backSpecial2) << c.type;
        EXPECT_EQ(EC.HeldNPC.Direction, 1);
    }

    Background_t g;
    g.Type = 8;
    // The two arguments travel as separate fields: the first becomes z_mode and the second
    // z_offset.
    g.SetSortPriority(1, 2);
    const LevelBGO ge = takenBackgroundElement(g);
    EXPECT_EQ(ge.z_mode, 1);
    EXPECT_EQ(ge.z_offset, 2);
}

} // namespace
