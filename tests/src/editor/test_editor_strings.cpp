// The editor's texts: one member per key, the made-up defaults of keys
// without a text of their own, and the transit names that keep their place.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/editor_strings.h"

// Checks the table that ties each text key to a string member of g_editorStrings, and the default
// texts made from the keys. initEditorStrings fills the one global object through that table's
// members, so the tests that read texts call it first. It can be called again at any time: texts
// go back to their defaults, while the transit names stay at the same addresses.
TEST(EditorStrings, EveryKeyHasItsOwnMember)
{
    size_t count = 0;
    const EditorStringKey_t* keys = editorStringKeys(count);
    ASSERT_EQ(count, 267u);
    std::set<std::string> names;
    // Holds addresses, not texts: two keys tied to one member would leave this set smaller than
    // count, even though many members share a text.
    std::set<const std::string*> members;
    for (size_t i = 0; i < count; ++i)
    {
        EXPECT_EQ(std::string(keys[i].key).rfind("editor.", 0), 0u) << keys[i].key;
        names.insert(keys[i].key);
        members.insert(&(g_editorStrings.*keys[i].member));
    }
    EXPECT_EQ(names.size(), count);
    EXPECT_EQ(members.size(), count);
    EXPECT_EQ(std::string(keys[0].key), "editor.phraseAreYouSure");
    EXPECT_EQ(std::string(keys[count - 1].key), "editor.tooltip.show");
}

// The text comes from the part after the last dot, split before capitals. A leading word, label,
// header, action, format or prop is dropped if something follows it, and label and header also add
// a colon: labelSortLayer gives "Sort Layer:". Other first words stay, as in pathBG.
TEST(EditorStrings, DefaultTextOfAKeyWithoutItsOwn)
{
    const struct
    {
        const char* key;
        const char* text;
    } cases[] = {
        {"editor.wordCoins", "Coins"},
        {"editor.labelSortLayer", "Sort Layer:"},
        {"editor.events.layers.headerShow", "Show:"},
        {"editor.level.pathBG", "Path BG"},
        {"editor.npc.ai.LR", "LR"},
        {"editor.file.actionClearLevel", "Clear Level"},
        {"editor.file.formatModern", "Modern"},
        {"editor.events.sections.propMusic", "Music"},
        {"editor.section.scroll", "Scroll"},
        {"editor.block.canBreak", "Can Break"},
        {"editor.testPlay.magicHand", "Magic Hand"},
        // a lone dropped word stays
        {"editor.x.word", "Word"},
        {"editor.x.label", "Label"},
        // a capital after a digit starts a word, after a capital it does not
        {"editor.x.use1Ai", "Use1 Ai"},
        {"editor.x.mapBGPos", "Map BGPos"},
        {"plain", "Plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editorDefaultText(c.key), c.text) << c.key;
}

TEST(EditorStrings, InitGivesTheFixedTextsAndDefaults)
{
    initEditorStrings();
    const EditorStrings_t& t = g_editorStrings;
    EXPECT_EQ(t.pageBlankOfBlank, "Page {0} of {1}");
    EXPECT_EQ(t.block_letterWidth, "W ");
    EXPECT_EQ(t.events_desc_phraseTriggersAfterTemplate, "{0} triggers {1} ms after event {2} occurs");
    EXPECT_EQ(t.file_convert_descNew,
              "The file extension will change but the old file will NOT be deleted.\n\n"
              "Please check for lost features after saving.");
    EXPECT_EQ(t.tooltip_BGOs, "BGOs");
    EXPECT_EQ(t.tooltip_eraseAll, "Erase All");
    EXPECT_EQ(t.wordCoins, "Coins");
    // a neutral text of our own, the key unchanged
    EXPECT_EQ(t.npc_ai_use1_0Ai, "Classic AI?");

    size_t count = 0;
    const EditorStringKey_t* keys = editorStringKeys(count);
    // Walks the whole table, so a key added without any text is caught here.
    for (size_t i = 0; i < count; ++i)
        EXPECT_FALSE((g_editorStrings.*keys[i].member).empty()) << keys[i].key;
}

TEST(EditorStrings, TransitNamesKeepTheirAddressesThroughReinit)
{
    initEditorStrings();
    std::vector<std::string>& names = g_editorStrings.warpTransitNames;
    ASSERT_EQ(names.size(), 6u);
    // Pointers to the strings themselves. They stay valid only while the vector neither grows past
    // its capacity nor is replaced, so the init function has to assign to the existing elements.
    const std::string* before[6];
    for (int i = 0; i < 6; ++i)
        before[i] = &names[i];
    names[3] = "translated";
    initEditorStrings();
    // Repeated on purpose: an init that appended names would leave more than six entries.
    initEditorStrings();
    ASSERT_EQ(names.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(&names[i], before[i]) << i;
    const char* const defaults[6] = {"NONE", "SCROLL", "FADE", "CIRCLE", "FLIP (H)", "FLIP (V)"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(names[i], defaults[i]);
    // The number in the key is the zero-based index, so name3 belongs to CIRCLE.
    EXPECT_EQ(warpTransitKey(3), "editor.warp.transit.name3");

    // members with the same default stay apart
    g_editorStrings.warp_in = "Dentro";
    EXPECT_EQ(g_editorStrings.npc_inContainer, "In");
    initEditorStrings();
    EXPECT_EQ(g_editorStrings.warp_in, "In");
}
