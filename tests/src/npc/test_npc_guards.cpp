// The type guards of the NPC step against the plain path they stand for. A
// guard lets only the types its group of rules names reach the group's own
// tests; opened to every type, every rule tests every NPC. Every type, in
// states that meet floors, walls, a ceiling, a slope, lava, a top-only block,
// other NPCs and the player, must step the same with every guard open as
// with the guards as they are: a rule that names a type its guard lacks makes
// the two differ, and the test names the guard.
#include "npc_fixture.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "globals/npc_type_set.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "npc/npc_rules.h"
#include "npc/npc_section.h"
#include "npc/npc_update.h"
#include "main/trees/section_overlap.h"
#include "support/record_fields.h"

namespace
{

// ---- the state one run leaves ----

// A value's bits, so that every number compares exactly (NaN too).
int64_t bitsOf(double v)
{
    int64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
int64_t bitsOf(float v)
{
    return bitsOf(double(v)) ^ 1; // a float and the double of it differ in kind only
}
template <class T> int64_t bitsOf(T v)
{
    return int64_t(v);
}

// One value of the world with its name, for the message when the runs differ.
struct Value
{
    std::string name;
    int64_t bits;
    bool operator==(const Value& o) const { return bits == o.bits; }
};

inline std::string nameOf(const std::string& name)
{
    return name;
}
template <class Make> auto nameOf(const Make& make) -> decltype(make())
{
    return make();
}

struct Snapshot
{
    std::vector<Value> values;

    // The names only when a difference is to be told: making them is most of
    // what a snapshot costs, and the tests take thousands.
    static bool named;

    template <class Name, class V> void add(const Name& name, V v)
    {
        values.push_back({named ? nameOf(name) : std::string(), bitsOf(v)});
    }
};
bool Snapshot::named = false;

// The records below are compared member by member: a member added to one
// of them fails the build until it is named here.
static_assert(TestSupport::memberCount<NPC_t>() == 75, "name NPC_t's new member in snapshot()");
static_assert(TestSupport::memberCount<Block_t>() == 24, "name Block_t's new member in snapshot()");
static_assert(TestSupport::memberCount<Effect_t>() == 8, "name Effect_t's new member in snapshot()");

#define FIELD(f) s.add([&] { return prefix + #f; }, r.f)

Snapshot snapshot(const RecordingSound& sound)
{
    Snapshot s;
    s.add("numNPCs", numNPCs);
    for (int A = 1; A <= numNPCs; ++A)
    {
        const NPC_t& r = NPC[A];
        const std::string prefix = "NPC[" + std::to_string(A) + "].";
        FIELD(Type);
        FIELD(Killed);
        FIELD(Frame);
        FIELD(TempBlock);
        FIELD(Active);
        FIELD(Hidden);
        FIELD(Friendly);
        FIELD(DontMove);
        FIELD(Shadow);
        FIELD(TempBlockInTree);
        FIELD(RespawnAllowed[0]);
        FIELD(RespawnAllowed[1]);
        FIELD(Location.X);
        FIELD(Location.Y);
        FIELD(Location.Height);
        FIELD(Location.Width);
        FIELD(Location.SpeedX);
        FIELD(Location.SpeedY);
        FIELD(SpecialX);
        FIELD(SpecialY);
        FIELD(Special);
        FIELD(Special2);
        FIELD(Special3);
        FIELD(Special4);
        FIELD(Special5);
        FIELD(Effect2);
        FIELD(Effect);
        FIELD(EffectArg2);
        FIELD(Section);
        FIELD(Wet);
        FIELD(Quicksand);
        FIELD(SwipeCooldown);
        FIELD(KickDelay);
        FIELD(JustActivated);
        FIELD(TimeLeft);
        FIELD(Direction);
        FIELD(Pinched.Side1);
        FIELD(Pinched.Side2);
        FIELD(Pinched.Side3);
        FIELD(Pinched.Side4);
        FIELD(Pinched.Moving);
        FIELD(Pinched.Moving24);
        FIELD(Pinched.Moving13);
        FIELD(Pinched.GraceTimer);
        FIELD(ActivateEvent);
        FIELD(DeathEvent);
        FIELD(TalkEvent);
        FIELD(LayerEmptyEvent);
        FIELD(Layer);
        FIELD(AttLayer);
        FIELD(Text);
        FIELD(Projectile);
        FIELD(Variant);
        FIELD(TypeParam);
        FIELD(SlopeBlock);
        FIELD(ScoreCombo);
        FIELD(RiderOffsetY);
        FIELD(RiderPlayer);
        FIELD(Generator);
        FIELD(GeneratorDirection);
        FIELD(GeneratorEffect);
        FIELD(GeneratorPeriod);
        FIELD(GeneratorTimer);
        FIELD(UnscaledSpeedX);
        FIELD(ConveyorSpeed);
        FIELD(ConveyorSpeed2);
        FIELD(FrameCount);
        FIELD(Damage);
        FIELD(SparedPlayer);
        FIELD(OwnerPlayer);
        FIELD(CarrierPlayer);
        FIELD(NoHitTimer);
        FIELD(SpareTimer);
        FIELD(RespawnTimer);
        FIELD(SwitchBlock);
        FIELD(StateCode);
        FIELD(Flags.TurnAround);
        FIELD(Flags.Blocked);
        FIELD(Flags.NoTurnBackSeen);
        FIELD(Flags.GeneratorReady);
        FIELD(Flags.PlayerTemp);
        FIELD(Flags.IsBoss);
        FIELD(Flags.PlayerNearTalk);
        FIELD(Flags.DeathByBlockKills2);
        FIELD(Flags2.BounceOnLand);
        FIELD(Flags2.LoadedDontMove);
        FIELD(Flags2.MustBeCanonical);
        FIELD(Flags2.HidesOwnLayer);
        FIELD(Flags2.FixedResetHeight);
        FIELD(Flags2.HeldOverHead);
        FIELD(DriveDirection);
        FIELD(LoadedDirection);
        FIELD(LoadedType);
        FIELD(LoadedSpecial);
        FIELD(LoadedSpecial2);
        FIELD(LoadedX);
        FIELD(LoadedY);
        FIELD(DropCountdownShown);
        FIELD(DropCountdown);
    }
    s.add("numBlock", numBlock);
    for (int B = 1; B <= numBlock; ++B)
    {
        const Block_t& r = Block[B];
        const std::string prefix = "Block[" + std::to_string(B) + "].";
        FIELD(Location.X);
        FIELD(Location.Y);
        FIELD(Location.Height);
        FIELD(Location.Width);
        FIELD(Location.SpeedX);
        FIELD(Location.SpeedY);
        FIELD(ExtraFlag);
        FIELD(Slippery);
        FIELD(RespawnTimer);
        FIELD(RapidHit);
        FIELD(LoadedType);
        FIELD(LoadedSpecial);
        FIELD(HitEvent);
        FIELD(DeathEvent);
        FIELD(LayerEmptyEvent);
        FIELD(Layer);
        FIELD(SwitchState);
        FIELD(Type);
        FIELD(Special);
        FIELD(ShakeCounter);
        FIELD(ShakeOffset);
        FIELD(BreakAfterShake);
        FIELD(Invis);
        FIELD(Hidden);
        FIELD(TempPlayer);
        FIELD(TempNPCType);
        FIELD(TempOffsetY);
        FIELD(TempNPC);
        FIELD(Shrunk);
    }
    s.add("numEffects", numEffects);
    for (int E = 1; E <= numEffects; ++E)
    {
        const Effect_t& r = Effect[E];
        const std::string prefix = "Effect[" + std::to_string(E) + "].";
        FIELD(Location.X);
        FIELD(Location.Y);
        FIELD(Location.Height);
        FIELD(Location.Width);
        FIELD(Location.SpeedX);
        FIELD(Location.SpeedY);
        FIELD(Type);
        FIELD(Frame);
        FIELD(FrameCount);
        FIELD(Life);
        FIELD(ShownNPCType);
        FIELD(NewNpcExtra);
        FIELD(Shadow);
    }
    for (int P = 1; P <= numPlayers; ++P)
    {
        const Player_t& r = Player[P];
        const std::string prefix = "Player[" + std::to_string(P) + "].";
        FIELD(Location.X);
        FIELD(Location.Y);
        FIELD(Location.Height);
        FIELD(Location.Width);
        FIELD(Location.SpeedX);
        FIELD(Location.SpeedY);
        FIELD(Dead);
        FIELD(TimeToLive);
        FIELD(Effect);
        FIELD(Effect2);
        FIELD(HoldingNPC);
        FIELD(StandingOnNPC);
        FIELD(ImmuneTimer);
        FIELD(ImmuneBlink);
        FIELD(Mount);
        FIELD(State);
        FIELD(Hearts);
        FIELD(Section);
        FIELD(Direction);
    }
    s.add("Score", Score);
    s.add("Coins", Coins);
    s.add("Lives", Lives);
    s.add("killed queue", NPCQueues::Killed.size());
    s.add("sounds", sound.calls.size());
    for (size_t k = 0; k < sound.calls.size(); ++k)
        s.add("sound " + std::to_string(k), sound.calls[k].value);
    // the random stream: a run that draws once more or less leaves it elsewhere
    s.add("next random", iRand(1 << 30));
    return s;
}

#undef FIELD

// ---- the guards ----

struct OpenGuards
{
    explicit OpenGuards(NpcTypeGuard_t* only = nullptr)
    {
        for (NpcTypeGuard_t* g : npcTypeGuards())
        {
            if (!only || g == only)
                g->open();
        }
    }
    ~OpenGuards()
    {
        for (NpcTypeGuard_t* g : npcTypeGuards())
            g->close();
    }
};

// ---- the states ----

// Where the stepped NPC starts.
enum Spot
{
    OnTheFloor,
    AgainstTheWall,
    UnderTheCeiling,
    InTheAir,
    OnTheSlope,
    OnLava,
    OnTheTopOnlyBlock,
    OnTheOtherWalker,
    OnThePlatformNPC,
    BesideThePlayer,
    ThrownAtTheWall,
    SpotCount
};

// A trait of the type changed for the run, as a level's own type settings may.
enum Trait
{
    AsItIs,
    GravityTurned,
    BlockCollisionTurned,
    ShellFlagTurned,
    TraitCount
};

struct State
{
    int type;
    Spot spot;
    int direction;
    double speedX, speedY;
    bool thrown;
    int special, special2, special3, special4, special5;
    double specialX, specialY;
    bool turn;
    float conveyor;
    int timeLeft;
    uint8_t wet;
    int effect;
    bool held;
    bool friendly;
    Trait trait;
    int character;
};

std::string describe(const State& s)
{
    std::ostringstream o;
    o << "type " << s.type << ", spot " << int(s.spot) << ", direction " << s.direction << ", speed "
      << s.speedX << ", " << s.speedY << (s.thrown ? ", thrown" : "") << ", special " << s.special << " "
      << s.special2 << " " << s.special3 << " " << s.special4 << " " << s.special5 << " " << s.specialX << " "
      << s.specialY << (s.turn ? ", turning" : "") << ", conveyor " << s.conveyor << ", time left "
      << s.timeLeft << ", wet " << int(s.wet) << ", effect " << s.effect << (s.held ? ", held" : "")
      << (s.friendly ? ", friendly" : "") << ", trait " << int(s.trait) << ", character " << s.character;
    return o.str();
}

// The states a type is tried in: every spot, each with values drawn from the
// few that the rules tell apart.
std::vector<State> statesOf(int type)
{
    std::mt19937 rng(uint32_t(type) * 7919u);
    const auto pick = [&rng](std::initializer_list<double> v) { return *(v.begin() + rng() % v.size()); };
    std::vector<State> states;
    for (int round = 0; round < 4; ++round)
    {
        for (int spot = 0; spot < SpotCount; ++spot)
        {
            State s{};
            s.type = type;
            s.spot = Spot(spot);
            s.direction = rng() % 2 ? 1 : -1;
            s.speedX = pick({0, 0, 1, -1, 2.5, -3, 6});
            s.speedY = pick({0, 0, 2, -6, 8, 0.26});
            s.thrown = rng() % 3 == 0;
            s.special = int(pick({0, 0, 1, 2, 3, 4, 5, 6, 100}));
            s.special2 = int(pick({0, 0, 1, 2, 3}));
            s.special3 = int(pick({0, 1, 2, 30}));
            s.special4 = int(pick({0, 0, 1, 5}));
            s.special5 = int(pick({0, 1, -1}));
            s.specialX = pick({0, 1, -2.5});
            s.specialY = pick({0, 3, -1});
            s.turn = rng() % 4 == 0;
            s.conveyor = float(pick({0, 0, 1.5, -2.5}));
            s.timeLeft = int(pick({100, 100, 50, 2}));
            s.wet = uint8_t(pick({0, 0, 2}));
            s.effect = round == 2 && spot % 3 == 0 ? int(pick({1, 2, 4, 5, 208})) : 0;
            s.held = round == 1 && spot % 4 == 1;
            s.friendly = rng() % 8 == 0;
            s.trait = round == 3 ? Trait(1 + spot % (TraitCount - 1)) : AsItIs;
            // character 5 raises a shield toward the NPC beside it
            s.character = round >= 2 && spot == BesideThePlayer ? 5 : 1;
            states.push_back(s);
        }
    }
    return states;
}

class NPCGuards : public NPCTest, public ::testing::WithParamInterface<int>
{
protected:
    int m_other = 0, m_platform = 0;

    // The level around the spots: a floor with lava, a slope and a wall on
    // it, a low ceiling, a top-only block in the air, a walker, an NPC that
    // stands for a block, and the player.
    void build()
    {
        SetUp();
        seedRandom(5);
        StopHit = 0;
        for (int x = -640; x <= 640; x += 32)
            addBlock(x, 32, 0, x == -448 ? 30 : 1); // type 30: lava
        addBlock(-352, 0, 0, 300);                  // a slope up to the right
        addBlock(256, 0);                           // the wall
        addBlock(256, -32);
        addBlock(64, -64);         // the ceiling
        addBlock(-160, -64, 0, 8); // solid from above only
        m_other = awake(480, 0, NpcType::Walker, -1);
        m_platform = awake(560, 0, NpcType::ShakingPlatform1);
        NPC[m_platform].Location.Y = 32 - NPC[m_platform].Location.Height;
        treeNPCUpdate(m_platform);
        NPCQueues::update(m_other);
        NPCQueues::update(m_platform);
    }

    // Puts the stepped NPC where its state says; returns its index.
    int place(const State& s)
    {
        const int A = awake(0, 0, s.type, s.direction);
        NPC_t& n = NPC[A];
        n.Location.Width = n->Width > 0 ? n->Width : 32;
        n.Location.Height = n->Height > 0 ? n->Height : 32;
        const double w = n.Location.Width, h = n.Location.Height;
        double x = 0, y = 32 - h;
        switch (s.spot)
        {
        case OnTheFloor:
            break;
        case AgainstTheWall:
            x = 256 - w - 1;
            break;
        case UnderTheCeiling:
            x = 64, y = -32 + 1;
            break;
        case InTheAir:
            x = -100, y = -200;
            break;
        case OnTheSlope:
            x = -352 + 8, y = 0 - h + 4;
            break;
        case OnLava:
            x = -448;
            break;
        case OnTheTopOnlyBlock:
            x = -160, y = -64 - h;
            break;
        case OnTheOtherWalker:
            x = 480;
            break;
        case OnThePlatformNPC:
            x = 560, y = NPC[m_platform].Location.Y - h;
            break;
        case BesideThePlayer:
            x = 100;
            break;
        case ThrownAtTheWall:
            x = 256 - w - 8;
            n.Projectile = true;
            break;
        default:
            break;
        }
        n.Location.X = x;
        n.Location.Y = y;
        n.Location.SpeedX = s.speedX * s.direction;
        n.Location.SpeedY = s.speedY;
        n.Projectile = n.Projectile || s.thrown;
        n.Special = s.special;
        n.Special2 = s.special2;
        n.Special3 = s.special3;
        n.Special4 = s.special4;
        n.Special5 = s.special5;
        n.SpecialX = s.specialX;
        n.SpecialY = s.specialY;
        n.Flags.TurnAround = s.turn;
        n.ConveyorSpeed = s.conveyor;
        n.TimeLeft = s.timeLeft;
        n.Wet = s.wet;
        n.Effect = s.effect;
        n.Friendly = s.friendly;
        if (s.spot == BesideThePlayer || s.held)
        {
            Player[1].Location = testBox(x + w + 4, 2, 24, 30);
            Player[1].Character = s.character;
            Player[1].State = 2;
            Player[1].Direction = -1;
        }
        if (s.held)
        {
            n.CarrierPlayer = 1;
            Player[1].HoldingNPC = A;
        }
        treeNPCUpdate(A);
        NPCQueues::update(A);
        return A;
    }

    // The world after a few frames of the state, with the guards as the caller left them.
    Snapshot run(const State& s)
    {
        const NPCTraits_t kept = NPCTraits[s.type];
        NPCTraits_t& tr = NPCTraits[s.type];
        if (s.trait == GravityTurned)
            tr.NoGravity = !tr.NoGravity;
        else if (s.trait == BlockCollisionTurned)
            tr.NoBlockCollision = !tr.NoBlockCollision;
        else if (s.trait == ShellFlagTurned)
            tr.TypeFlags ^= NPCTraits_t::FLAG_SHELL;
        build();
        place(s);
        forgetNPCFrameSteps();
        rec.sound.calls.clear();
        for (int f = 0; f < 3; ++f)
            UpdateNPCs();
        Snapshot after = snapshot(rec.sound);
        NPCTraits[s.type] = kept;
        return after;
    }

    // The guard that alone makes the run differ, or a note that none does.
    std::string culprit(const State& s, const Snapshot& guarded)
    {
        for (NpcTypeGuard_t* g : npcTypeGuards())
        {
            OpenGuards open(g);
            if (!(run(s).values == guarded.values))
                return g->name();
        }
        return "(no single guard)";
    }
};

} // namespace

TEST(NpcTypeGuards, EveryGuardHasANameOfItsOwnAndTypesToLetIn)
{
    ASSERT_GE(npcTypeGuards().size(), 12u);
    std::vector<std::string> names;
    for (NpcTypeGuard_t* g : npcTypeGuards())
    {
        names.emplace_back(g->name());
        bool some = false;
        for (int t = 0; t <= maxNPCTypes; ++t)
        {
            some = some || g->types().contains(t);
            EXPECT_EQ(g->lets(t), g->types().contains(t)) << g->name() << ", type " << t;
        }
        EXPECT_TRUE(some) << g->name();
        EXPECT_FALSE(g->lets(-1) || g->lets(maxNPCTypes + 1)) << g->name();
    }
    std::sort(names.begin(), names.end());
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end());

