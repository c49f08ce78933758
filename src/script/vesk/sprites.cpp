/*
 * Holds the life of script sprites: their components, hit boxes and copies, and the manager that
 * makes, steps, draws and frees them. InstantiateSprite turns a request into a sprite, often as a
 * copy of a blueprint, and AddSprite takes ownership of it. RunSprites then drops dead sprites,
 * steps the live ones through Process and draws them in a second pass. Activate copies triggerable
 * components from the manager into a sprite's behaviour list, which is how one behaviour starts
 * another. Death sets flags only, and memory is freed at the start of a later pass.
 */
#include "script/vesk/sprites.h"

#include <algorithm>
#include <cmath>

#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "script/vesk/helpers.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/script_numbers.h"
#include "script/vesk/script_ops.h"
#include "script/vesk/sprite_funcs.h"

CSpriteManager gSpriteMan;

namespace
{

// Key of the built-in blueprint, which is made at the first request and copied from then on.
const char* const c_defaultWispel = "__DefaultWispel";
} // namespace

// ---- components ----

void SpriteComponent::Init(int frames)
{
    // Data5 is not reset here, so reusing a component keeps its old text.
    Data1 = Data2 = Data3 = Data4 = 0;
    Func = nullptr;
    LookupCode = 0;
    FramesLeft = frames;
    Length = frames;
    Expired = false;
}

// A Length of 0 means no time limit. With Length 1 the component runs once, expires here and is
// erased at the start of the sprite's next step.
void SpriteComponent::Tick()
{
    if (Length == 0)
        return;
    FramesLeft--;
    if (FramesLeft <= 0)
        Expired = true;
}

// ---- hit boxes ----

double Hitbox::CalcLeft() const
{
    // Read from the owner at each call, so the box needs no update when the sprite moves. A box
    // without an owner reports 0.
    return Owner ? Owner->X + Left : 0;
}

double Hitbox::CalcTop() const
{
    return Owner ? Owner->Y + Top : 0;
}

// kept: right and bottom are measured from the position, not from the offsets
double Hitbox::CalcRight() const
{
    return Owner ? Owner->X + Width : 0;
}

double Hitbox::CalcBottom() const
{
    return Owner ? Owner->Y + Height : 0;
}

double Hitbox::CenterX() const
{
    return CalcLeft() + Width / 2;
}

double Hitbox::CenterY() const
{
    return CalcTop() + Height / 2;
}

// Treats the sprite as a circle with half its shorter side as radius, whatever Circle says. A 32
// by 32 box and r = 10 touch up to 26 apart, as 16 + 10 = 26. The squares need 64 bits: 50000
// squared is already past the range of an int.
bool Hitbox::Test(int x, int y, int r) const
{
    const int64_t rr = int64_t(r) + std::min(Width / 2, Height / 2);
    const int64_t cx = scriptToInt(CenterX());
    const int64_t cy = scriptToInt(CenterY());
    const int64_t dx = cx - x;
    const int64_t dy = cy - y;
    return dx * dx + dy * dy <= rr * rr;
}

bool Hitbox::Test(int x, int y, int w, int h) const
{
    if (!Owner)
        return false;
    // For a round box the other rectangle is also reduced to a circle, so its corners no longer
    // count.
    if (Circle)
        return Test(x + w / 2, y + h / 2, std::min(w / 2, h / 2));
    // Edges that just touch are a hit, which is why code that pushes a sprite out leaves a gap of
    // 1.
    return !(x > CalcRight() || CalcLeft() > double(x) + w || CalcTop() > double(y) + h || y > CalcBottom());
}

// ---- sprites ----

CSprite::CSprite(const CSprite& o)
{
    *this = o;
}

// Fields are copied one by one because the hit box must not keep pointing at the source. A new
// member of the class has to be added here, or copies of blueprints will lack it.
CSprite& CSprite::operator=(const CSprite& o)
{
    if (this == &o)
        return *this;
    ImageResourceCode = o.ImageResourceCode;
    Image = o.Image;
    LifetimeLeft = o.LifetimeLeft;
    FrameCounter = o.FrameCounter;
    DrawOffsetX = o.DrawOffsetX;
    DrawOffsetY = o.DrawOffsetY;
    ScreenSpace = o.ScreenSpace;
    Visible = o.Visible;
    Born = o.Born;
    Dead = o.Dead;
    Invalid = o.Invalid;
    LimitedLifetime = o.LimitedLifetime;
    FramesBuilt = o.FramesBuilt;
    AlwaysProcess = o.AlwaysProcess;
    X = o.X;
    Y = o.Y;
    Height = o.Height;
    Width = o.Width;
    XSpeed = o.XSpeed;
    YSpeed = o.YSpeed;
    m_Hitbox = o.m_Hitbox;
    // the copy's hit box follows the copy, also without a picture
    m_Hitbox.Owner = this;
    AnimPeriod = o.AnimPeriod;
    AnimCountdown = o.AnimCountdown;
    CurrentFrame = o.CurrentFrame;
    Frames = o.Frames;
    BirthComponents = o.BirthComponents;
    BehaviourComponents = o.BehaviourComponents;
    DrawFunctions = o.DrawFunctions;
    DeathComponents = o.DeathComponents;
    CustomVars = o.CustomVars;
    return *this;
}

