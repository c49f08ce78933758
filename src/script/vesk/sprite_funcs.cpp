/*
 * Steps that script sprites run as their birth, behaviour and death components, and the two
 * functions that queue a sprite's picture. A step reads its parameters from the component's Data1
 * to Data5 and acts on the sprite, the first player or the sprite manager. Conditions end in
 * Activate, which appends triggerable components to the same sprite, so chains of behaviour are
 * linked by number codes. The moving steps change X and Y, and the hit box follows because it
 * reads its owner's position. Death only marks a sprite; RunSprites removes it later, so a step
 * may go on using its pointer after Die.
 */
#include "script/vesk/sprite_funcs.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "globals/globals.h"
#include "globals/rand.h"
#include "player/player.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/cell_grid.h"
#include "script/vesk/helpers.h"
#include "script/vesk/memory.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/script_numbers.h"
#include "script/vesk/script_ops.h"
#include "script/vesk/sprites.h"

namespace
{
int toInt(double v)
{
    return scriptToInt(v);
}

// Activate ignores codes below 100, so a component whose code is left at 0 triggers nothing.
void trigger(CSprite* s, double code)
{
    Activate(toInt(code), s);
}

// A whole-number angle of the script stream, used as radians.
double randomAngle()
{
    return iRand2(360);
}

// A null block counts as unusable, which lets callers join this test and hitsBlock with && and no
// check of their own.
bool blockUsable(const Block_t* b)
{
    return b && !b->Invis && !b->Hidden;
}

// Reads the block without a null check, so blockUsable has to come first.
bool hitsBlock(const Hitbox& hb, const Block_t* b)
{
    const Location_t& l = b->Location;
    return hb.Test(toInt(l.X), toInt(l.Y), toInt(l.Width), toInt(l.Height));
}

// Lists for the block queries of sprite steps, kept from one step to the
// next so that a frame of moving sprites allocates nothing once they have
// grown. A query can nest (a sprite that dies inside one runs its death
// components, which may make sprites whose birth components ask again), so
// each level of nesting has a list of its own; a deque keeps the outer ones
// in place while a new level is added.
class QueryList
{
public:
    // Takes the next free level for the lifetime of this object. Objects must end in the reverse
    // order of their making, as locals do, because the destructor frees whichever level is on top.
    QueryList() : m_list(acquire()) {}
    ~QueryList() { s_depth--; }
    // A copy would lower s_depth a second time for one level, and a list still in use would be
    // handed out again.
    QueryList(const QueryList&) = delete;
    QueryList& operator=(const QueryList&) = delete;

    std::vector<CellObj>& get() { return m_list; }

private:
    static std::vector<CellObj>& acquire()
    {
        if (s_depth == s_lists.size())
            s_lists.emplace_back();
        std::vector<CellObj>& list = s_lists[s_depth++];
        // Clearing keeps the vector's capacity, which is what saves the allocations on later
        // steps.
        list.clear();
        return list;
    }

