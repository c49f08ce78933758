// The panel's pass protocol (one click per release, hover edges), the
// button's picture fitting and tooltip side, and the selector bar by editor
// kind with its reset rule.
#include "editor_draw_fixture.h"

#include <algorithm>

#include "fontman/font_manager.h"
#include "main/game_flow/episode_select.h"

namespace
{
using CallMode = EditorScreen::CallMode;

// the panel (and the bar alone) starts here on an 800-pixel target
constexpr int c_barLeft = 80;
// the bar's last button opens and closes the panel
constexpr int c_showX = c_barLeft + 604 + 8;
// Both points lie 8 pixels inside the button's cell, whose top left is at 604, 4 on the panel. On
// the target that is x 80 + 604 + 8 = 692 and y 12, because the bar starts at the top edge.
constexpr int c_showY = 4 + 8;
} // namespace

class EditorPanel : public EditorDrawTest
{
protected:
    // The buttons clicked so far.
    int clicks() const { return soundCount(74); }

    // Runs the bar alone in the given pass and keeps the x of each button that buttonsOf reports,
    // in its order. A missing, extra or moved button then shows up as a difference between two
    // lists.
    std::vector<int> barButtonsX(CallMode mode)
    {
        std::vector<int> xs;
        for (const auto& b : buttonsOf([&](CallMode m) { editorScreen.UpdateSelectorBar(m, false); }, mode))
            xs.push_back(b.first);
        return xs;
    }

    // A click on the bar's button at panel x: a released frame, a pressed
    // one and the release, the panel open.
    void clickBar(int panelX)
    {
        // Turns a button's panel x into a target x 8 pixels inside its cell: the button at 124 is
        // clicked at 80 + 124 + 8 = 212.
        const double x = c_barLeft + panelX + 8;
        frame(x, 12, false);
        frame(x, 12, true, false);
        // The click counts in this frame and not in the pressed one, so the effects of a button
        // can be checked once this returns.
        frame(x, 12, false, false);
    }
};

// Frames of the pointer over the show button: is the primary button held,
// is the game paused, is the screen-switch key held (no release counts then).
struct PointerFrame_t
{
    bool held;
    bool paused;
    bool switchKey;
};

