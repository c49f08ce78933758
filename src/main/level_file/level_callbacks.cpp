// The element callbacks: each element of the file is checked, converted and
// stored in the global arrays as the reader hands it over.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "ff_error.h"
#include "globals/folder_lists.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/string_bank.h"
#include "globals/type_tables.h"
#include "globals/vb6_round.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/game_info/game_info.h"
#include "globals/game_strings.h"
#include "main/level_file/level_carry.h"
#include "main/level_file/coordinate_range.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"

namespace
{
constexpr int c_maxBlockType = 700;
constexpr int c_maxBGOType = 200;
constexpr int c_maxNPCType = 300;
// Effect numbers up to this one are stored as they are; OpenLevel_Warp passes higher ones to
// loadTransitEffect as text.
constexpr int c_maxTransitEffect = 15;

// The text a refusal hands to the reader must outlive the read.
std::string s_refusalText;

// The cast relies on userdata being the LevelLoad pointer that OpenLevel_SetupCallbacks stored;
// with a pointer to another type the behaviour is undefined.
LevelLoad& loadOf(void* userdata)
{
    return *static_cast<LevelLoad*>(userdata);
}

// A negative size becomes 0, one beyond the world range its edge; each with its warning.
void checkSize(double& value, const char* kind, int index, const char* field)
{
    value = clampSize(value, kind, index, field);
}

void checkCoordinate(double& value, const char* kind, int index, const char* field)
{
    value = clampCoordinate(value, kind, index, field);
}

// The largest speed a file may give a layer, an autoscroll or a cannon: beyond
// it objects would leave the world range within a few frames.
constexpr double c_maxFileSpeed = 1024.0;

// For these types OpenLevel_NPC takes Special from the contents field, which leaves special_data
// free to be the variant.
bool isContainer(int type)
{
    return type == NpcType::BuriedItem || type == NpcType::MountContainer || type == NpcType::Bubble ||
           type == NpcType::ContentThrower;
}

} // namespace

// Tells whether special_data from the file goes into Special. The type must already be a valid
// index, because types outside the list are looked up in NPCTraits; OpenLevel_NPC therefore
// corrects the id before it calls this.
bool takesSpecialFromFile(int type)
{
    switch (type)
    {
    case NpcType::WingedShellWalker5:
    case NpcType::WingedShellWalker1:
    case NpcType::WingedShellWalker2:
    case NpcType::WingedShellWalker3:
    case NpcType::WingedShellWalker4:
    case NpcType::WingedShellWalker6:
    case NpcType::WingedShellWalker7:
    case NpcType::WingedShellWalker8:
    case NpcType::WingedWalker2:
    case NpcType::WingedWalker3:
    case NpcType::Circler:
        return true;
    default:
        return NPCTraits[type].IsSwimmer();
    }
}

