/*
 * The option classes and the option table: order, attributes, the layer rule,
 * menu rotation and display, the INI form and the compatibility values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/config.h"
#include "IniProcessing/ini_processing.h"
#include "main/language/translate_keys.h"
#include "support/scoped_option.h"

namespace
{

using K = ConfigOptionKind;
using L = ConfigSetLevel;

// Builds a new value set over the shared option table. Its options start at the unset layer, so a
// test can write to them without disturbing g_config or another test's set. The unique_ptr frees
// the set when the test body ends.
std::unique_ptr<Config_t> freshSet()
{
    return std::make_unique<Config_t>(&g_options, CONFIG_SCOPE_SECTION);
}

// One expected object of the table. KnownObjectsKeepTheirOrderAndAttributes walks these rows
// forward through g_options, so their order is part of the expectation.
struct SchemaRow
{
    const char* key;
    ConfigOptionKind kind;
    // Compared with the object's scope as a number. The values are sums of bits: 24 is 8 + 16, the
    // masks that g_config_episode_creator and g_config_file_creator carry, while 255 has all eight
    // bits set.
    int scope;
    const char* defaultIni; // the default in its INI form
    // True when the object must have an on_change callback. Only its presence is compared, not
    // which function it is.
    bool hasHook;
};

// The whole table in order: sections, sub-sections and options.
const SchemaRow c_schema[] = {
    {"main", K::section, 255, "", false},
    {"language", K::language, 1, "auto", true},
    {"discord-rpc", K::boolean, 1, "0", true},
    {"background-work", K::boolean, 1, "0", false},
    {"timing", K::subsection, 255, "", false},
    {"frame-skip", K::boolean, 1, "0", false},
    {"unlimited-framerate", K::boolean, 1, "0", false},
    {"vsync", K::boolean, 1, "0", true},
    {"multiplayer", K::subsection, 255, "", false},
    {"two-screen-mode", K::enum_int, 1, "ruvo", true},
    {"four-screen-mode", K::enum_int, 1, "shared", true},
    {"video", K::section, 1, "", false},
    {"video-system", K::subsection, 255, "", false},
    {"fullscreen", K::boolean, 1, "0", true},
    {"internal-res", K::enum_pair, 1, "dynamic", true},
    {"scale-mode", K::enum_int, 1, "nearest", true},
    {"user-shaders", K::boolean, 1, "0", false},
    {"info-meta", K::subsection, 255, "", false},
    {"display-controllers", K::boolean, 1, "0", false},
    {"show-fps", K::boolean, 1, "0", false},
    {"battery-status", K::enum_int, 1, "off", false},
    {"info-game", K::subsection, 255, "", false},
    {"show-fails-counter", K::boolean, 1, "0", false},
    {"show-medals-counter", K::boolean, 1, "1", false},
    {"world-map-stars-show", K::boolean, 1, "1", false},
    {"info-run", K::subsection, 255, "", false},
    {"show-episode-title", K::enum_int, 1, "off", false},
    {"show-playtime-counter", K::enum_int, 1, "off", false},
    {"effects", K::subsection, 255, "", false},
    {"show-screen-shake", K::boolean, 1, "1", false},
    {"enable-inter-level-fade-effect", K::boolean, 1, "1", false},
    {"audio", K::section, 1, "", false},
    {"audio-music-volume", K::range, 1, "100", true},
    {"audio-sfx-volume", K::range, 1, "100", false},
    {"audio-prefs", K::subsection, 255, "", false},
    {"sfx-modern", K::boolean, 1, "1", false},
    {"sfx-pet-beat", K::boolean, 1, "1", true},
    {"sfx-audio-fx", K::boolean, 1, "1", true},
    {"sfx-spatial-audio", K::boolean, 1, "1", false},
    {"controls", K::section, 1, "", false},
    {"advanced", K::section, 1, "", false},
    {"choose-assets-on-launch", K::boolean, 1, "1", false},
    {"record-gameplay-data", K::boolean, 1, "0", false},
    {"log-level", K::enum_int, 1, "info", true},
    {"advanced-video", K::subsection, 255, "", false},
    {"render", K::setup_enum, 1, "hw", true},
    {"scale-down-textures", K::enum_int, 1, "safe", false},
    {"internal-res-4p", K::enum_pair, 1, "default", true},
    {"fullscreen-type", K::setup_enum, 1, "auto", true},
    {"fullscreen-res", K::fullscreen_res, 1, "800x600", true},
    {"fullscreen-depth", K::setup_enum, 1, "auto", true},
    {"advanced-audio", K::subsection, 255, "", false},
    {"audio-enable", K::boolean, 1, "1", true},
    {"audio-channels", K::setup_enum, 1, "stereo", true},
    {"audio-sample-rate", K::setup_enum, 1, "44100", true},
    {"audio-format", K::setup_enum, 1, "float32", true},
    {"audio-buffer-size", K::setup_enum, 1, "512", true},
    {"episode-options", K::section, 2, "", false},
    {"playstyle", K::enum_int, 2, "modern", true},
    {"creator-compat", K::enum_int, 2, "enable", false},
    {"hub-resume", K::boolean, 10, "1", false},
    {"compatibility", K::section, 255, "", false},
    {"reset-all", K::subsection, 255, "", false},
    {"compatibility-mode", K::enum_int, 0, "off", false},
    {"features", K::subsection, 255, "", false},
    {"allow-drop-add", K::boolean, 0, "1", false},
    {"multiplayer-pause-controls", K::boolean, 0, "1", false},
    {"world-map-lvlname-marquee", K::boolean, 8, "0", false},
    {"fix-vanilla-checkpoints", K::boolean, 16, "1", false},
    {"disable-background2-tiling", K::boolean, 24, "0", false},
    {"modern-section-change", K::boolean, 16, "1", false},
    {"extra-screen-shake", K::boolean, 24, "1", false},
    {"enable-playtime-tracking", K::boolean, 16, "1", false},
    {"enable-fails-tracking", K::boolean, 16, "1", false},
    {"world-map-fast-move", K::boolean, 24, "1", false},
    {"small-screen-cam", K::boolean, 0, "1", false},
    {"disable-spin-jump", K::boolean, 24, "0", false},
    {"no-shell-grab-top", K::boolean, 8, "0", false},
    {"autocode", K::subsection, 255, "", false},
    {"vesk-script-enable-engine", K::boolean, 16, "1", false},
    {"vesk-script-allow-level-codes", K::boolean, 16, "1", false},
    {"bugfixes", K::subsection, 255, "", false},
    {"fix-restored-block-move", K::boolean, 16, "1", false},
    {"fix-player-slope-speed", K::boolean, 16, "1", false},
    {"fix-player-filter-bounce", K::boolean, 16, "1", false},
    {"fix-player-clip-wall-at-npc", K::boolean, 16, "1", false},
    {"fix-player-downward-clip", K::boolean, 16, "1", false},
    {"fix-npc-downward-clip", K::boolean, 16, "1", false},
    {"fix-npc247-collapse", K::boolean, 16, "1", false},
    {"fix-platform-acceleration", K::boolean, 16, "1", false},
    {"fix-npc55-kick-ice-blocks", K::boolean, 16, "0", false},
    {"fix-climb-invisible-fences", K::boolean, 16, "1", false},
    {"fix-climb-bgo-speed-adding", K::boolean, 16, "1", false},
    {"enable-climb-bgo-layer-move", K::boolean, 16, "1", false},
    {"fix-skull-raft", K::boolean, 16, "1", false},
    {"fix-char3-escape-shell-surf", K::boolean, 16, "1", false},
    {"fix-plant-wobble", K::boolean, 16, "1", false},
    {"fix-powerup-lava-bug", K::boolean, 16, "1", false},
    {"fix-char5-vehicle-climb", K::boolean, 16, "1", false},
    {"fix-vehicle-char-switch", K::boolean, 16, "1", false},
    {"fix-autoscroll-speed", K::boolean, 16, "0", false},
    {"fix-submerged-splash-effect", K::boolean, 16, "1", false},
    {"fix-squid-stomp-effect", K::boolean, 16, "1", false},
    {"fix-special-coin-switch", K::boolean, 16, "1", false},
    {"fix-bat-start-while-inactive", K::boolean, 16, "1", false},
    {"fix-npc-activation-event-loop-bug", K::boolean, 16, "1", false},
    {"fix-fairy-stuck-in-pipe", K::boolean, 16, "1", false},
    {"fix-flamethrower-gravity", K::boolean, 16, "1", false},
    {"fix-npc-ceiling-speed", K::boolean, 16, "1", false},
    {"emulate-classic-block-order", K::boolean, 16, "0", true},
    {"custom-powerup-collect-score", K::boolean, 16, "1", false},
    {"fix-player-crush-death", K::boolean, 16, "1", false},
    {"fix-pound-skip-warp", K::boolean, 16, "1", false},
    {"fix-held-item-cancel", K::boolean, 16, "1", false},
    {"fix-frame-perfect-despawn", K::boolean, 16, "1", false},
    {"pound-by-alt-run", K::boolean, 16, "1", false},
    {"fix-visual-bugs", K::boolean, 16, "1", false},
    {"fix-npc-emerge-size", K::boolean, 16, "1", false},
    {"fix-switched-block-clipping", K::boolean, 16, "1", false},
    {"fix-vehicle-altjump-bug", K::boolean, 16, "1", false},
    {"fix-vehicle-altjump-lock", K::boolean, 16, "1", false},
    {"fix-player-stuck-on-dirt", K::boolean, 16, "1", false},
    {"fix-npc-camera-logic", K::boolean, 16, "1", false},
    {"fix-multiplayer-targeting", K::boolean, 16, "1", false},
    {"allow-multires", K::boolean, 24, "1", true},
    {"dynamic-camera-logic", K::boolean, 16, "1", true},
    {"fix-attlayer-reset", K::boolean, 16, "1", false},
    {"fix-medal-kill", K::boolean, 16, "1", false},
    {"fix-event-swap-bug", K::boolean, 16, "1", false},
    {"modern-lives-system", K::boolean, 0, "1", false},
    {"fix-player-grab-clip", K::boolean, 16, "1", false},
    {"fix-char-pass-balls", K::boolean, 16, "1", false},
    {"fix-warp-exit-checkpoints", K::boolean, 16, "1", false},
    {"fix-vehicle-item-loss", K::boolean, 16, "1", false},
    {"speedrun", K::section, 8, "", false},
    {"mode", K::enum_int, 2, "0", true},
    {"stop-timer-by", K::enum_int, 8, "none", false},
    {"stop-timer-at", K::text, 8, "Boss Dead", false},
    {"view-credits", K::section, 255, "", false},
};

// Reads a key of the group that is currently open. A missing key yields "<absent>" and not an
// empty string, so a test can tell "not written" from "written as empty".
std::string iniText(IniProcessing& ini, const char* key)
{
    std::string out;
    ini.read(key, out, std::string("<absent>"));
    return out;
}

// Parses INI text held in memory. No group is open in the result, so callers call beginGroup
// before they read an option from it.
IniProcessing iniFrom(const std::string& text)
{
    IniProcessing ini;
    ini.openMem(text.data(), text.size());
    return ini;
}

} // namespace

// Properties of every object of the table, whatever it holds: indices in
// order, unique keys, a display name, value objects that follow the schema,
// and a default whose INI form reads back to the same value.
TEST(ConfigSchema, EveryObjectHasItsIndexKeyNameAndARoundTrippingDefault)
{
    auto set = freshSet();
    // Both lists are indexed with the same i below, so a size mismatch has to stop the test here
    // and not run past the end of the shorter one.
    ASSERT_EQ(set->options.size(), g_options.options.size());
    ASSERT_FALSE(g_options.options.empty());
    EXPECT_EQ(g_options.options[0]->kind, K::section);

    std::set<std::string> keys;
    for (size_t i = 0; i < g_options.options.size(); i++)
    {
        const auto* s = g_options.options[i];
        SCOPED_TRACE(s->key);
        // The index stored in the object must equal its position in the list. The tests pair
        // values and schema objects by position, as in set->options[i] with g_options.options[i].
        EXPECT_EQ(s->index, int(i));
        EXPECT_TRUE(s->key && *s->key);
        // insert() reports false in second when the key is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(keys.insert(s->key).second) << "duplicate key";
        EXPECT_FALSE(s->display_name.empty());

        auto* v = set->options[i];
        EXPECT_EQ(v->schema, s);
        EXPECT_EQ(v->index, int(i));
        EXPECT_EQ(v->level, L::unset);
        // Sections and sub-sections are headings without a value, so they have no default to write
        // or read back.
        if (s->kind == K::section || s->kind == K::subsection)
            continue;

        IniProcessing ini;
        ini.beginGroup("test");
        // The option is unset at this point, so the defaults layer can take it. Saving without
        // this step would write nothing, because unset options are left out of the INI.
        v->set_from_default(L::defaults);
        EXPECT_EQ(v->level, L::defaults);
        v->save_to_ini(ini);
        const std::string written = iniText(ini, s->key);

        // read into a second set, written again: the same text
        auto other = freshSet();
        // Rebuilds a small document around the written text, for example "[test]", then "vsync =
        // 0". The value goes in unquoted, so a default must survive plain INI parsing.
        IniProcessing back = iniFrom("[test]\n" + std::string(s->key) + " = " + written + "\n");
        back.beginGroup("test");
        // The second set is unset, so the value found after this call can only come from the INI
        // text and not from a default applied earlier.
        other->options[i]->update_from_ini(back, L::user_file);
        IniProcessing again;
        again.beginGroup("test");
        other->options[i]->save_to_ini(again);
        // Texts are compared and not values, which lets one loop serve every kind of option
        // without knowing its value type.
        EXPECT_EQ(iniText(again, s->key), written);
    }
}

// The rows below appear in the table in this order with these attributes;
// objects between them are allowed, so a new setting needs no row here.
TEST(ConfigSchema, KnownObjectsKeepTheirOrderAndAttributes)
{
    auto set = freshSet();
    // Position in the real table. It only moves forward, so a row that sits earlier in the table
    // than its predecessor is not found again and the search runs to the end.
    size_t at = 0;
    for (const SchemaRow& row : c_schema)
    {
        SCOPED_TRACE(row.key);
        // Skips objects that have no row here. strcmp is needed because the keys are C strings,
        // and comparing the pointers would not compare the text.
        while (at < g_options.options.size() && std::strcmp(g_options.options[at]->key, row.key) != 0)
            at++;
        // Has to be fatal: the next line indexes the table with at, which equals the table size
        // when the key was not found.
        ASSERT_LT(at, g_options.options.size()) << "missing, or out of order";
        const auto* s = g_options.options[at];
        EXPECT_EQ(s->kind, row.kind);
        EXPECT_EQ(int(s->scope), row.scope);
        EXPECT_EQ(s->on_change != nullptr, row.hasHook);
        if (row.kind != K::section && row.kind != K::subsection)
        {
            IniProcessing ini;
            ini.beginGroup("test");
            // The value object shares its position with the schema object, so the index found in
            // g_options also selects the matching value in the fresh set.
            auto* v = set->options[at];
            v->set_from_default(L::defaults);
            v->save_to_ini(ini);
            EXPECT_EQ(iniText(ini, row.key), row.defaultIni);
        }
        // Steps past the matched object, so that the next row has to match a later one.
        at++;
    }
}

// Looks keys up in both g_config and g_options and compares addresses. This shows that find()
// returns the very member that code reaches by name, and that this member's schema pointer leads
// to the table entry with the same key.
TEST(ConfigSchema, KeyLookupFindsTheTypedMember)
{
    struct Case
    {
        const char* key;
        // A base class pointer, so that booleans, enumerations, pairs, texts and headings fit in
        // one list. Taking the address of a typed member converts it to this base, which makes it
        // comparable with the result of find().
        const BaseConfigOption_t<true>* member;
    };
    const Case cases[] = {
        {"language", &g_config.language},
        {"frame-skip", &g_config.frame_skip},
        {"internal-res", &g_config.internal_res},
        {"render", &g_config.render},
        {"fullscreen-res", &g_config.fullscreen_res},
        {"playstyle", &g_config.playstyle},
        {"compatibility-mode", &g_config.compatibility_mode},
        {"fix-npc-camera-logic", &g_config.fix_npc_camera_logic},
        {"fix-vehicle-item-loss", &g_config.fix_vehicle_item_loss},
        {"mode", &g_config.speedrun_mode},
        {"stop-timer-at", &g_config.stop_timer_at},
        {"main", &g_config.section_main},
        {"view-credits", &g_config.section_view_credits},
        {"bugfixes", &g_config.sub_bugfixes},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(g_config.find(c.key), c.member);
        // Fatal on null, so the comparison below cannot pass merely because both sides are null.
        ASSERT_NE(g_options.find(c.key), nullptr);
        EXPECT_EQ(g_options.find(c.key), c.member->schema);
    }
    EXPECT_EQ(g_config.find("no-such-option"), nullptr);
    // The lookup is case-sensitive: "frame-skip" exists, but the capitalised spelling finds
    // nothing.
    EXPECT_EQ(g_config.find("Frame-Skip"), nullptr);
}

// Checks is_main() on options of three global sets, and the scope masks of four. The layered sets
// hold one bit each (1, 8 and 16), while g_config has all eight bits and so covers every scope.
TEST(ConfigSchema, ValueSetsFollowTheSchemaAndOnlyMainSetIsMain)
{
    EXPECT_TRUE(g_config.frame_skip.is_main());
    EXPECT_TRUE(g_config.speedrun_mode.is_main());
    EXPECT_FALSE(g_config_game_user.frame_skip.is_main());
    EXPECT_FALSE(g_config_file_creator.speedrun_mode.is_main());
    EXPECT_EQ(g_config_game_user.scope_mask, 1);
    EXPECT_EQ(g_config_episode_creator.scope_mask, 8);
    EXPECT_EQ(g_config_file_creator.scope_mask, 16);
    EXPECT_EQ(g_config.scope_mask, 255);
}

// Changes a display text, resets, and expects the built-in text back. The schema objects must stay
// where they are, because value sets keep pointers to them: g_config.frame_skip.schema would
// dangle if the reset built new objects.
TEST(ConfigSchema, ResetOptionsRestoresTextsInPlace)
{
    auto* schemaBefore = g_config.frame_skip.schema;
    // Recorded before the reset, to show that resetting does not register the objects a second
    // time and make the list grow.
    const size_t objects = g_options.options.size();
    g_options.frame_skip.display_name = "Saltar cuadros";
    g_options.reset_options();
    EXPECT_EQ(g_config.frame_skip.schema, schemaBefore);
    EXPECT_EQ(g_options.frame_skip.display_name, "Frameskip");
    EXPECT_EQ(g_options.options.size(), objects);
}

// Assigning to an option takes effect when the layer in force, g_configWriteLevel, is at least as
// high as the layer recorded with the current value. A write that takes records its own layer, and
// one that does not leaves both value and layer alone.
TEST(ConfigOption, LayerRuleAndSentinels)
{
    struct Case
    {
        L recorded;   // layer of the current value
        L writeLevel; // sentinel in force
        bool takes;
    };
    // The pairs cover an unset option, lower, equal and higher writers. Equal layers may overwrite
    // each other (cmdline over cmdline), while cheats may not replace compat_mode, though script
    // may.
    const Case cases[] = {
        {L::unset, L::defaults, true},  {L::compat_mode, L::cheats, false}, {L::compat_mode, L::script, true},
        {L::cmdline, L::cmdline, true}, {L::direct, L::script, false},      {L::cheats, L::direct, true},
    };
    for (const auto& c : cases)
    {
        auto set = freshSet();
        // Value and layer are set as plain fields here, because an ordinary assignment would
        // itself go through the layer rule and record the layer in force.
        set->audio_sfx_volume.value = 40;
        set->audio_sfx_volume.level = c.recorded;
        {
            // The sentinel sets the write layer for this block only. Its destructor puts the old
            // one back, which is why the block closes before g_configWriteLevel is checked.
            ConfigChangeSentinel sentinel(c.writeLevel);
            set->audio_sfx_volume = 75;
        }
        EXPECT_EQ(g_configWriteLevel, L::direct);
        // 40 is the starting value and 75 the attempted one. For a recorded script layer 75 would
        // need script or higher; in the row with direct recorded and script writing, 40 stays.
        EXPECT_EQ(set->audio_sfx_volume.value, c.takes ? 75 : 40)
            << int(c.recorded) << " " << int(c.writeLevel);
        EXPECT_EQ(set->audio_sfx_volume.level, c.takes ? c.writeLevel : c.recorded);
    }

    // sentinels nest and restore the outer level
    {
        ConfigChangeSentinel outer(L::cheats);
        {
            ConfigChangeSentinel inner(L::script);
            EXPECT_EQ(g_configWriteLevel, L::script);
        }
        EXPECT_EQ(g_configWriteLevel, L::cheats);
    }
    EXPECT_EQ(g_configWriteLevel, L::direct);
}

TEST(ConfigOption, HigherLayerWinsAndClearingFallsBack)
{
    auto set = freshSet();
    auto user = freshSet();
    {
        // Gives the source option a layer other than unset, since an unset source copies nothing.
        // The layer used here is not carried over: update_from records the one passed to it,
        // user_file.
        ConfigChangeSentinel s(L::own);
        user->frame_skip = true;
    }

    set->SetFromDefaults(L::defaults);
    EXPECT_FALSE(set->frame_skip);
    set->frame_skip.update_from(user->frame_skip, L::user_file);
    EXPECT_TRUE(set->frame_skip);
    EXPECT_EQ(set->frame_skip.level, L::user_file);

    // a lower layer is ignored
    set->frame_skip.set_from_default(L::defaults);
    EXPECT_TRUE(set->frame_skip);

    // an unset source copies nothing
    auto empty = freshSet();
    set->vsync.set_from_default(L::defaults);
    set->vsync.update_from(empty->vsync, L::user_file);
    EXPECT_EQ(set->vsync.level, L::defaults);

    // kinds must match
    set->audio_sfx_volume.set_from_default(L::defaults);
    // The source is a boolean and the target a range. The layer user_file would be high enough, so
    // the unchanged defaults layer shows that the kind check alone stopped the copy.
    set->audio_sfx_volume.update_from(user->frame_skip, L::user_file);
    EXPECT_EQ(set->audio_sfx_volume.level, L::defaults);

    // clearing the layer lets the defaults through again
    set->frame_skip.level = L::unset;
    set->frame_skip.set_from_default(L::defaults);
    EXPECT_FALSE(set->frame_skip);
    EXPECT_EQ(set->frame_skip.level, L::defaults);
}

// Equality compares kind and value once both sides are set; the recorded layer plays no part. An
// unset option equals nothing, not even another unset one.
TEST(ConfigOption, EqualityNeedsSameKindBothSetAndEqualValues)
{
    auto a = freshSet();
    auto b = freshSet();
    EXPECT_FALSE(a->frame_skip == b->frame_skip); // both unset
    a->frame_skip.set_from_default(L::defaults);
    EXPECT_FALSE(a->frame_skip == b->frame_skip); // one unset
    // A different layer from the one on the other side, with the same default value, so the
    // following check shows that layers are ignored.
    b->frame_skip.set_from_default(L::user_file);
    EXPECT_TRUE(a->frame_skip == b->frame_skip);
    b->frame_skip = true;
    EXPECT_FALSE(a->frame_skip == b->frame_skip);
    b->frame_skip = false;
    a->vsync.set_from_default(L::defaults);
    EXPECT_TRUE(a->vsync == b->frame_skip) << "only the kind and the value count";
    // Sections carry no value, so even the same section in two sets does not compare equal.
    EXPECT_FALSE(a->section_main == b->section_main);
    a->stop_timer_by.set_from_default(L::defaults);
    b->stop_timer_at.set_from_default(L::defaults);
    EXPECT_FALSE(a->stop_timer_by == b->stop_timer_at);
    EXPECT_FALSE(a->render == b->scale_mode) << "a setup enumeration is its own kind";
}

// Each case reads a start value from INI, performs one menu operation and checks both the return
// value and the display text. Reading through the INI path lets a case start from an alias such as
// "subtle", which the menu itself does not offer.
TEST(ConfigOption, RotationAndDisplayOfEachKind)
{
    struct Case
    {
        const char* key;
        const char* startIni; // value read before rotating
        int op;               // -1 rotate left, +1 rotate right, 0 change
        bool changes;
        const char* display; // after the operation
    };
    // Ends wrap around: a volume of 100 steps right to 0, and 0 steps left to 100. Change on a
    // range moves one step up, so 50 becomes 55. On a boolean, all three operations flip the
    // value. A text has nothing to rotate through, so both rotations return false and leave it as
    // it was.
    const Case cases[] = {
        {"frame-skip", "0", +1, true, "+"},
        {"frame-skip", "1", -1, true, "-"},
        {"frame-skip", "1", 0, true, "-"},
        {"audio-music-volume", "100", +1, true, "0"},
        {"audio-music-volume", "0", -1, true, "100"},
        {"audio-music-volume", "50", 0, true, "55"},
        {"two-screen-mode", "ruvo", +1, true, "Shared"},
        {"two-screen-mode", "ruvo", -1, true, "Top/Bottom"},
        {"two-screen-mode", "topbottom", +1, true, "Ruvo"},
        {"show-episode-title", "bottom", +1, true, "Off"},
        {"show-episode-title", "off", -1, true, "Bottom"},
        {"show-episode-title", "on", +1, true, "Off"},
        {"show-playtime-counter", "subtle", +1, true, "Opaque"},
        {"log-level", "3", +1, true, "Info"},
        {"log-level", "none", -1, true, "Debug"},
        {"render", "0", +1, true, "Auto"},
        {"render", "opengl11", +1, true, "Software"},
        {"audio-format", "pcm_f32", +1, true, "float32be"},
        {"audio-format", "float32be", +1, true, "s8"},
        {"internal-res", "dynamic", +1, true, "480x320 (GBA)"},
        {"internal-res", "gba", -1, true, "Dynamic"},
        {"compatibility-mode", "native", +1, true, "Modern"},
        {"compatibility-mode", "off", -1, true, "Vanilla"},
        {"stop-timer-at", "", +1, false, "<NONE>"},
        {"stop-timer-at", "Boss", -1, false, "Boss"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " = " + c.startIni);
        auto set = freshSet();
        auto* opt = set->find(c.key);
        ASSERT_NE(opt, nullptr);
        // The value is quoted so that an empty start text still gives a key with a value, as the
        // "<NONE>" case needs.
        auto ini = iniFrom(std::string("[g]\n") + c.key + " = \"" + c.startIni + "\"\n");
        ini.beginGroup("g");
        opt->update_from_ini(ini, L::user_file);
        // Confirms that the start value was really taken. Otherwise the rotation would begin from
        // the unset state and the expected text would mean nothing.
        ASSERT_EQ(opt->level, L::user_file);

        // The sign of op selects the call: negative rotates left, positive rotates right and zero
        // runs change().
        bool changed = c.op < 0 ? opt->rotate_left() : c.op > 0 ? opt->rotate_right() : opt->change();
        EXPECT_EQ(changed, c.changes);
        std::string shown;
        opt->get_display_value(shown);
        EXPECT_EQ(shown, c.display);
        EXPECT_EQ(opt->level, L::user_file) << "menu writes keep a set layer";
    }
}

// Starts from the default "Off" and turns right six times. Three values are visible, so this is
// two full turns; a hidden alias would appear as an extra or repeated entry in the list.
TEST(ConfigOption, RotationNeverShowsHiddenAliases)
{
    auto set = freshSet();
    set->show_episode_title.set_from_default(L::defaults);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; i++)
    {
        ASSERT_TRUE(set->show_episode_title.rotate_right());
        std::string shown;
        set->show_episode_title.get_display_value(shown);
        seen.push_back(shown);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Top", "Bottom", "Off", "Top", "Bottom", "Off"}));
}

// Rotating counts as a write even if no layer was recorded before. The option must then have a
// layer, since an unset one would be skipped when saving and treated as having no value.
TEST(ConfigOption, MenuChangeOfAnUnsetOptionMarksItOwn)
{
    auto set = freshSet();
    ASSERT_EQ(set->sfx_modern.level, L::unset);
    EXPECT_TRUE(set->sfx_modern.rotate_right());
    // An option that was never given a value starts from false and not from the table default,
    // which is true for sfx-modern. One rotation therefore gives true.
    EXPECT_TRUE(set->sfx_modern.value);
    EXPECT_EQ(set->sfx_modern.level, L::own);

    // a set layer is kept by menu writes
    set->audio_sfx_volume.set_from_default(L::user_file);
    EXPECT_TRUE(set->audio_sfx_volume.rotate_left());
    // The default is 100 and one step to the left takes off 5.
    EXPECT_EQ(set->audio_sfx_volume.value, 95);
    EXPECT_EQ(set->audio_sfx_volume.level, L::user_file);
}

TEST(ConfigOption, DisplayTextsAndTooltips)
{
    auto set = freshSet();
    std::string out;

    // The same out string is reused throughout, so each getter must replace its content. The empty
    // tooltip further down also depends on this, since out holds "9" just before.
    set->battery_status = 1;
    set->battery_status.get_display_value(out);
    EXPECT_EQ(out, "Low");
    set->battery_status.get_value_tooltip(out);
    EXPECT_EQ(out, "Show when the battery is low");

    // a value outside the table shows its number, a pair its size
    set->battery_status = 9;
    set->battery_status.get_display_value(out);
    EXPECT_EQ(out, "9");
    set->battery_status.get_value_tooltip(out);
    EXPECT_EQ(out, "");
    // This size has no name in the table, so it shows as plain numbers. A known one would show its
    // label, as 640x480 does with "640x480 (VGA)".
    set->internal_res = ConfigPair_t(1000, 700);
    set->internal_res.get_display_value(out);
    EXPECT_EQ(out, "1000x700");

    // a key shows when the display name is empty
    set->audio_buffer_size = 1024;
    set->audio_buffer_size.get_display_value(out);
    EXPECT_EQ(out, "1024");

    // a setup enumeration shows what the platform chose
    set->render = 0;
    // obtained holds the value actually in use next to the requested one. When set, its name is
    // added in brackets after the request; -1 means there is nothing to report.
    set->render.obtained = 2;
    set->render.get_display_value(out);
    EXPECT_EQ(out, "Auto (OpenGL 3+)");
    set->render.obtained = -1;
    set->render.get_display_value(out);
    EXPECT_EQ(out, "Auto");

    set->fullscreen_res = ConfigPair_t(1024, 768);
    set->fullscreen_res.get_display_value(out);
    EXPECT_EQ(out, "1024x768");

    set->language = std::string("de");
    set->language.get_display_value(out);
    // Built from g_languageName because the name comes from the language data in use; only the
    // code in brackets is fixed by the option's value.
    EXPECT_EQ(out, g_languageName + " (de)");

    set->frame_skip.get_display_name(out);
    EXPECT_EQ(out, "Frameskip");
    set->background_work.get_tooltip(out);
    EXPECT_EQ(out, "Play with joystick while game is unfocused");

    // The front end callbacks are global, so the old one is kept and put back at the end. The
    // checks in between are EXPECTs, which do not leave the test on failure, so the restoring line
    // is still reached.
    auto ttf = g_configFrontEnd.hasTtfSupport;
    g_configFrontEnd.hasTtfSupport = []() { return true; };
    set->frame_skip = true;
    set->frame_skip.get_display_value(out);
    // With TTF support a boolean shows a check mark or a multiplication sign. Without it the plain
    // "+" and "-" are used, as the rotation and reading tests expect.
    EXPECT_EQ(out, "\u2713");
    set->frame_skip = false;
    set->frame_skip.get_display_value(out);
    EXPECT_EQ(out, "\u00d7");
    g_configFrontEnd.hasTtfSupport = ttf;
}

// The list of resolutions comes from the front end and not from the option table, so rotation asks
// getVideoModes. Without that callback, or with an empty list, there is nothing to step to and
// rotation returns false.
TEST(ConfigOption, FullscreenResolutionRotatesThroughVideoModes)
{
    // Saved because the callback is replaced three times below and other tests share the same
    // global front end.
    auto modes = g_configFrontEnd.getVideoModes;
    auto set = freshSet();
    set->fullscreen_res.set_from_default(L::defaults);

    g_configFrontEnd.getVideoModes = nullptr;
    EXPECT_FALSE(set->fullscreen_res.rotate_right());

    g_configFrontEnd.getVideoModes = [](std::vector<ConfigPair_t>& out) {
        out = {{640, 480}, {800, 600}, {1024, 768}};
    };
    // The default 800x600 is the middle entry. Right goes to 1024x768, right again wraps to
    // 640x480, and left wraps back to 1024x768.
    EXPECT_TRUE(set->fullscreen_res.rotate_right());
    EXPECT_EQ(set->fullscreen_res.value, ConfigPair_t(1024, 768));
    EXPECT_TRUE(set->fullscreen_res.rotate_right());
    EXPECT_EQ(set->fullscreen_res.value, ConfigPair_t(640, 480));
    EXPECT_TRUE(set->fullscreen_res.rotate_left());
    EXPECT_EQ(set->fullscreen_res.value, ConfigPair_t(1024, 768));

    // a mode not in the list steps to the first or the last
    set->fullscreen_res.value = ConfigPair_t(1, 1);
    EXPECT_TRUE(set->fullscreen_res.rotate_right());
    EXPECT_EQ(set->fullscreen_res.value, ConfigPair_t(640, 480));
    set->fullscreen_res.value = ConfigPair_t(1, 1);
    EXPECT_TRUE(set->fullscreen_res.rotate_left());
    EXPECT_EQ(set->fullscreen_res.value, ConfigPair_t(1024, 768));

    g_configFrontEnd.getVideoModes = [](std::vector<ConfigPair_t>& out) { out.clear(); };
    EXPECT_FALSE(set->fullscreen_res.rotate_left());
    g_configFrontEnd.getVideoModes = modes;
}

// change() on a text option hands over to the front end's text entry and stores what it returns.
TEST(ConfigOption, TextChangeRunsTheTextEntry)
{
    auto entry = g_configFrontEnd.textEntry;
    auto set = freshSet();
    set->stop_timer_at.set_from_default(L::defaults);
    g_configFrontEnd.textEntry = [](const std::string& prompt, const std::string& initial)
    { return prompt + "|" + initial; };
    EXPECT_TRUE(set->stop_timer_at.change());
    EXPECT_EQ(set->stop_timer_at.value, "Stop speedrun timer event/level|Boss Dead");
    g_configFrontEnd.textEntry = entry;
}

// Each case reads one value, then checks the layer, the display text and the form written back. A
// number outside the key list or an alias may be written differently from how it was read: "3"
// comes back as "warning" and "subtle" as "transparent".
TEST(ConfigOption, ReadingEachKindsIniForm)
{
    struct Case
    {
        const char* key;
        const char* text;  // INI value, or null for no key
        // An unknown word is handled by kind. For internal-res, "wide" gives the default and still
        // records the layer, while for fullscreen-res it leaves the option unset.
        bool set;          // the option takes a value and the layer
        const char* shown; // display afterwards
        const char* written;
    };
    // Two number forms need care. "0x10" is read as hexadecimal and gives 16. For fullscreen-res a
    // lone "720" fills the second part of the pair and leaves the first at 0, so it shows as
    // "0x720".
    const Case cases[] = {
        {"frame-skip", "true", true, "+", "1"},
        {"frame-skip", "off", true, "-", "0"},
        {"frame-skip", nullptr, false, "-", "<absent>"},
        {"audio-sfx-volume", "35", true, "35", "35"},
        {"audio-sfx-volume", "0x10", true, "16", "16"},
        {"stop-timer-at", "Boss Dead", true, "Boss Dead", "Boss Dead"},
        {"language", "pt-br", true, "* (pt-br)", "pt-br"},
        {"log-level", "3", true, "Warning", "warning"},
        {"log-level", "Debug", true, "Info", "info"}, // keys match case-sensitively: the default
        {"show-playtime-counter", "subtle", true, "Transparent", "transparent"},
        {"internal-res", "snes", true, "512x448 (SNES)", "snes"},
        // a size is read back as it is written, also when it has a name
        {"internal-res", "640x480", true, "640x480 (VGA)", "vga"},
        {"internal-res", "800x450", true, "800x450", "800x450"},
        {"internal-res", "wide", true, "Dynamic", "dynamic"},
        {"audio-format", "pcm_s16be", true, "s16be", "s16be"},
        {"fullscreen-res", "1280x1024", true, "1280x1024", "1280x1024"},
        {"fullscreen-res", "720", true, "0x720", "0x720"},
        {"fullscreen-res", "wide", false, "0x0", "<absent>"},
        {"fullscreen-res", "", false, "0x0", "<absent>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.text ? c.text : "(none)"));
        auto set = freshSet();
        auto* opt = set->find(c.key);
        ASSERT_NE(opt, nullptr);
        std::string doc = "[g]\n";
        if (c.text)
            doc += std::string(c.key) + " = \"" + c.text + "\"\n";
        // An unrelated key keeps the group from being empty in the case without a value, so that
        // case tests a missing key and not a missing group.
        doc += "other = 1\n";
        auto ini = iniFrom(doc);
        ini.beginGroup("g");
        opt->update_from_ini(ini, L::episode_creator);
        // The option started unset, so the layer shows whether the read took a value: either the
        // layer passed in or still unset.
        EXPECT_EQ(opt->level, c.set ? L::episode_creator : L::unset);
        std::string shown, expected = c.shown;
        // A leading "*" in the expected text stands for the current language name, which is not
        // known when the case table is written.
        if (expected[0] == '*')
            expected = g_languageName + expected.substr(1);
        opt->get_display_value(shown);
        EXPECT_EQ(shown, expected);

        IniProcessing out;
        out.beginGroup("w");
        // Puts an old value under the key before saving. A set option must overwrite it, and an
        // unset one must remove it: that is what "<absent>" in the table checks, beyond simply not
        // writing.
        out.setValue(c.key, std::string("stale"));
        opt->save_to_ini(out);
        EXPECT_EQ(iniText(out, c.key), c.written);
    }
}

// The layer rule also holds for values read from INI. The file says 0, but the value was recorded
// at cmdline, which is above user_file, so both the value and its layer stay.
TEST(ConfigOption, ALowerLayerDoesNotReadOverAHigherOne)
{
    auto set = freshSet();
    {
        // The block ends the sentinel before the INI is read, so the read relies on the layer
        // passed to update_from_ini and not on one still in force.
        ConfigChangeSentinel s(L::cmdline);
        set->frame_skip = true;
    }
    auto ini = iniFrom("[main]\nframe-skip = 0\n");
    ini.beginGroup("main");
    set->frame_skip.update_from_ini(ini, L::user_file);
    EXPECT_TRUE(set->frame_skip);
    EXPECT_EQ(set->frame_skip.level, L::cmdline);
}

TEST(ConfigOption, ColourKindFormsWithoutAnyTableOption)
{
    // no option of the table has this kind; it lives only on the value side
    Config_t holder(nullptr, 0);
    // The holder has no schema, so the option has none either. The display text is formed from the
    // value itself, which is why it still works here, while rotation has nothing to act on and
    // returns false.
    ConfigOption_t<true, ConfigColor_t> colour(&holder);
    colour.value = ConfigColor_t{1, 2, 3};
    std::string out;
    colour.get_display_value(out);
    EXPECT_EQ(out, "1,2,3");
    EXPECT_EQ(colour.schema, nullptr);
    EXPECT_FALSE(colour.rotate_right());
}

// An option without a schema must still answer calls. The display name gives "(INVALID)" with
// brackets and the value gives "INVALID" without them. There is no default to take, so
// set_from_default leaves the layer unset.
TEST(ConfigOption, MissingSchemaGivesInvalidTexts)
{
    Config_t holder(nullptr, 0);
    ConfigEnumOption_t<true, int32_t> orphan(&holder);
    std::string out;
    orphan.get_display_name(out);
    EXPECT_EQ(out, "(INVALID)");
    orphan.get_display_value(out);
    EXPECT_EQ(out, "INVALID");
    orphan.set_from_default(L::defaults);
    EXPECT_EQ(orphan.level, L::unset);
    EXPECT_FALSE(orphan.rotate_right());
}

TEST(ConfigOption, WholeSetRoundTripsThroughIni)
{
    auto set = freshSet();
    // Gives every option a value and a layer first, so that almost the whole table is written and
    // compared, and not just the four options changed below.
    set->SetFromDefaults(L::own);
    // These four differ from their defaults and cover a boolean, a named pair, a text and a
    // compatibility switch. The assignments run under the direct layer, which is above own, so
    // they take.
    set->frame_skip = true;
    set->internal_res = ConfigPair_t(640, 480);
    set->stop_timer_at = std::string("Level 3");
    set->fix_npc_camera_logic = false;
    // Clears only the layer; the value is still there. Saving looks at the layer, so the key must
    // be missing from the file.
    set->audio_sfx_volume.level = L::unset; // unset options are not written

    IniProcessing ini;
    set->SaveToIni(ini);
    EXPECT_TRUE(ini.beginGroup("main"));
    EXPECT_EQ(iniText(ini, "frame-skip"), "1");
    EXPECT_TRUE(ini.beginGroup("video"));
    EXPECT_EQ(iniText(ini, "internal-res"), "vga");
    EXPECT_TRUE(ini.beginGroup("audio"));
    EXPECT_EQ(iniText(ini, "audio-sfx-volume"), "<absent>");
    EXPECT_TRUE(ini.beginGroup("compatibility"));
    EXPECT_EQ(iniText(ini, "fix-npc-camera-logic"), "0");
    EXPECT_TRUE(ini.beginGroup("speedrun"));
    EXPECT_EQ(iniText(ini, "stop-timer-at"), "Level 3");
    // beginGroup reports whether the group exists. A section without options must not leave an
    // empty group in the file.
    EXPECT_FALSE(ini.beginGroup("controls")) << "the controls section holds no option";

    auto back = freshSet();
    // The new set gets no defaults, so an option that the file lacks stays unset. This is what the
    // check for audio-sfx-volume in the loop relies on.
    back->UpdateFromIni(ini, L::own);
    for (size_t i = 0; i < set->options.size(); i++)
    {
        auto* a = set->options[i];
        auto* b = back->options[i];
        if (a->kind == K::section || a->kind == K::subsection)
            continue;
        SCOPED_TRACE(a->key());
        // Handled apart because two unset options do not compare equal, so the comparison below
        // would fail for them.
        if (a->level == L::unset)
        {
            EXPECT_EQ(b->level, L::unset);
        }
        else
        {
            // The changed options have the layer direct in one set and own in the other. Equality
            // ignores the layer, so only kind and value decide.
            EXPECT_TRUE(*a == *b);
        }
    }
}

TEST(ConfigCompat, SwitchesTakeTheirModeValues)
{
    // The expected value of one switch under each of the three modes. The modern column is also
    // the table default and serves as the starting value in the playstyle half.
    struct Case
    {
        const char* key;
        bool modern;
        bool classic;
        bool vanilla;
    };
    // every boolean compatibility switch: default, classic and vanilla values
    const Case cases[] = {
        {"hub-resume", true, false, false},
        {"allow-drop-add", true, true, false},
        {"multiplayer-pause-controls", true, true, false},
        {"fix-vanilla-checkpoints", true, false, false},
        {"disable-background2-tiling", false, true, true},
        {"modern-section-change", true, true, false},
        {"extra-screen-shake", true, true, false},
        {"world-map-fast-move", true, false, false},
        {"small-screen-cam", true, false, false},
        {"disable-spin-jump", false, false, false},
        {"no-shell-grab-top", false, false, false},
        {"vesk-script-enable-engine", true, true, false},
        {"vesk-script-allow-level-codes", true, true, false},
        {"fix-restored-block-move", true, false, false},
        {"fix-player-slope-speed", true, false, false},
        {"fix-player-filter-bounce", true, true, false},
        {"fix-player-clip-wall-at-npc", true, true, false},
        {"fix-player-downward-clip", true, true, false},
        {"fix-npc-downward-clip", true, true, false},
        {"fix-npc247-collapse", true, false, false},
        {"fix-platform-acceleration", true, true, false},
        {"fix-npc55-kick-ice-blocks", false, false, false},
        {"fix-climb-invisible-fences", true, false, false},
        {"fix-climb-bgo-speed-adding", true, false, false},
        {"enable-climb-bgo-layer-move", true, false, false},
        {"fix-skull-raft", true, false, false},
        {"fix-char3-escape-shell-surf", true, true, false},
        {"fix-plant-wobble", true, false, false},
        {"fix-powerup-lava-bug", true, false, false},
        {"fix-char5-vehicle-climb", true, true, false},
        {"fix-vehicle-char-switch", true, true, false},
        {"fix-submerged-splash-effect", true, false, false},
        {"fix-squid-stomp-effect", true, false, false},
        {"fix-special-coin-switch", true, false, false},
        {"fix-bat-start-while-inactive", true, false, false},
        {"fix-npc-activation-event-loop-bug", true, true, false},
        {"fix-fairy-stuck-in-pipe", true, true, false},
        {"fix-flamethrower-gravity", true, false, false},
        {"fix-npc-ceiling-speed", true, false, false},
        {"emulate-classic-block-order", false, false, true},
        {"custom-powerup-collect-score", true, false, false},
        {"fix-player-crush-death", true, true, false},
        {"fix-pound-skip-warp", true, true, false},
        {"fix-held-item-cancel", true, false, false},
        {"fix-frame-perfect-despawn", true, false, false},
        {"pound-by-alt-run", true, true, false},
        {"fix-visual-bugs", true, false, false},
        {"fix-npc-emerge-size", true, false, false},
        {"fix-switched-block-clipping", true, false, false},
        {"fix-vehicle-altjump-bug", true, true, false},
        {"fix-vehicle-altjump-lock", true, true, false},
        {"fix-player-stuck-on-dirt", true, true, false},
        {"fix-npc-camera-logic", true, true, false},
        {"fix-multiplayer-targeting", true, false, false},
        {"allow-multires", true, true, false},
        {"dynamic-camera-logic", true, false, false},
        {"fix-attlayer-reset", true, false, false},
        {"fix-medal-kill", true, false, false},
        {"fix-event-swap-bug", true, true, false},
        {"modern-lives-system", true, true, false},
        {"fix-player-grab-clip", true, true, false},
        {"fix-char-pass-balls", true, false, false},
        {"fix-warp-exit-checkpoints", true, false, false},
        {"fix-vehicle-item-loss", true, true, false},
    };

    // put back also when a case stops the test early
    const TestSupport::ScopedOption<int32_t, int32_t> playstyle(g_config.playstyle.value);
    // The loop writes g_config.playstyle, which is shared by all tests. It uses a new set for each
    // switch, so only that one global needs restoring.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        auto set = freshSet();
        // The typed option is needed to read and write its bool value. The cast gives null both
        // for an unknown key and for an option of another type, so the fatal check below covers
        // both.
        auto* opt = dynamic_cast<ConfigOption_t<true, bool>*>(set->find(c.key));
        ASSERT_NE(opt, nullptr);

        const CompatMode modes[] = {CompatMode::modern, CompatMode::classic, CompatMode::vanilla};
        // Same order as modes. The second half indexes it with the playstyle number, so 0, 1 and 2
        // must mean modern, classic and vanilla.
        const bool expected[] = {c.modern, c.classic, c.vanilla};
        for (int m = 0; m < 3; m++)
        {
            // Starts from the opposite value, so the check fails if the update leaves the value
            // alone, even where the mode's value is the same as the default.
            opt->value = !expected[m];
            // Reset for each mode, so no layer left by the previous round can take part in the
            // result.
            opt->level = L::unset;
            opt->update_from_compat(modes[m], L::compat_mode);
            EXPECT_EQ(opt->value, expected[m]) << "mode " << int(modes[m]);
            EXPECT_EQ(opt->level, L::compat_mode);
        }

        // the playstyle drives the same values one layer below the creator files
        for (int p = 0; p < 3; p++)
        {
            // disable_bugfixes is given only a layer and takes the playstyle from g_config, so the
            // global has to be set before each call. The field is written directly and not through
            // assignment.
            g_config.playstyle.value = p;
            opt->value = c.modern;
            // Puts the option back to its default state each round. The layer checked afterwards
            // then tells whether the call wrote anything: defaults if not, playstyle_reset if it
            // did.
            opt->level = L::defaults;
            opt->disable_bugfixes(L::playstyle_reset);
            EXPECT_EQ(opt->value, expected[p]) << "playstyle " << p;
            // a vanilla-only switch is left alone by the classic playstyle
            const bool vanillaOnly = c.classic == c.modern && c.vanilla != c.modern;
            // Modern leaves every switch alone and vanilla writes every one. Classic skips those
            // that change only in vanilla: allow-drop-add (true, true, false) keeps the defaults
            // layer. disable-spin-jump (false in all three) is not vanilla-only, so it gets the
            // new layer although its value stays the same.
            const bool untouched = p == 0 || (p == 1 && vanillaOnly);
            EXPECT_EQ(opt->level, untouched ? L::defaults : L::playstyle_reset) << "playstyle " << p;
        }
    }
}

TEST(ConfigCompat, OptionsWithoutCompatibilityValueStayOut)
{
    // Three options that have compatibility scopes but no mode value, and one ordinary user
    // setting. For these update_from_compat must do nothing, which an unset layer afterwards
    // shows.
    const char* keys[] = {"fix-autoscroll-speed", "world-map-lvlname-marquee", "enable-playtime-tracking",
                          "frame-skip"};
    for (const char* key : keys)
    {
        SCOPED_TRACE(key);
        auto set = freshSet();
        auto* opt = set->find(key);
        opt->update_from_compat(CompatMode::vanilla, L::compat_mode);
        EXPECT_EQ(opt->level, L::unset);
    }

    // a vanilla-only value assigns the default in classic and records the layer
    auto set = freshSet();
    // This differs from disable_bugfixes, which leaves the same switch untouched for the classic
    // playstyle. Here the layer is recorded although the value is just the default, so lower
    // layers can no longer change it.
    set->emulate_classic_block_order.update_from_compat(CompatMode::classic, L::compat_mode);
    EXPECT_FALSE(set->emulate_classic_block_order);
    EXPECT_EQ(set->emulate_classic_block_order.level, L::compat_mode);

    // enumerations with compatibility values
    set->creator_compat.update_from_compat(CompatMode::vanilla, L::compat_mode);
    EXPECT_EQ(set->creator_compat.value, 2);
    // Works on the option that the vanilla call has just set. Both calls use compat_mode, and an
    // equal layer may overwrite, so the value moves from 2 to 0.
    set->creator_compat.update_from_compat(CompatMode::classic, L::compat_mode);
    EXPECT_EQ(set->creator_compat.value, 0);
}

// Checks which texts can be translated and under which key. Options inside a sub-section are
// registered directly below the section, so frame-skip is found under "main" and not under
// "timing".
TEST(ConfigTranslation, TextsAreRegisteredUnderDottedKeys)
{
    TranslationKeyMap tr;
    g_options.make_translation(tr);

    struct Case
    {
        const char* key;
        // The address of the option's own string, not a copy. The map must point at the text that
        // the menu shows, so that text written through it reaches the option.
        const std::string* text;
    };
    // Plain options use their key and add "-tip" for the tooltip. Enumerations open a level of
    // their own with "_name" and "_tooltip", and each listed value follows by its key, as in "top"
    // and "top-tip". Sections use "_header" and "_tooltip".
    const Case present[] = {
        {"menu.options.main._header", &g_options.section_main.display_name},
        {"menu.options.main.frame-skip", &g_options.frame_skip.display_name},
        {"menu.options.main.background-work-tip", &g_options.background_work.tooltip},
        {"menu.options.main.timing", &g_options.sub_timing.display_name},
        {"menu.options.advanced._tooltip", &g_options.section_advanced.tooltip},
        {"menu.options.video.show-episode-title._name", &g_options.show_episode_title.display_name},
        {"menu.options.video.show-episode-title.top", &g_options.show_episode_title.values[1].display_name},
        {"menu.options.video.show-episode-title.top-tip", &g_options.show_episode_title.values[1].tooltip},
        {"menu.options.video.show-playtime-counter._tooltip", &g_options.show_playtime_counter.tooltip},
        {"menu.options.advanced.audio-format._name", &g_options.audio_format.display_name},
        {"menu.options.advanced.audio-format._tooltip", &g_options.audio_format.tooltip},
        {"menu.options.episode-options.hub-resume", &g_options.hub_resume.display_name},
        {"menu.options.compatibility._header", &g_options.section_compatibility.display_name},
        {"menu.options.compatibility._tooltip", &g_options.section_compatibility.tooltip},
        {"menu.options.compatibility.bugfixes", &g_options.sub_bugfixes.display_name},
        // the speed-run mode is a per-episode option, although its section is not shown
        {"menu.options.speedrun.mode._name", &g_options.speedrun_mode.display_name},
    };
    for (const auto& c : present)
    {
        SCOPED_TRACE(c.key);
        auto it = tr.find(c.key);
        // Fatal, because the next line dereferences the iterator, which is not allowed for end().
        ASSERT_NE(it, tr.end());
        EXPECT_EQ(it->second, c.text);
    }

    // Kept out of the map: a compatibility switch, the name of the compatibility mode, the
    // speedrun header, a value that episode titles do not offer in rotation, a value of a setup
    // enumeration, and a tooltip for frame-skip.
    const char* absent[] = {
        "menu.options.compatibility.fix-npc-camera-logic",
        "menu.options.compatibility.compatibility-mode._name",
        "menu.options.speedrun._header",
        "menu.options.video.show-episode-title.transparent",
        "menu.options.advanced.audio-format.s8",
        "menu.options.main.frame-skip-tip",
    };
    for (const char* key : absent)
        EXPECT_EQ(tr.count(key), 0u) << key;

    // the first registration wins
    std::string other = "x";
    // The key is already registered, so the insert must not replace its pointer. If it did, the
    // map would point at this local string instead of the option's display name.
    translationKeyInsert(tr, "menu.options.main.frame-skip", &other);
    EXPECT_EQ(tr["menu.options.main.frame-skip"], &g_options.frame_skip.display_name);
}
