#pragma once
/*
 * What one viewport slot of a level frame shows of the world's blocks and
 * background objects, by the drawing's visibility tests, in the order the
 * drawing lays them on its planes. The drawing draws these lists; a run
 * without the drawing counts them, so the frame statistics (which a gameplay
 * record holds) come out the same whether a frame is drawn or only counted.
 */

#include <cmath>
#include <cstdint>
#include <vector>

struct Screen_t;
struct NPC_t;
struct Player_t;

inline int s_round2int(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

// A viewport slot's camera offset and size, as the drawing places its world.
struct LevelView_t
{
    int Z = 0;
    int slot = 0;
    int camX = 0;
    int camY = 0;
    // viewport width and height (truncated)
    int W = 0;
    int H = 0;
};

// An object the view shows and where on the viewport: its box for a block, its
// picture's box for a background object.
struct ShownObject_t
{
    uint16_t index = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The objects of one view, plane by plane.
struct ViewObjects_t
{
    std::vector<ShownObject_t> backBGOs;
    std::vector<ShownObject_t> sizableBlocks;
    // the middle range, then the temporary ones past the level's
    std::vector<ShownObject_t> middleBGOs;
    std::vector<ShownObject_t> mainBlocks;
    std::vector<ShownObject_t> frontBGOs;
    std::vector<ShownObject_t> lavaBlocks;
};

// The picture width of a background-object type; null: no pictures are
// loaded (every width 0, as the picture tables are then).
using BGOPictureWidth_t = int (*)(int type);

// The view of the screen's viewport slot.
LevelView_t levelViewOf(Screen_t& screen, int slot);

// Refreshes the slot's draw lists and fills `out` with what the view shows,
// counting the checked and shown blocks and background objects in the frame
// statistics.
void findViewObjects(Screen_t& screen, const LevelView_t& v, BGOPictureWidth_t pictureWidth,
                     ViewObjects_t& out);

// A bubble NPC that shows the NPC inside it.
bool bubbleShowsContent(const NPC_t& n);

// The way a bubble's content faces: the bubble's own, or for a bubble that
// faces neither way a random one, which the bubble then keeps outside the
// editor. The drawing asks it as it draws the content.
int bubbleContentFacing(NPC_t& n);

// The pose of a skeleton-kind NPC's two pictures, body and head (frames and
// offsets), for one shown frame: showing it advances its running or standing
// animation counters while the NPCs are not frozen.
struct SkelbPose_t
{
    int hx, body, hy, bodyOffset, t;
};
SkelbPose_t skelbPoseStep(NPC_t& n);

// The players a level view draws: in the pipe plane (behind the blocks), in
// the middle planes, and over the view (outside the editor); a drawn player
// must also touch the view and not blink.
bool playerInPipePlane(const Player_t& p);
bool playerInMiddlePlane(const Player_t& p);
bool playerInOverlayPlane(const Player_t& p);
bool playerShownInView(const Player_t& p, int Z);

// A shown player's frame: a fairy shows frame 1, and so does character 5 in a
// pipe past its fifth frame.
void playerShownFrame(Player_t& p);

// A drawn frame's counting without the drawing: every active viewport slot of
// the local screen, as the level drawing visits them, with the facing its
// bubbles' contents take, its skeleton-kind NPCs' animation and its shown
// players' frames.
void countLevelViewObjects(BGOPictureWidth_t pictureWidth);
