// The emulated player record and the position and button blocks.

#include "script/vesk/mem_blocks.h"
#include "script/vesk/mem_objects.h"

#include <algorithm>

#include "config/config.h"
#include "globals/globals.h"

namespace
{

// Offsets here count from the start of the block, so one table serves a Location_t wherever it
// sits in a record. PlayerMemory subtracts the block's start first: player offset 0xE0 becomes
// 0xE0 - 0xC0 = 0x20, SpeedX.
class LocationMemoryImpl : public LocationMemory
{
public:
    LocationMemoryImpl() : LocationMemory("Location_t")
    {
        insert(0x00, &Location_t::X);
        insert(0x08, &Location_t::Y);
        insert(0x10, &Location_t::Height);
        insert(0x18, &Location_t::Width);
        insert(0x20, &Location_t::SpeedX);
        insert(0x28, &Location_t::SpeedY);
    }
};

// Ten fields two bytes apart span 0x14 bytes, which is 0xF2 to 0x105 in the player record. Player
// offset 0xFA arrives here as 0x08, Jump.
class ControlsMemoryImpl : public ControlsMemory
{
public:
    ControlsMemoryImpl() : ControlsMemory("Controls_t") { buildTable(); }

private:
    void buildTable()
    {
        insert(0x00, &Controls_t::Up);
        insert(0x02, &Controls_t::Down);
        insert(0x04, &Controls_t::Left);
        insert(0x06, &Controls_t::Right);
        insert(0x08, &Controls_t::Jump);
        insert(0x0A, &Controls_t::AltJump);
        insert(0x0C, &Controls_t::Run);
        insert(0x0E, &Controls_t::AltRun);
        insert(0x10, &Controls_t::Drop);
        insert(0x12, &Controls_t::Start);
    }
};

// The object to work on is passed with each access, so one instance of each table is enough. Both
// are also handed out by the functions at the end of the file.
LocationMemoryImpl s_locMem;
ControlsMemoryImpl s_conMem;

// Equals 0x186, so valid offsets run from 0x00 to 0x185. The last byte of an inserted field must
// stay inside this size.
constexpr int c_playerSize = 390;

// Works in two layers: getValue and setValue first pick out the offsets of the nested blocks, the
// pound flags and the pinch slots, then leave the rest to the base class tables filled by
// buildTable. An insert at an offset that the first layer answers would not be reached.
class PlayerMemory : public RuvoObjectMemoryEmulator<Player_t, c_playerSize>
{
public:
    PlayerMemory() : RuvoObjectMemoryEmulator<Player_t, c_playerSize>("Player_t") { buildTable(); }

    // The special branches return at once, except for the odd addresses beside the pound flags and
    // pinch slots: those log a warning and still go on to the table.
    double getValue(Player_t& obj, int32_t offset, FIELDTYPE t) override
    {
        // The base class logs the bad offset or type under the name Player_t and returns 0. This
        // has to come first because the pound branch does not look at the type.
        if (offset < 0 || offset >= c_playerSize || t == FT_INVALID)
            return RuvoObjectMemoryEmulator::getValue(obj, offset, t);

        if (offset >= 0x80 && offset <= 0xAF)
            return s_locMem.getValue(obj.TongueBox, offset - 0x80, t);
        if (offset >= 0xC0 && offset <= 0xEF)
            return s_locMem.getValue(obj.Location, offset - 0xC0, t);
        if (offset >= 0xF2 && offset <= 0x105)
            return s_conMem.getValue(obj.Controls, offset - 0xF2, t);

        // A pound flag reads as 65535 or 0 whatever type was asked for, and without a type
        // warning.
        const int bit = poundBit(offset);
        if (bit >= 0)
            return memReadBool(poundGet(obj.PoundFlags, bit));
        if (offset == 0x5D || offset == 0x5F || offset == 0x61)
            warn("MemEmu: Attempt to read player address 0x%x (invalid byte hacking)", offset);

        if (offset >= 0x146 && offset <= 0x14F)
        {
            // Five slots of two bytes: the even offsets 0x146 to 0x14E give slots 0 to 4, for
            // example (0x14A - 0x146) / 2 = 2.
            if ((offset & 1) == 0)
            {
                const uint8_t c = memPinchGet(obj.Pinched, (offset - 0x146) / 2);
                return t == FT_FLOAT ? static_cast<double>(static_cast<float>(c)) : c;
            }
            warn("MemEmu: Attempt to read player address 0x%x (invalid byte hacking)", offset);
        }

        return RuvoObjectMemoryEmulator::getValue(obj, offset, t);
    }

