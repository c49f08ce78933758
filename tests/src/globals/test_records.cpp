// Defaults of the world records, initAll, and the small shared predicates.

#include "globals/folder_lists.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/type_tables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

// These checks stop the build instead of failing a run. The tests below depend on them: byteOf
// looks at byte 1 of the crush record and takes the flag sets as single bytes.
static_assert(sizeof(PinchedInfo_t) == 2, "crush record stays two packed bytes");
static_assert(sizeof(NPCFlags_t) == 1 && sizeof(NPCFlags2_t) == 1, "NPC flag sets stay one byte each");
static_assert(sizeof(PlayerPoundFlags_t) == 1, "pound flags stay one byte");
// Position, size and speed take 48 bytes with 8-byte doubles; any further field would break this.
static_assert(sizeof(Location_t) == 6 * sizeof(double), "six doubles");
static_assert(sizeof(TinyLocation_t) == 12, "two 32-bit and two 16-bit values");
// A member that owns memory, such as a string, would break the build here. WorldLevel_t carries
// two texts, is left off this list and has its assignment tested separately.
static_assert(std::is_trivially_copyable<NPC_t>::value && std::is_trivially_copyable<Player_t>::value &&
                  std::is_trivially_copyable<Block_t>::value &&
                  std::is_trivially_copyable<Background_t>::value &&
                  std::is_trivially_copyable<Effect_t>::value && std::is_trivially_copyable<Warp_t>::value &&
                  std::is_trivially_copyable<Water_t>::value &&
                  std::is_trivially_copyable<NPCTraits_t>::value,
              "records are plain data, copied by value");

TEST(Records, BitPackedFieldsKeepTheirWidths)
{
    PinchedInfo_t p;
    p.Side1 = 3;
    p.Side1 = p.Side1 + 1; // 2 bits: wraps to 0
    EXPECT_EQ(p.Side1, 0);
    p.GraceTimer = 15;
    EXPECT_EQ(p.GraceTimer, 15);
    // Four bits hold 0 to 15, so 16 wraps to 0 and must not carry into a neighbouring field.
    p.GraceTimer = p.GraceTimer + 1;
    EXPECT_EQ(p.GraceTimer, 0);
    p.Moving = 2;
    p.Moving24 = 1;
    p.Moving13 = 1;
    // The fields around the untouched sides have all been written by now, so a spill across a
    // field border would show up here.
    EXPECT_EQ(p.Side2 + p.Side3 + p.Side4, 0);

    NPCTraits_t t;
    // 4 needs the third bit, so a field of only two bits would already fail on the next line.
    t.InactiveRender = 4;
    EXPECT_EQ(t.InactiveRender, 4);
    t.InactiveRender = t.InactiveRender + 4; // 3 bits
    EXPECT_EQ(t.InactiveRender, 0);
}

namespace
{
// Goes through memcpy because a bit-field has no address and the raw bytes are what matters. The
// index must stay below sizeof(T).
template <class T> uint8_t byteOf(const T& v, size_t i = 0)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    return bytes[i];
}
} // namespace

// The script layer reads these flag sets as whole bytes: bit 0 is the first field.
TEST(Records, FlagBitsSitAtTheirBytePositions)
{
    // The language leaves the order of bit-fields within a byte to the compiler, so it is pinned
    // here. The set is made anew before each flag, which leaves exactly one bit to look at: bits
    // 0, 3, 5 and 7.
    NPCFlags_t f;
    f.TurnAround = true;
    EXPECT_EQ(byteOf(f), 0x01);
    f = NPCFlags_t();
    f.GeneratorReady = true;
    EXPECT_EQ(byteOf(f), 0x08);
    f = NPCFlags_t();
    f.IsBoss = true;
    EXPECT_EQ(byteOf(f), 0x20);
    f = NPCFlags_t();
    f.DeathByBlockKills2 = true;
    EXPECT_EQ(byteOf(f), 0x80);

    NPCFlags2_t f2;
    // The second flag set is checked in the same way, at bits 1 and 4.
    f2.LoadedDontMove = true;
    EXPECT_EQ(byteOf(f2), 0x02);
    f2 = NPCFlags2_t();
    f2.FixedResetHeight = true;
    EXPECT_EQ(byteOf(f2), 0x10);

    PlayerPoundFlags_t pf;
    pf.DuckReleased = true;
    EXPECT_EQ(byteOf(pf), 0x10);

    PinchedInfo_t p;
    p.Side1 = 2;
    p.Side4 = 1;
    p.Moving = 2;
    p.Moving13 = 1;
    p.GraceTimer = 15;
    // Each side takes two bits from the bottom up: Side1 = 2 gives 0x02 and Side4 = 1 in the top
    // pair gives 0x40, together 0x42.
    EXPECT_EQ(byteOf(p, 0), 0x42);
    // Moving fills the two lowest bits, Moving13 is bit 3 and GraceTimer takes the upper four, so
    // 15 becomes 0xF0 and the whole byte is 0xFA.
    EXPECT_EQ(byteOf(p, 1), 0x02 | 0x08 | 0xF0);
}

