// Every emulated address and record offset reaches its field, and the
// special offsets (byte views, nested blocks, packed bits, counters, pairs)
// behave as the old engine's memory did.
#include "../../mechanics/mechanics_fixture.h"
#include "script_log.h"

#include <cstring>
#include <functional>

#include "globals/physics.h"
#include "graphics/hud/credits.h"
#include "main/game_flow/episode_select.h"
#include "main/game_main/game_main.h"
#include "script/vesk/memory.h"

namespace
{
class ScriptMemTables : public MechanicsTest
{
protected:
    // opened first: what the tests make the layer log lands here
    ScriptLog log;

    // The NPC stands at (64, 64), and the queue test relies on that height when it searches the
    // tree around y 60 to 100.
    void SetUp() override
    {
        MechanicsTest::SetUp();
        numPlayers = 1;
        addNPC(64, 64);
        MemEmuLevelReset();
    }

    Player_t* P() { return &Player[1]; }
    NPC_t* N() { return &NPC[1]; }
};

// One field reached by one offset: write a distinctive value with the
// expected field type, find it in the field, read it back.
template <class T> struct FieldRow
{
    // Counted in bytes from the start of the record, as a script gives it.
    int32_t offset;
    // Used for both the write and the read back; FT_BYTE also marks the row as a flag for
    // checkRows.
    FIELDTYPE t;
    double value;
    // Reads the member directly from the record, so a write and a read that both went to the same
    // wrong place would still be noticed.
    std::function<double(const T&)> field;
};

// Takes each row from a clean record through three steps: write by offset, look at the member
// itself, read back by offset. Starting from a copy of the fresh record each time keeps one row's
// write from being taken for the next one's.
template <class T> void checkRows(T* obj, const std::vector<FieldRow<T>>& rows, T fresh)
{
    for (const auto& r : rows)
    {
        *obj = fresh;
        MemAssign(obj, r.offset, r.value, OP_Assign, r.t);
        // A flag holds 1 after any value but 0, whereas a number has to hold exactly what was
        // written.
        const double expect = (r.value != 0 && r.t == FT_BYTE) ? 1.0 : r.value;
        EXPECT_EQ(r.field(*obj), expect) << "offset 0x" << std::hex << r.offset;
        const double back = GetMem(obj, r.offset, r.t);
        // For the row of AirJumpReady, 1 is written, the member holds 1 and the read gives 65535.
        // For SwimExitTimer 77 is written, held and read.
        EXPECT_EQ(back, r.t == FT_BYTE ? 65535.0 : r.value) << "offset 0x" << std::hex << r.offset;
    }
}

// The lambda captures nothing and names its record type, so these four macros serve the player
// only. They are undefined after the player's table and defined again under the same names for the
// NPC.
#define F(off, member, value)                                                                                \
    {                                                                                                        \
        off, FT_WORD, value, [](const Player_t& p) -> double { return p.member; }                            \
    }
#define B(off, member)                                                                                       \
    {                                                                                                        \
        off, FT_BYTE, 1, [](const Player_t& p) -> double { return p.member; }                                \
    }
// 2.5 has an exact binary form, as 12.75 has for the doubles, so the rows can be compared without
// a tolerance.
#define R(off, member, value)                                                                                \
    {                                                                                                        \
        off, FT_FLOAT, value, [](const Player_t& p) -> double { return p.member; }                           \
    }
#define D(off, member, value)                                                                                \
    {                                                                                                        \
        off, FT_DFLOAT, value, [](const Player_t& p) -> double { return p.member; }                          \
    }
} // namespace