    // Mirrors getValue range by range. A range changed in one must change in the other, or a
    // script would write one place and read another.
    void setValue(Player_t& obj, int32_t offset, double value, FIELDTYPE t) override
    {
        // Non-finite values must be turned away before the branches below: NaN != 0.0 is true, so
        // a NaN would set a pound flag. The base class logs the refusal and stores nothing.
        if (offset < 0 || offset >= c_playerSize || t == FT_INVALID || !std::isfinite(value))
            return RuvoObjectMemoryEmulator::setValue(obj, offset, value, t);

        if (offset >= 0x80 && offset <= 0xAF)
            return s_locMem.setValue(obj.TongueBox, offset - 0x80, value, t);
        if (offset >= 0xC0 && offset <= 0xEF)
            return s_locMem.setValue(obj.Location, offset - 0xC0, value, t);
        if (offset >= 0xF2 && offset <= 0x105)
            return s_conMem.setValue(obj.Controls, offset - 0xF2, value, t);

        const int bit = poundBit(offset);
        if (bit >= 0)
        {
            // Any non-zero value sets the flag, so the 65535 that getValue returns can be written
            // back.
            poundSet(obj.PoundFlags, bit, value != 0.0);
            return;
        }
        if (offset == 0x5D || offset == 0x5F || offset == 0x61)
            warn("MemEmu: Attempt to set player address 0x%x to %d (invalid byte hacking)", offset,
                 value != 0.0 ? 1 : 0);

        if (offset >= 0x146 && offset <= 0x14F)
        {
            int32_t n = 0;
            if (!memNarrowByType(value, t, n))
                n = 0;
            // Clamped rather than refused, unlike the index fields: 7 is stored as 3, and -5
            // passed as FT_DWORD as 0. A type that memNarrowByType does not know counts as 0.
            const uint8_t c = static_cast<uint8_t>(std::min(3, std::max(0, n)));
            if ((offset & 1) == 0)
            {
                memPinchSet(obj.Pinched, (offset - 0x146) / 2, c);
                // Slot 4 also sets the two Moving flags: a write of 2 makes both true, a write of
                // 0 both false. No such step follows a write to slots 0 to 3.
                if (offset == 0x14E)
                {
                    obj.Pinched.Moving24 = (c != 0);
                    obj.Pinched.Moving13 = (c != 0);
                }
                return;
            }
            warn("MemEmu: Attempt to set player address 0x%x to %d (invalid byte hacking)", offset, int(c));
        }

        RuvoObjectMemoryEmulator::setValue(obj, offset, value, t);
    }

private:
    // Bits 0..2 are the ground-pound flags, bit 4 whether Down was up.
    static int poundBit(int32_t offset)
    {
        // The result is a selector for poundGet and poundSet; -1 means that the address holds no
        // pound flag and the later branches or the table must answer.
        switch (offset)
        {
        case 0x5C:
            return 0;
        case 0x5E:
            return 1;
        case 0x60:
            return 2;
        case 0x12C:
            return 4;
        default:
            return -1;
        }
    }

    // Precondition: bit is a non-negative result of poundBit. The default branch stands for 4, but
    // would also take -1 and pick DuckReleased.
    static bool poundGet(const PlayerPoundFlags_t& f, int bit)
    {
        switch (bit)
        {
        case 0:
            return f.GroundPound;
        case 1:
            return f.GroundPound2;
        case 2:
            return f.CanPound;
        default:
            return f.DuckReleased;
        }
    }

    static void poundSet(PlayerPoundFlags_t& f, int bit, bool v)
    {
        switch (bit)
        {
        case 0:
            f.GroundPound = v;
            break;
        case 1:
            f.GroundPound2 = v;
            break;
        case 2:
            f.CanPound = v;
            break;
        default:
            f.DuckReleased = v;
            break;
        }
    }