// The script layer maps legacy record offsets to fields by name, in record order:
// the named fields must exist with their widths and keep their relative order
// (fields this engine added may sit between them).
namespace
{
// Both arrays share one N, so lists of different length do not compile. Names and offsets are
// paired by position alone, which means that a swap in just one list would make the messages name
// the wrong field.
template <size_t N> void expectAscending(const size_t (&offsets)[N], const char* const (&names)[N])
{
    // Each field is compared with the one before it, so a failure names the two neighbours where
    // the order breaks. The comparison is strict, so listing a field twice fails as well.
    for (size_t i = 1; i < N; i++)
        EXPECT_LT(offsets[i - 1], offsets[i]) << names[i - 1] << " must come before " << names[i];
}
} // namespace

// Rec is pasted onto FIELD_NAMES_, so it must be a bare type name, and the matching names macro
// has to be defined before the use. The layout check comes first because offsetof is fully
// supported only for standard-layout types. The do-while wrapper turns the whole into one
// statement.
#define FIELD_OFFSETS(Rec, ...)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        static_assert(std::is_standard_layout<Rec>::value, #Rec " keeps a plain layout");                    \
        const char* const names[] = {FIELD_NAMES_##Rec};                                                     \
        const size_t offsets[] = {__VA_ARGS__};                                                              \
        expectAscending(offsets, names);                                                                     \
    } while (false)

#define O(Rec, f) offsetof(Rec, f)

