// When commands run: sections, countdowns, custom blocks and their copies,
// the store's indexes and the caps that keep a self-triggering script bounded.
#include "script_fixture.h"

#include <map>
#include <random>
#include <sstream>

#include "mechanics/events.h"
#include "mechanics/layer_registry.h"

namespace
{
// The scripts raise a variable each time a command runs, so a test can compare that variable with
// the number of runs it expects.
class ScriptSchedule : public ScriptTest
{
protected:
    // Runs the load-time run, then frames; gives how often variable v was raised.
    double runs(const std::string& script, int frames, const char* var = "n")
    {
        load(script);
        for (int i = 0; i < frames; ++i)
            frame();
        return gAutoMan.GetVar(var);
    }
};
} // namespace

TEST_F(ScriptSchedule, SectionsAndCountdowns)
{
    struct Case
    {
        const char* what;
        const char* script;
        int playerSection;
        int frames;
        double count;
    };
    // After the command name come target, param1, param2, param3, length and text. For SetVar
    // param1 is the operation (1 adds) and param2 the value. load() already makes one run, so 5
    // frames at length 0 give 6.
    const Case cases[] = {
        {"header 0 runs in every section", "#0\nSetVar,0,1,1,0,0,n\n", 5, 3, 4},
        {"header 3 runs in section 2", "#3\nSetVar,0,1,1,0,0,n\n", 2, 3, 4},
        {"header 3 not in section 1", "#3\nSetVar,0,1,1,0,0,n\n", 1, 3, 0},
        {"load-time section runs once", "#-\nSetVar,0,1,1,0,0,n\n", 0, 5, 1},
        {"length 1 runs once", "SetVar,0,1,1,0,1,n\n", 0, 5, 1},
        {"length 3 runs three times, the load-time run counted", "SetVar,0,1,1,0,3,n\n", 0, 5, 3},
        {"length 0 runs every frame", "SetVar,0,1,1,0,0,n\n", 0, 5, 6},
        {"a template never runs", "#1000\nSetVar,0,1,1,0,0,n\n", 0, 5, 0},
    };
    for (const auto& c : cases)
    {
        // gtest calls SetUp() once per test, not once per row, and each row counts on n starting
        // at 0 again.
        SetUp();
        numSections = 6;
        // Header h stands for section h - 1, so header 3 needs the player in section 2. Six
        // sections are laid out because the first row uses section 5.
        for (int s = 0; s < 6; ++s)
            level[s] = SpeedlessLocation_t{s * 10000.0, 0, 600, s * 10000.0 + 800};
        Player[1].Section = c.playerSection;
        EXPECT_EQ(runs(c.script, c.frames), c.count) << c.what;
    }

    // without player 1 nothing runs and nothing counts down
    SetUp();
    // The run in load() raises n to 1 and takes the length from 2 to 1. The two frames without
    // players must leave both there.
    load("SetVar,0,1,1,0,2,n\n");
    const int players = numPlayers;
    numPlayers = 0;
    frame();
    frame();
    numPlayers = players;
    EXPECT_EQ(gAutoMan.GetVar("n"), 1);
    ASSERT_EQ(gAutoMan.commands.size(), 1u);
    EXPECT_EQ(gAutoMan.commands.front().length, 1);
}