TEST_F(ScriptMemTables, EveryPlayerOffsetReachesItsField)
{
    // Most numbers use 77, which is hard to mistake for a default. A field with a checked range
    // needs a value inside it, such as 4 for the character, which runs from 1 to 5. The directions
    // use -1, which also shows that the sign survives.
    const std::vector<FieldRow<Player_t>> rows = {
        B(0x00, AirJumpReady),
        B(0x02, FloatJumpStart),
        B(0x04, Driving),
        F(0x06, SwimExitTimer, 77),
        F(0x08, Bombs, 77),
        B(0x0A, Slippery),
        B(0x0C, Fairy),
        F(0x0E, FairyCooldown, 77),
        F(0x10, FairyTime, 77),
        B(0x12, HasKey),
        F(0x14, Char5Counter, 77),
        F(0x16, Hearts, 77),
        B(0x18, CanFloat),
        B(0x1A, FloatButtonState),
        F(0x1C, FloatTime, 77),
        R(0x20, FloatSpeed, 2.5),
        F(0x24, FloatWobbleDir, -1),
        F(0x26, GrabTime, 77),
        R(0x28, GrabSpeed, 2.5),
        F(0x2C, ClimbNPC, 77),
        F(0x34, Wet, 77),
        B(0x36, Swimming),
        F(0x38, SwimStrokeTimer, 77),
        F(0x3A, NoGravity, 77),
        B(0x3C, Sliding),
        B(0x3E, SlideAttack),
        F(0x40, ClimbTimer, 77),
        B(0x44, RidingShell),
        F(0x46, PowerUpNPCType, 77),
        F(0x48, SlopeBlock, 77),
        B(0x4A, Statue),
        F(0x4C, StatueCooldown, 77),
        F(0x4E, StatueTime, 77),
        B(0x50, SpinJump),
        F(0x52, SpinFrame, 77),
        F(0x54, SpinThrowDir, 77),
        F(0x56, ScoreCombo, 77),
        F(0x58, AnimHoldTimer, 77),
        F(0x5A, WarpShown, 77),
        F(0x62, ForcedHoldTimer, 77),
        B(0x64, MountCanPound),
        B(0x66, MountHasWings),
        B(0x68, MountBreathesFire),
        F(0x6A, WingsFrame, 77),
        F(0x6C, WingsFrameTimer, 77),
        F(0x6E, MountTopX, 77),
        F(0x70, MountTopY, 77),
        F(0x72, MountTopFrame, 77),
        F(0x74, MountTopFrameTimer, 77),
        F(0x76, MountBottomX, 77),
        F(0x78, MountBottomY, 77),
        F(0x7A, MountBottomFrame, 77),
        F(0x7C, MountBottomFrameTimer, 77),
        R(0xB0, TongueTipX, 2.5),
        F(0xB4, TongueLength, 77),
        B(0xB6, TongueRetracting),
        F(0xB8, MouthNPC, 77),
        F(0xBA, MouthPlayer, 77),
        F(0xBC, DismountTimer, 77),
        F(0xBE, LegacyCounter, 77),
        F(0xF0, Character, 4),
        F(0x106, Direction, -1),
        F(0x108, Mount, 2),
        F(0x10A, MountType, 77),
        F(0x10C, MountState, 77),
        F(0x10E, MountOffsetY, 77),
        F(0x110, MountFrame, 77),
        F(0x112, State, 5),
        F(0x114, Frame, 77),
        F(0x118, FrameCount, 77),
        F(0x11C, JumpForce, 77),
        B(0x11E, JumpReleased),
        B(0x120, AltJumpReleased),
        F(0x122, Effect, 77),
        D(0x124, Effect2, 12.75),
        B(0x12E, Ducking),
        B(0x130, DropReleased),
        B(0x132, CharSwitchFlag),
        B(0x134, UnDuckFlag),
        B(0x136, Bumped),
        R(0x138, PushSpeedX, 2.5),
        B(0x13C, Dead),
        F(0x13E, TimeToLive, 77),
        F(0x140, ImmuneTimer, 77),
        B(0x142, ImmuneBlink),
        B(0x144, ContactFlag),
        F(0x154, HoldingNPC, 77),
        B(0x156, CanGrabNPCs),
        F(0x158, HeldBonus, 77),
        F(0x15A, Section, 7),
        F(0x15C, WarpCooldown, 77),
        F(0x15E, Warp, 77),
        F(0x160, ThrowCooldown, 77),
        F(0x162, BeamCooldown, 77),
        F(0x164, SwipeTimer, 77),
        R(0x168, RunCharge, 2.5),
        B(0x16C, MayFly),
        B(0x16E, Flying),
        F(0x170, FlightTimer, 77),
        B(0x172, RunReleased),
        B(0x174, JumpFlag),
        F(0x176, StandingOnNPC, 77),
        F(0x178, StandingOnVehicleOf, 77),
        B(0x17A, StartReleased),
        R(0x17C, VehicleSpeedY, 2.5),
        // the nested blocks
        D(0x80, TongueBox.X, 12.75),
        D(0xA8, TongueBox.SpeedY, 12.75),
        D(0xC0, Location.X, 12.75),
        D(0xC8, Location.Y, 12.75),
        D(0xD0, Location.Height, 12.75),
        D(0xD8, Location.Width, 12.75),
        D(0xE0, Location.SpeedX, 12.75),
        D(0xE8, Location.SpeedY, 12.75),
        B(0xF2, Controls.Up),
        B(0xF4, Controls.Down),
        B(0xF6, Controls.Left),
        B(0xF8, Controls.Right),
        B(0xFA, Controls.Jump),
        B(0xFC, Controls.AltJump),
        B(0xFE, Controls.Run),
        B(0x100, Controls.AltRun),
        B(0x102, Controls.Drop),
        B(0x104, Controls.Start),
        B(0x5C, PoundFlags.GroundPound),
        B(0x5E, PoundFlags.GroundPound2),
        B(0x60, PoundFlags.CanPound),
        B(0x12C, PoundFlags.DuckReleased),
    };
    // A default record with character and state set to 1, so each row starts from values that the
    // game itself uses for a player.
    Player_t fresh;
    fresh.Character = 1;
    fresh.State = 1;
    checkRows(P(), rows, fresh);
}
#undef F
#undef B
#undef R
#undef D

// The same four shapes as for the player, with NPC_t in the lambda.
#define F(off, member, value)                                                                                \
    {                                                                                                        \
        off, FT_WORD, value, [](const NPC_t& n) -> double { return n.member; }                               \
    }
#define B(off, member)                                                                                       \
    {                                                                                                        \
        off, FT_BYTE, 1, [](const NPC_t& n) -> double { return n.member; }                                   \
    }
#define R(off, member, value)                                                                                \
    {                                                                                                        \
        off, FT_FLOAT, value, [](const NPC_t& n) -> double { return n.member; }                              \
    }
#define D(off, member, value)                                                                                \
    {                                                                                                        \
        off, FT_DFLOAT, value, [](const NPC_t& n) -> double { return n.member; }                             \
    }