TEST(Records, PlayerFieldsKeepTheLegacyOrder)
{
    // Order alone would not notice a field that changed its type but kept its place, so these four
    // have their types pinned separately.
    static_assert(std::is_same<decltype(Player_t::SwimExitTimer), int32_t>::value, "int32");
    static_assert(std::is_same<decltype(Player_t::BlockFlag), bool>::value, "bool");
    static_assert(std::is_same<decltype(Player_t::Effect2), double>::value, "double");
    static_assert(std::is_same<decltype(Player_t::TongueTipX), float>::value, "float");
    // Slippery sits after Bombs, where the script layer's offset table has the
    // on-a-slippery-surface flag.
#define FIELD_NAMES_Player_t                                                                                 \
    "AirJumpReady", "FloatJumpStart", "SwimExitTimer", "Bombs", "Slippery", "BlockFlag", "Fairy",            \
        "FairyCooldown", "FairyTime", "HasKey", "Char5Counter", "Hearts", "CanFloat", "FloatButtonState",    \
        "FloatTime", "FloatSpeed", "FloatWobbleDir", "GrabTime", "GrabSpeed", "ClimbNPC", "ClimbBGO", "Wet", \
        "Swimming", "SwimStrokeTimer", "NoGravity", "Sliding", "SlideAttack", "ClimbTimer", "RidingShell",   \
        "PowerUpNPCType", "SlopeBlock", "Statue", "StatueCooldown", "StatueTime", "SpinJump", "SpinFrame",   \
        "SpinThrowDir", "ScoreCombo", "AnimHoldTimer", "WarpShown", "ForcedHoldTimer", "PoundFlags",         \
        "MountCanPound", "MountHasWings", "MountBreathesFire", "WingsFrame", "WingsFrameTimer", "MountTopX", \
        "MountTopY", "MountTopFrame", "MountTopFrameTimer", "MountBottomX", "MountBottomY",                  \
        "MountBottomFrame", "MountBottomFrameTimer", "TongueBox", "TongueTipX", "TongueLength",              \
        "TongueRetracting", "MouthNPC", "MouthPlayer", "DismountTimer", "LegacyCounter", "Location",         \
        "Character", "Controls", "Direction", "Mount", "MountType", "MountState", "MountOffsetY",            \
        "MountFrame", "State", "Frame", "FrameCount", "JumpForce", "JumpReleased", "AltJumpReleased",        \
        "Effect", "Effect2", "Ducking", "DropReleased", "CharSwitchFlag", "UnDuckFlag", "Bumped",            \
        "PushSpeedX", "Dead", "TimeToLive", "ImmuneTimer", "ImmuneBlink", "ContactFlag", "Pinched",          \
        "HoldingNPC", "CanGrabNPCs", "HeldBonus", "Section", "WarpCooldown", "Warp", "WarpArg", "MoveFlag",  \
        "ThrowCooldown", "BeamCooldown", "SwipeTimer", "RunCharge", "MayFly", "Flying", "FlightTimer",       \
        "RunReleased", "JumpFlag", "StandingOnNPC", "StandingOnVehicleOf", "StartReleased", "VehicleSpeedY"
// A one-letter shorthand that keeps the long list readable; it is undefined again after the test
// so that the letter stays free.
#define P(f) O(Player_t, f)
    // This list must run in step with the names above. A new field goes into both at the same
    // place: adding it to one only stops the build because the lengths differ.
    FIELD_OFFSETS(
        Player_t, P(AirJumpReady), P(FloatJumpStart), P(SwimExitTimer), P(Bombs), P(Slippery), P(BlockFlag),
        P(Fairy), P(FairyCooldown), P(FairyTime), P(HasKey), P(Char5Counter), P(Hearts), P(CanFloat),
        P(FloatButtonState), P(FloatTime), P(FloatSpeed), P(FloatWobbleDir), P(GrabTime), P(GrabSpeed),
        P(ClimbNPC), P(ClimbBGO), P(Wet), P(Swimming), P(SwimStrokeTimer), P(NoGravity), P(Sliding),
        P(SlideAttack), P(ClimbTimer), P(RidingShell), P(PowerUpNPCType), P(SlopeBlock), P(Statue),
        P(StatueCooldown), P(StatueTime), P(SpinJump), P(SpinFrame), P(SpinThrowDir), P(ScoreCombo),
        P(AnimHoldTimer), P(WarpShown), P(ForcedHoldTimer), P(PoundFlags), P(MountCanPound), P(MountHasWings),
        P(MountBreathesFire), P(WingsFrame), P(WingsFrameTimer), P(MountTopX), P(MountTopY), P(MountTopFrame),
        P(MountTopFrameTimer), P(MountBottomX), P(MountBottomY), P(MountBottomFrame),
        P(MountBottomFrameTimer), P(TongueBox), P(TongueTipX), P(TongueLength), P(TongueRetracting),
        P(MouthNPC), P(MouthPlayer), P(DismountTimer), P(LegacyCounter), P(Location), P(Character),
        P(Controls), P(Direction), P(Mount), P(MountType), P(MountState), P(MountOffsetY), P(MountFrame),
        P(State), P(Frame), P(FrameCount), P(JumpForce), P(JumpReleased), P(AltJumpReleased), P(Effect),
        P(Effect2), P(Ducking), P(DropReleased), P(CharSwitchFlag), P(UnDuckFlag), P(Bumped), P(PushSpeedX),
        P(Dead), P(TimeToLive), P(ImmuneTimer), P(ImmuneBlink), P(ContactFlag), P(Pinched), P(HoldingNPC),
        P(CanGrabNPCs), P(HeldBonus), P(Section), P(WarpCooldown), P(Warp), P(WarpArg), P(MoveFlag),
        P(ThrowCooldown), P(BeamCooldown), P(SwipeTimer), P(RunCharge), P(MayFly), P(Flying), P(FlightTimer),
        P(RunReleased), P(JumpFlag), P(StandingOnNPC), P(StandingOnVehicleOf), P(StartReleased),
        P(VehicleSpeedY));
#undef P
}