TEST_F(EditorPanel, OneClickPerReleaseAndNoneWhileHeldOrPaused)
{
    constexpr PointerFrame_t up{false, false, false}, down{true, false, false}, upPaused{false, true, false},
        upSwitch{false, false, true};
    // A click needs a held frame followed by a released one. In "two presses" the frames up, down,
    // up, down, up hold two such edges and give 2; the leading up has no press before it and gives
    // nothing.
    const struct
    {
        const char* name;
        std::vector<PointerFrame_t> frames;
        int clicks;
    } cases[] = {
        {"resting", {up, up, up}, 0},
        {"press and release", {up, down, up, up}, 1},
        {"held for long", {up, down, down, down, down}, 0},
        {"held then released", {up, down, down, down, up}, 1},
        {"two presses", {up, down, up, down, up}, 2},
        {"released while paused", {up, down, upPaused, upPaused}, 0},
        // the key opens the panel itself; the release is not a click
        {"released with the switch key held", {up, down, upSwitch}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A click on the show button toggles the panel, so a new screen and a fresh release state
        // keep one row from starting where the last one ended, perhaps with the button still held.
        editorScreen = EditorScreen();
        MenuMouseRelease = true;
        MouseRelease = false;
        // clicks() counts recorded sounds, so without this the clicks of earlier rows would be
        // added to this one's.
        rec.sound.calls.clear();
        bool first = true;
        for (const PointerFrame_t& f : c.frames)
        {
            // Pause and the switch key are set before the frame runs, because the pass has to see
            // them together with the release.
            GamePaused = f.paused ? 1 : 0;
            EditorControls.SwitchScreens = f.switchKey;
            frame(c_showX, c_showY, f.held, first);
            first = false;
        }
        // Both are globals that outlive the loop, and the last row ends with the switch key held.
        GamePaused = 0;
        EditorControls.SwitchScreens = false;
        EXPECT_EQ(clicks(), c.clicks);
    }
}

TEST_F(EditorPanel, ButtonHoversItsCellInclusiveAndOnlyOneButtonClicksPerPass)
{
    // Offsets from the cell's top left corner. The cell covers 0 to 31 on both axes, so 31 still
    // clicks, while 32 and -1 fall outside.
    const struct
    {
        int dx, dy;
        bool clicked;
    } cases[] = {
        {0, 0, true},   {31, 31, true},  {31, 0, true},   {32, 0, false},
        {0, 32, false}, {-1, 10, false}, {10, -1, false},
    };
    for (const auto& c : cases)
    {
        e_CursorX = 100 + c.dx;
        e_CursorY = 200 + c.dy;
        // Armed again for each row, so that the result depends on where the pointer is and not on
        // whether the row before clicked.
        MenuMouseRelease = true;
        EXPECT_EQ(editorScreen.UpdateButton(CallMode::Logic, 100, 200, GFX.EditorIcons, false, 0, 0, 32, 32),
                  c.clicked)
            << c.dx << "," << c.dy;
        // the render pass draws and never reports a click
        EXPECT_FALSE(
            editorScreen.UpdateButton(CallMode::Render, 100, 200, GFX.EditorIcons, false, 0, 0, 32, 32));
    }

    // opening the panel uses up the click of this pass
    e_CursorX = 100;
    e_CursorY = 200;
    MenuMouseRelease = true;
    // The pointer and the release flag are the same as in the row 0, 0, which did click; this call
    // is what makes the difference.
    swap_screens();
    EXPECT_FALSE(editorScreen.UpdateButton(CallMode::Logic, 100, 200, GFX.EditorIcons, false, 0, 0, 32, 32));
}

TEST_F(EditorPanel, ButtonFitsItsPictureIntoTheCellWithoutEnlarging)
{
    // Larger than every source size below, so the drawn size follows from the source rectangle
    // alone.
    StdPicture pic;
    fake(pic, 128, 128);
    // The longer side is brought down to 32 and the other follows in proportion: 20 by 40 is
    // scaled by 32 / 40 to 16 by 32. Sources that already fit, such as 16 by 16 or 1 by 1, keep
    // their size.
    const struct
    {
        int srcW, srcH;
        int w, h;
    } cases[] = {
        {64, 32, 32, 16}, {16, 16, 16, 16}, {32, 64, 16, 32}, {32, 32, 32, 32},
        {48, 48, 32, 32}, {20, 40, 16, 32}, {40, 20, 32, 16}, {1, 1, 1, 1},
    };
    for (const auto& c : cases)
    {
        render.draws.clear();
        // Outside the cell, so hovering plays no part in what is drawn.
        e_CursorX = e_CursorY = -50;
        editorScreen.UpdateButton(CallMode::Render, 100, 200, pic, false, 0, 0, c.srcW, c.srcH);
        const auto drawn = drawsOf(pic);
        ASSERT_EQ(drawn.size(), 1u) << c.srcW << "x" << c.srcH;
        EXPECT_EQ(drawn[0].w, c.w);
        EXPECT_EQ(drawn[0].h, c.h);
        // The picture is centred in the 32-pixel cell. A height of 16 gives y 200 + 16 - 8 = 208;
        // for 1 by 1 the integer half is 0, so it lands at 116, 216.
        EXPECT_EQ(drawn[0].x, 100 + 16 - c.w / 2);
        EXPECT_EQ(drawn[0].y, 200 + 16 - c.h / 2);
    }
}

TEST_F(EditorPanel, ButtonColoursFollowHoverPressAndSelection)
{
    const QzColor green(0, 255, 0, 255), darkGreen(0, 127, 0, 255), black(0, 0, 0, 255),
        pale(255, 255, 255, 127);
    const QzColor grey(127, 127, 127, 255), darkGrey(51, 51, 51, 255);
    // A press changes the colours only together with hover: the second row is held with the
    // pointer elsewhere and looks like a selected button at rest. Selection decides between green
    // and pale or black for the frame, and the press darkens both frame and face.
    const struct
    {
        bool hover, held, sel;
        QzColor frameColour, face;
    } cases[] = {
        {false, false, false, pale, grey},    {false, true, true, green, grey},
        {true, false, true, green, grey},     {true, true, true, darkGreen, darkGrey},
        {true, true, false, black, darkGrey},
    };
    for (const auto& c : cases)
    {
        render.draws.clear();
        // The cell starts at 100, so 110 is inside it and 10 is well to its left; y 210 is inside
        // for both.
        e_CursorX = c.hover ? 110 : 10;
        e_CursorY = 210;
        SharedCursor.Primary = c.held;
        editorScreen.UpdateButton(CallMode::Render, 100, 200, GFX.EditorIcons, c.sel, 0, 0, 32, 32);
        // The order of the draws matters here: the frame comes first and the face is laid over it.
        // The frame reaches 2 pixels past the cell on either side, from 98 to 98 + 36 = 134.
        ASSERT_GE(render.draws.size(), 2u);
        EXPECT_EQ(render.draws[0].color, c.frameColour);
        EXPECT_EQ(render.draws[0].x, 98);
        EXPECT_EQ(render.draws[0].w, 36);
        EXPECT_EQ(render.draws[1].color, c.face);
    }
}

TEST_F(EditorPanel, CheckBoxShowsTheMarkOrAnEmptyBox)
{
    e_CursorX = e_CursorY = -50;
    editorScreen.UpdateCheckBox(CallMode::Render, 4, 44, true);
    editorScreen.UpdateCheckBox(CallMode::Render, 4, 84, false);
    const auto icons = drawsOf(GFX.EditorIcons);
    ASSERT_EQ(icons.size(), 2u);
    // Both boxes draw from the icon sheet and are recorded in call order. The checked one takes a
    // full 32-pixel icon, the empty one a single pixel that is not enlarged.
    EXPECT_EQ(icons[0].srcY, 224);
    EXPECT_EQ(icons[0].w, 32);
    EXPECT_EQ(icons[1].srcW, 1);
    EXPECT_EQ(icons[1].w, 1);
}

TEST_F(EditorPanel, TooltipGoesLeftOfThePointerNearThePanelsRightEdge)
{
    const bool wasActive = GameIsActive;
    GameIsActive = true;
    FontManager::initFallback();
    editorScreen.active = true;
    // the warps button lies under both points and gives its tooltip
    for (int panelX : {291, 292})
    {
        // The two points are the last on one side and the first on the other: 291 + 28 is 319 and
        // 292 + 28 is 320, half the panel's width of 640.
        SCOPED_TRACE(panelX);
        render.draws.clear();
        EC.X = static_cast<float>(c_barLeft + panelX);
        EC.Y = 10;
        editorScreen.UpdateEditorScreen(CallMode::Render);
        // The size stands for "not found". The select button uses the same picture for its face,
        // so the search also compares x, which tells the pointer at 291 or 292 from the button
        // near the left edge.
        size_t pointerAt = render.draws.size();
        for (size_t i = 0; i < render.draws.size(); ++i)
            if (render.draws[i].picture == &GFX.ECursor[2] && render.draws[i].x == panelX)
                pointerAt = i;
        ASSERT_LT(pointerAt, render.draws.size());
        ASSERT_LT(pointerAt + 1, render.draws.size()) << "the tooltip follows the pointer";
        // Starting values beyond any real position, so the first draw sets both. Whatever is drawn
        // after the pointer is taken as part of the tooltip, and must sit 34 pixels below the
        // pointer.
        double left = 1e9, right = -1e9;
        for (size_t i = pointerAt + 1; i < render.draws.size(); ++i)
        {
            const RecordedDraw_t& d = render.draws[i];
            left = std::min(left, d.x);
            right = std::max(right, d.x + d.w);
            EXPECT_EQ(d.y, 10 + 34);
        }
        if (panelX == 291)
            EXPECT_EQ(left, panelX + 28);
        else
            EXPECT_LE(right, panelX + 10);
    }
    FontManager::quit();
    GameIsActive = wasActive;

    // the bar's own button sets the tooltip only when hovered
    e_tooltip = nullptr;
    // The bar is called directly here, so the pointer is given in panel coordinates, without the
    // 80 pixels that UpdateEditorScreen takes off.
    e_CursorX = 604;
    e_CursorY = 4;
    editorScreen.UpdateSelectorBar(CallMode::Render, false);
    EXPECT_EQ(e_tooltip, nullptr) << "the close button has no tooltip inside the panel";
    e_CursorX = 4;
    editorScreen.UpdateSelectorBar(CallMode::Render, false);
    ASSERT_NE(e_tooltip, nullptr);
    EXPECT_STREQ(e_tooltip, g_editorStrings.tooltip_select.c_str());
}

TEST_F(EditorPanel, SelectorBarShowsTheButtonsOfTheEditorKind)
{
    // Buttons stand on a 40-pixel grid, and a hidden one leaves its gap instead of moving the
    // rest: 84 is filled in the eraser row and 324 in the extended world row.
    const std::vector<int> levelBar{4, 44, 124, 164, 204, 244, 284, 364, 404, 444, 524, 564, 604};
    const struct
    {
        const char* name;
        bool world;
        bool magicHand;
        int format;
        int32_t mode;
        std::vector<int> xs;
    } cases[] = {
        {"level", false, false, 0, CursorMode::Blocks, levelBar},
        {"level, eraser",
         false,
         false,
         0,
         CursorMode::Eraser,
         {4, 44, 84, 124, 164, 204, 244, 284, 364, 404, 444, 524, 564, 604}},
        {"level, magic hand", false, true, 0, CursorMode::Blocks, {4, 44, 124, 164, 204, 564, 604}},
        {"world, extended format",
         true,
         false,
         0,
         CursorMode::Tiles,
         {4, 44, 124, 164, 204, 244, 284, 324, 364, 524, 604}},
        {"world, legacy format",
         true,
         false,
         1,
         CursorMode::Tiles,
         {4, 44, 124, 164, 204, 244, 284, 364, 524, 604}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WorldEditor = c.world;
        MagicHand = c.magicHand;
        FileFormatWorld = c.format;
        EC.Mode = c.mode;
        // Kept in step with EC.Mode, so that a row does not also look like a change of mode.
        editorScreen.last_mode = static_cast<uint32_t>(c.mode);
        EXPECT_EQ(barButtonsX(CallMode::Logic), c.xs);
        EXPECT_EQ(barButtonsX(CallMode::Render), c.xs);
    }
    FileFormatWorld = 0;
}

TEST_F(EditorPanel, ModeButtonsSwitchModesResetTheScreenAndToggleThePanel)
{
    editorScreen.active = true;
    // A released frame away from the bar, so the clicks below start from a settled state.
    frame(0, 300, false);

    // the blocks button while the layers list is shown: back to the item screen
    editorScreen.screen = 16;
    // Neither the screen nor the page starts at 0, so the zeros expected after the click prove a
    // reset.
    editorScreen.page = 3;
    EC.Mode = CursorMode::Select;
    editorScreen.last_mode = CursorMode::Select;
    clickBar(124);
    EXPECT_EQ(EC.Mode, CursorMode::Blocks);
    EXPECT_EQ(editorScreen.screen, 0u);
    EXPECT_EQ(editorScreen.page, 0);
    EXPECT_EQ(editorScreen.last_mode, static_cast<uint32_t>(CursorMode::Blocks));
    EXPECT_TRUE(editorScreen.active);

    // a second click on the selected mode closes and reopens the panel
    clickBar(124);
    EXPECT_FALSE(editorScreen.active);
    EXPECT_EQ(EC.Mode, CursorMode::Blocks);
    clickBar(124);
    EXPECT_TRUE(editorScreen.active);

    // select returns to the level view
    clickBar(4);
    EXPECT_EQ(EC.Mode, CursorMode::Select);
    EXPECT_FALSE(editorScreen.active);

    // a screen button opens the panel on its screen, in select mode
    EC.Mode = CursorMode::Blocks;
    clickBar(404);
    EXPECT_TRUE(editorScreen.active);
    EXPECT_EQ(editorScreen.screen, 16u);
    EXPECT_EQ(EC.Mode, CursorMode::Select);
    // and closes it when it is shown
    clickBar(404);
    EXPECT_FALSE(editorScreen.active);
    // Closing the panel leaves the screen number as it was; only active changes.
    EXPECT_EQ(editorScreen.screen, 16u);

    // the sections button keeps a sections list that is open
    editorScreen.active = true;
    editorScreen.screen = 14;
    clickBar(364);
    EXPECT_FALSE(editorScreen.active);
    EXPECT_EQ(editorScreen.screen, 14u);

    // erase, then erase all, which shows only while erasing
    editorScreen.active = false;
    editorScreen.screen = 0;
    clickBar(44);
    EXPECT_EQ(EC.Mode, CursorMode::Eraser);
    EXPECT_EQ(EC.SubMode, 0);
    clickBar(84);
    EXPECT_EQ(EC.SubMode, EraseAllKinds);
}

TEST_F(EditorPanel, BothPassesLayOutTheSameButtons)
{
    for (bool active : {false, true})
        for (bool world : {false, true})
            for (int32_t mode :
                 {CursorMode::Select, CursorMode::Eraser, CursorMode::Blocks, CursorMode::Tiles})
            {
                editorScreen.active = active;
                WorldEditor = world;
                EC.Mode = mode;
                editorScreen.last_mode = static_cast<uint32_t>(mode);
                // Panel x 300 - 80 = 220 with y 20 lies on the button at 204, so the passes are
                // compared with a button hovered.
                EC.X = 300;
                EC.Y = 20;
                expectPassesMatch([](CallMode m) { editorScreen.UpdateEditorScreen(m); });
            }
}

TEST_F(EditorPanel, PanelDrawsItsBackgroundPointerAndViewportOnlyWhenOpen)
{
    EC.X = 400;
    EC.Y = 300;
    editorScreen.active = false;
    editorScreen.UpdateEditorScreen(CallMode::Render);
    EXPECT_TRUE(rectsOf(QzColor(102, 102, 204, 191), true).empty());
    // the pointer below the bar: the bar alone draws no pointer
    EXPECT_TRUE(drawsOf(GFX.ECursor[2]).size() <= 1u) << "only the select button's face";

    render.draws.clear();
    editorScreen.active = true;
    // Stale text, which drawing the open panel has to clear.
    MessageText = "left over";
    editorScreen.UpdateEditorScreen(CallMode::Render);
    const auto bg = rectsOf(QzColor(102, 102, 204, 191), true);
    ASSERT_EQ(bg.size(), 1u);
    // (the renderer's viewport is the panel: it records panel coordinates)
    EXPECT_EQ(bg[0].x, 0);
    // A panel 640 wide centred on the 800-pixel target leaves (800 - 640) / 2 = 80 on the left,
    // which is c_barLeft.
    EXPECT_EQ(bg[0].w, 640);
    EXPECT_EQ(bg[0].h, 480);
    EXPECT_TRUE(MessageText.empty());
    EXPECT_EQ(e_CursorX, 400 - c_barLeft);
    const auto pointer = drawsOf(GFX.ECursor[2]);
    ASSERT_FALSE(pointer.empty());
    // The select button's face uses this picture too. The pointer is drawn after the bar, so the
    // last draw is the pointer's; its x loses the panel's 80 pixels and its y stays.
    EXPECT_EQ(pointer.back().x, 400 - c_barLeft);
    EXPECT_EQ(pointer.back().y, 300);

    // paused: no pointer
    render.draws.clear();
    GamePaused = 1;
    editorScreen.UpdateEditorScreen(CallMode::Render);
    GamePaused = 0;
    // The face is centred in the cell at y 4, so a 32-pixel picture lands at 4 + 16 - 16 = 4. A
    // pointer drawn in spite of the pause would show up at 300.
    for (const RecordedDraw_t& d : drawsOf(GFX.ECursor[2]))
        EXPECT_EQ(d.y, 4 + 16 - 16) << "only the select button's face";
}

TEST_F(EditorPanel, DisableCursorNewMovesThePointerOutOfReach)
{
    vScreen[1].X = -320;
    vScreen[1].Y = -72;
    HasCursor = true;
    DisableCursorNew();
    EXPECT_EQ(e_CursorX, -50);
    EXPECT_EQ(e_CursorY, -50);
    // The level position is moved as well, 800 and 600 pixels beyond the view's own offsets, to
    // -1120 and -672.
    EXPECT_EQ(EC.Location.X, -320 - 800);
    EXPECT_EQ(EC.Location.Y, -72 - 600);
    EXPECT_FALSE(HasCursor);
}

TEST_F(EditorPanel, EnsureLevelAndEnsureWorldClearTheOtherKind)
{
    numBlock = 0;
    // One block serves as the marker: it must survive EnsureLevel on a level and be gone once
    // EnsureWorld has changed the kind.
    addBlock(64, 64);
    WorldEditor = false;
    EditorScreen::EnsureLevel();
    EXPECT_EQ(numBlock, 1) << "already a level";
    EditorScreen::EnsureWorld();
    EXPECT_TRUE(WorldEditor);
    EXPECT_EQ(numBlock, 0);
    EditorScreen::EnsureLevel();
    EXPECT_FALSE(WorldEditor);
}