TEST_F(ScriptMemTables, EveryNPCOffsetReachesItsField)
{
    // Fields that name a player take 3 and the kill code takes 7 here, small values instead of the
    // usual 77. Several of these writes also file the NPC in queues; this table looks at the
    // fields alone, and the queue test further down covers the rest.
    const std::vector<FieldRow<NPC_t>> rows = {
        F(0x04, Quicksand, 77),
        F(0x06, RespawnTimer, 77),
        B(0x08, Flags2.BounceOnLand),
        R(0x18, UnscaledSpeedX, 2.5),
        F(0x1C, Wet, 77),
        B(0x20, Flags.DeathByBlockKills2),
        F(0x22, SlopeBlock, 77),
        F(0x24, ScoreCombo, 77),
        F(0x26, SwipeCooldown, 77),
        B(0x28, Shadow),
        B(0x40, Hidden),
        B(0x42, Flags.IsBoss),
        B(0x44, Flags.PlayerNearTalk),
        B(0x46, Friendly),
        B(0x48, DontMove),
        B(0x4A, Flags2.LoadedDontMove),
        R(0x50, ConveyorSpeed, 2.5),
        R(0x5C, ConveyorSpeed2, 2.5),
        F(0x60, RiderPlayer, 77),
        F(0x62, RiderOffsetY, 77),
        B(0x64, Generator),
        F(0x68, GeneratorPeriod, 77),
        F(0x6C, GeneratorTimer, 77),
        F(0x70, GeneratorDirection, 3),
        F(0x72, GeneratorEffect, 2),
        B(0x74, Flags.GeneratorReady),
        B(0x76, Flags.PlayerTemp),
        D(0x78, Location.X, 12.75),
        D(0x80, Location.Y, 12.75),
        D(0x88, Location.Height, 12.75),
        D(0x90, Location.Width, 12.75),
        D(0x98, Location.SpeedX, 12.75),
        D(0xA0, Location.SpeedY, 12.75),
        D(0xA8, LoadedX, 12.75),
        D(0xB0, LoadedY, 12.75),
        F(0xD8, LoadedDirection, -1),
        F(0xDC, LoadedType, 77),
        F(0xDE, LoadedSpecial, 77),
        F(0xE0, LoadedSpecial2, 77),
        F(0xE2, Type, 77),
        F(0xE4, Frame, 77),
        F(0xE8, FrameCount, 77),
        F(0xEC, Direction, -1),
        F(0xF0, Special, 77),
        F(0xF8, Special2, 77),
        F(0x100, Special3, 77),
        F(0x108, Special4, 77),
        F(0x110, Special5, 77),
        B(0x120, Flags.TurnAround),
        F(0x122, Killed, 7),
        B(0x124, Active),
        B(0x126, RespawnAllowed[0]),
        B(0x128, RespawnAllowed[1]),
        F(0x12A, TimeLeft, 77),
        F(0x12C, CarrierPlayer, 3),
        F(0x12E, SpareTimer, 77),
        F(0x130, SparedPlayer, 3),
        F(0x132, OwnerPlayer, 3),
        F(0x134, StateCode, 77),
        B(0x136, Projectile),
        F(0x138, Effect, 77),
        F(0x13C, Effect2, 77),
        F(0x144, EffectArg2, 77),
        F(0x146, Section, 7),
        F(0x148, Damage, 77),
        F(0x14C, JustActivated, 2),
        F(0x14E, SwitchBlock, 77),
        F(0x150, TempBlock, 77),
        B(0x152, Flags.Blocked),
        B(0x154, Flags.NoTurnBackSeen),
        F(0x156, NoHitTimer, 77),
    };
    // Copied from the NPC that the fixture placed and not default made, so whatever addNPC set up
    // is there again for each row.
    NPC_t fresh = *N();
    checkRows(N(), rows, fresh);
}
#undef F
#undef B
#undef R
#undef D