TEST(Records, NPCFieldsKeepTheLegacyOrder)
{
#define FIELD_NAMES_NPC_t                                                                                    \
    "Type", "Killed", "Frame", "TempBlock", "Active", "Hidden", "Friendly", "DontMove", "Shadow",            \
        "TempBlockInTree", "RespawnAllowed", "Location", "SpecialX", "SpecialY", "Special", "Special2",      \
        "Special3", "Special4", "Special5", "Effect2", "Effect", "EffectArg2", "Section", "Wet",             \
        "Quicksand", "SwipeCooldown", "JustActivated", "TimeLeft", "Direction", "Pinched", "ActivateEvent",  \
        "DeathEvent", "TalkEvent", "LayerEmptyEvent", "Layer", "AttLayer", "Text", "Projectile", "Variant",  \
        "SlopeBlock", "ScoreCombo", "RiderOffsetY", "RiderPlayer", "Generator", "GeneratorDirection",        \
        "GeneratorEffect", "GeneratorPeriod", "GeneratorTimer", "UnscaledSpeedX", "ConveyorSpeed",           \
        "ConveyorSpeed2", "FrameCount", "Damage", "SparedPlayer", "OwnerPlayer", "CarrierPlayer",            \
        "NoHitTimer", "SpareTimer", "RespawnTimer", "SwitchBlock", "StateCode", "Flags", "Flags2",           \
        "LoadedDirection", "LoadedType", "LoadedSpecial", "LoadedSpecial2", "LoadedX", "LoadedY"
#define N(f) O(NPC_t, f)
    // The same pairing with the NPC names above. Only the order is tested, not exact offsets, so
    // padding and unlisted fields between two entries do not matter.
    FIELD_OFFSETS(NPC_t, N(Type), N(Killed), N(Frame), N(TempBlock), N(Active), N(Hidden), N(Friendly),
                  N(DontMove), N(Shadow), N(TempBlockInTree), N(RespawnAllowed), N(Location), N(SpecialX),
                  N(SpecialY), N(Special), N(Special2), N(Special3), N(Special4), N(Special5), N(Effect2),
                  N(Effect), N(EffectArg2), N(Section), N(Wet), N(Quicksand), N(SwipeCooldown),
                  N(JustActivated), N(TimeLeft), N(Direction), N(Pinched), N(ActivateEvent), N(DeathEvent),
                  N(TalkEvent), N(LayerEmptyEvent), N(Layer), N(AttLayer), N(Text), N(Projectile), N(Variant),
                  N(SlopeBlock), N(ScoreCombo), N(RiderOffsetY), N(RiderPlayer), N(Generator),
                  N(GeneratorDirection), N(GeneratorEffect), N(GeneratorPeriod), N(GeneratorTimer),
                  N(UnscaledSpeedX), N(ConveyorSpeed), N(ConveyorSpeed2), N(FrameCount), N(Damage),
                  N(SparedPlayer), N(OwnerPlayer), N(CarrierPlayer), N(NoHitTimer), N(SpareTimer),
                  N(RespawnTimer), N(SwitchBlock), N(StateCode), N(Flags), N(Flags2), N(LoadedDirection),
                  N(LoadedType), N(LoadedSpecial), N(LoadedSpecial2), N(LoadedX), N(LoadedY));
#undef N
}

#undef O
#undef FIELD_OFFSETS

TEST(Records, NewNPCHasNoTextAndEveryEventAndLayerByteNone)
{
    // Zeroed memory is not a new NPC: the text index starts at 0xFFFF and the event and layer
    // bytes at 255, while the other fields checked here start at zero or false.
    NPC_t n;
    EXPECT_EQ(n.Text, 0xFFFF);
    EXPECT_EQ(n.ActivateEvent, 255);
    EXPECT_EQ(n.DeathEvent, 255);
    EXPECT_EQ(n.TalkEvent, 255);
    EXPECT_EQ(n.LayerEmptyEvent, 255);
    EXPECT_EQ(n.Layer, 255);
    EXPECT_EQ(n.AttLayer, 255);
    EXPECT_EQ(n.Type, 0);
    EXPECT_EQ(n.Location.Width, 0.0);
    EXPECT_FALSE(n.Flags.PlayerTemp);
    EXPECT_FALSE(n.Flags2.FixedResetHeight);
    // None of these fields can be negative, so a sum of zero proves that all three are zero.
    EXPECT_EQ(n.Pinched.Side1 + n.Pinched.Moving + n.Pinched.GraceTimer, 0);
}

TEST(Records, NewPlayerIsAllZero)
{
    Player_t p;
    EXPECT_EQ(p.Character, 0);
    EXPECT_EQ(p.Effect2, 0.0);
    EXPECT_FALSE(p.Controls.Start);
    EXPECT_FALSE(p.PoundFlags.DuckReleased);
    EXPECT_EQ(p.Pinched.GraceTimer, 0);
    // The effect argument keeps fractions (a warp stores a position in it).
    p.Effect2 = 12.75;
    // 12.75 has an exact binary form, so the copy can be compared for equality; a field of integer
    // type would have come back as 12.
    Player_t copy = p;
    EXPECT_EQ(copy.Effect2, 12.75);
}

