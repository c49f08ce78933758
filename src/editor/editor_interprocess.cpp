/*
 * The external editor's commands, one per editing step. The channel's reader
 * queues them; here the front one is taken under the queue's lock and acted on
 * after it, so a message box it opens never holds up the reader. Values that
 * come from the peer are checked on the way into the held item: a type or a
 * contents number out of range would index the type tables from outside.
 */
#include "editor/editor_interprocess.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Logger/logger.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_private.h"
#include "editor/editor_small.h"
#include "editor/interprocess/intproc.h"
#include "ff_textio.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/string_bank.h"
#include "globals/type_tables.h"
#include "globals/vb6_round.h"
#include "lvl_filedata.h"
#include "lvlx_file.h"
#include "main/level_file/coordinate_range.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_bonus.h"

using editor_detail::toInt32;
using editor_detail::validNPCType;

namespace
{
// Short name for the one global cursor. The take functions below fill both its held item and its
// own layer, mode and place, and the two sides must agree.
EditorCursor_t& EC = EditorCursor;

// The type limits takeBlock and takeBackground hand to checkedType. The block limit also guards
// the index into BlockIsSizable.
constexpr int c_maxBlockType = 700;
constexpr int c_maxBackgroundType = 200;
// Coins stop short of 1000 because blockContents puts NPC types at 1000 and up in the same field.
constexpr int c_maxCoins = 999;
// the behaviours a winged walker or a swimmer can be set to
constexpr int c_maxBehaviour = 5;
// a place-item text is logged only this far
constexpr size_t c_logTextBytes = 256;

// A text shorter than the prefix simply compares unequal, so an empty text is no special case.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The element's contents as a block keeps them: coins as their count, an NPC
// as its type plus 1000.
int32_t blockContents(int32_t contents)
{
    // Zero means an empty block and passes without a warning.
    if (contents == 0)
        return 0;
    // The element writes coins as a negative count: -5 is kept as 5.
    if (contents < 0 && contents >= -c_maxCoins)
        return -contents;
    // NPC type 9 is kept as 1009. takenBlockElement undoes both mappings, so a change here needs
    // the same change there.
    if (contents > 0 && contents <= maxNPCTypes)
        return contents + 1000;
    pLogWarning("Interprocess: block contents %d are out of range, the block holds nothing",
                static_cast<int>(contents));
    return 0;
}

// An NPC type a container holds (0: empty).
int32_t containedType(int32_t type)
{
    // Zero is let through because it stands for an empty container, unlike in checkedType, where
    // types start at 1.
    if (type >= 0 && type <= maxNPCTypes)
        return type;
    pLogWarning("Interprocess: contained NPC type %d is out of range, the container is empty",
                static_cast<int>(type));
    return 0;
}

// A value outside the range becomes the low end, not the nearest limit: 12 with a range of 0 to 5
// gives 0.
int32_t inRange(int32_t value, int32_t low, int32_t high, const char* what)
{
    if (value >= low && value <= high)
        return value;
    pLogWarning("Interprocess: %s %d is out of range (%d to %d), set to %d", what, static_cast<int>(value),
                static_cast<int>(low), static_cast<int>(high), static_cast<int>(low));
    return low;
}

// The comparison is done at full width, before narrowing. Otherwise 4294967301 would be cut to 5
// and pass as a valid type. Both 0 and a type that is too high become 1, so the caller always gets
// a usable number.
int32_t checkedType(unsigned long long type, int high, const char* kind)
{
    if (type >= 1 && type <= static_cast<unsigned long long>(high))
        return static_cast<int32_t>(type);
    pLogWarning("Interprocess: %s type %llu is out of range (1 to %d), set to 1", kind, type, high);
    return 1;
}

// Makes the element the held block and puts the cursor where the element is. The type is checked
// first, since it is used as an index further down.
void takeBlock(const LevelBlock& b)
{
    const int32_t type = checkedType(b.id, c_maxBlockType, "block");
    // The grab sound plays only when the held thing changes. The test has to come before the held
    // type and the cursor mode are overwritten, as it compares against the old ones.
    if (EC.Mode != CursorMode::Blocks || EC.HeldBlock.Type != type)
        PlaySound(Sfx::Grab);

    Block_t& held = EC.HeldBlock;
    // A fresh block clears whatever the previous held one had set, so only the element's values
    // remain.
    held = Block_t();
    held.Type = type;
    // The size goes into the cursor first and is copied from there, which keeps the cursor's box
    // and the held block the same size.
    EC.Location.Height = clampSize(b.h, "Block", 0, "height");
    EC.Location.Width = clampSize(b.w, "Block", 0, "width");
    held.Location.Height = EC.Location.Height;
    held.Location.Width = EC.Location.Width;
    // a new sizable block always starts at 128 by 128
    if (BlockIsSizable[type])
    {
        held.Location.Width = 128;
        held.Location.Height = 128;
        EC.Location.Width = 128;
        EC.Location.Height = 128;
    }
    held.Invis = b.invisible;
    held.Slippery = b.slippery;
    // Contents go through blockContents, as the element and the block number them differently.
    held.Special = blockContents(b.contents);
    held.Layer = FindLayer(b.layer);
    held.HitEvent = FindEvent(b.event_hit);
    held.DeathEvent = FindEvent(b.event_destroy);
    held.LayerEmptyEvent = FindEvent(b.event_layer_empty);

    EC.Layer = FindLayer(b.layer);
    EC.Mode = CursorMode::Blocks;
    EC.Location.X = b.x;
    EC.Location.Y = b.y;
}

// Follows the same order as takeBlock: check the type, compare with the old item for the sound,
// reset, fill in, then switch the cursor over.
void takeBackground(const LevelBGO& b)
{
    const int32_t type = checkedType(b.id, c_maxBackgroundType, "background");
    if (EC.Mode != CursorMode::Backgrounds || EC.HeldBackground.Type != type)
        PlaySound(Sfx::Grab);

    Background_t& held = EC.HeldBackground;
    held = Background_t();
    held.Type = type;
    held.Layer = FindLayer(b.layer);
    // The z-offset is bounded by 1e6 before it is rounded, so a huge number from the text does not
    // reach the integer conversion.
    held.SetSortPriority(b.z_mode, vb6Round(clampFinite(b.z_offset, 1e6, "BGO", 0, "z-offset")));

    EC.Layer = held.Layer;
    EC.Mode = CursorMode::Backgrounds;
    EC.Location.X = b.x;
    EC.Location.Y = b.y;
}

// The special values an NPC type takes from the element, each within what
// the type can use.
void takeSpecials(NPC_t& held, const LevelNPC& n)
{
    const int type = held.Type;
    // This step comes first because the warp test below reads held.Special: a BuriedItem takes a
    // warp section only when what it contains is a DoorMaker.
    if (type == NpcType::BuriedItem || type == NpcType::MountContainer || type == NpcType::Bubble ||
        type == NpcType::ContentThrower)
        held.Special = containedType(n.contents);
    if (type == NpcType::DoorMaker || type == NpcType::Door ||
        (type == NpcType::BuriedItem && held.Special == NpcType::DoorMaker))
        held.Special2 = inRange(n.special_data, 0, maxSections, "warp section");
    if (NPCIsAFlindor(type) || NPCTraits[type].IsSwimmer())
        held.Special = inRange(n.special_data, 0, c_maxBehaviour, "behaviour");
    // With INT32_MAX as the upper end only a negative radius is refused, and it becomes 0.
    if (type == NpcType::Circler)
        held.Special = inRange(n.special_data, 0, INT32_MAX, "radius");
    if (type == NpcType::LeapingBoss)
    {
        // Variant is one byte, so only 0 to 255 fits. Any other value leaves it as the fresh NPC
        // has it.
        if (n.special_data >= 0 && n.special_data < 256)
            held.Variant = static_cast<uint8_t>(n.special_data);
        else
            pLogWarning("Out of range Variant value %ld from IntProc", static_cast<long>(n.special_data));
    }
}

// Makes the element the held NPC. takeSpecials needs held.Type, so it runs after the reset and the
// type, and the Loaded fields are copied once the values they mirror are final.
void takeNPC(const LevelNPC& n)
{
    const int32_t type = checkedType(n.id, maxNPCTypes, "NPC");
    if (EC.Mode != CursorMode::NPCs || EC.HeldNPC.Type != type)
        PlaySound(Sfx::Grab);

    NPC_t& held = EC.HeldNPC;
    // The old text is released before the reset, because the assignment overwrites the only
    // reference the held NPC has to it.
    FreeS(held.Text);
    held = NPC_t();
    held.Hidden = false;
    // Only the sign counts: -7 becomes -1, 3 becomes 1 and 0 stays 0.
    held.Direction = n.direction < 0 ? -1 : (n.direction > 0 ? 1 : 0);
    held.Type = type;
    takeSpecials(held, n);

    held.Generator = n.generator;
    // Without a generator these fields keep their fresh values, whatever the element says about
    // them.
    if (held.Generator)
    {
        held.GeneratorDirection = static_cast<uint8_t>(n.generator_direction);
        held.GeneratorEffect = static_cast<uint8_t>(n.generator_type);
        held.GeneratorPeriod = n.generator_period;
    }
    if (!n.message.empty())
        SetS(held.Text, n.message);
    // A StillItem is friendly even if the element says otherwise.
    held.Friendly = type == NpcType::StillItem ? true : n.friendly;
    held.DontMove = n.no_move;
    held.Flags.IsBoss = n.legacy_boss;

    held.Layer = FindLayer(n.layer);
    held.ActivateEvent = FindEvent(n.event_activate);
    held.DeathEvent = FindEvent(n.event_die);
    held.TalkEvent = FindEvent(n.event_talk);
    held.LayerEmptyEvent = FindEvent(n.event_layer_empty);
    held.AttLayer = FindLayer(n.attach_layer);

    held.Location.X = n.x;
    held.Location.Y = n.y;
    held.Location.Width = NPCTraits[type].Width;
    held.Location.Height = NPCTraits[type].Height;
    // The starting state is a copy of the current one, so it belongs after the type, direction,
    // specials and place have been set.
    held.LoadedType = held.Type;
    held.LoadedDirection = static_cast<int8_t>(held.Direction);
    held.LoadedX = held.Location.X;
    held.LoadedY = held.Location.Y;
    held.LoadedSpecial = held.Special;
    held.LoadedSpecial2 = held.Special2;
    held.Active = true;

    EC.Layer = held.Layer;
    EC.Mode = CursorMode::NPCs;
    EC.Location.X = n.x;
    EC.Location.Y = n.y;
}

// A decimal star count; anything that is not one, or does not fit, reads as 0.
int parseStars(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // spoil a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // If end has not moved, no digits were read. The INT_MAX test matters where long is wider than
    // int.
    if (end == text.c_str() || errno == ERANGE || v < 0 || v > INT_MAX)
        return 0;
    return static_cast<int>(v);
}

// The count can only go up: with 12 stars, "10" is ignored and "15" sets 15 and runs the follow-up
// check. Unreadable text arrives as 0 and so does not lower the count.
void setStars(const std::string& text)
{
    const int n = parseStars(text);
    if (n <= numStars)
        return;
    numStars = n;
    CheckAfterStarTake(true);
}

// All three held items get the layer, not just the one in use, so a later change of cursor mode
// keeps it.
void setLayer(const std::string& name)
{
    EC.Layer = FindLayer(name);
    EC.HeldBlock.Layer = EC.Layer;
    EC.HeldBackground.Layer = EC.Layer;
    EC.HeldNPC.Layer = EC.Layer;
}

// The type and the text are globals and have to be set before PauseGame, which receives neither as
// an argument.
void showMessage(const std::string& text)
{
    g_MessageType = 1;
    MessageText = text;
    PauseGame(2, 0);
}

} // namespace