TEST_F(ScriptMemTables, EveryAddressReachesItsGlobal)
{
    struct IntRow
    {
        int64_t address;
        int* target;
    };
    const IntRow ints[] = {
        {0xB250D6, &numLocked},
        {0xB251E0, &numStars},
        {0xB25700, &numWater},
        {0xB257A4, &numTiles},
        {0xB257A6, &numScenes},
        {0xB258E0, &numWorldPaths},
        {0xB258E2, &numWarps},
        {0xB25956, &numBlock},
        {0xB25958, &numBackground},
        {0xB2595A, &numNPCs},
        {0xB2595E, &numPlayers},
        {0xB25960, &numWorldLevels},
        {0xB25980, &numWorldMusic},
        {0xB2C5A8, &Coins},
        {0xB2C62C, &VornSwitchTime},
        {0xB2C62E, &VornSwitchStop},
        {0xB2C630, &VornSwitchPlayer},
        {0xB2C6DC, &Physics.JumpFrames},
        {0xB2C6DE, &Physics.BlockBounceFrames},
        {0xB2C6E0, &Physics.PlayerBounceFrames},
        {0xB2C6E2, &Physics.StompBounceFrames},
        {0xB2C6E4, &Physics.SpringFrames},
        {0xB2C6F4, &Physics.MaxFallSpeed},
        {0xB2C87C, &Physics.VornSwitchDuration},
        {0xB2C880, &MenuCursor},
        {0xB2C882, &MenuMode},
        {0xB2C896, &SingleCoop},
        {0xB2C8A4, &EndCredits},
        {0xB2C8A6, &curStars},
        {0xB2C8A8, &maxStars},
        {0xB2C8E4, &Score},
        {0xB2C906, &MaxWorldStars},
        {0xB2D6B8, &PlayerCharacter},
        {0xB2D6BA, &PlayerCharacter2},
        {0xB2D710, &numEvents},
    };
    for (const auto& r : ints)
    {
        // Many of these are live counters, numNPCs and numPlayers among them. Each is put back
        // before the next row, so no array is left with a count of 17 that its contents do not
        // match.
        const int saved = *r.target;
        // Written as a word and read as a double word: for an integer behind an address the two
        // access types have to agree on the value. 17 also lies within the capacity of each
        // counter in the table.
        MemAssign(r.address, 17, OP_Assign, FT_WORD);
        EXPECT_EQ(*r.target, 17) << std::hex << r.address;
        EXPECT_EQ(GetMem(r.address, FT_DWORD), 17) << std::hex << r.address;
        *r.target = saved;
    }

    struct FloatRow
    {
        int64_t address;
        float* target;
    };
    const FloatRow floats[] = {
        {0xB2C6E8, &Physics.JumpSpeed},      {0xB2C6EC, &Physics.RunSpeedLimit},
        {0xB2C6F0, &Physics.WalkSpeedLimit}, {0xB2C6F8, &Physics.Gravity},
        {0xB2C860, &Physics.ShellSpeed},     {0xB2C864, &Physics.LegacySpeed},
        {0xB2C868, &Physics.NPCSpeed1},      {0xB2C86C, &Physics.NPCSpeed2},
        {0xB2C870, &Physics.NPCSpeed3},      {0xB2C874, &Physics.NPCGravityNow},
        {0xB2C878, &Physics.NPCGravityBase}, {0xB2C8A0, &CreditChop},
    };
    for (const auto& r : floats)
    {
        // -2.5 is exact in a float, so the value can be compared without a tolerance, and its sign
        // has to survive as well.
        MemAssign(r.address, -2.5, OP_Assign, FT_FLOAT);
        EXPECT_EQ(*r.target, -2.5f) << std::hex << r.address;
        EXPECT_EQ(GetMem(r.address, FT_FLOAT), -2.5) << std::hex << r.address;
    }

    // The two doubles lie 8 bytes apart, 0xB2D6BC and 0xB2D6C4. Both are written before either is
    // checked, so a write that spilled into its neighbour would show.
    MemAssign(0xB2D6BC, 123.25, OP_Assign, FT_DFLOAT);
    MemAssign(0xB2D6C4, -8.5, OP_Assign, FT_DFLOAT);
    EXPECT_EQ(SharedCursor.X, 123.25);
    EXPECT_EQ(SharedCursor.Y, -8.5);

    struct BoolRow
    {
        int64_t address;
        bool* target;
    };
    const BoolRow bools[] = {
        {0xB25728, &NoMap},
        {0xB2572A, &RestartLevel},
        {0xB2C8AA, &ShadowMode},
        {0xB2C8AC, &MultiHop},
        {0xB2C8AE, &SuperSpeed},
        {0xB2C8B0, &WalkAnywhere},
        {0xB2C8B2, &FlyForever},
        {0xB2C8B4, &FreezeNPCs},
        {0xB2C8B6, &MarshalK},
        {0xB2C8B8, &FlameThrower},
        {0xB2C8BA, &CoinMode},
        {0xB2C8C0, &GodMode},
        {0xB2C8C2, &GrabAll},
        {0xB2C8C4, &Cheater},
        {0xB2C908, &Debugger},
        {0xB2D6CC, &SharedCursor.Primary},
        {0xB2D6D0, &MenuMouseRelease},
        {0xB2D6D2, &SharedCursor.Move},
    };
    for (const auto& r : bools)
    {
        // 3 stands for any value but 0: the flag becomes true and reads back as 65535, so the 3
        // itself is lost. The second half of the loop leaves each flag false again.
        MemAssign(r.address, 3, OP_Assign, FT_WORD);
        EXPECT_TRUE(*r.target) << std::hex << r.address;
        EXPECT_EQ(GetMem(r.address, FT_DWORD), 65535) << std::hex << r.address;
        MemAssign(r.address, 0, OP_Assign, FT_WORD);
        EXPECT_FALSE(*r.target) << std::hex << r.address;
        EXPECT_EQ(GetMem(r.address, FT_DWORD), 0) << std::hex << r.address;
    }
    // The float rows are not put back one by one as the integers are, so the physics are set up
    // anew before the test ends.
    SetupPhysics();
}

TEST_F(ScriptMemTables, TextAddressesReadZeroAndTakeNoWrite)
{
    StartLevel = "start.lvlx";
    WorldName = "Name";
    // These addresses are known to the layer but hold text, which a number cannot carry. A read
    // therefore gives 0, and a write is dropped.
    for (int64_t a : {0xB25724, 0xB2C624, 0xB2C898})
    {
        EXPECT_EQ(GetMem(a, FT_DWORD), 0);
        MemAssign(a, 5, OP_Assign, FT_DWORD);
    }
    EXPECT_EQ(StartLevel, "start.lvlx");
    EXPECT_EQ(WorldName, "Name");
    // Known addresses are handled without a message, unlike unknown ones. Counting closes the log,
    // so it has to come last.
    EXPECT_EQ(log.count("MemEmu"), 0u) << log.text();
}