TEST(Records, SmallRecordDefaults)
{
    Block_t b;
    EXPECT_EQ(b.HitEvent, 255);
    EXPECT_EQ(b.DeathEvent, 255);
    EXPECT_EQ(b.LayerEmptyEvent, 255);
    EXPECT_EQ(b.Layer, 255);
    EXPECT_EQ(b.Type, 0);

    // Three 16-bit indices start at 0xFFFF and the layer and event bytes at 255. The exit speed
    // starts at 10, so a warp with zeroed memory would differ here as well.
    Warp_t w;
    EXPECT_EQ(w.TargetLevel, 0xFFFF);
    EXPECT_EQ(w.StarsMessage, 0xFFFF);
    EXPECT_EQ(w.saveInfoIndex, 0xFFFF);
    EXPECT_EQ(w.Layer, 255);
    EXPECT_EQ(w.EnterEvent, 255);
    EXPECT_EQ(w.ExitEvent, 255);
    EXPECT_FLOAT_EQ(w.cannonExitSpeed, 10.0f);

    WorldLevel_t l;
    EXPECT_EQ(l.Location.Width, 32);
    EXPECT_EQ(l.Location.Height, 32);
    EXPECT_EQ(l.StarDisplay, 255);
    EXPECT_EQ(l.saveInfoIndex, 0xFFFF);

    EXPECT_EQ(WorldMusic_t().MusicFile, 0xFFFF);
    // Starts at 1, not 0, so a fresh start point already has a direction.
    EXPECT_EQ(PlayerStart_t().Direction, 1);
    EXPECT_EQ(Background_t().Layer, 255);
    EXPECT_EQ(Water_t().Layer, 255);

    // New traits describe a 32 by 32 NPC at speed 1. ResetLocation below takes its sizes from such
    // a record unless a flag overrides the height.
    NPCTraits_t t;
    EXPECT_EQ(t.Width, 32);
    EXPECT_EQ(t.Height, 32);
    EXPECT_FLOAT_EQ(t.Speed, 1.0f);
    EXPECT_EQ(t.Score, 2);
    EXPECT_EQ(t.FrameSpeed, 8);
    EXPECT_EQ(t.GfxWidth, 0);
    EXPECT_EQ(t.TypeFlags, 0);
}

TEST(Records, WorldLevelAssignmentCopiesBothTexts)
{
    WorldLevel_t a;
    a.FileName = "level.lvlx";
    a.LevelName = "A Level";
    a.ExitPaths[2] = 5;
    WorldLevel_t b;
    // Assigns to an object that already exists, which goes through the assignment operator;
    // writing WorldLevel_t b = a would test the copy constructor instead.
    b = a;
    EXPECT_EQ(b.FileName, "level.lvlx");
    EXPECT_EQ(b.LevelName, "A Level");
    EXPECT_EQ(b.ExitPaths[2], 5);
}