void CSprite::Init()
{
    ImageResourceCode = -1;
    Image = nullptr;
    LifetimeLeft = FrameCounter = DrawOffsetX = DrawOffsetY = 0;
    ScreenSpace = Born = Dead = Invalid = LimitedLifetime = FramesBuilt = AlwaysProcess = false;
    Visible = true;
    X = Y = Height = Width = XSpeed = YSpeed = 0;
    m_Hitbox = Hitbox();
    // Without an owner the box would report 0 for its edges and a rectangle test would always
    // fail.
    m_Hitbox.Owner = this;
    AnimPeriod = AnimCountdown = CurrentFrame = 0;
    Frames.clear();
    BirthComponents.clear();
    BehaviourComponents.clear();
    DrawFunctions.clear();
    DeathComponents.clear();
    CustomVars.clear();
}

namespace
{
// The limit holds for each list by itself, not for their sum.
bool componentRoom(size_t count)
{
    if (count < CSprite::c_maxComponents)
        return true;
    pLogRunWarning("VeskSprite: a sprite holds %zu components of a kind, the most it may; further ones are "
                   "not added",
                   CSprite::c_maxComponents);
    return false;
}
} // namespace

// A component without a function is refused here because the loops that run components call Func
// unchecked.
void CSprite::AddBirthComponent(const SpriteComponent& c)
{
    if (c.Func && componentRoom(BirthComponents.size()))
        BirthComponents.push_back(c);
}

void CSprite::AddBehaviorComponent(const SpriteComponent& c)
{
    if (c.Func && componentRoom(BehaviourComponents.size()))
        BehaviourComponents.push_back(c);
}

void CSprite::AddDeathComponent(const SpriteComponent& c)
{
    if (c.Func && componentRoom(DeathComponents.size()))
        DeathComponents.push_back(c);
}

void CSprite::AddDrawComponent(pfnSprDraw f)
{
    if (!f || !componentRoom(DrawFunctions.size()))
        return;
    DrawFunctions.push_back(f);
    // ScreenSpace frees the sprite from the section and on-screen checks in RunSprites.
    if (f == SpriteFunc::StaticDraw)
        ScreenSpace = true;
}

void CSprite::MakeLimitedLifetime(int frames)
{
    LimitedLifetime = true;
    LifetimeLeft = frames;
}

// Runs once per sprite; Process calls it for sprites that were not born when they were made.
void CSprite::Birth()
{
    if (!Born)
    {
        // a birth component may add more: only those there now run
        const size_t n = BirthComponents.size();
        for (size_t i = 0; i < n && i < BirthComponents.size(); ++i)
        {
            // A copy is run because the component may append to this very list. Changes a step
            // makes to its component are therefore lost afterwards, and birth components never
            // tick.
            SpriteComponent c = BirthComponents[i];
            c.Func(this, &c);
        }
    }
    Born = true;
}

// Called before the loops of Process and not within them, so their indices stay true.
void CSprite::ClearExpiredComponents()
{
    for (auto it = BehaviourComponents.begin(); it != BehaviourComponents.end();)
    {
        if (it->Expired)
            it = BehaviourComponents.erase(it);
        else
            ++it;
    }
}

// One step of the sprite: drop expired components, be born if need be, run the behaviours in list
// order, then count down the lifetime.
void CSprite::Process()
{
    ClearExpiredComponents();
    if (!Born)
        Birth();
    FrameCounter++;

    // Components appended while the first ones run (Activate) run in this
    // step too; what those append waits for the next step.
    const size_t first = BehaviourComponents.size();
    for (size_t i = 0; i < first; ++i)
    {
        // The component is ticked through this reference after its function may have appended
        // others, so the list must be a container that keeps references valid on push_back. A
        // behaviour must not remove entries, since both loops run to sizes taken beforehand.
        SpriteComponent& c = BehaviourComponents[i];
        c.Func(this, &c);
        c.Tick();
    }
    const size_t appended = BehaviourComponents.size();
    for (size_t i = first; i < appended; ++i)
    {
        SpriteComponent& c = BehaviourComponents[i];
        c.Func(this, &c);
        c.Tick();
    }

    if (LimitedLifetime)
    {
        // A lifetime of 3 ends after the behaviours of the third step. The check of Dead keeps the
        // death components from running again when a behaviour has already ended the sprite.
        LifetimeLeft--;
        if (LifetimeLeft <= 0 && !Dead)
            Die();
    }
}

