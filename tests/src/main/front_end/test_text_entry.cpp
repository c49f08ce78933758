// The text-entry screen frame by frame: caret editing, the on-screen keyboard's
// navigation, the menu buttons and the mouse, the layout, and text that is no
// valid UTF-8.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/controls.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/episode_select.h"

namespace
{
using namespace TextEntryScreen;

class TextEntry : public ::testing::Test
{
protected:
    NullPlatform_t platform;

    void SetUp() override
    {
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        SharedControls = SharedControls_t();
        SharedCursor = CursorControls_t();
        Controls::g_renderTouchscreen = false;
        CommonFrame = 0;
        FontManager::initFallback();
    }

    void TearDown() override
    {
        Controls::g_renderTouchscreen = false;
        FontManager::quit();
    }

    // one frame with the menu buttons given as letters: U D L R (directions),
    // O (Do), B (Back)
    bool frame(const std::string& held = std::string())
    {
        SharedControls = SharedControls_t();
        for (char c : held)
        {
            SharedControls.MenuUp |= c == 'U';
            SharedControls.MenuDown |= c == 'D';
            SharedControls.MenuLeft |= c == 'L';
            SharedControls.MenuRight |= c == 'R';
            SharedControls.MenuDo |= c == 'O';
            SharedControls.MenuBack |= c == 'B';
        }
        return Logic();
    }

    void mouse(double x, double y, bool held)
    {
        SharedCursor.X = x;
        SharedCursor.Y = y;
        SharedCursor.Primary = held;
    }

    // the caret stands on a character boundary of the text's own scan
    void expectCaretOnBoundary()
    {
        std::vector<int16_t> offsets;
        find_utf_offsets(Text.data(), Text.size(), offsets);
        ASSERT_FALSE(offsets.empty());
        EXPECT_GE(cursor(), 0);
        EXPECT_LE(cursor(), static_cast<int>(offsets.size()) - 1);
    }

    std::vector<RecordedDraw_t> rects(QzColor color)
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : platform.render.draws)
        {
            if (d.kind == RecordedDraw_t::Rect && d.color.r == color.r && d.color.g == color.g &&
                d.color.b == color.b && d.color.a == color.a)
                out.push_back(d);
        }
        return out;
    }
};

// ---- the offsets ----