TEST(Records, InitAllResetsEveryRecordKind)
{
    // Plants values that differ from the defaults, many of them in the first or last slot of an
    // array, where a reset loop that is off by one would leave them standing.
    Block[20000].Type = 5;
    Block[20000].Layer = 3;
    Block[0].HitEvent = 1;
    Background[10000].Layer = 0;
    Background[1].Type = 9;
    Water[1000].Layer = 2;
    Water[0].Quicksand = true;
    Water[5].Buoyancy = 1.5f;
    NPC[-128].Type = 1;
    NPC[5000].Text = 3;
    NPC[1].Layer = 0;
    PlayerStart[2].Direction = -1;
    PlayerStart[1].X = 50;
    OwedMount[200] = 3;
    OwedMountType[1] = 2;
    AutoX[200] = 1.5f;
    AutoY[0] = -2.0f;
    CustomMusic[7] = "song.ogg";
    level[200].Width = 800;
    LevelWrap[3] = true;
    LevelVWrap[3] = true;
    OffScreenExit[3] = true;
    bgMusic[4] = 9;
    bgMusicREAL[4] = 9;
    Background2[4] = 2;
    Background2REAL[4] = 2;
    SpecialFrameCount[1] = 6;
    blockCharacter[20] = true;
    iBlock[9] = 4;

    // The lambdas capture nothing, and they can still reach the counters because those are static.
    static int viewportCalls = 0, screenCalls = 0;
    setInitAllScreensHook([] { viewportCalls++; }, [] { screenCalls++; });
    initAll();
    // Removes the hooks again so that a later initAll in this program does not call these lambdas.
    setInitAllScreensHook(nullptr, nullptr);

    EXPECT_EQ(viewportCalls, 1);
    EXPECT_EQ(screenCalls, 1);
    // Looks at every block, not just the planted ones, since a reset that merely zeroed memory
    // would leave 0 where 255 is expected.
    for (long i = 0; i <= 20000; i++)
    {
        ASSERT_EQ(Block[i].Layer, 255) << i;
        ASSERT_EQ(Block[i].HitEvent, 255) << i;
        ASSERT_EQ(Block[i].DeathEvent, 255) << i;
        ASSERT_EQ(Block[i].LayerEmptyEvent, 255) << i;
        ASSERT_EQ(Block[i].Type, 0) << i;
    }
    for (long i = 1; i <= 10000; i++)
        ASSERT_EQ(Background[i].Layer, 255) << i;
    EXPECT_EQ(Background[1].Type, 0);
    for (long i = 0; i <= 1000; i++)
        ASSERT_EQ(Water[i].Layer, 255) << i;
    EXPECT_FALSE(Water[0].Quicksand);
    EXPECT_EQ(Water[5].Buoyancy, 0.0f);
    // The range starts at -128, so the negative slots have to be reset together with the ordinary
    // ones.
    for (long i = -128; i <= 5000; i++)
    {
        ASSERT_EQ(NPC[i].Type, 0) << i;
        ASSERT_EQ(NPC[i].Text, 0xFFFF) << i;
        ASSERT_EQ(NPC[i].Layer, 255) << i;
    }
    EXPECT_EQ(PlayerStart[2].Direction, 1);
    EXPECT_EQ(PlayerStart[1].X, 0.0);
    EXPECT_EQ(OwedMount[200], 0);
    EXPECT_EQ(OwedMountType[1], 0);
    EXPECT_EQ(AutoX[200], 0.0f);
    EXPECT_EQ(AutoY[0], 0.0f);
    EXPECT_TRUE(CustomMusic[7].empty());
    EXPECT_EQ(level[200].Width, 0.0);
    EXPECT_FALSE(LevelWrap[3] || LevelVWrap[3] || OffScreenExit[3]);
    // The four planted values were all positive, so one left behind could not be cancelled out by
    // another.
    EXPECT_EQ(bgMusic[4] + bgMusicREAL[4] + Background2[4] + Background2REAL[4], 0);
    EXPECT_EQ(SpecialFrameCount[1], 0);
    EXPECT_FALSE(blockCharacter[20]);
    EXPECT_EQ(iBlock[9], 0);
}

TEST(Records, ResetLocationUsesTraitsOrFixedHeight)
{
    // Width and height differ from each other and from the default 32, so a mix-up of the two or a
    // skipped lookup would show.
    NPCTraits[55].Width = 48;
    NPCTraits[55].Height = 64;
    NPC_t n;
    n.Type = 55;
    n.LoadedX = 100;
    n.LoadedY = -20;
    n.Location.SpeedX = 3;
    n.Location.SpeedY = -1;
    // Position comes from the loaded coordinates and size from the traits of the type, and both
    // speeds are cleared.
    n.ResetLocation();
    EXPECT_EQ(n.Location.X, 100);
    EXPECT_EQ(n.Location.Y, -20);
    EXPECT_EQ(n.Location.Width, 48);
    EXPECT_EQ(n.Location.Height, 64);
    EXPECT_EQ(n.Location.SpeedX, 0);
    EXPECT_EQ(n.Location.SpeedY, 0);

    // With this flag the height becomes 32 instead of the 64 in the traits. The traits themselves
    // are not changed, as the arrow lookup below confirms.
    n.Flags2.FixedResetHeight = true;
    n.ResetLocation();
    EXPECT_EQ(n.Location.Height, 32);
    EXPECT_EQ(NPCWidth(55), 48);
    EXPECT_EQ(n->Height, 64);
    // The traits table is global, so type 55 gets its defaults back before other tests read it.
    NPCTraits[55] = NPCTraits_t();
}