void CSprite::Draw()
{
    for (pfnSprDraw f : DrawFunctions)
        f(this);
}

// Runs the death components while the sprite is still whole, then marks it. Nothing is freed here,
// so the caller's pointer stays good until ClearInvalidSprites.
void CSprite::Die()
{
    const size_t n = DeathComponents.size();
    for (size_t i = 0; i < n && i < DeathComponents.size(); ++i)
    {
        SpriteComponent c = DeathComponents[i];
        c.Func(this, &c);
    }
    Dead = true;
    Invalid = true;
}

bool CSprite::CustomVarExists(const std::string& name) const
{
    return CustomVars.count(name) != 0;
}

double CSprite::GetCustomVar(const std::string& name) const
{
    const auto it = CustomVars.find(name);
    return it == CustomVars.end() ? 0.0 : it->second;
}

void CSprite::SetCustomVar(const std::string& name, int op, double value)
{
    if (name.empty())
        return;
    // Indexing creates a missing variable at 0, so an operation on a new name starts from there.
    scriptVarOp(CustomVars[name], value, op);
}

// ---- the manager ----

bool CSpriteManager::AddSprite(std::unique_ptr<CSprite> s)
{
    if (!s)
        return false;
    if (m_sprites.size() >= c_maxSprites)
    {
        pLogRunWarning("VeskSprite: %zu script sprites live, the most there may be; no more are made",
                       c_maxSprites);
        return false;
    }
    // A birth component may already have ended the sprite; the flag makes the next pass remove it.
    if (s->Invalid)
        m_removalPending = true;
    m_sprites.push_back(std::move(s));
    return true;
}

void CSpriteManager::AddBlueprint(const std::string& name, std::unique_ptr<CSprite> s)
{
    if (!s)
        return;
    // Replacing an existing name is still allowed at the limit, since it adds no entry.
    if (m_blueprints.size() >= c_maxBlueprints && !m_blueprints.count(name))
    {
        pLogRunWarning("VeskSprite: %zu sprite blueprints exist, the most there may be; %s is not made",
                       c_maxBlueprints, name.c_str());
        return;
    }
    // a replaced blueprint is freed: its copies hold nothing of it
    m_blueprints[name] = std::move(s);
}

// Gives the caller a sprite of its own, or null for an unknown name.
std::unique_ptr<CSprite> CSpriteManager::CopyFromBlueprint(const std::string& name) const
{
    const auto it = m_blueprints.find(name);
    if (it == m_blueprints.end())
        return nullptr;
    return std::make_unique<CSprite>(*it->second);
}

// The pointer is good only until a blueprint of the same name replaces this one.
CSprite* CSpriteManager::GetBlueprint(const std::string& name)
{
    const auto it = m_blueprints.find(name);
    return it == m_blueprints.end() ? nullptr : it->second.get();
}

// Makes the whole picture a single frame and fits the hit box to it. Without a picture nothing
// changes, so a copy keeps the frames and box of its blueprint. As the box is built anew,
// SetHitbox only lasts if it runs after this.
void CSpriteManager::InitializeDimensions(CSprite* s)
{
    if (!s)
        return;
    VeskImage* img = s->Image ? s->Image : Renderer::Get().GetImageForResourceCode(s->ImageResourceCode);
    if (!img)
        return;
    s->Frames.clear();
    s->Frames.push_back(VeskRect{0, 0, img->Width, img->Height});
    s->Width = img->Width;
    s->Height = img->Height;
    s->FramesBuilt = false;
    s->m_Hitbox = Hitbox();
    s->m_Hitbox.Width = static_cast<int16_t>(std::min<int32_t>(INT16_MAX, img->Width));
    s->m_Hitbox.Height = static_cast<int16_t>(std::min<int32_t>(INT16_MAX, img->Height));
    s->m_Hitbox.Owner = s;
}