TEST(TextEntryOffsets, EveryCharacterStartAndTheEnd)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<int16_t> offsets;
    };
    const Case cases[] = {
        {"empty", "", {0}},
        {"ascii", "abc", {0, 1, 2, 3}},
        {"two and three bytes", "a\xC3\xA9\xE2\x82\xAC", {0, 1, 3, 6}},
        {"four bytes", "\xF0\x9F\x98\x80x", {0, 4, 5}},
        {"a truncated sequence ends at the text's end", "ab\xE2\x82", {0, 1, 2, 4}},
        {"a five-byte lead at the end", "a\xF8", {0, 1, 2}},
        {"a six-byte lead with one byte after it",
         "\xFC"
         "a",
         {0, 2}},
        {"stray continuation bytes are characters of their own", "\x80\xBF", {0, 1, 2}},
        {"the scan stops at a zero byte", std::string("ab\0cd", 5), {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        std::vector<int16_t> offsets{99};
        find_utf_offsets(c.text.data(), c.text.size(), offsets);
        EXPECT_EQ(offsets, c.offsets) << c.name;
    }

    std::vector<int16_t> offsets;
    find_utf_offsets(nullptr, 5, offsets);
    EXPECT_EQ(offsets, std::vector<int16_t>{0});
}

TEST(TextEntryOffsets, OnlyWholeCharactersWithinTheLimit)
{
    // 32766 plain bytes and a three-byte character that would end past 32767
    const std::string text = std::string(32766, 'a') + "\xE2\x82\xAC" + "b";
    std::vector<int16_t> offsets;
    find_utf_offsets(text.data(), text.size(), offsets);
    ASSERT_EQ(offsets.size(), 32767u);
    EXPECT_EQ(offsets.back(), 32766);

    const std::string plain(40000, 'x');
    find_utf_offsets(plain.data(), plain.size(), offsets);
    ASSERT_EQ(offsets.size(), 32768u);
    EXPECT_EQ(offsets.back(), 32767);
}

// ---- editing ----

TEST_F(TextEntry, CaretAndEditingCases)
{
    enum Op
    {
        Left,
        Right,
        Back,
        Put
    };
    struct Step
    {
        Op op;
        std::string text;
    };
    struct Case
    {
        const char* name;
        std::string initial;
        std::vector<Step> steps;
        std::string text;
        int caret;
    };
    const Case cases[] = {
        {"the caret starts at the end", "abc", {}, "abc", 3},
        {"backspace at 0 changes nothing", "abc", {{Left}, {Left}, {Left}, {Back}}, "abc", 0},
        {"backspace erases the character before the caret", "abc", {{Left}, {Back}}, "ac", 1},
        {"backspace erases a whole multi-byte character", "a\xE2\x82\xAC", {{Back}}, "a", 1},
        {"a two-byte character before the last moves the caret by one",
         "ab\xC3\xA9",
         {{Left}, {Put, "\xC3\xBC"}},
         "ab\xC3\xBC\xC3\xA9",
         3},
        {"the caret does not pass either end", "ab", {{Right}, {Left}, {Left}, {Left}, {Right}}, "ab", 1},
        {"typing into an empty text", "", {{Put, "x"}, {Put, "yz"}}, "xyz", 3},
        {"a lead byte typed before a letter joins it",
         "a",
         {{Left}, {Put, "\xC3"}},
         "\xC3"
         "a",
         1},
        {"a truncated last sequence is one character", "ab\xC3", {{Back}}, "ab", 2},
        {"stray continuation bytes are erased one by one", "\x80\x81", {{Back}}, "\x80", 1},
        {"a five-byte lead swallows what follows",
         "\xF8"
         "abcd"
         "e",
         {{Left}, {Back}},
         "e",
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prepare("", c.initial);
        frame(); // buttons up: typed text counts from now on
        for (const Step& s : c.steps)
        {
            switch (s.op)
            {
            case Left:
                CursorLeft();
                break;
            case Right:
                CursorRight();
                break;
            case Back:
                Backspace();
                break;
            case Put:
                Insert(s.text.c_str());
                break;
            }
            expectCaretOnBoundary();
        }
        EXPECT_EQ(Text, c.text);
        EXPECT_EQ(cursor(), c.caret);
    }
}

TEST_F(TextEntry, ALongTextKeepsTheCaretInReachAndRefusesToGrow)
{
    const std::string initial(40000, 'q');
    Prepare("", initial);
    frame();
    EXPECT_EQ(cursor(), 32767);
    Insert("x");
    EXPECT_EQ(Text.size(), 40000u) << "an insert past the limit is refused";
    Backspace();
    EXPECT_EQ(Text.size(), 39999u);
    EXPECT_EQ(cursor(), 32766);
    expectCaretOnBoundary();
    Render();
}

TEST_F(TextEntry, TypedTextIsIgnoredUntilTheButtonsWereReleased)
{
    Prepare("", "");
    Insert("a");
    EXPECT_EQ(Text, "");
    frame("O"); // Do still held from the screen that opened this one
    Insert("b");
    EXPECT_EQ(Text, "");
    frame();
    Insert("c");
    EXPECT_EQ(Text, "c");
}

TEST_F(TextEntry, InvalidTextNeverLeavesItsBytes)
{
    // run under the sanitizers: every operation on every kind of broken text
    const std::string texts[] = {
        "",
        std::string("\0", 1),
        "\xC3",
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xF8\x88\x80\x80",
        "\xFC\x84\x80\x80\x80",
        "\xFF\xFE\xFD",
        "\x80\x80\x80",
        "a\xC3"
        "b\xE2\x82"
        "c\xF8",
        std::string(40000, '\xFC'),
    };
    for (const std::string& prompt : texts)
    {
        for (const std::string& initial : texts)
        {
            Prepare(prompt, initial);
            frame();
            for (const std::string& typed : texts)
            {
                Insert(typed.c_str());
                expectCaretOnBoundary();
                CursorLeft();
                Insert(typed.c_str());
                Backspace();
                CursorRight();
                expectCaretOnBoundary();
            }
            for (int i = 0; i < 8; i++)
                Backspace();
            expectCaretOnBoundary();
            CommonFrame = 0;
            Render();
        }
    }
}

// ---- the on-screen keyboard ----

TEST_F(TextEntry, NavigationWrapsAndRestsOnAKeysFirstCell)
{
    struct Case
    {
        const char* moves; // U D L R from row 0, column 0; S presses the selected key
        int row, col;
        char key;
        int level;
    };
    const Case cases[] = {
        {"", 0, 0, '1', 0},           {"L", 0, 11, '\x08', 0},     {"U", 4, 0, '\x0e', 0},
        {"UL", 4, 10, '\x0a', 0}, // past the OK key's second cell
        {"ULR", 4, 0, '\x0e', 0}, // right of OK wraps to the shift key
        {"UR", 4, 3, ' ', 0},     // over the shift key's two continuation cells
        {"URR", 4, 8, '\x1d', 0}, // over the space bar's four
        {"URU", 3, 3, 'c', 0},    // up from the space bar
        {"RRDDD", 3, 2, 'x', 0},      {"RRDDDD", 4, 0, '\x0e', 0}, // down into the shift key's second cell
        {"RRRRRD", 1, 5, 'y', 0},     {"RRRRRU", 4, 3, ' ', 0},    // up into the space bar's third cell
        {"RRRRRUU", 3, 3, 'c', 0}, // the column stays on the space bar's first cell
        {"DDDDDDDDDD", 0, 0, '1', 0}, {"US", 4, 0, '\x0f', 1}, // shift up keeps the row and column
        {"USS", 4, 0, '\x0e', 0},                              // shift down goes back
        {"USDU", 4, 0, '\x0f', 1},    {"USD", 0, 0, '!', 1},       {"USDDDD", 3, 0, '~', 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.moves);
        Prepare("", "");
        for (const char* m = c.moves; *m; m++)
        {
            switch (*m)
            {
            case 'U':
                GoUp();
                break;
            case 'D':
                GoDown();
                break;
            case 'L':
                GoLeft();
                break;
            case 'R':
                GoRight();
                break;
            case 'S':
                DoAction();
                break;
            }
        }
        EXPECT_EQ(keyRow(), c.row);
        EXPECT_EQ(keyColumn(), c.col);
        EXPECT_EQ(*get_char(), c.key);
        EXPECT_EQ(keyLevel(), c.level);
    }
}

TEST_F(TextEntry, KeysTypeMoveTheCaretAndOkEnds)
{
    Prepare("", "x");
    // q on the second row, then the upper-case level's Q
    GoDown();
    EXPECT_FALSE(DoAction());
    EXPECT_EQ(Text, "xq");
    GoUp();
    GoUp();
    GoRight(); // row 4: the space bar
    EXPECT_FALSE(DoAction());
    GoRight(); // caret left
    EXPECT_FALSE(DoAction());
    GoLeft();
    GoLeft(); // shift
    DoAction();
    GoDown();
    GoDown(); // Q
    DoAction();
    EXPECT_EQ(Text, "xqQ ");
    EXPECT_EQ(cursor(), 3);
    GoUp();
    GoLeft(); // the upper level's backspace key, wrapped
    DoAction();
    EXPECT_EQ(Text, "xq ");
    EXPECT_EQ(cursor(), 2);
    GoDown();
    GoDown();
    GoDown();
    GoDown(); // row 4, from column 11 to the OK key's first cell
    EXPECT_EQ(keyColumn(), 10);
    EXPECT_TRUE(DoAction());
}

TEST_F(TextEntry, AHeldButtonActsAtOnceThenEveryTenFrames)
{
    Prepare("", "");
    // Left held since the screen opened does nothing until released
    for (int f = 0; f < 25; f++)
        EXPECT_FALSE(frame("L"));
    EXPECT_EQ(keyColumn(), 0);

    frame();
    std::vector<int> columns;
    for (int f = 0; f < 22; f++)
    {
        frame("L");
        columns.push_back(keyColumn());
    }
    // moves in frames 0, 10 and 20
    EXPECT_EQ(columns[0], 11);
    EXPECT_EQ(columns[9], 11);
    EXPECT_EQ(columns[10], 10);
    EXPECT_EQ(columns[19], 10);
    EXPECT_EQ(columns[20], 9);
}

TEST_F(TextEntry, BackEditsStartAndOkEnd)
{
    Prepare("", "ab");
    frame();
    EXPECT_FALSE(frame("B"));
    EXPECT_EQ(Text, "a");
    frame();
    Commit();
    EXPECT_TRUE(frame()) << "Return on the keyboard commits";

    Prepare("", "ab");
    frame();
    Controls::g_RawControls[0].Start = true;
    const int players = l_screen->playerCount;
    l_screen->playerCount = 1;
    EXPECT_TRUE(frame());
    EXPECT_FALSE(MenuCursorCanMove);
    Controls::g_RawControls[0].Start = false;
    l_screen->playerCount = players;

    Prepare("", "ab");
    frame();
    GoUp();
    GoLeft(); // OK
    EXPECT_TRUE(frame("O"));
}

TEST_F(TextEntry, OnlyAReleaseOverAKeyAfterOpeningClicksIt)
{
    // at 800x600 with no prompt and one text line the keys start at (160, 318), 40 pixels each
    const double keyOneX = 180, keyOneY = 338;
    Prepare("", "");
    mouse(keyOneX, keyOneY, true); // held as the screen opens
    frame();
    frame();
    mouse(keyOneX, keyOneY, false);
    frame();
    frame();
    EXPECT_EQ(Text, "") << "the release of a button held at opening presses nothing";

    mouse(keyOneX, keyOneY, true);
    frame();
    EXPECT_EQ(Text, "");
    mouse(keyOneX, keyOneY, false);
    frame();
    EXPECT_EQ(Text, "1");
    frame();
    EXPECT_EQ(Text, "1") << "one click, one key";

    // a release beside the key, on its 2-pixel border, clicks nothing
    mouse(161, keyOneY, true);
    frame();
    mouse(161, keyOneY, false);
    frame();
    EXPECT_EQ(Text, "1");

    // the OK key (row 4, columns 10 and 11) ends the screen from the mouse
    mouse(630, 498, true);
    frame();
    mouse(630, 498, false);
    EXPECT_TRUE(frame());
    EXPECT_EQ(keyRow(), 4);
    EXPECT_EQ(keyColumn(), 10);
}

TEST_F(TextEntry, LayoutAtBothKeySizes)
{
    struct Case
    {
        const char* name;
        bool touch;
        std::string prompt, text;
        int left, top, width, height; // the box
        int keysTop, keySize;
    };
    const std::string p30(30, 'p'), t30(30, 't'), t24(24, 't');
    const Case cases[] = {
        // 25 characters a line: a prompt line holds 26, a text line 24
        {"nothing", false, "", "", 150, 288, 500, 240, 318, 40},
        {"a prompt of two lines", false, p30, "", 150, 256, 500, 280, 326, 40},
        {"a text of two lines", false, "", t30, 150, 272, 500, 260, 322, 40},
        {"a text that fills one line", false, "", t24, 150, 288, 500, 240, 318, 40},
        // touch: keys of 62 pixels, 40 characters a line
        {"touch", true, "", "", 18, 200, 764, 350, 230, 62},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Controls::g_renderTouchscreen = c.touch;
        Prepare(c.prompt, c.text);
        platform.render.draws.clear();
        Render();
        const auto box = rects(QzColor(153, 153, 255, 204));
        ASSERT_EQ(box.size(), 1u);
        EXPECT_EQ(box[0].x, c.left);
        EXPECT_EQ(box[0].y, c.top);
        EXPECT_EQ(box[0].w, c.width);
        EXPECT_EQ(box[0].h, c.height);
        const auto keys = rects(QzColor(114, 114, 191));
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].x, c.left + 10);
        EXPECT_EQ(keys[0].y, c.keysTop);
        EXPECT_EQ(keys[0].w, 12 * c.keySize);
        EXPECT_EQ(keys[0].h, 5 * c.keySize);
        // 53 keys on the lower level: 60 cells less the continuation cells
        const auto faces = rects(QzColor(127, 127, 153));
        ASSERT_EQ(faces.size(), 53u);
        EXPECT_EQ(faces[0].x, c.left + 12);
        EXPECT_EQ(faces[0].y, c.keysTop + 2);
        EXPECT_EQ(faces[0].w, c.keySize - 4);
        // the wide keys: shift (3 cells), space (5), OK (2)
        EXPECT_EQ(faces[48].w, 3 * c.keySize - 4);
        EXPECT_EQ(faces[49].w, 5 * c.keySize - 4);
        EXPECT_EQ(faces[52].w, 2 * c.keySize - 4);
    }
}

