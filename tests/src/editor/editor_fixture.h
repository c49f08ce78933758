#pragma once
// An empty level open in the editor: one big section, the first camera on
// the grid at the top left of an 800 by 600 target, the cursor reset, the
// recording back ends installed. Frames are driven through the shared
// pointer and the editor buttons, as the input devices fill them.
#include "../mechanics/mechanics_fixture.h"

#include <algorithm>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "editor/magic_block.h"
#include "globals/physics.h"
#include "globals/string_bank.h"
#include "globals/type_tables.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/trees/tree_world.h"

// a block type the tests treat as sizable
constexpr int c_sizableType = 25;

class EditorTest : public MechanicsTest
{
protected:
    EditorCursor_t& EC = EditorCursor;

    void SetUp() override
    {
        MechanicsTest::SetUp();
        SetupPhysics();
        BlockIsSizable[c_sizableType] = true;
        resetScreensForTesting();
        InitScreens();
        vScreen_t& cam = vScreen[1];
        cam.screen = 0;
        cam.Width = 800;
        cam.Height = 600;
        cam.Visible = true;
        // the camera on the editor's grid: level y = screen y + 8
        cam.X = 0;
        cam.Y = -8;

        for (int s = 0; s <= maxSections; ++s)
            level[s] = SpeedlessLocation_t();
        numSections = 21;
        level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
        clearWorld();

        resetEditorState();
        editorScreen = EditorScreen();
        editorScreen.ResetCursor();
        MagicBlock::enabled = false;
        MagicBlock::replace_existing = false;
        LevelEditor = true;
        WorldEditor = false;
        MagicHand = false;
        GamePaused = 0;
        MouseRelease = false;
        ScrollRelease = true;
        SharedCursor = CursorControls_t();
        EditorControls = EditorControls_t();
        curMusic = -1;
        rec.sound.calls.clear();
    }

    void TearDown() override
    {
        LevelEditor = false;
        WorldEditor = false;
        MagicHand = false;
    }

    static void clearWorld()
    {
        treeWorldCleanAll();
        numTiles = numScenes = numWorldPaths = numWorldLevels = numWorldMusic = numWorldAreas = 0;
    }

    // One editor frame with the pointer at (x, y) on the target.
    void frame(double x, double y, bool primary, bool moved = true)
    {
        SharedCursor.X = x;
        SharedCursor.Y = y;
        SharedCursor.Move = moved;
        SharedCursor.Primary = primary;
        UpdateEditor();
        SharedCursor.Move = false;
    }

    // A press: released frame, then pressed frame, at the same point.
    void click(double x, double y)
    {
        frame(x, y, false);
        frame(x, y, true, false);
    }

    void release(double x, double y) { frame(x, y, false); }

    void holdBlock(int type)
    {
        EC.Mode = CursorMode::Blocks;
        EC.HeldBlock = Block_t();
        EC.HeldBlock.Type = type;
        SetCursor();
    }

    void holdNPC(int type)
    {
        EC.Mode = CursorMode::NPCs;
        EC.HeldNPC = NPC_t();
        EC.HeldNPC.Type = type;
        EC.HeldNPC.Direction = -1;
        SetCursor();
    }

    static int addWater(double x, double y, double w = 64, double h = 64)
    {
        const int i = ++numWater;
        Water[i] = Water_t();
        Water[i].Layer = 0;
        Water[i].Location = SpeedlessLocation_t{x, y, h, w};
        syncLayers_Water(i);
        return i;
    }

    static int addSizable(double x, double y, double w, double h, int type = c_sizableType)
    {
        const int b = addBlock(x, y, 0, type);
        Block[b].Location.Width = w;
        Block[b].Location.Height = h;
        syncLayersTrees_Block(b);
        return b;
    }

    int soundCount(int sound) const
    {
        const std::vector<int> p = rec.sound.played();
        return static_cast<int>(std::count(p.begin(), p.end(), sound));
    }
};