TEST_F(ScriptMemTables, ReadOnlyPairs)
{
    struct Row
    {
        int64_t address;
        bool* flag; // null: blocks sorted, always true
        int* code;  // the modal screen's code
        // The address and name as the log prints them, matched word for word at the end of the
        // test.
        const char* name;
    };
    const Row rows[] = {
        {0xB250E2, nullptr, &GamePaused, "0x00B250E2 (GamePaused)"},
        {0xB2C894, nullptr, nullptr, "0x00B2C894 (BlocksSorted)"},
        {0xB25134, &LevelEditor, nullptr, "0x00B25134 (LevelEditor)"},
        {0xB2C89C, &GameOutro, nullptr, "0x00B2C89C (GameOutro)"},
        {0xB2D740, &BattleMode, nullptr, "0x00B2D740 (BattleMode)"},
    };
    for (const auto& r : rows)
    {
        // Flag and code start at 0, so a write of 1 that got through would change what is read.
        // The row without either has nothing to clear and reads 65535 from the start.
        if (r.flag)
            *r.flag = false;
        if (r.code)
            *r.code = 0;
        const double before = GetMem(r.address, FT_DWORD);
        MemAssign(r.address, 1, OP_Assign, FT_WORD);
        EXPECT_EQ(GetMem(r.address, FT_DWORD), before) << r.name;
        if (r.flag)
        {
            EXPECT_FALSE(*r.flag) << r.name;
            *r.flag = true;
            EXPECT_EQ(GetMem(r.address, FT_DWORD), 65535) << r.name;
            // The protection has to work both ways: after 1 failed to set the flag, 0 must fail to
            // clear it.
            MemAssign(r.address, 0, OP_Assign, FT_WORD);
            EXPECT_TRUE(*r.flag) << r.name;
            *r.flag = false;
        }
        if (r.code)
        {
            *r.code = 2;
            // The code is shown as a plain yes or no: 2 reads as 65535, the same as any other open
            // screen would.
            EXPECT_EQ(GetMem(r.address, FT_DWORD), 65535) << r.name;
            *r.code = 0;
        }
    }
    EXPECT_EQ(GetMem(0xB2C894, FT_DWORD), 65535);
    // One line per address is looked for, that of the first write; SInt16 is how the log names
    // FT_WORD.
    const std::string text = log.text();
    for (const auto& r : rows)
        EXPECT_NE(text.find(std::string("Attempt to write the read-only field at ") + r.name +
                            " with value 1 as SInt16"),
                  std::string::npos)
            << r.name << "\n"
            << text;
}

TEST_F(ScriptMemTables, LivesFollowTheLivesSystem)
{
    {
        // The braces end the sentinel right after this one assignment, before any memory access
        // below.
        ConfigChangeSentinel direct(ConfigSetLevel::direct);
        g_config.modern_lives_system = false;
    }
    // The two counts differ on purpose. A read of 99 can only be Lives cut from 150 to the highest
    // value shown, since the other count would give 40.
    Lives = 150;
    g_100s = 40;
    EXPECT_EQ(GetMem(0xB2C5AC, FT_FLOAT), 99);
    // In this mode a write sets both counts, the float and the whole number, to the value given.
    MemAssign(0xB2C5AC, 5, OP_Assign, FT_FLOAT);
    EXPECT_EQ(Lives, 5.0f);
    EXPECT_EQ(g_100s, 5);
    MemAssign(0xB2C5AC, 7.5, OP_Assign, FT_DFLOAT);
    EXPECT_EQ(Lives, 7.5f);
    // Lives keeps the half, and reading it as an integer drops it: 7.5 gives 7.
    EXPECT_EQ(GetMem(0xB2C5AC, FT_DWORD), 7);

    {
        ConfigChangeSentinel direct(ConfigSetLevel::direct);
        g_config.modern_lives_system = true;
    }
    // Now g_100s is the count that is read, also cut to 99; with Lives at 1 a mix-up would show at
    // once.
    g_100s = 250;
    Lives = 1;
    EXPECT_EQ(GetMem(0xB2C5AC, FT_WORD), 99);
    // A write moves the count by the difference from what the script could see. It saw 99 and
    // wrote 3, a change of -96, so 250 becomes 154 and the part above 99 is not lost.
    MemAssign(0xB2C5AC, 3, OP_Assign, FT_WORD);
    EXPECT_EQ(g_100s, 154);
    EXPECT_EQ(Lives, 1.0f);
    g_100s = -4;
    EXPECT_EQ(GetMem(0xB2C5AC, FT_WORD), 0);
    // A negative count is shown as 0. Adding 2 to that asks for 2, a change of +2, so the real
    // count goes from -4 to -2.
    MemAssign(0xB2C5AC, 2, OP_Add, FT_WORD);
    EXPECT_EQ(g_100s, -2);
}