TEST_F(ScriptSchedule, CustomBlocksRunAsCopiesFromTheNextRun)
{
    // a block triggered twice in one frame makes two sets of copies
    load("#0\nTrigger,0,1000,0,0,1,\nTrigger,0,1000,0,0,1,\n#1000\nSetVar,0,1,1,0,1,n\n");
    // Both triggers fired during load(), but that only queued their copies. The next frame runs
    // the two copies, each of length 1, and n becomes 2.
    EXPECT_EQ(gAutoMan.GetVar("n"), 0);
    EXPECT_EQ(gAutoMan.pending.size(), 2u);
    frame();
    EXPECT_EQ(gAutoMan.GetVar("n"), 2);
    EXPECT_EQ(countOf(AT_SetVar), 1u) << "the template stays, the copies expired";

    // the copy takes the trigger's section: Target 2 runs only in section 1
    SetUp();
    numSections = 2;
    level[1] = SpeedlessLocation_t{10000, 0, 600, 10800};
    // Trigger's target counts sections from 1, as headers do, so 2 means section index 1. The copy
    // has length 0 and is therefore still there when the player arrives a frame later.
    load("#0\nTrigger,2,1000,0,0,1,\n#1000\nSetVar,0,1,1,0,0,n\n");
    frame();
    EXPECT_EQ(gAutoMan.GetVar("n"), 0);
    Player[1].Section = 1;
    frame();
    EXPECT_EQ(gAutoMan.GetVar("n"), 1);
}

TEST_F(ScriptSchedule, TimersTriggerZonesAndRandomRanges)
{
    // a Timer of length 61 shows 1, then 0, and fires in its 60th run
    load("#0\nTimer,0,1000,1,0,61,\n#1000\nSetVar,0,1,1,0,1,n\n");
    std::vector<std::string> shown;
    // Run 1 is the one in load(), so run 60 is frame 59 and the copy raises n in frame 60.
    for (int i = 0; i < 62; ++i)
    {
        // The queue is read before frame(), so the first pass sees what the load-time run drew.
        // Skipping the label leaves the numbers.
        for (const RenderOp* op : Renderer::Get().Queue())
            if (auto* s = dynamic_cast<const RenderStringOp*>(op))
                if (std::string(s->Text) != "TIMER")
                    shown.push_back(s->Text);
        frame();
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "1");
    EXPECT_EQ(shown[1], "0");
    EXPECT_EQ(gAutoMan.GetVar("n"), 1);

    // a re-armed Timer of length 3 fires in runs 2, 4, 6, ...; each copy runs one run later
    SetUp();
    // 9 frames and the load make 10 runs. The timer fires in runs 2, 4, 6, 8 and 10, but the last
    // copy would need an eleventh run, which leaves 4.
    EXPECT_EQ(runs("#0\nTimer,0,1000,0,1,3,\n#1000\nSetVar,0,1,1,0,1,n\n", 9), 4);

    // TriggerZone: the length is its right edge; Length 0 gives an edge of 1
    SetUp();
    // The position has to be set before runs(), because load() already tests the zone. The player
    // stays inside it for the load and both frames, yet with the text "once" n ends at 1.
    Player[1].Location.X = 50;
    Player[1].Location.Y = 100;
    EXPECT_EQ(runs("#0\nTriggerZone,1000,0,200,0,100,once\n#1000\nSetVar,0,1,1,0,1,n\n", 2), 1);
    SetUp();
    Player[1].Location.X = 50;
    Player[1].Location.Y = 100;
    EXPECT_EQ(runs("#0\nTriggerZone,1000,0,200,0,0,\n#1000\nSetVar,0,1,1,0,1,n\n", 2), 0);
    EXPECT_EQ(countOf(AT_TriggerZone), 0u) << "expired in the following frame";

    // TriggerRandomRange picks from T up to P1 - 1; huge ranges do not overflow
    SetUp();
    // The first command picks 1000 or 1001, so either a or b rises and the sum is checked. The
    // second spans 4294967295 values, more than an int32_t difference can hold, and practically
    // never hits one of the two blocks.
    load("#0\nTriggerRandomRange,1000,1002,0,0,1,\nTriggerRandomRange,-2147483648,2147483647,0,0,1,\n"
         "#1000\nSetVar,0,1,1,0,1,a\n#1001\nSetVar,0,1,1,0,1,b\n");
    frame();
    EXPECT_EQ(gAutoMan.GetVar("a") + gAutoMan.GetVar("b"), 1);
}