// The reverse of takeBlock: layers and events go out by name, since their index means nothing
// outside this level's arrays.
LevelBlock takenBlockElement(const Block_t& b)
{
    LevelBlock e;
    e.id = static_cast<uint32_t>(b.Type);
    e.x = toInt32(b.Location.X);
    e.y = toInt32(b.Location.Y);
    e.w = toInt32(b.Location.Width);
    e.h = toInt32(b.Location.Height);
    // 1009 goes out as contents 9 and a count of 5 as -5. An empty block leaves the element's
    // default.
    if (b.Special >= 1000)
        e.contents = b.Special - 1000;
    else if (b.Special > 0)
        e.contents = -b.Special;
    e.invisible = b.Invis;
    e.slippery = b.Slippery;
    e.layer = GetL(b.Layer);
    e.event_hit = GetE(b.HitEvent);
    e.event_destroy = GetE(b.DeathEvent);
    e.event_layer_empty = GetE(b.LayerEmptyEvent);
    return e;
}

LevelBGO takenBackgroundElement(const Background_t& b)
{
    LevelBGO e;
    e.id = static_cast<uint32_t>(b.Type);
    e.x = toInt32(b.Location.X);
    e.y = toInt32(b.Location.Y);
    e.layer = GetL(b.Layer);
    e.z_mode = b.GetCustomLayer();
    e.z_offset = b.GetCustomOffset();
    return e;
}