namespace
{

// Types whose variant picks one of several looks.
bool hasVariantTable(int type)
{
    switch (type)
    {
    case NpcType::HeldCannon:
    case NpcType::FallingCrusher:
    case NpcType::TrackPlatform1:
    case NpcType::TrackPlatform2:
    case NpcType::TrackPlatform3:
    case NpcType::TrackPlatform4:
    case NpcType::LeapingBoss:
    case NpcType::LandingPlatform:
    case NpcType::Saw:
        return true;
    default:
        return false;
    }
}

// Keeps a large unsigned file value from turning negative: 4294967295 becomes 2147483647, not -1.
int clampToInt(long long v)
{
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

// Logs the reader's error and then moves its text into MessageText. The order matters, since
// err.message no longer has a dependable value after the move.
void OpenLevel_Error(void* /*userdata*/, FileFormatsError& err)
{
    pLogWarning("Error of level file loading: %s (line %ld).", err.message.c_str(),
                static_cast<long>(err.line_number));
    MessageText = std::move(err.message);
}

// Stores the head's values and refuses a level that needs a higher feature level than the engine
// or the asset pack has. The refusal is an exception from priv_FeatureLevelError, so the globals
// set before it stay changed while saveInfo and the carried head are not touched.
bool OpenLevel_Head(void* userdata, LevelHead& head)
{
    LevelLoad& load = loadOf(userdata);

    maxStars = head.stars;
    LevelName = head.title;
    FileFormat = static_cast<int>(head.last_format);
    LevelTargetsEngine = head.config_pack_id == "Veltrane" || head.config_pack_id == "RuvoT";

    // This local hides the global array of the same name that OpenLevel_Section fills. The engine
    // is compared first, so when both engine and assets are too old the message is about the
    // engine.
    const uint32_t level = head.engine_feature_level;
    if (level > c_engineFeatureLevel)
        priv_FeatureLevelError(g_gameStrings.errorTooOldEngine, clampToInt(level),
                               clampToInt(c_engineFeatureLevel));
    else if (g_gameInfo.featureLevelSupported < level)
        priv_FeatureLevelError(g_gameStrings.errorTooOldGameAssets, clampToInt(level),
                               clampToInt(g_gameInfo.featureLevelSupported));

    load.saveInfo.check_head(head);
    carryLevelHead(head);
    return true;
}

// Stores one section's bounds, music, background and flags. The fields with a REAL counterpart are
// written twice, the second time from the value already converted or clamped, so both copies start
// out equal.
bool OpenLevel_Section(void* /*userdata*/, LevelSection& s)
{
    // Both ends are inclusive, so id maxSections is accepted and the section arrays need
    // maxSections + 1 entries.
    if (s.id < 0 || s.id > maxSections)
        throw Qel_FileFormats_misc::callback_error("Invalid section id");

    const int id = s.id;
    // Tracks the highest id plus one, not the number of sections read: a file holding just section
    // 4 gives 5.
    numSections = std::max(numSections, id + 1);

    SpeedlessLocation_t& b = level[id];
    b.X = s.size_left;
    b.Y = s.size_top;
    // Height and Width hold the bottom and right edges here, not sizes. An edge may be negative,
    // which is why these go through checkCoordinate; checkSize would turn a right edge of -199200
    // into 0.
    b.Height = s.size_bottom;
    b.Width = s.size_right;
    checkCoordinate(b.X, "Section", id, "left");
    checkCoordinate(b.Y, "Section", id, "top");
    checkCoordinate(b.Height, "Section", id, "bottom");
    checkCoordinate(b.Width, "Section", id, "right");
    LevelREAL[id] = b;

    bgMusic[id] = static_cast<int>(s.music_id);
    bgMusicREAL[id] = bgMusic[id];
    Background2[id] = static_cast<int>(s.background);
    Background2REAL[id] = Background2[id];

    LevelWrap[id] = s.wrap_h;
    LevelVWrap[id] = s.wrap_v;
    OffScreenExit[id] = s.off_screen_exit;
    NoTurnBack[id] = s.scroll_right_only;
    UnderWater[id] = s.underwater;

    // a name leading outside the episode folder is refused (with a warning) and gives none
    CustomMusic[id] = s.music_file.empty() ? std::string() : g_dirEpisode.resolveFileCase(s.music_file);

    // The custom parameters are kept just for the editor; in play they are dropped.
    if (LevelEditor && !s.custom_params.empty())
        SetS(SectionJSONInfo[id], s.custom_params);

    return true;
}

// Stores a player's start point. Ids 1 and 2 have their own slots and replace what was there;
// another id is accepted only while slot 1 is free, otherwise the point is refused with false.
bool OpenLevel_PlayerStart(void* /*userdata*/, PlayerPoint& p)
{
    // A start counts as free while both its sizes are 0. The defaults given to zero sizes further
    // down are what make a point without a size count as taken afterwards.
    const bool emptySlot1 = PlayerStart[1].Width == 0 && PlayerStart[1].Height == 0;
    int slot;
    if (p.id == 1 || p.id == 2)
        slot = static_cast<int>(p.id);
    else
    {
        // an id outside 1..2 (0 included) can only fill player 1's free start
        if (!emptySlot1)
            return false;
        if (p.id == 0)
            pLogWarning("Player start id 0 is out of range, taken as player 1's start");
        slot = 1;
    }

    PlayerStart_t& ps = PlayerStart[slot];
    const int id = clampToInt(p.id);
    ps.X = p.x;
    ps.Y = p.y;
    ps.Width = p.w;
    ps.Height = p.h;
    checkCoordinate(ps.X, "PlayerStart", id, "X");
    checkCoordinate(ps.Y, "PlayerStart", id, "Y");
    checkSize(ps.Width, "PlayerStart", id, "Width");
    checkSize(ps.Height, "PlayerStart", id, "Height");

    // Runs after the size checks, so a negative size, already turned into 0, gets the default as
    // well.
    if (ps.Width == 0)
        ps.Width = 24;
    // The default follows the id in the file, not the slot: id 1 gives 54, id 2 gives 60, and id 4
    // stored in slot 1 gives 32.
    if (ps.Height == 0)
        ps.Height = p.id == 1 ? 54 : (p.id == 2 ? 60 : 32);

    // the editor shows the start with the size of its character, big
    if (LevelEditor && p.id >= 1 && p.id <= 5)
    {
        const int ch = static_cast<int>(p.id);
        // The bottom edge and the horizontal centre are saved before the size changes so that the
        // feet stay in place. With X 100, Y 200 and size 24 x 54 they are 254 and 112; a 30 x 60
        // hitbox would then give X 97 and Y 194.
        const double bottom = ps.Y + ps.Height;
        const double centre = ps.X + ps.Width / 2.0;
        ps.Width = Physics.HitboxWidth[ch][2];
        ps.Height = Physics.HitboxHeight[ch][2];
        ps.X = centre - ps.Width / 2.0;
        ps.Y = bottom - ps.Height;
    }

    ps.Direction = p.direction;

    // When player 2's point comes first it also serves as player 1's start. A later point with id
    // 1 replaces that copy, but one with id 0 is refused, because slot 1 is no longer free.
    if (slot == 2 && PlayerStart[1].Width == 0 && PlayerStart[1].Height == 0)
        PlayerStart[1] = PlayerStart[2];

    return true;
}

// Contents of a block: NPC type + 1000, a number of coins, or 0.
int blockContents(int contents)
{
    // beyond the NPC types, or more coins than a block can hold (1000 and more
    // would read as an NPC type)
    const bool legacyCode = contents == -100 || contents == -102 || contents == -103 || contents == -105;
    // With the limit at 300, contents 301 become one coin. -999 is still accepted as 999 coins,
    // while -1000 would come out as 1000 and run into the NPC codes.
    if (contents > c_maxNPCType || (contents < -999 && !legacyCode))
    {
        pLogWarning("Block contents %d is out of range (max NPC type %d), reset to 1 coin", contents,
                    c_maxNPCType);
        // Negative means coins in the file, so this becomes 1 at the end of the function.
        contents = -1;
    }

    // NPC types are shifted up by 1000 to keep them apart from coins: contents 9 give 1009,
    // contents -9 give 9.
    if (contents > 0)
        return contents + 1000;
    // These four values stand for an NPC type instead of a number of coins: -100 gives 1009, the
    // same as contents 9. As a result 100, 102, 103 or 105 coins can't be expressed, while -101
    // still gives 101.
    switch (contents)
    {
    case -100:
        return 1009;
    case -102:
        return 1014;
    case -103:
        return 1034;
    case -105:
        return 1095;
    default:
        return -contents;
    }
}

// Appends one block to the global array, with its position and size clamped, its contents
// translated by blockContents, and its layer and events turned from names into indexes.
bool OpenLevel_Block(void* userdata, LevelBlock& b)
{
    LevelLoad& load = loadOf(userdata);

    // Entries are numbered from 1, so maxBlocks itself is a valid index. When the array is full
    // the count is put back, which keeps it equal to the last stored entry however many more
    // blocks follow.
    if (++numBlock > maxBlocks)
    {
        numBlock = maxBlocks;
        return false;
    }

    Block_t& blk = Block[numBlock];
    // The slot may still hold a block of an earlier level, and fields not assigned below would
    // otherwise keep its values.
    blk = Block_t();
    blk.Location.X = b.x;
    blk.Location.Y = b.y;
    blk.Location.Width = b.w;
    blk.Location.Height = b.h;
    checkCoordinate(blk.Location.X, "Block", numBlock, "X");
    checkCoordinate(blk.Location.Y, "Block", numBlock, "Y");
    checkSize(blk.Location.Width, "Block", numBlock, "Width");
    checkSize(blk.Location.Height, "Block", numBlock, "Height");

    const int type = clampToInt(b.id);
    blk.Type = type;
    blk.LoadedType = type;
    blk.Special = blockContents(b.contents);
    blk.LoadedSpecial = blk.Special;
    // special_data has an effect on block id 90 alone; for other ids the flag is false.
    blk.ExtraFlag = b.id == 90 && b.special_data != 0;
    blk.Slippery = b.slippery;
    blk.Invis = b.invisible;
    blk.Layer = load.FindLayer(b.layer);
    blk.HitEvent = load.FindEvent(b.event_hit);
    blk.DeathEvent = load.FindEvent(b.event_destroy);
    blk.LayerEmptyEvent = load.FindEvent(b.event_layer_empty);

    if (b.id > static_cast<uint32_t>(c_maxBlockType))
    {
        pLogWarning("Block-%d ID is out of range (max types %d), reset to Block-1", type, c_maxBlockType);
        blk.Type = 1;
    }

    return true;
}

// Appends one background object. The file gives no size for it, so the size comes from tables
// indexed by type, and the type has to be corrected before that lookup.
bool OpenLevel_Background(void* userdata, LevelBGO& b)
{
    LevelLoad& load = loadOf(userdata);

    if (++numBackground > maxBackgrounds)
    {
        numBackground = maxBackgrounds;
        return false;
    }

    Background_t& bgo = Background[numBackground];
    bgo = Background_t();
    bgo.Type = clampToInt(b.id);
    bgo.Location.X = b.x;
    bgo.Location.Y = b.y;
    checkCoordinate(bgo.Location.X, "BGO", numBackground, "X");
    checkCoordinate(bgo.Location.Y, "BGO", numBackground, "Y");
    // The id is compared as read, not in its clamped form. 0 is refused here too, so the type
    // tables are read from 1 to 200.
    if (b.id < 1 || b.id > static_cast<uint32_t>(c_maxBGOType))
    {
        pLogWarning("BGO-%d ID is out of range (max types %d), reset to BGO-1", bgo.Type, c_maxBGOType);
        bgo.Type = 1;
    }
    bgo.Layer = load.FindLayer(b.layer);
    bgo.Location.Width = BackgroundWidth[bgo.Type];
    bgo.Location.Height = BackgroundHeight[bgo.Type];
    // The offset is limited to one million either way before rounding, which keeps the result
    // inside an int; NaN or infinity becomes 0.
    bgo.SetSortPriority(b.z_mode, vb6Round(clampFinite(b.z_offset, 1e6, "BGO", numBackground, "z-offset")));
    return true;
}

// Appends one liquid area, with the same count handling as blocks: the index starts at 1 and the
// count is restored when the array is full.
bool OpenLevel_Water(void* userdata, LevelPhysEnv& env)
{
    LevelLoad& load = loadOf(userdata);

    if (++numWater > maxWater)
    {
        numWater = maxWater;
        return false;
    }

    Water_t& w = Water[numWater];
    w = Water_t();
    w.Location.X = env.x;
    w.Location.Y = env.y;
    w.Location.Width = env.w;
    w.Location.Height = env.h;
    checkCoordinate(w.Location.X, "Water", numWater, "X");
    checkCoordinate(w.Location.Y, "Water", numWater, "Y");
    checkSize(w.Location.Width, "Water", numWater, "Width");
    checkSize(w.Location.Height, "Water", numWater, "Height");
    // Clamped as a double first, so that a huge value can't overflow in the narrowing to float.
    w.Buoyancy = static_cast<float>(clampFinite(env.buoy, 1e6, "Water", numWater, "buoyancy"));
    // Any environment type other than 0 is treated as quicksand.
    w.Quicksand = env.env_type != 0;
    w.Layer = load.FindLayer(env.layer);
    return true;
}

// Defines a layer. Elements refer to layers by name through FindLayer, so the record is written at
// the index which that lookup and FinalizeLayer give for the name, not simply at the end of the
// list.
bool OpenLevel_Layer(void* userdata, LevelLayer& l)
{
    LevelLoad& load = loadOf(userdata);

    const uint8_t i = load.FinalizeLayer(load.FindLayer(l.name));
    // 255 is the index for no layer, so it can't be used as a slot; reading stops with an
    // exception instead.
    if (i == 255)
        throw Qel_FileFormats_misc::callback_error("Too many layers");

    // The addition is done in int, so the 8-bit index does not wrap around.
    numLayers = std::max(numLayers, i + 1);
    Layer[i] = Layer_t();
    Layer[i].Name = l.name;
    // takes effect once the level is loaded
    Layer[i].Hidden = l.hidden;
    return true;
}

// Appends one NPC. Direction, id and contents are corrected in n itself first, because later steps
// use them as indexes and check_npc receives n at the end. Which field special_data lands in
// depends on the type, and the Loaded fields are copied last from the corrected values.
bool OpenLevel_NPC(void* userdata, LevelNPC& n)
{
    LevelLoad& load = loadOf(userdata);

    if (++numNPCs > maxNPCs)
    {
        numNPCs = maxNPCs;
        return false;
    }

    NPC_t& npc = NPC[numNPCs];
    npc = NPC_t();
    npc.Location.X = clampCoordinate(n.x, "NPC", numNPCs, "X");
    npc.Location.Y = clampCoordinate(n.y, "NPC", numNPCs, "Y");
    // Outside the editor the NPC sits 0.01 higher than in the file. LoadedY is copied later and so
    // includes this shift.
    if (!LevelEditor)
        npc.Location.Y -= 0.01;
    // A facing is -1, 0 (picked at random) or 1; rules multiply speeds and
    // offsets by it, so a larger value from a broken file would overflow them.
    if (n.direction < -1 || n.direction > 1)
    {
        // Only the sign is kept: 5 becomes 1 and -7 becomes -1.
        const int32_t facing = n.direction < 0 ? -1 : 1;
        pLogWarning("NPC direction %d is out of range, set to %d", static_cast<int>(n.direction),
                    static_cast<int>(facing));
        n.direction = facing;
    }
    npc.Direction = n.direction;

    // Must come before the first use of NPCTraits, which is indexed by this id both in
    // takesSpecialFromFile and for the size.
    if (n.id > static_cast<unsigned long long>(c_maxNPCType))
    {
        pLogWarning("NPC-%lld ID is out of range (max types %d), reset to NPC-1",
                    static_cast<long long>(n.id), c_maxNPCType);
        n.id = 1;
    }
    // negative contents would index the NPC types from below
    if (n.contents > c_maxNPCType || n.contents < 0)
    {
        pLogWarning("NPC contents %d is out of range (max types %d), reset to 0", n.contents, c_maxNPCType);
        n.contents = 0;
    }

    const int type = static_cast<int>(n.id);
    npc.Type = type;

    // Records that a branch below has set the variant, so that the final else does not clear it
    // again.
    bool hasVariant = false;
    if (isContainer(type))
    {
        npc.Special = n.contents;
        npc.LoadedSpecial = n.contents;
        npc.Variant = static_cast<uint8_t>(n.special_data);
        hasVariant = true;
    }
    // A buried door maker passes through the container branch as well: Special then holds its
    // contents, while special_data goes into both Variant and Special2.
    if (type == NpcType::DoorMaker || type == NpcType::Door ||
        (type == NpcType::BuriedItem && n.contents == NpcType::DoorMaker))
    {
        npc.Special2 = n.special_data;
        npc.LoadedSpecial2 = n.special_data;
    }
    if (takesSpecialFromFile(type))
    {
        npc.Special = n.special_data;
        npc.LoadedSpecial = n.special_data;
    }
    if (type == NpcType::Star || type == NpcType::Star2 || type == NpcType::Medal)
    {
        npc.Variant = static_cast<uint8_t>(n.special_data);
        hasVariant = true;
    }

    // Level files of format 1 get variant 0 whatever the type, even where a branch above has just
    // set one.
    if (FileFormat == 1)
        npc.Variant = 0;
    else if (hasVariantTable(type))
    {
        // The variant is stored in 8 bits, so 256 would wrap to 0 and pick a wrong look. A value
        // outside 0 to 255 is reported and the variant keeps what it had.
        if (n.special_data >= 0 && n.special_data <= 255)
            npc.Variant = static_cast<uint8_t>(n.special_data);
        else
            pLogWarning("Attempted to load npc Type %d with out-of-range variant index %ld", type,
                        static_cast<long>(n.special_data));
    }
    else if (!hasVariant)
        npc.Variant = 0;

    npc.Generator = n.generator;
    // The generator fields are taken over only for a generator; otherwise they keep the values of
    // the fresh record.
    if (npc.Generator)
    {
        npc.GeneratorDirection = static_cast<uint8_t>(n.generator_direction);
        npc.GeneratorEffect = static_cast<uint8_t>(n.generator_type);
        npc.GeneratorPeriod = n.generator_period;
    }

    if (!n.message.empty())
        SetS(npc.Text, n.message);

    // This type is friendly whatever the file says.
    npc.Friendly = type == NpcType::StillItem ? true : n.friendly;
    npc.DontMove = n.no_move;
    npc.Flags2.LoadedDontMove = n.no_move;
    npc.Flags.IsBoss = n.legacy_boss;

    npc.Layer = load.FindLayer(n.layer);
    npc.ActivateEvent = load.FindEvent(n.event_activate);
    npc.DeathEvent = load.FindEvent(n.event_die);
    npc.TalkEvent = load.FindEvent(n.event_talk);
    npc.LayerEmptyEvent = load.FindEvent(n.event_layer_empty);
    npc.AttLayer = load.FindLayer(n.attach_layer);

    // Copied after the id check, so an id reset to 1 is also 1 here.
    npc.LoadedType = npc.Type;
    npc.Location.Width = NPCTraits[type].Width;
    npc.Location.Height = NPCTraits[type].Height;
    npc.LoadedX = npc.Location.X;
    npc.LoadedY = npc.Location.Y;
    npc.LoadedDirection = static_cast<int8_t>(npc.Direction);
    npc.TimeLeft = 1;
    npc.Active = true;
    npc.JustActivated = 1;

    // n already carries the corrected direction, id and contents at this point, so the check sees
    // what was stored.
    load.saveInfo.check_npc(n);
    return true;
}

// Appends one warp. Both ends are always marked as placed, so a warp that uses just one of them
// gets the other end's position first.
bool OpenLevel_Warp(void* userdata, LevelDoor& d)
{
    LevelLoad& load = loadOf(userdata);

    // A warp that is a level entrance uses its exit point, and a level exit its entrance point;
    // the unused end is laid over the used one. If both flags are set, the entrance rule wins.
    if (d.level_entrance)
    {
        d.entrance_x = d.exit_x;
        d.entrance_y = d.exit_y;
    }
    else if (d.level_exit)
    {
        d.exit_x = d.entrance_x;
        d.exit_y = d.entrance_y;
    }

    if (++numWarps > maxWarps)
    {
        numWarps = maxWarps;
        return false;
    }

    Warp_t& w = Warp[numWarps];
    w = Warp_t();
    w.EntrancePlaced = true;
    w.ExitPlaced = true;

    // The file gives positions only, so each end is made 32 x 32.
    w.Entrance = {clampCoordinate(d.entrance_x, "Warp", numWarps, "entrance X"),
                  clampCoordinate(d.entrance_y, "Warp", numWarps, "entrance Y"), 32, 32};
    w.Exit = {clampCoordinate(d.exit_x, "Warp", numWarps, "exit X"),
              clampCoordinate(d.exit_y, "Warp", numWarps, "exit Y"), 32, 32};
    w.Direction = static_cast<uint8_t>(d.entrance_direction);
    w.ExitDirection = static_cast<uint8_t>(d.exit_direction);
    w.Effect = d.type;

    std::string target;
    // The name passes through validateLevelName before it is stored; if the result is empty,
    // TargetLevel is left unset.
    validateLevelName(target, d.level_file);
    if (!target.empty())
        SetS(w.TargetLevel, target);

    w.TargetWarp = d.target_warp;
    w.IsLevelEntrance = d.level_entrance;
    w.ToWorldMap = d.level_exit;
    w.WorldMapX = d.world_x;
    w.WorldMapY = d.world_y;
    w.Stars = d.stars;
    w.Layer = load.FindLayer(d.layer);
    w.Hidden = d.legacy_warp_flag;
    w.NoMount = d.no_vehicles;
    w.CarryItems = d.allow_items;
    w.Locked = d.locked;
    w.twoWay = d.two_way;
    w.cannonExit = d.cannon_exit;
    // The speed is limited to 1024 either way before the narrowing: 5000 becomes 1024 and -5000
    // becomes -1024.
    w.cannonExitSpeed = static_cast<float>(
        clampFinite(d.cannon_exit_speed, c_maxFileSpeed, "Warp", numWarps, "cannon speed"));
    w.EnterEvent = load.FindEvent(d.event_enter);
    w.ExitEvent = load.FindEvent(d.event_exit);
    if (!d.stars_message.empty())
        SetS(w.StarsMessage, d.stars_message);
    w.HideStars = d.hide_star_count;
    w.NoEntryAnimation = d.hide_start_scene;
    w.MustStand = d.need_floor;

    // 15 is stored directly, while 16 is passed on as "16" and the number that comes back is
    // stored. Negative numbers are reported and become 0.
    if (d.transition_effect > c_maxTransitEffect)
        w.TransitionEffect = levelServices().loadTransitEffect(std::to_string(d.transition_effect));
    else if (d.transition_effect < 0)
    {
        pLogWarning("Warp-%d transition effect %d is out of range, reset to 0", numWarps,
                    d.transition_effect);
        w.TransitionEffect = 0;
    }
    else
        w.TransitionEffect = d.transition_effect;

    return true;
}

// Defines an event at the index that belongs to its name, as OpenLevel_Layer does for layers.
// Other elements and events refer to it by name, and an index of 255 stops reading.
bool OpenLevel_Event(void* userdata, LevelRuvo64Event& e)
{
    LevelLoad& load = loadOf(userdata);

    const uint8_t i = load.FinalizeEvent(load.FindEvent(e.name));
    if (i == 255)
        throw Qel_FileFormats_misc::callback_error("Too many events");
    numEvents = std::max(numEvents, i + 1);

    Events_t& ev = Events[i];
    // a record the clearing reset is not copied over again (a large copy per event)
    if (!load.takeClearedEvent(i))
        InitializeEvent(ev);

    ev.Name = e.name;
    if (!e.message.empty())
        SetS(ev.Text, e.message);
    ev.Sound = e.sound_id;
    ev.EndGame = e.end_game;

    // Turns layer names into indexes and appends them to one of the event's lists. Names that give
    // 255 are left out, so a list holds no entry for a missing layer.
    const auto takeLayers = [&load](const std::vector<std::string>& names, std::vector<uint8_t>& out)
    {
        for (const std::string& name : names)
        {
            const uint8_t p = load.FindLayer(name);
            if (p != 255)
                out.push_back(p);
        }
    };
    takeLayers(e.layers_hide, ev.HideLayer);
    takeLayers(e.layers_show, ev.ShowLayer);
    takeLayers(e.layers_toggle, ev.ToggleLayer);

    // Each set changes one section. The id is checked before it indexes ev.Section; -1 skips the
    // set, and an id out of range throws, although earlier fields of the event have already been
    // written.
    for (const LevelEvent_Sets& s : e.sets)
    {
        if (s.id == -1)
            continue;
        // other negative ids are refused like ids beyond the last section
        if (s.id < -1 || s.id > maxSections)
            throw Qel_FileFormats_misc::callback_error("Invalid section id");

        EventSection_t& sec = ev.Section[s.id];
        sec.Music = s.music_id;
        sec.Background2 = s.background_id;
        if (!s.music_file.empty())
            SetS(sec.MusicFile, s.music_file);
        sec.Position.X = clampCoordinate(s.position_left, "Event section", s.id, "left");
        sec.Position.Y = clampCoordinate(s.position_top, "Event section", s.id, "top");
        // As in OpenLevel_Section, Height and Width receive the bottom and right edges, so
        // negative values are valid.
        sec.Position.Height = clampCoordinate(s.position_bottom, "Event section", s.id, "bottom");
        sec.Position.Width = clampCoordinate(s.position_right, "Event section", s.id, "right");
        sec.Autoscroll = s.autoscroll;
        // With another style the two speeds from the file are ignored and the section keeps its
        // initial ones.
        if (s.autoscroll_style == 0)
        {
            sec.AutoX = static_cast<float>(
                clampFinite(s.autoscroll_x, c_maxFileSpeed, "Event section", s.id, "autoscroll X"));
            sec.AutoY = static_cast<float>(
                clampFinite(s.autoscroll_y, c_maxFileSpeed, "Event section", s.id, "autoscroll Y"));
        }
    }

    ev.TriggerEvent = load.FindEvent(e.trigger);
    ev.TriggerDelay = e.trigger_delay;
    ev.NoSmoke = e.no_smoke;

    ev.Controls.Up = e.ctrl_up;
    ev.Controls.Down = e.ctrl_down;
    ev.Controls.Left = e.ctrl_left;
    ev.Controls.Right = e.ctrl_right;
    ev.Controls.Jump = e.ctrl_jump;
    ev.Controls.AltJump = e.ctrl_altjump;
    ev.Controls.Run = e.ctrl_run;
    ev.Controls.AltRun = e.ctrl_altrun;
    ev.Controls.Drop = e.ctrl_drop;
    ev.Controls.Start = e.ctrl_start;

    ev.AutoStart = e.autostart != 0;
    ev.MoveLayer = load.FindLayer(e.move_layer_name);
    // Layer and autoscroll speeds have the same limit of 1024 either way, and one that is not
    // finite becomes 0.
    ev.SpeedX = static_cast<float>(clampFinite(e.layer_speed_x, c_maxFileSpeed, "Event", i, "layer speed X"));
    ev.SpeedY = static_cast<float>(clampFinite(e.layer_speed_y, c_maxFileSpeed, "Event", i, "layer speed Y"));
    ev.AutoX = static_cast<float>(clampFinite(e.autoscroll_x, c_maxFileSpeed, "Event", i, "autoscroll X"));
    ev.AutoY = static_cast<float>(clampFinite(e.autoscroll_y, c_maxFileSpeed, "Event", i, "autoscroll Y"));

    // the autoscroll section indexes the sections: one outside them scrolls section 0
    if (e.autoscroll_section < 0 || e.autoscroll_section > maxSections)
    {
        pLogWarning("Event autoscroll section %d is out of range, reset to 0", e.autoscroll_section);
        ev.AutoSection = 0;
    }
    else
        ev.AutoSection = e.autoscroll_section;

    return true;
}
} // namespace

// Builds the refusal message and throws, so it does not return to OpenLevel_Head. The exception is
// given a pointer into s_refusalText, not into MessageText, because OpenLevel_Error assigns to
// MessageText and could invalidate the characters being read.
void priv_FeatureLevelError(const std::string& format, int needed, int current)
{
    MessageText = fmt::format_ne(format, needed, current);
    s_refusalText = MessageText;
    throw Qel_FileFormats_misc::callback_error(s_refusalText.c_str());
}

// Builds the table of functions the reader calls for each kind of element. It keeps a plain
// pointer to load, so load must stay alive and in place for as long as the table is used.
LevelLoadCallbacks OpenLevel_SetupCallbacks(LevelLoad& load)
{
    LevelLoadCallbacks c;
    c.userdata = &load;
    c.on_error = OpenLevel_Error;
    c.load_head = OpenLevel_Head;
    c.load_section = OpenLevel_Section;
    c.load_startpoint = OpenLevel_PlayerStart;
    c.load_block = OpenLevel_Block;
    c.load_bgo = OpenLevel_Background;
    c.load_npc = OpenLevel_NPC;
    c.load_phys = OpenLevel_Water;
    c.load_warp = OpenLevel_Warp;
    c.load_layer = OpenLevel_Layer;
    c.load_event = OpenLevel_Event;
    // Called last, so it receives a table whose entries above are already set.
    addLevelCarryCallbacks(c);
    return c;
}