TEST_F(ScriptSchedule, VariablesAndMemoryCommands)
{
    struct Case
    {
        const char* what;
        const char* script;
        const char* var;
        double value;
    };
    // Each row gets the load-time run and one frame. Rows that trigger block 1000 need that frame,
    // since a copy runs one run later. Length 2 adds twice, giving 4, and 0.3 equals 0.3000001
    // because both are 300000 whole millionths.
    const Case cases[] = {
        {"SetVar by reference name", "$v,SetVar,0,0,7,0,1,ignored\n", "v", 7},
        {"SetVar by text, add", "SetVar,0,1,2,0,2,v\n", "v", 4},
        {"division by zero keeps the value", "SetVar,0,0,5,0,1,v\nSetVar,0,4,0,0,1,v\n", "v", 5},
        {"CopyVar", "SetVar,0,0,3,0,1,a\n$v,CopyVar,0,0,0,0,1,a\n", "v", 3},
        {"IfVar compares in millionths",
         "SetVar,0,0,0.3,0,1,a\n$a,IfVar,0,0,0.3000001,1000,1,\n#1000\nSetVar,0,0,1,0,1,v\n", "v", 1},
        {"CompareVar creates both", "$a,CompareVar,0,0,0,1000,1,b\n#1000\nSetVar,0,0,1,0,1,v\n", "v", 1},
        {"LoadPlayerVar reads the emulated record", "$v,LoadPlayerVar,0,0xF0,0,0,1,w\n", "v", 1},
        {"LoadPlayerVar beyond 38412 does nothing", "$v,LoadPlayerVar,0,38413,0,0,1,w\n", "v", 0},
        {"LoadGlobalVar outside the window does nothing", "$v,LoadGlobalVar,0xB24FFF,0,0,0,1,w\n", "v", 0},
        {"LoadGlobalVar reads the coins", "$v,LoadGlobalVar,0xB2C5A8,0,0,0,1,dw\n", "v", 42},
        {"MemAssign writes the coins",
         "MemAssign,0xB2C5A8,9,0,0,1,dw\n$v,LoadGlobalVar,0xB2C5A8,0,0,0,1,dw\n", "v", 9},
        {"MemAssign beyond the window does nothing",
         "MemAssign,0xB2E001,9,0,0,1,dw\n$v,LoadGlobalVar,0xB2C5A8,0,0,0,1,dw\n", "v", 42},
        {"PlayerMemSet from a variable",
         "SetVar,0,0,4,0,1,h\n$h,PlayerMemSet,0,0x16,0,0,1,w\n$v,LoadPlayerVar,0,0x16,0,0,1,w\n", "v", 4},
        {"OnPlayerMem", "OnPlayerMem,0xF0,1,0,1000,1,w\n#1000\nSetVar,0,0,1,0,1,v\n", "v", 1},
        {"OnGlobalMem", "OnGlobalMem,0xB2C5A8,42,0,1000,1,dw\n#1000\nSetVar,0,0,1,0,1,v\n", "v", 1},
    };
    for (const auto& c : cases)
    {
        SetUp();
        // Set before load(), because commands of length 1 do their work in its run. 42 differs
        // from the 9 the MemAssign rows write, so a write that took effect shows.
        Coins = 42;
        load(c.script);
        frame();
        EXPECT_EQ(gAutoMan.GetVar(c.var), c.value) << c.what;
    }
}