void CSpriteManager::BasicInit(CSprite* s, const CSpriteRequest& request)
{
    s->X = request.X;
    s->Y = request.Y;
    s->SetImageResource(request.ImageResourceCode);
    s->SetImage(request.Image);
    InitializeDimensions(s);
    // 0 stands for no limit, not for an immediate end.
    if (request.Lifetime != 0)
        s->MakeLimitedLifetime(request.Lifetime);
}

// Builds the blueprint and the triggerables it relies on. Holding sprite type 31 or 14 triggers
// code 100, which adds the pull to the player, the touch test and the distance test; these lead to
// 101 for harm and 102 for a teleport. The triggerables have a length of 1, so they run once per
// activation and the pull ends when the holding does.
void CSpriteManager::makeDefaultWispelBlueprint(const CSpriteRequest& request)
{
    auto bp = std::make_unique<CSprite>();
    BasicInit(bp.get(), request);
    bp->AddDrawComponent(SpriteFunc::RelativeDraw);

    auto component = [](pfnSprFunc f, double d1, double d2, double d3, double d4, int lookup, int frames)
    {
        SpriteComponent c;
        c.Init(frames);
        c.Func = f;
        c.Data1 = d1;
        c.Data2 = d2;
        c.Data3 = d3;
        c.Data4 = d4;
        c.LookupCode = lookup;
        return c;
    };
    bp->AddBehaviorComponent(component(SpriteFunc::Deccelerate, 0.04, 0.04, 0, 0, 0, 0));
    bp->AddBehaviorComponent(component(SpriteFunc::PlayerHoldingSprite, 31, 0, 0, 100, 0, 0));
    bp->AddBehaviorComponent(component(SpriteFunc::PlayerHoldingSprite, 14, 0, 0, 100, 0, 0));
    // Moving stands after the slowing, while the triggered pull runs after both and shows in the
    // next step. From rest the speed becomes 0.11, is slowed to 0.07 before the next move and is
    // then raised to 0.18.
    bp->AddBehaviorComponent(component(SpriteFunc::PhaseMove, 0, 0, 0, 0, 0, 0));

    AddTriggerable(component(SpriteFunc::AccelToPlayer, 0.11, 0.11, 5.6, 0, 100, 1));
    AddTriggerable(component(SpriteFunc::OnPlayerCollide, 0, 0, 0, 101, 100, 1));
    AddTriggerable(component(SpriteFunc::OnPlayerDistance, 3000, 0, 0, 102, 100, 1));
    AddTriggerable(component(SpriteFunc::HarmPlayer, 0, 0, 0, 0, 101, 1));
    AddTriggerable(component(SpriteFunc::TeleportNearPlayer, 1000, 0, 0, 0, 102, 1));

    m_blueprints[c_defaultWispel] = std::move(bp);
}

void CSpriteManager::InstantiateSprite(const CSpriteRequest* request)
{
    if (!request)
        return;
    // Checked before a copy is made, so that birth components do not run for a sprite that could
    // not be kept. The empty sprite is passed only to get the warning.
    if (m_sprites.size() >= c_maxSprites)
    {
        AddSprite(std::make_unique<CSprite>()); // warns
        return;
    }

    std::unique_ptr<CSprite> s;
    switch (request->Type)
    {
    case SPR_Blueprint:
        s = CopyFromBlueprint(request->Name);
        if (!s)
            return;
        s->X = request->X;
        s->Y = request->Y;
        s->XSpeed = request->XSpeed;
        s->YSpeed = request->YSpeed;
        s->ImageResourceCode = request->ImageResourceCode;
        s->Image = request->Image;
        // Must come before Birth, because it resets the hit box and frames that birth components
        // may set.
        InitializeDimensions(s.get());
        if (request->Lifetime != 0)
            s->MakeLimitedLifetime(request->Lifetime);
        // Born before it joins the list, so sprites made by its birth components are listed ahead
        // of it.
        s->Birth();
        break;

    case SPR_ScreenPicture:
        s = std::make_unique<CSprite>();
        BasicInit(s.get(), *request);
        s->ScreenSpace = true;
        s->AddDrawComponent(SpriteFunc::StaticDraw);
        break;

    case SPR_LevelPicture:
    case SPR_Collectible:
    {
        s = std::make_unique<CSprite>();
        BasicInit(s.get(), *request);
        s->AddDrawComponent(SpriteFunc::RelativeDraw);
        if (request->Type == SPR_Collectible)
        {
            // The request's name carries the event number. With "25" the player's touch kills the
            // sprite and its death component fires event 25; a lifetime that runs out fires it as
            // well. Below 22 the sprite is just a picture.
            const int event = scriptTextToDecimal(request->Name);
            if (event >= 22)
            {
                SpriteComponent collect;
                collect.Init(0);
                collect.Func = SpriteFunc::PlayerCollectible;
                s->AddBehaviorComponent(collect);
                SpriteComponent fire;
                fire.Init(0);
                fire.Func = SpriteFunc::TriggerVeskEvent;
                fire.Data1 = event;
                s->AddDeathComponent(fire);
            }
        }
        break;
    }

    case SPR_DefaultWispel:
        if (!HasBlueprint(c_defaultWispel))
            makeDefaultWispelBlueprint(*request);
        s = CopyFromBlueprint(c_defaultWispel);
        if (!s)
            return;
        s->X = request->X;
        s->Y = request->Y;
        s->ImageResourceCode = request->ImageResourceCode;
        s->Image = request->Image;
        InitializeDimensions(s.get());
        if (request->Lifetime != 0)
            s->MakeLimitedLifetime(request->Lifetime);
        break;

    default:
        return;
    }

    AddSprite(std::move(s));
}