    // The base class calls a pair without comparing types, so the type is ignored here and no
    // mismatch is logged.
    static double altJumpGet(Player_t& p, FIELDTYPE) { return memReadBool(p.AltJumpReleased); }

    // While the option is on, a write is dropped without a warning, yet altJumpGet goes on reading
    // the field.
    static void altJumpSet(Player_t& p, double v, FIELDTYPE)
    {
        // the spin jump is switched off: the latch stays as the game set it
        if (g_config.disable_spin_jump)
            return;
        p.AltJumpReleased = (v != 0.0);
    }

    // Runs in the constructor. The type of each member pointer selects the insert overload and
    // with it the number of bytes the field claims, so changing a field's type in Player_t changes
    // this map too. If two fields overlapped, the later insert would replace the shared main
    // entries of the earlier one.
    void buildTable()
    {
        using P = Player_t;
        insert(0x00, &P::AirJumpReady);
        insert(0x02, &P::FloatJumpStart);
        insert(0x04, &P::Driving);
        insert(0x06, &P::SwimExitTimer);
        insert(0x08, &P::Bombs);
        insert(0x0A, &P::Slippery);
        insert(0x0C, &P::Fairy);
        insert(0x0E, &P::FairyCooldown);
        insert(0x10, &P::FairyTime);
        insert(0x12, &P::HasKey);
        insert(0x14, &P::Char5Counter);
        insert(0x16, &P::Hearts);
        insert(0x18, &P::CanFloat);
        insert(0x1A, &P::FloatButtonState);
        insert(0x1C, &P::FloatTime);
        insert(0x20, &P::FloatSpeed);
        insert(0x24, &P::FloatWobbleDir);
        insert(0x26, &P::GrabTime);
        insert(0x28, &P::GrabSpeed);
        insert(0x2C, &P::ClimbNPC);
        insert(0x34, &P::Wet);
        insert(0x36, &P::Swimming);
        insert(0x38, &P::SwimStrokeTimer);
        insert(0x3A, &P::NoGravity);
        insert(0x3C, &P::Sliding);
        insert(0x3E, &P::SlideAttack);
        insert(0x40, &P::ClimbTimer);
        insert(0x44, &P::RidingShell);
        insert(0x46, &P::PowerUpNPCType);
        insert(0x48, &P::SlopeBlock);
        insert(0x4A, &P::Statue);
        insert(0x4C, &P::StatueCooldown);
        insert(0x4E, &P::StatueTime);
        insert(0x50, &P::SpinJump);
        insert(0x52, &P::SpinFrame);
        insert(0x54, &P::SpinThrowDir);
        insert(0x56, &P::ScoreCombo);
        insert(0x58, &P::AnimHoldTimer);
        insert(0x5A, &P::WarpShown);
        insert(0x62, &P::ForcedHoldTimer);
        insert(0x64, &P::MountCanPound);
        insert(0x66, &P::MountHasWings);
        insert(0x68, &P::MountBreathesFire);
        insert(0x6A, &P::WingsFrame);
        insert(0x6C, &P::WingsFrameTimer);
        insert(0x6E, &P::MountTopX);
        insert(0x70, &P::MountTopY);
        insert(0x72, &P::MountTopFrame);
        insert(0x74, &P::MountTopFrameTimer);
        insert(0x76, &P::MountBottomX);
        insert(0x78, &P::MountBottomY);
        insert(0x7A, &P::MountBottomFrame);
        insert(0x7C, &P::MountBottomFrameTimer);
        insert(0xB0, &P::TongueTipX);
        insert(0xB4, &P::TongueLength);
        insert(0xB6, &P::TongueRetracting);
        insert(0xB8, &P::MouthNPC);
        insert(0xBA, &P::MouthPlayer);
        insert(0xBC, &P::DismountTimer);
        insert(0xBE, &P::LegacyCounter);
        insert(0xF0, &P::Character);
        insert(0x106, &P::Direction);
        insert(0x108, &P::Mount);
        insert(0x10A, &P::MountType);
        insert(0x10C, &P::MountState);
        insert(0x10E, &P::MountOffsetY);
        insert(0x110, &P::MountFrame);
        insert(0x112, &P::State);
        insert(0x114, &P::Frame);
        insert(0x118, &P::FrameCount);
        insert(0x11C, &P::JumpForce);
        insert(0x11E, &P::JumpReleased);
        // Uses functions instead of a member pointer because a write depends on the configuration.
        insert(0x120, &PlayerMemory::altJumpGet, &PlayerMemory::altJumpSet);
        insert(0x122, &P::Effect);
        insert(0x124, &P::Effect2);
        insert(0x12E, &P::Ducking);
        insert(0x130, &P::DropReleased);
        insert(0x132, &P::CharSwitchFlag);
        insert(0x134, &P::UnDuckFlag);
        insert(0x136, &P::Bumped);
        insert(0x138, &P::PushSpeedX);
        insert(0x13C, &P::Dead);
        insert(0x13E, &P::TimeToLive);
        insert(0x140, &P::ImmuneTimer);
        insert(0x142, &P::ImmuneBlink);
        insert(0x144, &P::ContactFlag);
        insert(0x154, &P::HoldingNPC);
        insert(0x156, &P::CanGrabNPCs);
        insert(0x158, &P::HeldBonus);
        insert(0x15A, &P::Section);
        insert(0x15C, &P::WarpCooldown);
        insert(0x15E, &P::Warp);
        insert(0x160, &P::ThrowCooldown);
        insert(0x162, &P::BeamCooldown);
        insert(0x164, &P::SwipeTimer);
        insert(0x168, &P::RunCharge);
        insert(0x16C, &P::MayFly);
        insert(0x16E, &P::Flying);
        insert(0x170, &P::FlightTimer);
        insert(0x172, &P::RunReleased);
        insert(0x174, &P::JumpFlag);
        insert(0x176, &P::StandingOnNPC);
        insert(0x178, &P::StandingOnVehicleOf);
        insert(0x17A, &P::StartReleased);
        insert(0x17C, &P::VehicleSpeedY);

        // Fields the game uses as indices into its tables and arrays: a value
        // outside them would end the program at the next use.
        limit(0xF0, 1, 5);  // character
        // Both ends are allowed: 1 and 7 pass, while 0 and 8 are refused with a warning and the
        // old state stays. The limits must follow the inserts, since an insert replaces the whole
        // entry, bounds included.
        limit(0x112, 1, 7); // power-up state
        limit(0x108, 0, 3); // mount
        limit(0x15A, 0, maxSections);
        limit(0x154, 0, maxNPCs);   // held NPC
        limit(0x176, 0, maxNPCs);   // NPC stood on
        limit(0xB8, 0, maxNPCs);    // NPC in the mount's mouth
        limit(0x2C, -1, maxNPCs);   // vine NPC, -1 for a vine that is no NPC
        limit(0xBA, 0, maxPlayers); // player in the mount's mouth
        limit(0x48, 0, maxBlockSlots);
        limit(0x15E, 0, maxWarps);
        limit(0x158, 0, maxNPCTypes); // reserve item, drawn by its NPC type
    }
};

// The tables do not change after construction and the player comes with each call, so one instance
// serves every player.
PlayerMemory s_emuPlayer;

} // namespace

// Returns the very table that PlayerMemory uses. A caller with a Location_t inside another record
// subtracts the block's start from its offset before it calls getValue or setValue.
LocationMemory& memLocationBlock()
{
    return s_locMem;
}

ControlsMemory& memControlsBlock()
{
    return s_conMem;
}

// A bad offset or type yields 0 and a log line, so the caller cannot tell it from a stored 0.
double memPlayerGet(Player_t& p, int32_t offset, FIELDTYPE t)
{
    return s_emuPlayer.getValue(p, offset, t);
}

// The caller gets no sign of a refused write.
void memPlayerSet(Player_t& p, int32_t offset, double value, FIELDTYPE t)
{
    s_emuPlayer.setValue(p, offset, value, t);
}
