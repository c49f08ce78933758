// Saving the level the editor holds: the live arrays put into the stored
// order, then written element by element through the file-format library.
#include "editor/editor_save.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Utils/strings.h"
#include "editor/editor_pickers.h"
#include "editor/editor_sections.h"
#include "editor/editor_small.h"
#include "file_formats_dispatch.h"
#include "ruvo64_level.h"
#include "fontman/utf8.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/string_bank.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/game_info/game_info.h"
#include "main/level_file/level_carry.h"
#include "main/world_file/world_carry.h"
#include "main/world_file/world_load.h"
#include "main/sorting/sorting.h"
#include "main/trees/trees.h"
#include "mechanics/block_types.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"

namespace
{
// Stored positions are the live doubles truncated toward zero, kept in range.
int32_t trunc32(double v)
{
    // NaN is the one value that differs from itself. It and the out-of-range values must be caught
    // before the cast, which is undefined for them. In range, -10.7 becomes -10.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Used for the layer an object belongs to, which is never written without a name. Attached and
// moved layers are written straight from GetL instead, so an empty name stays empty there.
std::string layerOrDefault(uint8_t layer)
{
    const std::string& name = GetL(layer);
    return name.empty() ? std::string("Default") : name;
}

bool isPlatform(int type)
{
    switch (type)
    {
    case NpcType::TrackPlatform1:
    case NpcType::TrackPlatform2:
    case NpcType::TrackPlatform3:
    case NpcType::TrackPlatform4:
    case NpcType::TankPart1:
    case NpcType::TankPart2:
    case NpcType::TankPart3:
    case NpcType::TankPart4:
    case NpcType::TankPart5:
    case NpcType::TankPart6:
        return true;
    default:
        return false;
    }
}

// For these types Special holds what is inside, and saveNPCs writes it as the contents.
bool isContainer(int type)
{
    return type == NpcType::BuriedItem || type == NpcType::MountContainer || type == NpcType::Bubble ||
           type == NpcType::ContentThrower;
}

// Step 2: platforms first, each group by height; blocks and backgrounds in
// their stored order; the layers follow the new indices.
void reorderLevel()
{
    // c counts the platforms found so far, and slots 1 to c - 1 already hold platforms. A new one
    // is swapped with the first other NPC from slot c on. For other, platform, other, platform the
    // first swap fills slot 1 and the second slot 2, leaving c at 2.
    int c = 0;
    for (int i = 1; i <= numNPCs; ++i)
    {
        if (!isPlatform(NPC[i].Type))
            continue;
        ++c;
        for (int j = c; j < i; ++j)
        {
            if (!isPlatform(NPC[j].Type))
            {
                std::swap(NPC[i], NPC[j]);
                break;
            }
        }
    }
    // The two groups are sorted apart, so that a platform stays ahead of every other NPC whatever
    // its height.
    qSortNPCsY(1, c);
    qSortNPCsY(c + 1, numNPCs);
    qSortBlocks(1, numBlock);
    qSortBackgrounds(1, numBackground, true);

    // every block and background object has a new index: file them all
    // again at once (resyncing one by one is quadratic in a full level)
    treeLevelCleanBlockLayers();
    treeLevelCleanBackgroundLayers();
    for (int l = 0; l <= maxLayers; ++l)
    {
        // The sets still hold indices from before the sort, so they are emptied before the blocks
        // and background objects are filed under their new ones.
        Layer[l].Blocks.clear();
        Layer[l].BGOs.clear();
    }
    fileNewBlocks();
    fileNewBGOs();
    // The NPC queues, the tree and the layer sets also refer to NPCs by their old index. All three
    // are emptied before the loop files each NPC again; otherwise stale entries would mix with the
    // new ones.
    NPCQueues::clear();
    treeNPCClear();
    for (int l = 0; l <= maxLayers; ++l)
        Layer[l].NPCs.clear();
    for (int n = 1; n <= numNPCs; ++n)
        fileNewNPC(n);
}

// the sections a legacy file stores
constexpr size_t c_legacySections = 21;

// A section keeps its right edge in Width and its bottom edge in Height, while the box has a true
// width and height. Touching is not enough: with a right edge of 800, a box at X 800 is outside
// and one at X 799 can be inside.
template <class Box> bool inSection(const SpeedlessLocation_t& s, const Box& b)
{
    return b.X < s.Width && b.X + b.Width > s.X && b.Y < s.Height && b.Y + b.Height > s.Y;
}

// Whether a section beyond the level's count holds anything made there:
// settings of its own, bounds that were set, or an object inside it.
bool sectionInUse(int s)
{
    // Settings are looked at before the bounds, so a section with music or a background of its own
    // counts as used even when its box has no height.
    if (bgMusic[s] != 0 || Background2[s] != 0 || LevelWrap[s] || LevelVWrap[s] || OffScreenExit[s] ||
        NoTurnBack[s] || UnderWater[s] || !CustomMusic[s].empty() || SectionJSONInfo[s] != STRINGINDEX_NONE)
        return true;
    const SpeedlessLocation_t& b = level[s];
    // Height is the bottom edge, so when it equals Y the section has no extent and no object needs
    // to be looked for.
    if (b.Height == b.Y)
        return false;
    // Bounds that were set are enough by themselves. Only a section with unset bounds goes on to
    // the slower search through the objects.
    if (!sectionBoundsUnset(s))
        return true;
    for (int i = 1; i <= numBlock && i <= maxBlocks; ++i)
        if (inSection(b, Block[i].Location))
            return true;
    for (int i = 1; i <= numBackground && i <= maxBackgrounds; ++i)
        if (inSection(b, Background[i].Location))
            return true;
    for (int i = 1; i <= numNPCs && i <= maxNPCs; ++i)
        if (inSection(b, NPC[i].Location))
            return true;
    // One placed end is enough here, although saveWarps leaves out a warp that lacks its other
    // end.
    for (int i = 1; i <= numWarps && i <= maxWarps; ++i)
        if ((Warp[i].EntrancePlaced && inSection(b, Warp[i].Entrance)) ||
            (Warp[i].ExitPlaced && inSection(b, Warp[i].Exit)))
            return true;
    for (int i = 1; i <= numWater && i <= maxWater; ++i)
        if (inSection(b, Water[i].Location))
            return true;
    return inSection(b, PlayerStart[1]) || inSection(b, PlayerStart[2]);
}

// The level counts its sections up to numSections, but the editor shows and
// edits all of them: the sections written reach the last one in use, so that
// what was made in a later section is neither lost by a save nor missing
// from a test play.
int savedSections()
{
    // The count is brought into range before it serves as the lower limit of the search. With a
    // count of 3 and section 6 the last in use, 7 is returned and sections 0 to 6 are written,
    // including unused ones between them.
    const int count = std::clamp(numSections, 0, maxSections + 1);
    for (int s = maxSections; s >= count; --s)
        if (sectionInUse(s))
            return s + 1;
    return count;
}

void saveSections(LevelData& data, int count)
{
    LevelSection s;
    for (int i = 0; i < count; ++i)
    {
        s = LevelSection();
        s.id = i;
        s.size_left = trunc32(level[i].X);
        s.size_top = trunc32(level[i].Y);
        s.size_right = trunc32(level[i].Width);
        s.size_bottom = trunc32(level[i].Height);
        s.music_id = static_cast<uint32_t>(bgMusic[i]);
        s.wrap_h = LevelWrap[i];
        s.wrap_v = LevelVWrap[i];
        s.off_screen_exit = OffScreenExit[i];
        s.background = static_cast<uint32_t>(Background2[i]);
        s.scroll_right_only = NoTurnBack[i];
        s.underwater = UnderWater[i];
        s.music_file = CustomMusic[i];
        s.custom_params = SectionJSONInfo[i] == STRINGINDEX_NONE ? std::string() : GetS(SectionJSONInfo[i]);
        // The list can already hold sections when this runs. Those are overwritten by position,
        // and only sections past its end are appended, so no id is stored twice.
        if (static_cast<size_t>(i) < data.sections.size())
            data.sections[static_cast<size_t>(i)] = s;
        else
            data.sections.push_back(s);
    }
}

void saveStarts(LevelData& data)
{
    for (int p = 1; p <= 2; ++p)
    {
        const PlayerStart_t& b = PlayerStart[p];
        // A start whose four values all truncate to zero even after scaling by 100000 counts as
        // not placed and is left out. The scaling lets a value as small as 0.00001 still count as
        // placed.
        if (trunc32(b.X * 100000) == 0 && trunc32(b.Y * 100000) == 0 && trunc32(b.Width * 100000) == 0 &&
            trunc32(b.Height * 100000) == 0)
            continue;
        PlayerPoint pt;
        pt.id = static_cast<uint32_t>(p);
        pt.w = 24;
        pt.h = p == 1 ? 54 : 60;
        // The stored box has a fixed size, centred on the live one and sharing its bottom edge.
        // For start 1 at X 100, Y 200 and 32 by 32 in size, x is 100 + 16 - 12 = 104 and y is 200
        // + 32 - 54 = 178, so the bottom stays at 232.
        pt.x = trunc32(trunc32(b.X) + b.Width * 0.5) - 12;
        pt.y = trunc32(trunc32(b.Y) + b.Height) - pt.h;
        pt.direction = b.Direction;
        data.start_points.push_back(pt);
    }
}

void saveBlocks(LevelData& data)
{
    data.blocks.reserve(data.blocks.size() + static_cast<size_t>(std::max(0, numBlock)));
    LevelBlock b;
    for (int i = 1; i <= numBlock && i <= maxBlocks; ++i)
    {
        const Block_t& k = Block[i];
        b = LevelBlock();
        b.x = trunc32(k.Location.X);
        b.y = trunc32(k.Location.Y);
        b.h = trunc32(k.Location.Height);
        b.w = trunc32(k.Location.Width);
        // A negative type is written as 0, since the cast to an unsigned number would turn it into
        // a huge id.
        b.id = static_cast<uint32_t>(std::max(0, k.Type));
        // The file tells two kinds of contents apart by sign. A Special of 1009 is stored as 9, a
        // Special of 5 as -5, and zero or less as 0.
        b.contents = k.Special > 999 ? k.Special - 1000 : (k.Special >= 1 ? -k.Special : 0);
        b.invisible = k.Invis;
        b.slippery = k.Slippery;
        b.layer = layerOrDefault(k.Layer);
        b.event_destroy = GetE(k.DeathEvent);
        b.event_hit = GetE(k.HitEvent);
        b.event_layer_empty = GetE(k.LayerEmptyEvent);
        // ExtraFlag is written for bricks only; on any other type it is dropped.
        b.special_data = k.Type == BlockType::Brick && k.ExtraFlag ? 1 : 0;
        data.blocks.push_back(b);
    }
}

void saveBackgrounds(LevelData& data)
{
    data.bgo.reserve(data.bgo.size() + static_cast<size_t>(std::max(0, numBackground)));
    LevelBGO g;
    // The loop ends at numBackground, so the door signs that lie behind the ordinary objects in
    // the same array are not written.
    for (int i = 1; i <= numBackground && i <= maxBackgrounds; ++i)
    {
        const Background_t& k = Background[i];
        g = LevelBGO();
        g.x = trunc32(k.Location.X);
        g.y = trunc32(k.Location.Y);
        g.id = static_cast<uint32_t>(std::max(0, k.Type));
        g.layer = layerOrDefault(k.Layer);
        g.z_mode = k.GetCustomLayer();
        g.z_offset = k.GetCustomOffset();
        data.bgo.push_back(g);
    }
}

void saveNPCs(LevelData& data)
{
    data.npc.reserve(data.npc.size() + static_cast<size_t>(std::max(0, numNPCs)));
    LevelNPC n;
    for (int i = 1; i <= numNPCs && i <= maxNPCs; ++i)
    {
        const NPC_t& k = NPC[i];
        const int type = k.Type;
        n = LevelNPC();
        n.x = trunc32(k.Location.X);
        n.y = trunc32(k.Location.Y);
        n.direction = k.Direction;
        n.id = static_cast<unsigned long long>(std::max(0, type));
        n.contents = 0;
        n.special_data = 0;

        // special_data can come from Special, Special2 or Variant, depending on the type. done
        // marks that the choice is final, so that the general rules at the end do not replace it.
        bool done = false;
        if (isContainer(type))
        {
            n.contents = k.Special;
            n.special_data = k.Variant;
            // A buried DoorMaker keeps its data in Special2, as an unburied one does, so the
            // Variant stored just above is replaced.
            if (type == NpcType::BuriedItem && k.Special == NpcType::DoorMaker)
            {
                n.special_data = k.Special2;
                done = true;
            }
        }
        if (!done && !isContainer(type))
        {
            if (type == NpcType::DoorMaker || type == NpcType::Door)
            {
                n.special_data = k.Special2;
                done = true;
            }
            else if (NPCIsAFlindor(type) || type == NpcType::Circler)
            {
                n.special_data = k.Special;
                done = true;
            }
        }
        // Reached by containers too, other than a buried DoorMaker. A container that matches
        // neither rule keeps the Variant it was given above, while any other type that matches
        // neither keeps 0.
        if (!done)
        {
            if (type >= 0 && type <= maxNPCTypes && NPCTraits[type].IsSwimmer())
                n.special_data = k.Special;
            else if (type == NpcType::Star || type == NpcType::Star2 || type == NpcType::Medal ||
                     find_Variant_Data(type))
                n.special_data = k.Variant;
        }

        n.generator = k.Generator;
        n.generator_direction = k.GeneratorDirection;
        n.generator_type = k.GeneratorEffect;
        n.generator_period = k.GeneratorPeriod;
        n.message = k.Text == STRINGINDEX_NONE ? std::string() : GetS(k.Text);
        n.friendly = k.Friendly;
        n.no_move = k.DontMove;
        n.legacy_boss = k.Flags.IsBoss;
        n.layer = layerOrDefault(k.Layer);
        // Written without the fallback to Default: an NPC attached to no layer must not come back
        // attached to the default one.
        n.attach_layer = GetL(k.AttLayer);
        n.event_activate = GetE(k.ActivateEvent);
        n.event_die = GetE(k.DeathEvent);
        n.event_talk = GetE(k.TalkEvent);
        n.event_layer_empty = GetE(k.LayerEmptyEvent);
        data.npc.push_back(n);
    }
}

void saveWarps(LevelData& data)
{
    LevelDoor d;
    for (int i = 1; i <= numWarps && i <= maxWarps; ++i)
    {
        const Warp_t& w = Warp[i];
        // A warp with one end missing is skipped, so the file can hold fewer doors than numWarps.
        // Warps that lead out of the level pass, because placing them sets both ends.
        if (!w.EntrancePlaced || !w.ExitPlaced)
            continue;
        d = LevelDoor();
        d.entrance_set = true;
        d.exit_set = true;
        d.entrance_x = trunc32(w.Entrance.X);
        d.entrance_y = trunc32(w.Entrance.Y);
        d.exit_x = trunc32(w.Exit.X);
        d.exit_y = trunc32(w.Exit.Y);
        d.entrance_direction = static_cast<int8_t>(w.Direction);
        d.exit_direction = static_cast<int8_t>(w.ExitDirection);
        d.type = w.Effect;
        d.transition_effect = w.TransitionEffect;
        d.level_file = w.TargetLevel == STRINGINDEX_NONE ? std::string() : GetS(w.TargetLevel);
        d.target_warp = w.TargetWarp;
        d.level_entrance = w.IsLevelEntrance;
        d.level_exit = w.ToWorldMap;
        d.world_x = w.WorldMapX;
        d.world_y = w.WorldMapY;
        d.stars = w.Stars;
        d.stars_message = w.StarsMessage == STRINGINDEX_NONE ? std::string() : GetS(w.StarsMessage);
        d.hide_star_count = w.HideStars;
        d.hide_start_scene = w.NoEntryAnimation;
        d.layer = layerOrDefault(w.Layer);
        d.legacy_warp_flag = w.Hidden;
        d.no_vehicles = w.NoMount;
        d.allow_items = w.CarryItems;
        d.locked = w.Locked;
        d.two_way = w.twoWay;
        d.cannon_exit = w.cannonExit;
        d.cannon_exit_speed = w.cannonExitSpeed;
        d.need_floor = w.MustStand;
        d.event_enter = GetE(w.EnterEvent);
        d.event_exit = GetE(w.ExitEvent);
        data.doors.push_back(d);
    }
}

void saveWater(LevelData& data)
{
    LevelPhysEnv e;
    for (int i = 1; i <= numWater && i <= maxWater; ++i)
    {
        const Water_t& w = Water[i];
        e = LevelPhysEnv();
        e.x = trunc32(w.Location.X);
        e.y = trunc32(w.Location.Y);
        e.h = trunc32(w.Location.Height);
        e.w = trunc32(w.Location.Width);
        e.buoy = w.Buoyancy;
        // Only two environment types are written from here: 1 for quicksand and 0 for everything
        // else.
        e.env_type = w.Quicksand ? 1 : 0;
        e.layer = layerOrDefault(w.Layer);
        data.physenv.push_back(e);
    }
}

void saveLayers(LevelData& data)
{
    // The list is emptied first so that it holds just the layers the editor has now. Layers count
    // from 0, unlike the object arrays, so the last one is numLayers - 1.
    data.layers.clear();
    for (int l = 0; l < numLayers && l <= maxLayers; ++l)
    {
        LevelLayer layer;
        layer.name = Layer[l].Name;
        layer.hidden = Layer[l].Hidden;
        data.layers.push_back(layer);
    }
}

LevelEvent_Sets eventSet(const EventSection_t& sec, int s)
{
    LevelEvent_Sets set;
    set.id = s;
    set.music_id = sec.Music;
    set.music_file = sec.MusicFile == STRINGINDEX_NONE ? std::string() : GetS(sec.MusicFile);
    set.background_id = sec.Background2;
    // As with the level's own sections, Position holds edges: Height is stored as the bottom and
    // Width as the right.
    set.position_left = trunc32(sec.Position.X);
    set.position_top = trunc32(sec.Position.Y);
    set.position_bottom = trunc32(sec.Position.Height);
    set.position_right = trunc32(sec.Position.Width);
    set.autoscroll = sec.Autoscroll;
    set.autoscroll_style = 0;
    set.autoscroll_x = sec.AutoX;
    set.autoscroll_y = sec.AutoY;
    return set;
}

// Whether the event does anything to the section, as a save writes it.
bool changesSection(const EventSection_t& sec)
{
    // Built once from a freshly initialised event, whose section 0 stands for any untouched
    // section. This way the comparison follows InitializeEvent if its defaults change.
    static const EventSection_t untouched = []
    {
        Events_t fresh;
        InitializeEvent(fresh);
        return fresh.Section[0];
    }();
    const SpeedlessLocation_t& p = sec.Position;
    const SpeedlessLocation_t& u = untouched.Position;
    // Positions are compared as they would be stored, so 10.2 and 10.9 count as equal. A music
    // file index with an empty string behind it is no change either, since the file would hold the
    // same empty name.
    return sec.Music != untouched.Music || sec.Background2 != untouched.Background2 ||
           trunc32(p.X) != trunc32(u.X) || trunc32(p.Y) != trunc32(u.Y) ||
           trunc32(p.Height) != trunc32(u.Height) || trunc32(p.Width) != trunc32(u.Width) ||
           (sec.MusicFile != STRINGINDEX_NONE && !GetS(sec.MusicFile).empty()) ||
           sec.Autoscroll != untouched.Autoscroll || sec.AutoX != untouched.AutoX ||
           sec.AutoY != untouched.AutoY;
}

// The event panel edits every section, counted by the level or not: an
// event's settings reach the last section it changes, so that none made for
// a section the level does not count yet (or held by the file) is lost.
int eventSections(const Events_t& ev, int sections)
{
    // The search runs from the last section down. If the level writes 21 sections and the event
    // changes section 22, the event gets 23 sets, 0 to 22, while an event that changes nothing
    // later keeps 21.
    for (int s = maxSections; s >= sections; --s)
        if (changesSection(ev.Section[s]))
            return s + 1;
    return sections;
}

void saveEvents(LevelData& data, int sections)
{
    // Emptied first, so that events already in the data do not appear beside the live ones.
    data.events.clear();
    LevelRuvo64Event e;
    for (int i = 0; i < numEvents && i <= maxEvents; ++i)
    {
        const Events_t& ev = Events[i];
        e = LevelRuvo64Event();
        e.name = ev.Name;
        e.message = ev.Text == STRINGINDEX_NONE ? std::string() : GetS(ev.Text);
        e.sound_id = ev.Sound;
        e.end_game = ev.EndGame;
        // Layers are written by name and not by index, so the file does not depend on the
        // numbering of the live arrays.
        for (uint8_t l : ev.HideLayer)
            e.layers_hide.push_back(GetL(l));
        for (uint8_t l : ev.ShowLayer)
            e.layers_show.push_back(GetL(l));
        for (uint8_t l : ev.ToggleLayer)
            e.layers_toggle.push_back(GetL(l));
        const int count = eventSections(ev, sections);
        // Sets are pushed in order from section 0 without gaps, so each set's position in the list
        // agrees with its id.
        for (int s = 0; s < count; ++s)
            e.sets.push_back(eventSet(ev.Section[s], s));
        e.trigger = GetE(ev.TriggerEvent);
        e.trigger_delay = trunc32(ev.TriggerDelay);
        e.no_smoke = ev.NoSmoke;
        e.ctrl_up = ev.Controls.Up;
        e.ctrl_down = ev.Controls.Down;
        e.ctrl_left = ev.Controls.Left;
        e.ctrl_right = ev.Controls.Right;
        e.ctrl_jump = ev.Controls.Jump;
        e.ctrl_altjump = ev.Controls.AltJump;
        e.ctrl_run = ev.Controls.Run;
        e.ctrl_altrun = ev.Controls.AltRun;
        e.ctrl_drop = ev.Controls.Drop;
        e.ctrl_start = ev.Controls.Start;
        e.move_layer_name = GetL(ev.MoveLayer);
        e.autostart = ev.AutoStart ? 1 : 0;
        e.layer_speed_x = ev.SpeedX;
        e.layer_speed_y = ev.SpeedY;
        e.autoscroll_x = ev.AutoX;
        e.autoscroll_y = ev.AutoY;
        e.autoscroll_section = ev.AutoSection;
        data.events.push_back(e);
    }
}

// The text for the message box, with long paths shortened. Both strings are empty until a save
// fails and again after one succeeds.
std::string s_lastSaveError;
std::string s_lastSaveErrorLogged;

// A sibling-fork file is not written at an older version than it was opened
// with: the older versions have no place for what the newer ones hold.
int keptVersion(int format, int version, const FileFormatMeta& opened)
{
    // A file opened at version 5 and saved at 3 is written at 5. The rule holds only when the
    // opened file and the target are both format 2; a change of format uses the version asked for.
    if (format == 2 && opened.last_format == 2 && opened.last_format_version > static_cast<unsigned>(version))
        return static_cast<int>(opened.last_format_version);
    return version;
}

// the modal loop's message box
constexpr int c_pauseMessage = 2;
// a longer path is shown with its middle cut out, so that the box stays small
constexpr size_t c_pathShown = 72;
constexpr size_t c_pathHeadShown = 24;

enum class SavedFile
{
    Level,
    World,
    Bookmarks,
};

// Level shares its branch with default, so a reference is returned for any value. It points into t
// and must not outlive it.
const std::string& notSaved(const GameStrings_t& t, SavedFile file)
{
    switch (file)
    {
    case SavedFile::World:
        return t.messageWorldNotSaved;
    case SavedFile::Bookmarks:
        return t.messageBookmarksNotSaved;
    case SavedFile::Level:
    default:
        return t.messageLevelNotSaved;
    }
}

std::string shownPath(const std::string& path, bool shorten)
{
    // Length is counted in characters and not in bytes, so the cut never falls inside a character
    // that takes several bytes.
    const size_t length = FontManager::utf8_strlen(path);
    if (!shorten || length <= c_pathShown)
        return path;
    // One place goes to the ellipsis: 72 - 24 - 1 leaves 47 characters for the end of the path,
    // the part that holds the file name.
    const size_t tail = c_pathShown - c_pathHeadShown - 1;
    return FontManager::utf8_substr(path, 0, c_pathHeadShown) + "…" +
           FontManager::utf8_substr(path, length - tail, tail);
}

// What is said when it is the folder that refuses the new file, or null when
// the reason is the file's own.
const std::string* folderRefusal(const GameStrings_t& t, int err)
{
    // The pointer leads into t. failureSentence uses it before returning, which matters because
    // recordFailure passes a temporary set of texts.
    switch (err)
    {
    case EROFS:
        return &t.messageFolderReadOnly;
    case EACCES:
    case EPERM:
        return &t.messageFolderNotWritable;
    case ENOSPC:
        return &t.messageFolderDiskFull;
#ifdef EDQUOT
    // Not every platform defines this code, hence the guard around it.
    case EDQUOT:
        return &t.messageFolderQuotaUsed;
#endif
    default:
        return nullptr;
    }
}

// One sentence in the texts of `t`: what could not be saved, why, and where
// (the path once).
std::string failureSentence(const GameStrings_t& t, SavedFile file, const std::string& path, int err,
                            const std::string& reason, bool shorten)
{
    // When the folder is to blame, the file name goes into the outer sentence and the folder into
    // the inner one, so the two together give the path once. The inner sentence is filled first
    // and becomes the second argument of the outer.
    if (const std::string* refusal = folderRefusal(t, err))
        return Strings::fillPositional(
            notSaved(t, file),
            {shownPath(Files::basename(path), shorten),
             Strings::fillPositional(*refusal, {shownPath(Files::dirname(path), shorten)})});
    // The system's error text comes first if there is one. Failing that, the library's reason is
    // compared word for word, so a change in its wording would lead to the general text instead.
    std::string why;
    if (err != 0)
        why = std::strerror(err);
    else if (reason == "Unsupported file type")
        why = t.messageFormatNotWritable;
    else
        why = t.messageFileNotWritten;
    return Strings::fillPositional(notSaved(t, file), {shownPath(path, shorten), why});
}

// The library names the sidecar when it is the sidecar that failed.
bool sidecarFailed(const std::string& path, const std::string& reason)
{
    // The reason must end with the sidecar's name and a full stop, as in a.lvx.meta. for the path
    // a.lvx. The size is tested first, because the unsigned subtraction would wrap for a shorter
    // reason.
    const std::string sidecar = path + ".meta.";
    return reason.size() >= sidecar.size() &&
           reason.compare(reason.size() - sidecar.size(), sidecar.size(), sidecar) == 0;
}

void recordFailure(SavedFile file, const std::string& path, int err, const std::string& reason)
{
    // Built from the player's texts, since showSaveFailure puts this string on the screen.
    s_lastSaveError = failureSentence(g_gameStrings, file, path, err, reason, true);
    // the log is read by developers: in English, with the paths whole
    s_lastSaveErrorLogged = failureSentence(GameStrings_t(), file, path, err, reason, false);
    pLogWarning("%s", s_lastSaveErrorLogged.c_str());
    PlaySound(Sfx::Smash);
}

bool reportSave(bool ok, bool world, const std::string& reason, const std::string& path)
{
    if (ok)
    {
        // Both texts are cleared, so that an earlier failure is not reported after a save that
        // worked.
        s_lastSaveError.clear();
        s_lastSaveErrorLogged.clear();
        AppPathManager::syncFs();
        PlaySound(Sfx::Stored);
        return true;
    }
    // Read before anything else, because the calls that follow, even building a string, may change
    // errno.
    const int err = errno;
    if (sidecarFailed(path, reason))
        recordFailure(SavedFile::Bookmarks, path + ".meta", err, reason);
    else
        recordFailure(world ? SavedFile::World : SavedFile::Level, path, err, reason);
    return false;
}
} // namespace

// For a failure found outside SaveLevel and SaveWorld. It records and logs the message but does
// not show it. No library reason is given, so an err of 0 leads to the general text.
void reportSaveFailure(bool world, const std::string& path, int err)
{
    recordFailure(world ? SavedFile::World : SavedFile::Level, path, err, std::string());
}

std::string shortenedPath(const std::string& path)
{
    return shownPath(path, true);
}

void showSaveFailure()
{
    // the save was asked for: the message box says it did not happen, and why
    MessageText = s_lastSaveError;
    // The box shows what the last failure recorded. After a successful save that text is empty, so
    // this is meant to be called only when a save has failed.
    PauseGame(c_pauseMessage, 0);
}

// The reference is to the stored string itself, so its content changes with the next save; copy it
// to keep it.
const std::string& lastSaveError()
{
    return s_lastSaveError;
}

const std::string& lastSaveErrorLogged()
{
    return s_lastSaveErrorLogged;
}

// This sorts the live arrays, so block, background and NPC indices kept from before the call may
// name other objects afterwards. BuildLevelDataAsIs leaves the arrays as they are.
void BuildLevelData(LevelData& data)
{
    reorderLevel();
    BuildLevelDataAsIs(data);
}

void BuildLevelDataAsIs(LevelData& data)
{
    // The order matters: first the library's defaults, then what was carried from the opened file,
    // and last the live arrays, which overwrite whatever both have a value for.
    FileFormats::CreateLevelData(data);
    // what the arrays do not hold comes from the opened file
    applyLevelCarry(data);
    data.title = LevelName;
    data.meta.config_pack_id = "Veltrane";
    data.meta.engine_feature_level = g_gameInfo.featureLevelSupported;
    // Worked out once and shared, so that each event has at least as many sets as the level has
    // sections.
    const int sections = savedSections();
    saveSections(data, sections);
    saveStarts(data);
    saveBlocks(data);
    saveBackgrounds(data);
    saveNPCs(data);
    saveWarps(data);
    saveWater(data);
    saveLayers(data);
    saveEvents(data, sections);
}

std::vector<FileFormats::Ruvo64LvlLossCount> LevelLegacyLosses()
{
    LevelData data;
    // Counting losses must not disturb the level being edited, so the data is built without the
    // sorting that a real save does.
    BuildLevelDataAsIs(data);
    // A later section written only because one after it is in use holds no
    // work: it is counted as a section never set.
    for (size_t s = c_legacySections; s < data.sections.size(); ++s)
    {
        if (sectionInUse(static_cast<int>(s)))
            continue;
        // The entry is reset and not removed, because the sections after it must keep their
        // position, and it gets its id back.
        data.sections[s] = LevelSection();
        data.sections[s].id = static_cast<int32_t>(s);
    }
    return FileFormats::Ruvo64LvlLosses(data);
}

bool SaveLevel(const std::string& path, int format, int version)
{
    LevelData data;
    BuildLevelData(data);
    // Raised if needed before the write, so the version used may be higher than the one the caller
    // passed.
    version = keptVersion(format, version, g_levelCarry.meta);
    // Successful calls do not reset errno. Without this, an old value could be given as the reason
    // for a failure that set none.
    errno = 0;
    const bool ok = FileFormats::SaveLevelFile(data, path, static_cast<FileFormats::LevelFileFormat>(format),
                                               static_cast<unsigned>(version));
    return reportSave(ok, false, data.meta.error_message, path);
}

// ---- The world map ----

namespace
{
std::string joinCredits()
{
    std::string text;
    for (int i = 1; i <= numWorldCredits && i <= 100; ++i)
    {
        // The separator is added only once there is text, so empty lines at the start vanish while
        // those in the middle stay. The entries empty, A, empty, B, empty give A, a blank line and
        // B, after the loop below has trimmed the end.
        if (!text.empty())
            text += '\n';
        text += WorldCredits[i];
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}
} // namespace

void BuildWorldData(WorldData& data)
{
    // Defaults, then carried values, then live ones, as for a level. Nothing is sorted here:
    // tiles, scenes and the rest are written in array order.
    FileFormats::CreateWorldData(data);
    applyWorldCarry(data);
    data.meta.config_pack_id = "Veltrane";
    data.meta.engine_feature_level = g_gameInfo.featureLevelSupported;
    data.episode_title = WorldName;
    data.intro_level_file = StartLevel;
    data.no_map = NoMap;
    data.restart_level = RestartLevel;
    data.stars = static_cast<uint32_t>(std::max(0, MaxWorldStars));
    // the policy the world was opened with is written back
    data.stars_show_policy = WorldStarsShowPolicy;
    data.custom_params = WldxCustomParams;
    // Emptied before the five flags are added, so that the list holds exactly those five.
    // charactersToR64 runs after it is filled.
    data.blocked_characters.clear();
    for (int i = 1; i <= 5; ++i)
        data.blocked_characters.push_back(blockCharacter[i]);
    data.charactersToR64();
    data.credits = joinCredits();

    for (int i = 1; i <= numTiles && i <= maxTiles; ++i)
    {
        WorldTerrainTile t = FileFormats::CreateWldTile();
        t.x = Tile[i].X;
        t.y = Tile[i].Y;
        t.id = static_cast<uint32_t>(std::max(0, Tile[i].Type));
        data.tiles.push_back(t);
    }
    for (int i = 1; i <= numScenes && i <= maxScenes; ++i)
    {
        WorldScenery t = FileFormats::CreateWldScenery();
        t.x = Scene[i].X;
        t.y = Scene[i].Y;
        t.id = static_cast<uint32_t>(std::max(0, Scene[i].Type));
        data.scenery.push_back(t);
    }
    for (int i = 1; i <= numWorldPaths && i <= maxWorldPaths; ++i)
    {
        WorldPathTile t = FileFormats::CreateWldPath();
        t.x = WorldPath[i].Location.X;
        t.y = WorldPath[i].Location.Y;
        t.id = static_cast<uint32_t>(std::max(0, WorldPath[i].Type));
        data.paths.push_back(t);
    }
    for (int i = 1; i <= numWorldLevels && i <= maxWorldLevels; ++i)
    {
        const WorldLevel_t& l = WorldLevel[i];
        WorldLevelTile t = FileFormats::CreateWldLevel();
        t.x = l.Location.X;
        t.y = l.Location.Y;
        t.id = static_cast<uint32_t>(std::max(0, l.Type));
        t.level_file = l.FileName;
        t.title = l.LevelName;
        // ExitPaths is ordered top, left, bottom, right, and the index has to match the field on
        // each of these four lines.
        t.top_exit = l.ExitPaths[0];
        t.left_exit = l.ExitPaths[1];
        t.bottom_exit = l.ExitPaths[2];
        t.right_exit = l.ExitPaths[3];
        t.enter_warp = static_cast<uint32_t>(std::max(0, l.StartWarp));
        t.always_visible = l.ActiveAtStart;
        t.path_background = l.PathBackground;
        t.big_path_background = l.BigPathBackground;
        t.game_start = l.IsGameStart;
        t.goto_x = trunc32(l.JumpToX);
        t.goto_y = trunc32(l.JumpToY);
        // kept as a byte: -1 is written back as -1
        t.stars_show_policy = static_cast<int8_t>(l.StarDisplay);
        data.levels.push_back(t);
    }
    for (int i = 1; i <= numWorldMusic && i <= maxWorldMusic; ++i)
    {
        const WorldMusic_t& m = WorldMusic[i];
        WorldMusicBox t = FileFormats::CreateWldMusicbox();
        t.x = m.Location.X;
        t.y = m.Location.Y;
        t.id = static_cast<uint32_t>(std::max(0, m.Type));
        t.music_file = m.MusicFile == STRINGINDEX_NONE ? std::string() : GetS(m.MusicFile);
        data.music_boxes.push_back(t);
    }
    for (int i = 1; i <= numWorldAreas && i <= maxWorldAreas; ++i)
    {
        WorldAreaRect a;
        a.flags += WorldAreaRect::SETUP_WORLD_AREA;
        a.x = WorldArea[i].X;
        a.y = WorldArea[i].Y;
        a.w = WorldArea[i].Width;
        a.h = WorldArea[i].Height;
        data.area_rects.push_back(a);
    }
}

bool SaveWorld(const std::string& path, int format, int version)
{
    WorldData data;
    BuildWorldData(data);
    // The same steps as SaveLevel, with the version taken from the carried world; errno is cleared
    // again just before the write.
    version = keptVersion(format, version, g_worldCarry.meta);
    errno = 0;
    const bool ok = FileFormats::SaveWorldFile(data, path, static_cast<FileFormats::WorldFileFormat>(format),
                                               static_cast<unsigned>(version));
    return reportSave(ok, true, data.meta.error_message, path);
}