TEST_F(ScriptSchedule, CommandsThatEditCommands)
{
    // The commands run in list order: t runs first, then ModParam replaces its param2 (target 3
    // selects that one) and ChangeTime sets its length. No run has been counted off the new length
    // when load() returns, so it is still 3.
    load("$t,SetVar,0,1,1,0,0,n\nModParam,3,5,0,0,1,t\nChangeTime,0,3,0,0,1,t\n");
    const Autocode* t = gAutoMan.GetEventByRef("t");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->param2, 5);
    EXPECT_EQ(t->length, 3);

    load("$t,SetVar,0,1,1,0,0,n\nDeleteCommand,0,0,0,0,1,t\n");
    frame();
    EXPECT_EQ(gAutoMan.GetEventByRef("t"), nullptr) << "expired and cleaned up";

    // DeleteEventsFrom counts sections from 0, unlike Trigger: target 2 removes what stands under
    // header #3.
    load("#3\nSetVar,0,1,1,0,0,n\n#0\nDeleteEventsFrom,2,0,0,0,1,\n");
    frame();
    EXPECT_EQ(countOf(AT_SetVar), 0u);
}

TEST_F(ScriptSchedule, StoreIndexesAfterExpiryAndClear)
{
    // Two commands share the name a. The index keeps both in file order and GetEventByRef() gives
    // the first, so the second takes its place once the first is cleaned up.
    parse("$a,SetVar,0,0,1,0,0,x\n$a,SetVar,0,0,2,0,0,y\n#1000\n$b,SetVar,0,0,3,0,0,z\n");
    ASSERT_EQ(gAutoMan.refIndex["a"].size(), 2u);
    EXPECT_EQ(gAutoMan.GetEventByRef("a")->param2, 1);
    EXPECT_EQ(gAutoMan.GetEventByRef(""), nullptr);
    // expire() marks the command; ClearExpired() then takes it out of the list and the indexes and
    // lowers hasExpired. A pointer to an expired command must not be kept across that second call.
    gAutoMan.GetEventByRef("a")->expire();
    gAutoMan.ClearExpired();
    EXPECT_EQ(gAutoMan.GetEventByRef("a")->param2, 2);
    EXPECT_FALSE(gAutoMan.hasExpired);

    gAutoMan.ForceExpire(1000);
    gAutoMan.ClearExpired();
    EXPECT_EQ(gAutoMan.GetEventByRef("b"), nullptr);
    // The whole entry has to go with its last command, not stay behind as an empty list.
    EXPECT_EQ(gAutoMan.sectionIndex.count(1000), 0u);

    gAutoMan.VarOperation("keep", 6, OP_Assign);
    // Dividing a variable that does not exist yet creates it, even when the divisor is 0.
    gAutoMan.VarOperation("made", 0, OP_Div);
    EXPECT_TRUE(gAutoMan.VarExists("made"));
    gAutoMan.VarOperation("keep", 0, OP_Div);
    // The list and its indexes have to be emptied together, because the indexes hold pointers to
    // the list's elements.
    gAutoMan.Clear();
    EXPECT_TRUE(gAutoMan.commands.empty());
    EXPECT_TRUE(gAutoMan.sectionIndex.empty());
    EXPECT_TRUE(gAutoMan.refIndex.empty());
    EXPECT_EQ(gAutoMan.GetVar("keep"), 6) << "variables outlive the clear";
    EXPECT_EQ(gAutoMan.heartCount, 2);
}

TEST_F(ScriptSchedule, ASelfTriggeringBlockStaysBounded)
{
    // each copy triggers its block twice: without a cap it doubles every frame
    load("#0\nTrigger,0,1000,0,0,1,\n#1000\nTrigger,0,1000,0,0,1,\nTrigger,0,1000,0,0,1,\n");
    size_t last = 0;
    // Without a cap frame k would queue 2^k copies, 4096 in frame 12 and 8192 in frame 13, so the
    // limit is reached well within 40 frames.
    for (int i = 0; i < 40; ++i)
    {
        frame();
        const size_t now = gAutoMan.commands.size() + gAutoMan.pending.size();
        EXPECT_LE(now, AutocodeManager::c_maxCommands);
        EXPECT_LE(gAutoMan.pending.size(), AutocodeManager::c_maxCopiesPerFrame);
        last = now;
    }
    EXPECT_GT(last, 0u);
    const std::string text = log.text();
    EXPECT_NE(text.find("Autocode: custom blocks made 4096 copies in one frame"), std::string::npos) << text;
    EXPECT_EQ(text.find("copies in one frame", text.find("copies in one frame") + 1), std::string::npos)
        << "one warning per level";
}