    // open, every type is let in; closed again, the named ones only
    {
        OpenGuards open;
        for (NpcTypeGuard_t* g : npcTypeGuards())
            for (int t = 0; t <= maxNPCTypes; ++t)
                EXPECT_TRUE(g->lets(t)) << g->name() << ", type " << t;
    }
    for (NpcTypeGuard_t* g : npcTypeGuards())
        for (int t = 0; t <= maxNPCTypes; ++t)
            EXPECT_EQ(g->lets(t), g->types().contains(t)) << g->name() << ", type " << t;
}

TEST_P(NPCGuards, EveryTypeStepsAsOnThePlainPath)
{
    const int type = GetParam();
    for (const State& s : statesOf(type))
    {
        const Snapshot guarded = run(s);
        Snapshot plain;
        {
            OpenGuards open;
            plain = run(s);
        }
        if (plain.values == guarded.values)
            continue;
        size_t k = 0;
        while (k < plain.values.size() && k < guarded.values.size() && plain.values[k] == guarded.values[k])
            ++k;
        // the same run again, with the names
        Snapshot::named = true;
        const Snapshot named = run(s);
        Snapshot::named = false;
        const std::string field = k < named.values.size() ? named.values[k].name : "(the end)";
        ADD_FAILURE() << describe(s) << ": the guarded step differs from the plain one at " << field
                      << "; the guard: " << culprit(s, guarded);
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, NPCGuards, ::testing::Range(1, maxNPCTypes + 1));

// The step leaves out the section search for an NPC that the search would
// leave as it is: wherever the step's test says so, the search changes nothing.
TEST_F(NPCTest, TheSectionSearchTheStepLeavesOutChangesNothing)
{
    numSections = 4;
    // left, top, bottom, right
    level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
    level[1] = SpeedlessLocation_t{10000, -20000, 20000, 40000};  // overlaps section 0
    level[2] = SpeedlessLocation_t{-10000, -10000, 10000, 10000}; // inside section 0
    level[3] = SpeedlessLocation_t{50000, -20000, 20000, 70000};
    numPlayers = 1;
    Player[1].Section = 2;
    CalculateSectionOverlaps();
    std::mt19937 rng(3);
    const double places[] = {-25000, -20000, -19999.5, -10000, 0, 9990, 10000, 19990, 30000, 55000, 69990};
    int skipped = 0;
    for (int k = 0; k < 4000; ++k)
    {
        const int A = addNPC(0, 0);
        NPC_t& n = NPC[A];
        n.Location = testBox(places[rng() % 11], places[rng() % 11], double(rng() % 40), double(rng() % 40));
        n.Section = uint8_t(rng() % 5);
        n.CarrierPlayer = uint8_t(rng() % 4 == 0 ? 1 + rng() % 2 : 0);
        n.TimeLeft = int(rng() % 12);
        GameMenu = rng() % 10 == 0;
        if (!npcStaysInItsSection(n))
        {
            numNPCs = 0;
            continue;
        }
        ++skipped;
        seedRandom(1);
        const Snapshot before = snapshot(rec.sound);
        CheckSectionNPC(A);
        seedRandom(1);
        const Snapshot after = snapshot(rec.sound);
        ASSERT_TRUE(before.values == after.values) << "NPC at " << n.Location.X << ", " << n.Location.Y;
        numNPCs = 0;
    }
    GameMenu = false;
    EXPECT_GT(skipped, 100);
}

// The comparison above is only as good as the states it tries: a guard that
// lacks a type its rules name must make it fail. Each guard, with one of its
// own types shut out in turn, must step differently for the first two of its
// types whose rules the states reach.
TEST_F(NPCGuards, ATypeShutOutOfItsGuardIsSeen)
{
    for (NpcTypeGuard_t* g : npcTypeGuards())
    {
        int members = 0, seen = 0;
        for (int t = 1; t <= maxNPCTypes && seen < 2; ++t)
        {
            if (!g->types().contains(t))
                continue;
            ++members;
            for (const State& s : statesOf(t))
            {
                const Snapshot closed = run(s);
                g->shut(t);
                const Snapshot shut = run(s);
                g->close();
                if (!(closed.values == shut.values))
                {
                    ++seen;
                    break;
                }
            }
        }
        EXPECT_EQ(seen, std::min(members, 2)) << g->name();
    }
}