TEST(Records, TinyLocationWidensWithZeroSpeeds)
{
    // Height comes before Width in this initialiser: 30 is the height and 40 the width, as the
    // checks below show.
    TinyLocation_t t{-7, 9, 30, 40};
    Location_t l = t;
    EXPECT_EQ(l.X, -7);
    EXPECT_EQ(l.Y, 9);
    EXPECT_EQ(l.Height, 30);
    EXPECT_EQ(l.Width, 40);
    EXPECT_EQ(l.SpeedX, 0);
    EXPECT_EQ(l.SpeedY, 0);
}

TEST(Collision, BoxesThatShareOnlyAnEdgeCollide)
{
    Location_t a;
    a.X = 0;
    a.Y = 0;
    a.Width = 32;
    a.Height = 32;
    // Starts at x = 32, exactly where the first box ends. The boxes share no area, yet they have
    // to count as touching.
    SpeedlessLocation_t right{32, 0, 32, 32};
    SpeedlessLocation_t below{0, 32, 32, 32};
    // Meets the first box in the single point (32, 32). It is also of another box type, so the
    // check has to accept mixed kinds.
    TinyLocation_t corner{32, 32, 10, 10};
    // A gap of a thousandth is enough to separate the boxes; the check adds no tolerance of that
    // size.
    SpeedlessLocation_t apart{32.001, 0, 32, 32};
    EXPECT_TRUE(CheckCollision(a, right));
    EXPECT_TRUE(CheckCollision(right, a));
    EXPECT_TRUE(CheckCollision(a, below));
    EXPECT_TRUE(CheckCollision(a, corner));
    EXPECT_FALSE(CheckCollision(a, apart));
    EXPECT_FALSE(CheckCollision(apart, a));
}