TEST_F(ScriptSchedule, InputAndEventCommands)
{
    // OnInput: held in every step it is held (and, kept, in the first step
    // after a reset), tapped once per press
    load("OnInput,0,6,0,1000,0,\nOnInput,0,6,1,1001,0,\n#1000\nSetVar,0,1,1,0,1,held\n#1001\nSetVar,0,1,1,0,"
         "1,tap\n");
    // Two presses, starting at the third and the seventh step, give the two taps. The closing
    // false step lets the copy triggered in the last held step run.
    const bool pattern[] = {false, false, true, true, true, false, true, true, false};
    for (bool down : pattern)
    {
        Player[1].Controls.Jump = down;
        frame();
    }
    EXPECT_EQ(gAutoMan.GetVar("held"), 7);
    EXPECT_EQ(gAutoMan.GetVar("tap"), 2);

    // OnCustomCheat fires on the buffer's end and empties it
    SetUp();
    load("OnCustomCheat,0,0,1,1000,0,magic\n#1000\nSetVar,0,1,1,0,1,n\n");
    // Filled after load(), so the first frame finds the word and the second runs the copy. The
    // command is gone afterwards although its length is 0.
    TestCheatBuffer::text() = "xxmagic";
    frame();
    frame();
    EXPECT_TRUE(TestCheatBuffer::text().empty());
    EXPECT_EQ(gAutoMan.GetVar("n"), 1);
    EXPECT_EQ(countOf(AT_OnCustomCheat), 0u);

    // RunCheat fills the buffer with at most 25 characters
    SetUp();
    // The cheat runs during load(), so no frame is needed. The text has 30 characters and is cut
    // after y, the 25th.
    load("RunCheat,0,0,0,0,1,abcdefghijklmnopqrstuvwxyz0123\n");
    EXPECT_EQ(TestCheatBuffer::text(), "abcdefghijklmnopqrstuvwxy");

    // OnEvent sees the events triggered in the previous frame
    SetUp();
    numEvents = 1;
    Events[0].Name = "Boom";
    load("OnEvent,0,0,1,1000,0,Boom\n#1000\nSetVar,0,1,1,0,1,n\n");
    recentlyTriggeredEvents.insert(0);
    frame();
    frame();
    EXPECT_EQ(gAutoMan.GetVar("n"), 1);
    recentlyTriggeredEvents.clear();
}