TEST_F(TextEntry, TheCaretFlashesOnItsLine)
{
    const int t = SuperTextPixLen("t", 4);
    ASSERT_GT(t, 0);
    Prepare("", std::string(24, 't'));
    CommonFrame = 0;
    platform.render.draws.clear();
    Render();
    auto caret = rects(QzColor(178, 178, 178));
    ASSERT_EQ(caret.size(), 1u);
    // a caret behind a full line stays at that line's end
    EXPECT_EQ(caret[0].x, 150 + 26 + SuperTextPixLen(std::string(24, 't'), 4) - 2);
    EXPECT_EQ(caret[0].y, 288 + 4);
    EXPECT_EQ(caret[0].w, 2);
    EXPECT_EQ(caret[0].h, 20);

    Prepare("", std::string(26, 't'));
    platform.render.draws.clear();
    Render();
    caret = rects(QzColor(178, 178, 178));
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret[0].x, 150 + 26 + SuperTextPixLen("tt", 4) - 2);
    EXPECT_EQ(caret[0].y, 272 + 4 + 20);

    CommonFrame = 32;
    platform.render.draws.clear();
    Render();
    EXPECT_TRUE(rects(QzColor(178, 178, 178)).empty()) << "hidden for 32 frames";
}

TEST_F(TextEntry, TinyTouchScreensStillLayOut)
{
    Controls::g_renderTouchscreen = true;
    for (int w : {0, 1, 40, 64, 90, 100, 120})
    {
        XRender::TargetW = w;
        XRender::TargetH = w;
        Prepare("prompt", "some text");
        frame();
        Render();
        mouse(w / 2, w / 2, true);
        frame();
        mouse(w / 2, w / 2, false);
        frame();
    }
}

} // namespace