LevelNPC takenNPCElement(const NPC_t& n)
{
    LevelNPC e;
    const int type = n.Type;
    // The id is unsigned, so a negative type would turn into an enormous number. It is sent as 0
    // instead.
    e.id = static_cast<unsigned long long>(type > 0 ? type : 0);
    e.x = toInt32(n.Location.X);
    e.y = toInt32(n.Location.Y);
    e.direction = n.Direction;
    e.generator = n.Generator;
    if (n.Generator)
    {
        e.generator_direction = n.GeneratorDirection;
        e.generator_type = n.GeneratorEffect;
        e.generator_period = n.GeneratorPeriod;
    }
    e.message = GetS(n.Text);
    e.friendly = n.Friendly;
    e.no_move = n.DontMove;
    e.legacy_boss = n.Flags.IsBoss;
    e.layer = GetL(n.Layer);
    e.event_activate = GetE(n.ActivateEvent);
    e.event_die = GetE(n.DeathEvent);
    e.event_talk = GetE(n.TalkEvent);
    e.event_layer_empty = GetE(n.LayerEmptyEvent);
    e.attach_layer = GetL(n.AttLayer);

    // Mirrors takeSpecials: each type sends back the field it was given there. Types not named
    // here leave contents and special_data at their defaults.
    if (type == NpcType::BuriedItem)
    {
        e.contents = n.Special;
        if (n.Special == NpcType::DoorMaker)
            e.special_data = n.Special2;
    }
    else if (type == NpcType::MountContainer || type == NpcType::Bubble || type == NpcType::ContentThrower)
        e.contents = n.Special;
    else if (type == NpcType::DoorMaker || type == NpcType::Door)
        e.special_data = n.Special2;
    else if (validNPCType(type) &&
             (NPCIsAFlindor(type) || NPCTraits[type].IsSwimmer() || type == NpcType::Circler))
        e.special_data = n.Special;
    else if (type == NpcType::LeapingBoss)
        e.special_data = n.Variant;
    return e;
}