TEST(ScriptCleanUp, TheBatchedCleanUpLeavesWhatTheOneByOneCleanUpLeaves)
{
    // generated stores: sections and names shared by many commands or by
    // none, some commands expired or unknown, in the level's list and in the
    // global one; each is cleaned both ways and the lists and indexes compared
    struct Shape
    {
        const char* what;
        int sections;  // distinct section numbers
        int names;     // distinct reference names (0: none)
        int expiredIn; // one in this many expires (0: none, 1: all)
        int size;
    };
    const Shape shapes[] = {
        {"nothing expired", 4, 3, 0, 200},
        {"all expired", 4, 3, 1, 200},
        {"one load-time section of one-shots", 1, 0, 1, 5000},
        {"every other one", 3, 2, 2, 501},
        {"one in seven, many names", 50, 40, 7, 1000},
        {"one command", 1, 1, 1, 1},
        {"an empty store", 1, 1, 1, 0},
    };
    // Shapes with up to seven sections take that many from the front, so 4 gives -2, -1, 0 and 3.
    // A larger count draws from 0 to one below it.
    const int32_t sectionNumbers[] = {-2, -1, 0, 3, 1000, 1001, 998};
    // A fixed seed and plain remainders give the same stores on each run. Adding or moving a draw
    // changes the stores that follow.
    std::mt19937 rng(88);
    for (const Shape& shape : shapes)
    {
        for (int variant = 0; variant < 4; variant++)
        {
            auto batched = std::make_unique<AutocodeManager>();
            auto plain = std::make_unique<AutocodeManager>();
            for (int i = 0; i < shape.size; i++)
            {
                const bool global = rng() % 4 == 0;
                const int32_t section =
                    shape.sections <= 7 ? sectionNumbers[rng() % static_cast<unsigned>(shape.sections)]
                                        : static_cast<int32_t>(rng() % static_cast<unsigned>(shape.sections));
                const std::string name = shape.names > 0 && rng() % 3 != 0
                                             ? "n" + std::to_string(rng() % unsigned(shape.names))
                                             : "";
                const bool expired = shape.expiredIn > 0 && rng() % unsigned(shape.expiredIn) == 0;
                // About one in fifty unexpired commands becomes unknown, so even the shape with
                // nothing expired tends to give the clean-up something to remove.
                const bool unknown = !expired && rng() % 50 == 0;
                for (AutocodeManager* m : {batched.get(), plain.get()})
                {
                    auto& list = global ? m->globalCommands : m->commands;
                    // The running number goes into target so that a command can be recognised in
                    // both stores; pointers would differ between them.
                    list.emplace_back(unknown ? AT_Invalid : AT_SetVar, i, 0, 0, 0, STRINGINDEX_NONE, 0, 0,
                                      AllocS(name));
                    Autocode& cmd = list.back();
                    // Set before indexing, because the section decides where the command is filed.
                    // The index keeps a pointer to the list element, which stays good because
                    // std::list does not move its elements.
                    cmd.section = section;
                    cmd.expired = expired;
                    if (global)
                        m->addToIndexGlob(cmd);
                    else
                        m->addToIndex(cmd);
                    // expired is written directly here instead of through expire(), so the flag is
                    // raised by hand.
                    m->hasExpired = true;
                }
            }
            batched->ClearExpired();
            plain->ClearExpiredOneByOne();

            // a command by its number (the target column), lists by their numbers
            const auto numbers = [](const std::list<Autocode>& l)
            {
                std::vector<double> out;
                for (const Autocode& c : l)
                    out.push_back(c.target);
                return out;
            };
            // An ordered map with text keys makes the index's own key order irrelevant, while the
            // order of commands under a key still counts. A key without commands adds nothing and
            // so equals a missing one.
            const auto indexed = [](const auto& index)
            {
                std::map<std::string, std::vector<double>> out;
                for (const auto& e : index)
                {
                    std::ostringstream key;
                    key << e.first;
                    for (const Autocode* c : e.second)
                        out[key.str()].push_back(c->target);
                }
                return out;
            };
            const std::string what = std::string(shape.what) + " #" + std::to_string(variant);
            EXPECT_EQ(numbers(batched->commands), numbers(plain->commands)) << what;
            EXPECT_EQ(numbers(batched->globalCommands), numbers(plain->globalCommands)) << what;
            EXPECT_EQ(indexed(batched->sectionIndex), indexed(plain->sectionIndex)) << what;
            EXPECT_EQ(indexed(batched->refIndex), indexed(plain->refIndex)) << what;
            EXPECT_EQ(indexed(batched->globalSectionIndex), indexed(plain->globalSectionIndex)) << what;
            EXPECT_EQ(indexed(batched->globalRefIndex), indexed(plain->globalRefIndex)) << what;
            EXPECT_FALSE(batched->hasExpired) << what;
            // Unknown commands have to go as well as expired ones. Comparing the two clean-ups
            // would not show it if both kept them.
            for (const Autocode& c : batched->commands)
                EXPECT_FALSE(c.expired || c.type == AT_Invalid) << what;
        }
    }
}