TEST_F(ScriptMemTables, ByteViewsOfIntegerAndDoubleFields)
{
    P()->Character = 3;
    EXPECT_EQ(GetMem(P(), 0xF0, FT_WORD), 3);
    // An odd offset reaches the high byte of the 16-bit view, which is 0 for a character of 3.
    // Asking for a word there gives the same byte and logs a type mismatch.
    EXPECT_EQ(GetMem(P(), 0xF1, FT_BYTE), 0);
    EXPECT_EQ(GetMem(P(), 0xF1, FT_WORD), 0);

    // the bytes of a 32-bit field are those of its low 16 bits
    struct Case
    {
        int32_t start;
        int32_t offset;
        double byte;
        int32_t result;
    };
    // The changed 16 bits are read as a signed number. 1 with high byte 0xFF is 0xFF01, or -255;
    // -1 with high byte 0 is 0x00FF, or 255. 0x12345 loses its upper half: 0x2345 with low byte
    // 0xAA is 0x23AA.
    const Case cases[] = {
        {1, 0x17, 1, 257},  {1, 0x17, 0xFF, -255}, {5, 0x17, 0x80, -32763}, {0x12345, 0x16, 0xAA, 0x23AA},
        {-1, 0x17, 0, 255},
    };
    for (const auto& c : cases)
    {
        P()->Hearts = c.start;
        MemAssign(P(), c.offset, c.byte, OP_Assign, FT_BYTE);
        EXPECT_EQ(P()->Hearts, c.result) << c.start << " byte at 0x" << std::hex << c.offset;
    }
    // The low byte comes first: 0x34 at the field's own offset, 0x12 at the one after it.
    P()->Hearts = 0x1234;
    EXPECT_EQ(GetMem(P(), 0x16, FT_BYTE), 0x34);
    EXPECT_EQ(GetMem(P(), 0x17, FT_BYTE), 0x12);
    EXPECT_EQ(GetMem(P(), 0x16, FT_WORD), 0x1234);

    // a double's bytes in memory order, least significant first
    P()->Location.X = 1.0; // 0x3FF0000000000000
    // Y follows directly after the eight bytes of X, so reading it whole also shows that the byte
    // views of X end where they should.
    P()->Location.Y = -4.25;
    EXPECT_EQ(GetMem(P(), 0xC8, FT_DFLOAT), -4.25);
    const double expect[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(GetMem(P(), 0xC0 + k, FT_BYTE), expect[k]) << k;
    // Only the top byte changes, from 0x3F to 0x40. The exponent bits become 0x40F, which is 1039;
    // less the bias of 1023 that is 16, and 2 to the 16th is 65536.
    MemAssign(P(), 0xC7, 0x40, OP_Assign, FT_BYTE);
    EXPECT_EQ(P()->Location.X, 65536.0); // 0x40F0000000000000
    // a byte that would make the double infinite is refused
    MemAssign(P(), 0xC7, 0x7F, OP_Assign, FT_BYTE);
    // With 0x7F on top the pattern would be 0x7FF0000000000000, which is infinity. The double has
    // to be judged as a whole, since the byte alone looks like any other number.
    EXPECT_EQ(P()->Location.X, 65536.0);

    const std::string text = log.text();
    EXPECT_NE(text.find("MemEmu: Read type missmatched at Player_t 0xf1 (byte expected, SInt16 actually)"),
              std::string::npos)
        << text;
    // The message counts from the start of the nested block: 0xC7 in the player is 0xC7 - 0xC0 =
    // 0x7 in its location.
    EXPECT_NE(text.find("Refused to write a value that is not a finite number at Location_t 0x7"),
              std::string::npos);
}

TEST_F(ScriptMemTables, ButtonsPositionsAndTheirEmptyOffsets)
{
    // The buttons form a block that starts at 0xF2; 8 bytes in, at 0xFA, lies Jump.
    MemAssign(P(), 0xF2 + 0x08, 1, OP_Assign, FT_WORD);
    EXPECT_TRUE(P()->Controls.Jump);
    // Buttons lie two bytes apart, and the odd offset between them belongs to none. It reads as 0
    // and is logged as 0x1, counted from the start of the block.
    EXPECT_EQ(GetMem(P(), 0xF3, FT_WORD), 0);
    // The last offset inside each record, 0x185 for the player and 0x15f for the NPC, is reported
    // as unknown. One further, 0x186 and 0x160, is already out of range. The pairs pin down both
    // record sizes.
    EXPECT_EQ(GetMem(P(), 389, FT_WORD), 0);
    EXPECT_EQ(GetMem(N(), 351, FT_WORD), 0);
    EXPECT_EQ(GetMem(P(), 390, FT_WORD), 0);
    EXPECT_EQ(GetMem(N(), 352, FT_WORD), 0);
    const std::string text = log.text();
    EXPECT_NE(text.find("MemEmu: Unknown Controls_t::SInt16 address to read: 0x1"), std::string::npos)
        << text;
    EXPECT_NE(text.find("MemEmu: Unknown Player_t::SInt16 address to read: 0x185"), std::string::npos);
    EXPECT_NE(text.find("MemEmu: Unknown NPC_t::SInt16 address to read: 0x15f"), std::string::npos);
    EXPECT_NE(text.find("MemEmu: Requested value of out-of-range address: Player_t 0x186"),
              std::string::npos);
    EXPECT_NE(text.find("MemEmu: Requested value of out-of-range address: NPC_t 0x160"), std::string::npos);
}

TEST_F(ScriptMemTables, PoundBitsAndRefusedOddBytes)
{
    // The flags are neighbours, so setting the one at 0x5E must leave the one at 0x5C alone.
    MemAssign(P(), 0x5E, 1, OP_Assign, FT_WORD);
    EXPECT_TRUE(P()->PoundFlags.GroundPound2);
    EXPECT_FALSE(P()->PoundFlags.GroundPound);
    EXPECT_EQ(GetMem(P(), 0x5E, FT_BYTE), 65535);
    // An odd offset would touch halves of two flags at once. The write is dropped whole and a read
    // gives 0; each is logged twice, once as byte access and once as an unknown address.
    MemAssign(P(), 0x5D, 1, OP_Assign, FT_WORD);
    EXPECT_EQ(GetMem(P(), 0x61, FT_WORD), 0);
    EXPECT_FALSE(P()->PoundFlags.GroundPound);
    EXPECT_FALSE(P()->PoundFlags.CanPound);
    const std::string text = log.text();
    EXPECT_NE(text.find("MemEmu: Attempt to set player address 0x5d to 1 (invalid byte hacking)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MemEmu: Unknown Player_t::SInt16 address to write: 0x5d"), std::string::npos);
    EXPECT_NE(text.find("MemEmu: Attempt to read player address 0x61 (invalid byte hacking)"),
              std::string::npos);
    EXPECT_NE(text.find("MemEmu: Unknown Player_t::SInt16 address to read: 0x61"), std::string::npos);
}

TEST_F(ScriptMemTables, PinchCounters)
{
    // A side counter is limited to 0 to 3, so 7 is stored as 3 and the -2 below as 0. Cutting off
    // the upper bits instead would turn that -2 into 2.
    MemAssign(P(), 0x146, 7, OP_Assign, FT_WORD);
    EXPECT_EQ(P()->Pinched.Side1, 3);
    MemAssign(P(), 0x14C, -2, OP_Assign, FT_WORD);
    EXPECT_EQ(P()->Pinched.Side4, 0);
    // The counter is an integer, yet a float access works on it and reads the same value back.
    MemAssign(P(), 0x14A, 2, OP_Assign, FT_FLOAT);
    EXPECT_EQ(P()->Pinched.Side3, 2);
    EXPECT_EQ(GetMem(P(), 0x14A, FT_FLOAT), 2);
    // This one offset stands for the counter and for both direction flags: a value other than 0
    // sets the two flags along with it, and 0 clears them.
    MemAssign(P(), 0x14E, 1, OP_Assign, FT_WORD);
    EXPECT_EQ(P()->Pinched.Moving, 1);
    EXPECT_TRUE(P()->Pinched.Moving24 && P()->Pinched.Moving13);
    MemAssign(P(), 0x14E, 0, OP_Assign, FT_WORD);
    EXPECT_FALSE(P()->Pinched.Moving24 || P()->Pinched.Moving13);
    // The write is dropped, but the 9 has been limited before that, which is why the log line
    // below speaks of 3.
    MemAssign(P(), 0x147, 9, OP_Assign, FT_WORD);
    EXPECT_EQ(P()->Pinched.Side1, 3);

    // The NPC's counter has the same limit: 5 is stored as 3, where keeping just the low two bits
    // would give 1.
    MemAssign(N(), 0x0A, 5, OP_Assign, FT_WORD);
    EXPECT_EQ(N()->Pinched.Side1, 3);
    MemAssign(N(), 0x12, 2, OP_Assign, FT_DWORD);
    EXPECT_EQ(N()->Pinched.Moving, 2);
    MemAssign(N(), 0x0B, 1, OP_Assign, FT_WORD);
    EXPECT_EQ(N()->Pinched.Side1, 3);
    EXPECT_EQ(GetMem(N(), 0x12, FT_WORD), 2);

    const std::string text = log.text();
    EXPECT_NE(text.find("MemEmu: Attempt to set player address 0x147 to 3 (invalid byte hacking)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MemEmu: Unknown Player_t::SInt16 address to write: 0x147"), std::string::npos);
    EXPECT_NE(text.find("MemEmu: Attempt to set NPC address 0xb to 1 (invalid byte hacking)"),
              std::string::npos);
    // For the NPC the odd byte is reported by one line only, without the unknown address line that
    // the player's gets.
    EXPECT_EQ(text.find("address to write: 0xb"), std::string::npos);
}

TEST_F(ScriptMemTables, AltJumpLatchFollowsTheSpinJumpSetting)
{
    for (bool disabled : {false, true})
    {
        {
            ConfigChangeSentinel direct(ConfigSetLevel::direct);
            g_config.disable_spin_jump = disabled;
        }
        // The round before left the latch true, so it has to be cleared; otherwise a dropped write
        // would look like one that was taken.
        P()->AltJumpReleased = false;
        MemAssign(P(), 0x120, 1, OP_Assign, FT_WORD);
        // With the spin jump disabled the write of 1 is ignored and the latch stays false.
        EXPECT_EQ(P()->AltJumpReleased, !disabled) << disabled;
        P()->AltJumpReleased = true;
        // The setting affects writes only: a latch set by the game itself is readable in both
        // rounds.
        EXPECT_EQ(GetMem(P(), 0x120, FT_WORD), 65535);
    }
    // A write ignored because of the setting is not an error and leaves no line in the log.
    EXPECT_EQ(log.count("MemEmu"), 0u);
}

TEST_F(ScriptMemTables, NPCWritesKeepTheQueuesInStep)
{
    // Placing the NPC in the fixture may have filed it already, so the queues are emptied to make
    // the counts below exact.
    NPCQueues::clear();

    // the position files the NPC anew
    MemAssign(N(), 0x78, 100, OP_Assign, FT_DFLOAT);
    EXPECT_EQ(N()->Location.X, 100);
    ASSERT_EQ(NPCQueues::Unchecked.size(), 1u);
    EXPECT_EQ(int(NPCQueues::Unchecked[0]), 1);
    // The tree has to know the new place as well, or lookups by area would go on using the old
    // one. The box covers x 90 to 130 and y 60 to 100, around the NPC's new corner at (100, 64).
    bool found = false;
    for (NPCRef_t n : treeNPCQuery(newLoc(90, 60, 40, 40), SORTMODE_NONE))
        found |= (int(n) == 1);
    EXPECT_TRUE(found);

    // the removed part of the default position
    EXPECT_EQ(GetMem(N(), 0xB8, FT_DFLOAT), 0);
    MemAssign(N(), 0xC0, 4, OP_Assign, FT_DFLOAT);

    // reset flags: every write of 0 asks again
    MemAssign(N(), 0x126, 0, OP_Assign, FT_WORD);
    MemAssign(N(), 0x126, 0, OP_Assign, FT_WORD);
    MemAssign(N(), 0x128, 1, OP_Assign, FT_WORD);
    // The two writes of 0 give two entries, so this queue keeps repeats; the write of 1 to the
    // other flag adds none.
    EXPECT_EQ(NPCQueues::NoReset.size(), 2u);
    EXPECT_TRUE(N()->RespawnAllowed[1]);

    // the kill type queues once
    MemAssign(N(), 0x122, 3, OP_Assign, FT_WORD);
    MemAssign(N(), 0x122, 5, OP_Assign, FT_WORD);
    // The later kill code replaces the first, while the NPC stays in the queue just once.
    EXPECT_EQ(N()->Killed, 5);
    EXPECT_EQ(NPCQueues::Killed.size(), 1u);
    // Cleared directly, so that the steps below work with an NPC that is not marked as killed.
    N()->Killed = 0;

    // active: by check_active
    MemAssign(N(), 0x124, 1, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 1u);
    // Emptied here so that the single entry expected below can only come from switching the NPC
    // off.
    NPCQueues::clearUnchecked();
    MemAssign(N(), 0x124, 0, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 0u);
    EXPECT_EQ(NPCQueues::Unchecked.size(), 1u);
    // Set directly and not through the memory, so no queue hears of it yet. The write that follows
    // makes the layer look again, and a generator belongs in the active set even while its own
    // flag is 0.
    N()->Generator = true;
    MemAssign(N(), 0x124, 0, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 1u);
    // With the active flag at 0, the generator flag alone now decides: clearing it takes the NPC
    // out of the set and setting it puts it back.
    MemAssign(N(), 0x64, 0, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 0u);
    MemAssign(N(), 0x64, 1, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 1u);
    MemAssign(N(), 0x64, 0, OP_Assign, FT_WORD);
    // The generator flag was cleared just before, so it is this value that brings the NPC back
    // into the set, and its return to 0 that takes it out.
    MemAssign(N(), 0x14C, 2, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 1u);
    MemAssign(N(), 0x14C, 0, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 0u);
    // a type that is always visited
    MemAssign(N(), 0xE2, 60, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 1u);
    // Back to an ordinary type, which no longer keeps the NPC in the set by itself.
    MemAssign(N(), 0xE2, 1, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Active.count(1), 0u);

    // the respawn delay set holds exactly the NPCs counting
    MemAssign(N(), 0x06, 30, OP_Assign, FT_WORD);
    // A timer above 0 enters the NPC, and writing 0 takes it out at once, without waiting for a
    // countdown.
    EXPECT_EQ(NPCQueues::RespawnDelay.count(1), 1u);
    MemAssign(N(), 0x06, 0, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::RespawnDelay.count(1), 0u);

    // the player-temporary flag queues when it becomes set
    MemAssign(N(), 0x76, 1, OP_Assign, FT_WORD);
    // The flag is set already, so this second write must not file the NPC again.
    MemAssign(N(), 0x76, 1, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::PlayerTemp.size(), 1u);

    // fields the NPC pass reads check the NPC again
    NPCQueues::clearUnchecked();
    // NoHitTimer stands for those fields here: writing it changes no set by itself, but the NPC
    // has to be looked at again.
    MemAssign(N(), 0x156, 9, OP_Assign, FT_WORD);
    EXPECT_EQ(NPCQueues::Unchecked.size(), 1u);

    const std::string text = log.text();
    EXPECT_NE(text.find("MemEmu: Attempt to read NPC address 0xb8 (removed part of DefaultLocation)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MemEmu: Unknown NPC_t::Double address to read: 0xb8"), std::string::npos);
    EXPECT_NE(text.find("MemEmu: Attempt to set NPC address 0xc0 (removed part of DefaultLocation)"),
              std::string::npos);
    // The refused write gives one line, while the refused read above gives two, the second naming
    // an unknown address.
    EXPECT_EQ(text.find("address to write: 0xc0"), std::string::npos);
}