void reportTakenBlock(const Block_t& b)
{
    // The channel is tested first, so with it off no element is built. The other two report
    // functions do the same.
    if (IntProc::isEnabled())
        IntProc::sendTakenBlock(takenBlockElement(b));
}

void reportTakenBackground(const Background_t& b)
{
    if (IntProc::isEnabled())
        IntProc::sendTakenBGO(takenBackgroundElement(b));
}

void reportTakenNPC(const NPC_t& n)
{
    if (IntProc::isEnabled())
        IntProc::sendTakenNPC(takenNPCElement(n));
}

// Reads the text as a small level and hands its first element to the matching take function. Every
// early return happens before a take function runs, so the item held before stays in the hand.
void editorPlaceItem(const std::string& text)
{
    if (text.size() > c_logTextBytes)
        pLogDebug("Interprocess: place item (%zu bytes): %s...", text.size(),
                  text.substr(0, c_logTextBytes).c_str());
    else
        pLogDebug("Interprocess: place item: %s", text.c_str());

    // The reader wants a pointer to a string it may change, so it gets a copy. The copy must live
    // as long as the reader.
    std::string raw = text;
    Qel_FileFormats_misc::RawTextInput in(&raw);
    LevelData data;
    if (!FileFormats::ReadExtendedLvlFile(in, data) || !data.meta.read_valid)
    {
        pLogDebug("Interprocess: the item does not read: %s", data.meta.error_message.c_str());
        return;
    }

    const char* kind = nullptr;
    int type = 0;
    if (startsWith(text, "BLOCK_PLACE"))
    {
        if (data.blocks.empty())
            return;
        takeBlock(data.blocks.front());
        kind = "block";
        type = EC.HeldBlock.Type;
    }
    else if (startsWith(text, "BGO_PLACE"))
    {
        if (data.bgo.empty())
            return;
        takeBackground(data.bgo.front());
        kind = "background";
        type = EC.HeldBackground.Type;
    }
    else if (startsWith(text, "NPC_PLACE"))
    {
        if (data.npc.empty())
            return;
        takeNPC(data.npc.front());
        kind = "NPC";
        type = EC.HeldNPC.Type;
    }
    else
    {
        // Reached only by a text that reads as a level but starts with none of the three names.
        PlaySound(Sfx::Unknown);
        return;
    }
    // Runs after the take function, when mode and held item are already the new ones. The logged
    // type is the checked one, so it can be 1 where the text had something else.
    SetCursor();
    pLogDebug("Interprocess: the cursor holds %s %d", kind, type);
}

void UpdateInterprocess()
{
    if (!IntProc::hasCommand())
        return;
    IntProc::Command_t cmd;
    // The pop's own result decides, not the earlier look at the queue, so an unfilled command is
    // never acted on.
    if (!IntProc::popCommand(cmd))
        return;

    switch (cmd.kind)
    {
    case IntProc::MsgBox:
        showMessage(cmd.text);
        break;
    case IntProc::Cheat:
        // The hook may be unset, in which case the cheat text is dropped.
        if (g_editorHooks.cheatsSetBuffer)
            g_editorHooks.cheatsSetBuffer(cmd.text);
        break;
    case IntProc::PlaceItem:
        editorPlaceItem(cmd.text);
        break;
    case IntProc::SetLayer:
        setLayer(cmd.text);
        break;
    case IntProc::SetNumStars:
        setStars(cmd.text);
        break;
    }
}