    static std::deque<std::vector<CellObj>> s_lists;
    static size_t s_depth;
    std::vector<CellObj>& m_list;
};

std::deque<std::vector<CellObj>> QueryList::s_lists;
size_t QueryList::s_depth = 0;

// A coarse gathering around the hit box. The callers still have to filter by type and test each
// block exactly.
void objectsUnder(const CSprite* s, std::vector<CellObj>& out)
{
    const Hitbox& hb = s->m_Hitbox;
    gCellMan.GetObjectsOfInterest(out, hb.CalcLeft(), hb.CalcTop(), hb.Width, hb.Height);
}

// Position, picture and lifetime become whole numbers while the speeds keep their fractions. The
// copy is born inside this call, so its birth components have run before it returns.
void requestCopy(const std::string& blueprint, double x, double y, double vx, double vy, double picture,
                 double lifetime)
{
    CSpriteRequest req;
    req.Type = SPR_Blueprint;
    req.X = toInt(x);
    req.Y = toInt(y);
    req.XSpeed = vx;
    req.YSpeed = vy;
    req.ImageResourceCode = toInt(picture);
    req.Lifetime = toInt(lifetime);
    req.Name = blueprint;
    gSpriteMan.InstantiateSprite(&req);
}

void queuePicture(CSprite* s, bool scene)
{
    if (!s->Visible)
        return;
    // A sprite made before its picture was available has no frames yet; they are built here once
    // the renderer knows the picture code.
    if (!s->Image && s->Frames.empty() && Renderer::Get().GetImageForResourceCode(s->ImageResourceCode))
        CSpriteManager::InitializeDimensions(s);
    // This also stops a sprite without frames, whose CurrentFrame of 0 is already past the end.
    if (s->CurrentFrame < 0 || static_cast<size_t>(s->CurrentFrame) >= s->Frames.size())
        return;
    VeskImage* img = s->Image ? s->Image : Renderer::Get().GetImageForResourceCode(s->ImageResourceCode);
    Renderer& r = Renderer::Get();
    // Asked before the op is allocated, so a full queue costs nothing.
    if (!r.CanQueue(1))
        return;
    const VeskRect& f = s->Frames[static_cast<size_t>(s->CurrentFrame)];
    auto* op = new RenderBitmapOp();
    op->X = s->X + s->DrawOffsetX;
    op->Y = s->Y + s->DrawOffsetY;
    op->SrcX = f.left;
    op->SrcY = f.top;
    op->SrcWidth = f.width;
    op->SrcHeight = f.height;
    op->Image = img;
    // The op lasts one frame because RunSprites queues the picture again on each pass.
    op->FramesLeft = 1;
    if (scene)
    {
        op->SceneCoords = true;
        op->Priority = -4.0;
    }
    r.AddOp(op);
}
} // namespace

