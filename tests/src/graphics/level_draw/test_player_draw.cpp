// Sheet cells, the clip at a pipe's edge, the keyhole exit and hidden players.
#include "level_draw_fixture.h"

#include "globals/frame_offsets.h"
#include "graphics/level_draw/player_draw.h"

// Checks which cell of the character sheet a player is drawn from and how warps, the keyhole exit
// and blinking change that draw. SetUp gives one player at 200,200 a 1000x1000 sheet; a test then
// changes player or level globals and usually calls only(), which redraws and returns the single
// recorded sheet picture. The warp and keyhole tests take an unaltered draw first and compare
// later ones with it.
class PlayerDrawTest : public LevelDrawTest
{
protected:
    void SetUp() override
    {
        LevelDrawTest::SetUp();
        picture(GFXTuxelBMP[1], 1000, 1000);
        Player_t& p = Player[1];
        p = Player_t();
        p.Character = 1;
        p.State = 1;
        p.Direction = 1;
        p.Location = testBox(200, 200, 24, 54);
    }

    // The size check does not stop the test, so an empty record yields a default draw instead of
    // an out-of-range read.
    RecordedDraw_t only()
    {
        render.draws.clear();
        DrawPlayer(1, 1);
        const auto d = drawsOf(GFXTuxelBMP[1]);
        EXPECT_EQ(d.size(), 1u);
        return d.empty() ? RecordedDraw_t() : d[0];
    }
};

TEST_F(PlayerDrawTest, CellsComeFromFrameAndFacing)
{
    struct Case
    {
        int character, frame, direction, sheetH;
        int sx, sy, w, h;
    };
    // The expected corners fit 49 + frame * direction, with the tens digit as column and the ones
    // digit as row of a 100-pixel grid: 49 - 3 = 46 gives 400,600 and 49 + 3 = 52 gives 500,200.
    // The cell size depends on the sheet height and, at 512, on the character.
    const Case cases[] = {
        {1, 3, -1, 1000, 400, 600, 98, 98}, {1, 3, 1, 1000, 500, 200, 98, 98},
        {1, 0, 1, 1000, 400, 900, 98, 98},  {1, 3, 1, 512, 500, 200, 48, 64},
        {5, 3, 1, 512, 500, 200, 64, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.character * 1000 + c.frame * 10 + c.direction);
        Player_t p;
        p.Character = c.character;
        p.State = 1;
        p.Frame = c.frame;
        p.Direction = c.direction;
        StdPicture sheet;
        sheet.h = c.sheetH;
        const PlayerCell_t cell = playerCell(p, sheet);
        EXPECT_EQ(cell.x, c.sx);
        EXPECT_EQ(cell.y, c.sy);
        EXPECT_EQ(cell.w, c.w);
        EXPECT_EQ(cell.h, c.h);
    }
}

TEST_F(PlayerDrawTest, FrameOffsetsMoveTheCell)
{
    TuxelFrameX[playerFrameIndex(1, 2, 1)] = -5;
    TuxelFrameY[playerFrameIndex(1, 2, 1)] = 7;
    Player[1].Frame = 2;
    const RecordedDraw_t d = only();
    // The offsets are added to the player's location: 200 - 5 and 200 + 7.
    EXPECT_EQ(d.x, 195);
    EXPECT_EQ(d.y, 207);
    TuxelFrameX[playerFrameIndex(1, 2, 1)] = 0;
    TuxelFrameY[playerFrameIndex(1, 2, 1)] = 0;
}

TEST_F(PlayerDrawTest, PipeWarpsClipAtTheWarpSide)
{
    numWarps = 1;
    Warp[1] = Warp_t();
    Warp[1].Entrance = SpeedlessLocation_t{220, 180, 32, 32};
    Player_t& p = Player[1];
    p.Effect = 3;
    p.Warp = 1;

    // the unclipped cell first
    p.Effect = 0;
    const RecordedDraw_t full = only();
    p.Effect = 3;
    const int y0 = static_cast<int>(full.y);

    // sinking into a downward pipe: rows below the box's bottom are cut
    Warp[1].Entrance = SpeedlessLocation_t{220, static_cast<double>(y0 - 20), 32, 32};
    Warp[1].Direction = 3;
    RecordedDraw_t d = only();
    EXPECT_EQ(d.y, y0);
    EXPECT_EQ(d.h, 12);
    EXPECT_EQ(d.srcY, full.srcY);

    // rising into an upward pipe: rows above the box's top are cut
    Warp[1].Entrance = SpeedlessLocation_t{220, static_cast<double>(y0 + 30), 32, 32};
    Warp[1].Direction = 1;
    d = only();
    EXPECT_EQ(d.y, y0 + 30);
    EXPECT_EQ(d.h, 98 - 30);
    EXPECT_EQ(d.srcY, full.srcY + 30) << "the visible part stays in place";

    // the exit side when the warp is used backward in its first phase
    Warp[1].Exit = SpeedlessLocation_t{220, static_cast<double>(y0 - 20), 32, 32};
    Warp[1].ExitDirection = 3;
    p.WarpArg = 1;
    d = only();
    EXPECT_EQ(d.h, 12);
    p.WarpArg = 0;

    // inside the pipe nothing shows
    p.Effect2 = 1;
    render.draws.clear();
    DrawPlayer(1, 1);
    EXPECT_TRUE(drawsOf(GFXTuxelBMP[1]).empty());
    numWarps = 0;
}

TEST_F(PlayerDrawTest, KeyholeExitShrinksEverythingLate)
{
    numBackground = 1;
    Background[1] = Background_t();
    Background[1].Type = 10;
    Background[1].Location = SpeedlessLocation_t{600, 300, 32, 32};
    picture(GFXBackgroundBMP[10], 32, 32);
    LevelMacro = 3;
    LevelMacroWhich = 1;

    LevelMacro = 0;
    const RecordedDraw_t full = only();
    LevelMacro = 3;
    LevelMacroCounter = 76;
    RecordedDraw_t d = only();
    EXPECT_EQ(d.x, full.x);
    EXPECT_EQ(d.y, full.y);
    EXPECT_EQ(d.w, 98) << "full size below counter 77";

    // only() still expects one draw, so the player is drawn with zero width rather than skipped.
    LevelMacroCounter = 127;
    d = only();
    EXPECT_EQ(d.w, 0) << "gone at the end";

    render.draws.clear();
    RenderKeyhole(1);
    EXPECT_EQ(drawsOf(GFXBackgroundBMP[10]).size(), 1u);
    EXPECT_TRUE(Background[1].Hidden) << "the keyhole object hides itself once drawn large";
}

TEST_F(PlayerDrawTest, FlashingPlayersAndTheirMountsAreNotDrawn)
{
    picture(GFX.Boot[1], 32, 64);
    Player[1].Mount = 1;
    Player[1].MountType = 1;
    render.draws.clear();
    DrawPlayer(1, 1);
    EXPECT_EQ(drawsOf(GFX.Boot[1]).size(), 1u);
    Player[1].ImmuneBlink = true;
    render.draws.clear();
    DrawPlayer(1, 1);
    // Looks at the whole record, so the boot drawn a moment ago must vanish along with the player.
    EXPECT_TRUE(render.draws.empty());
}