TEST(Numbers, FEqualComparesAtAMillionth)
{
    // In doubles 0.1 + 0.2 is not exactly 0.3, so a plain == would fail here. The next pair
    // differs by two millionths and must count as different.
    EXPECT_TRUE(fEqual(0.1 + 0.2, 0.3));
    EXPECT_FALSE(fEqual(1.0, 1.000002));
    EXPECT_TRUE(fEqual(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(fEqual(1.0f, 1.0002f));
    // Far-apart level coordinates never compare equal (no 32-bit wrap).
    EXPECT_FALSE(fEqual(5000.0, 9294.967296));
}

TEST(Predicates, TypeListsMatch)
{
    struct Case
    {
        // The predicates can also be called with an NPC record; this pointer type selects the
        // overload that takes a number.
        bool (*pred)(int);
        const char* name;
        std::vector<int> types;
    };
    const Case cases[] = {
        {NPCIsSkelb, "Skelb", {95, 98, 99, 100, 148, 149, 150, 228}},
        {NPCIsAnExit, "AnExit", {11, 16, 41, 97, 196}},
        {NPCIsVeggie, "Veggie", {92, 139, 140, 141, 142, 143, 144, 145, 146, 147}},
        {NPCIsAFlindor, "AFlindor", {76, 121, 122, 123, 124, 161, 176, 177, 243, 244}},
        {NPCIsBoot, "Boot", {35, 191, 193}},
        {NPCIsGumble, "Gumble", {75, 94, 101, 102, 107, 198}},
    };
    for (const Case& c : cases)
    {
        // Runs one step past each end of the type range 0 to 300, so the tables must answer false
        // there as well.
        for (int t = -1; t <= 301; t++)
        {
            bool listed = std::find(c.types.begin(), c.types.end(), t) != c.types.end();
            ASSERT_EQ(c.pred(t), listed) << c.name << " type " << t;
        }
    }
    NPC_t n;
    n.Type = 228;
    // The record overload has to go by the Type field, here 228, the last entry of the first list.
    EXPECT_TRUE(NPCIsSkelb(n));
    EXPECT_FALSE(NPCIsBoot(n));
}

TEST(NegativeSlots, CarrierSlotsAndScriptSlotsDoNotOverlap)
{
    // Player n gets slot -n, up to maxCarrierPlayers. A number outside 1 to that limit gives 0,
    // which is not a carrier slot.
    EXPECT_EQ(NPCCarrierSlot(1), -1);
    EXPECT_EQ(NPCCarrierSlot(maxCarrierPlayers), -maxCarrierPlayers);
    EXPECT_EQ(NPCCarrierSlot(maxCarrierPlayers + 1), 0);
    EXPECT_EQ(NPCCarrierSlot(0), 0);
    // The script slots run from -128 up to NPCScriptSlotLast. That end must stay below the lowest
    // carrier slot, so raising maxCarrierPlayers too far would fail here.
    EXPECT_LT(NPCScriptSlotLast, -maxCarrierPlayers);
    EXPECT_EQ(NPCScriptSlotFirst, -128);
}

TEST(BackgroundSort, CustomLayerAndOffsetRoundTrip)
{
    struct Case
    {
        int layer, offset;
        // The low three bits hold offset + 4 and the upper five hold the class: layer -2 with
        // offset -1 gives 0x08 | 3 = 0x0B.
        uint8_t expectByte;
    };
    // The class depends on the sign of the offset as well as on the layer. Layer -2 uses 0x08,
    // 0x18 and 0x28 for a negative, zero and positive offset, while layer 1 shares 0xC0 for
    // negative and zero and moves to 0xD8 for positive.
    const Case cases[] = {
        {-2, -1, 0x08 | 3}, {-2, 0, 0x18 | 4}, {-2, 3, 0x28 | 7}, {-1, -4, 0x30 | 0}, {-1, 0, 0x48 | 4},
        {-1, 2, 0x98 | 6},  {1, 0, 0xC0 | 4},  {1, -3, 0xC0 | 1}, {1, 1, 0xD8 | 5},   {2, -4, 0xF8 | 0},
    };
    for (const Case& c : cases)
    {
        Background_t b;
        b.Type = 1;
        b.SetSortPriority(c.layer, c.offset);
        EXPECT_EQ(b.SortPriority, c.expectByte) << c.layer << "," << c.offset;
        // Reading back has to map several classes to one layer: 0x08, 0x18 and 0x28 must all
        // answer -2.
        EXPECT_EQ(b.GetCustomLayer(), c.layer);
        EXPECT_EQ(b.GetCustomOffset(), c.offset);
    }

    // only the low three bits of offset + 4 are kept: 5 comes back as -3
    Background_t b;
    b.Type = 1;
    b.SetSortPriority(2, 5);
    // 5 + 4 = 9 is 1001 in binary. The top bit is cut off, 1 remains, and reading back gives 1 - 4
    // = -3.
    EXPECT_EQ(b.SortPriority, 0xF8 | 1);
    EXPECT_EQ(b.GetCustomLayer(), 2);
    EXPECT_EQ(b.GetCustomOffset(), -3);
    b.SetSortPriority(-2, -3);
    // -3 + 4 = 1 under class 0x08, the same low bits that the wrapped offset 5 left behind.
    EXPECT_EQ(b.SortPriority, 0x09);
}

TEST(BackgroundSort, NoCustomLayerTakesTheTypeClass)
{
    // Foreground is global, so it is cleared first; type 23 then owes its class to the flag set on
    // the next line.
    Foreground.fill(false);
    Foreground[23] = true;
    struct Case
    {
        int type;
        uint8_t cls;
    };
    // Without a custom layer the type chooses the class. Type 23 gets 0xC8 through its Foreground
    // flag, and types 2, 200 and 0 all end up in 0x60.
    const Case cases[] = {{14, 0x10}, {61, 0x20},  {172, 0x38}, {169, 0x40}, {79, 0x50},
                          {1, 0x68},  {131, 0x70}, {48, 0x78},  {141, 0x80}, {107, 0x88},
                          {99, 0x90}, {2, 0x60},   {23, 0xC8},  {200, 0x60}, {0, 0x60}};
    for (const Case& c : cases)
    {
        Background_t b;
        b.Type = c.type;
        b.SetSortPriority(0, 2);
        // Offset 2 is stored as 6, so type 14 gives 0x10 | 6 = 0x16.
        EXPECT_EQ(b.SortPriority, c.cls | 6) << "type " << c.type;
        // The upper bits are not zero here, yet the layer must read as 0. A class given by type
        // therefore must not share its bits with a custom layer: 0x10 stands for type 14, while
        // 0x18 belongs to layer -2.
        EXPECT_EQ(b.GetCustomLayer(), 0);
        EXPECT_EQ(b.GetCustomOffset(), 2);
    }
    // Clears the flag of type 23 again so that other tests do not see it.
    Foreground.fill(false);
}

TEST(FolderLists, StartEmpty)
{
    // Both folder lists are globals, so this holds as long as no earlier test in the same run has
    // pointed them at a folder.
    EXPECT_TRUE(g_dirEpisode.getCurDir().empty());
    EXPECT_TRUE(g_dirCustom.getCurDir().empty());
    // A lookup before a folder has been set must simply answer false.
    EXPECT_FALSE(g_dirCustom.existsCI("anything.png"));
}