// Adds to out without clearing it. The pointers lead into the manager's own list and must not be
// kept across ResetSpriteManager.
void CSpriteManager::GetComponents(int code, std::vector<const SpriteComponent*>& out) const
{
    for (const SpriteComponent& c : m_triggerables)
    {
        if (c.LookupCode == code)
            out.push_back(&c);
    }
}

// Several components may share a lookup code; Activate then adds them all, in the order they were
// made.
void CSpriteManager::AddTriggerable(const SpriteComponent& c)
{
    if (m_triggerables.size() >= c_maxTriggerables)
    {
        pLogRunWarning(
            "VeskSprite: %zu triggerable components exist, the most there may be; further ones are "
            "dropped",
            c_maxTriggerables);
        return;
    }
    m_triggerables.push_back(c);
}

// Does one pass over the sprites. Without a first player, or while the game is paused, they
// neither step nor get drawn.
void CSpriteManager::RunSprites()
{
    ClearInvalidSprites();
    const Player_t* p = PlayerF::Get(1);
    if (!p || GamePaused != 0)
        return;
    const int section = p->Section;

    // sprites made while stepping join the list and step in this pass too
    for (size_t i = 0; i < m_sprites.size(); ++i)
    {
        // The raw pointer stays good when the list grows during the step, because growth moves the
        // owning pointers and not the sprites. That growth is also why the loop goes by index.
        CSprite* s = m_sprites[i].get();
        if (s->Invalid)
        {
            m_removalPending = true;
            continue;
        }
        if (s->AlwaysProcess || s->ScreenSpace ||
            ComputeLevelSection(scriptToInt(s->X), scriptToInt(s->Y)) == section)
            s->Process();
    }

    // Drawing waits until the stepping is done, so what is shown reflects changes sprites made to
    // each other. Sprites whose lifetime ended in the first loop are noticed here, as Process does
    // not set the flag.
    for (size_t i = 0; i < m_sprites.size(); ++i)
    {
        CSprite* s = m_sprites[i].get();
        if (s->Invalid)
        {
            m_removalPending = true;
            continue;
        }
        if (s->ScreenSpace || Render::IsOnScreen(s->X, s->Y, s->Width, s->Height))
            s->Draw();
    }
}

void CSpriteManager::ClearInvalidSprites()
{
    // The flag spares the sweep on passes where nothing died.
    if (!m_removalPending)
        return;
    m_sprites.erase(std::remove_if(m_sprites.begin(), m_sprites.end(),
                                   [](const std::unique_ptr<CSprite>& s) { return s->Invalid; }),
                    m_sprites.end());
    m_removalPending = false;
}

// Frees the sprites at once, so it must not be called from a component, whose own sprite would
// vanish while it runs.
void CSpriteManager::ClearAllSprites()
{
    m_sprites.clear();
    m_removalPending = false;
}

void CSpriteManager::ResetSpriteManager()
{
    ClearAllSprites();
    m_triggerables.clear();
}

// Appends a copy of each triggerable with this code, so its countdown starts fresh on each
// activation. Called from a behaviour in the first loop of Process, the copies still run in the
// same step; from the second loop they wait for the next.
void Activate(int code, CSprite* sprite)
{
    if (code < 100 || !sprite)
        return;
    for (const SpriteComponent& c : gSpriteMan.Triggerables())
    {
        if (c.LookupCode != code)
            continue;
        // When the list is full the rest of the matches are dropped, while those already added
        // stay.
        if (!componentRoom(sprite->BehaviourComponents.size()))
            return;
        sprite->BehaviourComponents.push_back(c);
    }
}