namespace SpriteFunc
{

// With Data2 set, the player counts as a circle of diameter Data2 round their centre: 64 gives a
// radius of 32. Otherwise the player's full rectangle is tested.
void OnPlayerCollide(CSprite* s, SpriteComponent* c)
{
    const Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    const Location_t& l = p->Location;
    bool hit;
    if (c->Data2 != 0)
        hit = s->m_Hitbox.Test(toInt(l.X + l.Width / 2), toInt(l.Y + l.Height / 2), toInt(c->Data2 / 2));
    else
        hit = s->m_Hitbox.Test(toInt(l.X), toInt(l.Y), toInt(l.Width), toInt(l.Height));
    if (hit)
        trigger(s, c->Data4);
}

// Distance is the sum of the horizontal and vertical gaps between the two positions, not a
// straight line: gaps of 300 and 400 make 700. Data2 chooses between firing within Data1 and
// firing at Data1 or beyond.
void OnPlayerDistance(CSprite* s, SpriteComponent* c)
{
    const Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    const double d = std::fabs(p->Location.X - s->X) + std::fabs(p->Location.Y - s->Y);
    if (c->Data2 != 0 ? d <= c->Data1 : d >= c->Data1)
        trigger(s, c->Data4);
}

void WaitForPlayer(CSprite*, SpriteComponent* c)
{
    // the comparison is made and its result left unused, as it always was
    Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    (void)CheckMem(p, toInt(c->Data1), std::floor(c->Data2), static_cast<COMPARETYPE>(toInt(c->Data3)),
                   static_cast<FIELDTYPE>(toInt(scriptTextToReal(c->Data5))));
}

void PlayerHoldingSprite(CSprite* s, SpriteComponent* c)
{
    const Player_t* p = PlayerF::Get(1);
    if (p && PlayerF::IsHoldingSpriteType(*p, toInt(c->Data1)))
        trigger(s, c->Data4);
}

// Picks one of four codes with the same chance. A slot left at 0 is a chance that nothing happens,
// since Activate ignores it.
void RandomComponent(CSprite* s, SpriteComponent* c)
{
    const double codes[4] = {c->Data1, c->Data2, c->Data3, c->Data4};
    trigger(s, codes[iRand2(4)]);
}

// The upper bound is left out: 100 and 103 give a code from 100 to 102. Equal or reversed bounds
// activate nothing. The span is taken in 64 bits because high minus low can pass the range of an
// int.
void RandomComponentRange(CSprite* s, SpriteComponent* c)
{
    const int low = toInt(c->Data1);
    const int high = toInt(c->Data2);
    if (low < high)
        Activate(static_cast<int>(
                     low + iRand2(static_cast<int>(std::min<int64_t>(INT32_MAX, int64_t(high) - low)))),
                 s);
}

// Data2 is the operation and Data3 its operand, so one component can assign or do arithmetic.
void SetSpriteVar(CSprite* s, SpriteComponent* c)
{
    if (!c->Data5.empty())
        s->SetCustomVar(c->Data5, toInt(c->Data2), c->Data3);
}

// A variable that was never set fires nothing, although GetCustomVar would read it as 0; the
// existence check keeps the two cases apart.
void IfSpriteVar(CSprite* s, SpriteComponent* c)
{
    if (c->Data5.empty() || !s->CustomVarExists(c->Data5))
        return;
    if (scriptCompare<double>(s->GetCustomVar(c->Data5), c->Data3, toInt(c->Data2)))
        trigger(s, c->Data4);
}

void IfVeskVar(CSprite* s, SpriteComponent* c)
{
    if (c->Data5.empty() || !gAutoMan.VarExists(c->Data5))
        return;
    if (scriptCompare<double>(gAutoMan.GetVar(c->Data5), c->Data3, toInt(c->Data2)))
        trigger(s, c->Data4);
}

void Die(CSprite* s, SpriteComponent*)
{
    s->Die();
    gSpriteMan.SetRemovalPending();
}

// Moves each speed towards Data3 without passing it. With a step of 0.04 and a limit of 0, a speed
// of 0.1 goes 0.06, 0.02, 0, and -0.1 climbs to 0 in the same way. A step of 0 leaves that axis
// alone.
void Deccelerate(CSprite* s, SpriteComponent* c)
{
    if (c->Data1 != 0)
        s->XSpeed = (s->XSpeed >= 0) ? std::max(c->Data3, s->XSpeed - c->Data1)
                                     : std::min(c->Data3, s->XSpeed + c->Data1);
    if (c->Data2 != 0)
        s->YSpeed = (s->YSpeed >= 0) ? std::max(c->Data3, s->YSpeed - c->Data2)
                                     : std::min(c->Data3, s->YSpeed + c->Data2);
}

// Each axis is pushed on its own by the sign of the gap, so the pull does not weaken with
// distance. Data3 limits each axis, not the combined speed; 0 means no limit. The order of the two
// tests matters just for a negative limit: with -2, any speed ends at 2.
void AccelToPlayer(CSprite* s, SpriteComponent* c)
{
    const Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    s->XSpeed += (p->Location.X < s->X) ? -c->Data1 : c->Data1;
    s->YSpeed += (p->Location.Y < s->Y) ? -c->Data2 : c->Data2;
    if (c->Data3 != 0)
    {
        // kept: the limit is applied as written, high side first
        for (double* v : {&s->XSpeed, &s->YSpeed})
        {
            if (*v > c->Data3)
                *v = c->Data3;
            if (*v < -c->Data3)
                *v = -c->Data3;
        }
    }
}

// The variable is read on each step, so a script can change the pull while the sprite lives. Data2
// selects the vertical axis.
void ApplyVariableGravity(CSprite* s, SpriteComponent* c)
{
    const double g = gAutoMan.GetVar(c->Data5);
    if (c->Data2 != 0)
        s->YSpeed += g;
    else
        s->XSpeed += g;
}

// Sine and cosine of one angle put the sprite on a circle of radius Data1 round the player's
// position, not at a random depth inside it.
void TeleportNearPlayer(CSprite* s, SpriteComponent* c)
{
    const Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    const double a = randomAngle();
    s->X = p->Location.X + c->Data1 * std::sin(a);
    s->Y = p->Location.Y + c->Data1 * std::cos(a);
}

void TeleportTo(CSprite* s, SpriteComponent* c)
{
    s->X = c->Data1;
    s->Y = c->Data2;
}

// Moves by the speed with no look at blocks. Steps that change the speed must stand earlier in the
// list to count in the same step.
void PhaseMove(CSprite* s, SpriteComponent*)
{
    s->X += s->XSpeed;
    s->Y += s->YSpeed;
}

// Moves first, then pushes the sprite out of the blocks it overlaps, nearest first, each through
// the side that is closest. A push reverses the speed on its axis.
void BumpMove(CSprite* s, SpriteComponent* c)
{
    // Data2 is the percentage of speed lost in a bounce: 25 keeps 0.75 of it, 100 stops the sprite
    // on that axis.
    const double k = (100 - c->Data2) / 100;
    s->X += s->XSpeed;
    s->Y += s->YSpeed;

    const Hitbox& hb = s->m_Hitbox;
    QueryList foundList;
    std::vector<CellObj>& found = foundList.get();
    objectsUnder(s, found);
    QueryList candidateList;
    std::vector<CellObj>& candidates = candidateList.get();
    for (const CellObj& o : found)
    {
        if (o.Type == CLOBJ_BLOCK && blockUsable(o.Object) && hitsBlock(hb, o.Object))
            candidates.push_back(o);
    }
    CellManager::SortByNearest(candidates, hb.CenterX(), hb.CenterY());

    // These flags last for one step: a landing, a push to the left and a push to the right each
    // happen at most once in it.
    bool landed = false;
    bool pushedLeft = false;
    bool pushedRight = false;
    for (const CellObj& o : candidates)
    {
        const Block_t* b = o.Object;
        // Tested again because the push from an earlier block may have moved the sprite clear of
        // this one.
        if (o.Type != CLOBJ_BLOCK || !blockUsable(b) || !hitsBlock(hb, b))
            continue;
        const Location_t& l = b->Location;
        const double top = l.Y;
        const double bottom = l.Y + l.Height;
        const double left = l.X;
        const double right = l.X + l.Width;
        // The smallest gap tells the side of entry. A 32 by 32 sprite at (100, 70) over a block of
        // that size at (96, 100) has gaps of 2 to the top, 62 to the bottom, 36 to the left and 28
        // to the right, so it lands at Y = 100 - 32 - 1 = 67.
        const double dTop = std::fabs(top - hb.CalcBottom());
        const double dBottom = std::fabs(bottom - hb.CalcTop());
        const double dLeft = std::fabs(left - hb.CalcRight());
        const double dRight = std::fabs(right - hb.CalcLeft());

        const auto pushLeft = [&]
        {
            s->X = left - hb.Width - 1;
            s->XSpeed = -s->XSpeed * k;
            pushedLeft = true;
        };

        if (dTop <= dBottom && dTop <= dLeft && dTop <= dRight && !landed)
        {
            // The extra 1 is needed because Hitbox::Test counts touching edges as a hit. The Top
            // offset is absent here since CalcBottom does not include it, while the push below a
            // block does subtract it.
            s->Y = top - hb.Height - 1;
            s->YSpeed = -s->YSpeed * k;
            landed = true;
        }
        else if (dBottom <= dLeft && dBottom <= dRight)
        {
            if (!pushedRight)
            {
                s->Y = bottom - hb.Top + 1;
                s->YSpeed = -s->YSpeed * k;
            }
            else if (dRight >= dLeft && !pushedLeft)
                pushLeft();
        }
        else if (pushedLeft || dRight < dLeft)
        {
            if (!pushedRight)
            {
                s->X = right - hb.Left + 1;
                s->XSpeed = -s->XSpeed * k;
                pushedRight = true;
            }
        }
        else
            pushLeft();
    }
}

// Unlike BumpMove, no push: touching a usable block ends the sprite.
void CrashMove(CSprite* s, SpriteComponent*)
{
    s->X += s->XSpeed;
    s->Y += s->YSpeed;
    QueryList foundList;
    std::vector<CellObj>& found = foundList.get();
    objectsUnder(s, found);
    for (const CellObj& o : found)
    {
        if (o.Type == CLOBJ_BLOCK && blockUsable(o.Object) && hitsBlock(s->m_Hitbox, o.Object))
        {
            s->Die();
            gSpriteMan.SetRemovalPending();
        }
    }
}

void SetXSpeed(CSprite* s, SpriteComponent* c)
{
    s->XSpeed = c->Data1;
}

void SetYSpeed(CSprite* s, SpriteComponent* c)
{
    s->YSpeed = c->Data1;
}

// Lets the sprite go on stepping while the player is in another section.
void SetAlwaysProcess(CSprite* s, SpriteComponent* c)
{
    s->AlwaysProcess = (c->Data1 != 0);
}

void SetVisible(CSprite* s, SpriteComponent* c)
{
    s->Visible = (c->Data1 != 0);
}

// Values are clamped to 16 bits, so 40000 becomes 32767 instead of wrapping to a negative size.
// Owner is left alone, so the box goes on following its sprite.
void SetHitbox(CSprite* s, SpriteComponent* c)
{
    const auto to16 = [](double v) {
        return static_cast<int16_t>(
            std::min<int32_t>(INT16_MAX, std::max<int32_t>(INT16_MIN, scriptToInt(v))));
    };
    Hitbox& hb = s->m_Hitbox;
    hb.Left = to16(c->Data1);
    hb.Top = to16(c->Data2);
    hb.Width = to16(c->Data3);
    hb.Height = to16(c->Data4);
    hb.Circle = c->Data5.find("circle") != std::string::npos;
}

// Treats the picture as a vertical strip of frames Data1 high, shown for Data2 steps each. A
// picture 96 high with Data1 at 32 gives frames starting at rows 0, 32 and 64; rows left over at
// the end are not used.
void BasicAnimate(CSprite* s, SpriteComponent* c)
{
    int fh = toInt(c->Data1);
    if (fh == 0)
        fh = 1;
    // The strip is cut once. InitializeDimensions clears FramesBuilt, so a sprite given new
    // dimensions is cut again.
    if (!s->FramesBuilt)
    {
        const int n = toInt(s->Height) / fh;
        // The box covered the whole strip until now; it shrinks to a single frame.
        s->m_Hitbox.Height = static_cast<int16_t>(std::min(INT16_MAX, std::max(INT16_MIN, fh)));
        s->CurrentFrame = 0;
        s->AnimPeriod = toInt(c->Data2);
        s->AnimCountdown = s->AnimPeriod;
        s->Frames.clear();
        // a strip cannot hold more frames than its picture has rows
        if (n > 0)
            s->Frames.reserve(static_cast<size_t>(std::min(n, 65536)));
        for (int i = 0; i < n && i < 65536; ++i)
            s->Frames.push_back(VeskRect{0, i * fh, toInt(s->Width), fh});
        s->FramesBuilt = true;
    }
    s->AnimCountdown--;
    if (s->AnimCountdown <= 0)
    {
        s->AnimCountdown = s->AnimPeriod;
        s->CurrentFrame++;
        if (static_cast<size_t>(s->CurrentFrame) >= s->Frames.size())
            s->CurrentFrame = 0;
    }
}

// Counts on the component's FramesLeft, which Tick lowers only when Length is not 0. With a period
// of 4 and Data2 at 0 the sprite is hidden one step in four; with Data2 set it is shown one step
// in four. A period of 1 always leaves remainder 0, so Data2 alone decides.
void Blink(CSprite* s, SpriteComponent* c)
{
    // a period that truncates to 0 or below blinks every step
    int period = toInt(c->Data1);
    if (period <= 0)
        period = 1;
    s->Visible = ((c->FramesLeft % period) == 0) == (c->Data2 != 0);
}

// The sway goes into the drawing offsets, so position and hit box stay still. Data1 sets the pace:
// a full cycle takes about 6.28 times Data1 steps, or 63 for 10.
void AnimateFloat(CSprite* s, SpriteComponent* c)
{
    if (c->Data1 == 0 || (c->Data2 == 0 && c->Data3 == 0))
        return;
    const double t = s->FrameCounter / c->Data1;
    if (c->Data2 != 0)
        s->DrawOffsetX = toInt(std::cos(t) * c->Data2);
    if (c->Data3 != 0)
        s->DrawOffsetY = toInt(std::sin(t) * c->Data3);
}

// Event numbers up to 21 are ignored, the same bound that InstantiateSprite sets for collectibles.
void TriggerVeskEvent(CSprite*, SpriteComponent* c)
{
    if (c->Data1 > 21)
        gAutoMan.ActivateCustomEvents(0, toInt(c->Data1));
}

void HarmPlayer(CSprite*, SpriteComponent*)
{
    if (PlayerF::Get(1))
        PlayerHurt(1);
}

void GenerateInRadius(CSprite* s, SpriteComponent* c)
{
    double x = 0;
    double y = 0;
    RandomPointInRadius(&x, &y, s->m_Hitbox.CenterX(), s->m_Hitbox.CenterY(), toInt(c->Data3));
    requestCopy(c->Data5, x, y, 0, 0, c->Data2, c->Data4);
}

// The angle is in radians and reads 0, to the right, when the variable was never set. The copy
// starts two steps of travel ahead: speed 4 at angle 0 starts 8 to the right of the centre.
void GenerateAtAngle(CSprite* s, SpriteComponent* c)
{
    const double a = s->GetCustomVar("_GenAngle");
    const double vx = c->Data3 * std::cos(a);
    const double vy = c->Data3 * std::sin(a);
    requestCopy(c->Data5, s->m_Hitbox.CenterX() + 2 * vx, s->m_Hitbox.CenterY() + 2 * vy, vx, vy, c->Data2,
                c->Data4);
}

// Fires when one frame is left. Process ticks the component after this call, so a refilled count
// loses one at once: a repeating timer of Length 3 fires on steps 3, 5 and 7. A Length of 0 fires
// on each step.
void SpriteTimer(CSprite* s, SpriteComponent* c)
{
    if (c->FramesLeft > 1)
        return;
    if (c->FramesLeft == 1)
        c->Expired = true;
    trigger(s, c->Data4);
    if (c->Data3 != 0)
    {
        c->Expired = false;
        c->FramesLeft = c->Length;
    }
}

void SpriteDebug(CSprite* s, SpriteComponent*)
{
    Renderer& r = Renderer::Get();
    r.DebugPrint("XPOS - ", s->X);
    r.DebugPrint("YPOS - ", s->Y);
    r.DebugPrint("XSPD - ", s->XSpeed);
    r.DebugPrint("YSPD - ", s->YSpeed);
    r.DebugPrint("FRAME - ", s->CurrentFrame);
    r.DebugPrint("VISIBLE - ", s->Visible ? 1 : 0);
    r.DebugPrint("CVARS - ", static_cast<double>(s->CustomVars.size()));
    r.DebugPrint("BEHAVIORS - ", static_cast<double>(s->BehaviourComponents.size()));
}

// Dying is the whole effect here; what the player gains comes from the sprite's death components.
void PlayerCollectible(CSprite* s, SpriteComponent*)
{
    const Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    const Location_t& l = p->Location;
    if (s->m_Hitbox.Test(toInt(l.X), toInt(l.Y), toInt(l.Width), toInt(l.Height)))
    {
        s->Die();
        gSpriteMan.SetRemovalPending();
    }
}

// AddDrawComponent compares against this very function to mark a sprite as ScreenSpace.
void StaticDraw(CSprite* s)
{
    queuePicture(s, false);
}

void RelativeDraw(CSprite* s)
{
    queuePicture(s, true);
}

} // namespace SpriteFunc
