#pragma once
// Script sprites: free-moving pictures with a hit box, their own variables
// and lists of small behaviour units (components), and the manager that owns,
// steps and draws them once per drawn camera.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/vesk/autocode.h"
#include "script/vesk/inline_vector.h"

struct VeskImage;

struct SpriteComponent
{
    double Data1 = 0;
    double Data2 = 0;
    double Data3 = 0;
    double Data4 = 0;
    pfnSprFunc Func = nullptr;
    int32_t LookupCode = 0;
    int32_t FramesLeft = 0;
    int32_t Length = 0;
    std::string Data5;
    bool Expired = false;

    void Init(int frames);
    void Tick();
};

class CSprite;

struct Hitbox
{
    int16_t Left = 0;
    int16_t Top = 0;
    int16_t Width = 0;
    int16_t Height = 0;
    bool Circle = false;
    CSprite* Owner = nullptr;

    double CalcLeft() const;
    double CalcTop() const;
    double CalcRight() const;
    double CalcBottom() const;
    double CenterX() const;
    double CenterY() const;
    // A point within r (widened by half the smaller side) of the centre.
    bool Test(int x, int y, int r) const;
    // A box that meets the hit box (touching counts), or its centre for a circle.
    bool Test(int x, int y, int w, int h) const;
};

struct VeskRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class CSprite
{
public:
    CSprite() { Init(); }
    // A copy's hit box follows the copy.
    CSprite(const CSprite& o);
    CSprite& operator=(const CSprite& o);

    void Init();

    void AddBirthComponent(const SpriteComponent& c);
    void AddBehaviorComponent(const SpriteComponent& c);
    void AddDeathComponent(const SpriteComponent& c);
    void AddDrawComponent(pfnSprDraw f);

    void SetImageResource(int code) { ImageResourceCode = code; }
    void SetImage(VeskImage* image) { Image = image; }
    void MakeLimitedLifetime(int frames);

    void Birth();
    void Process();
    void Draw();
    void Die();

    bool CustomVarExists(const std::string& name) const;
    double GetCustomVar(const std::string& name) const;
    void SetCustomVar(const std::string& name, int op, double value);

    void ClearExpiredComponents();

    int32_t ImageResourceCode = -1;
    VeskImage* Image = nullptr;
    int32_t LifetimeLeft = 0;
    int32_t FrameCounter = 0;
    int32_t DrawOffsetX = 0;
    int32_t DrawOffsetY = 0;
    bool ScreenSpace = false;
    bool Visible = true;
    bool Born = false;
    bool Dead = false;
    bool Invalid = false;
    bool LimitedLifetime = false;
    bool FramesBuilt = false;
    bool AlwaysProcess = false;
    double X = 0;
    double Y = 0;
    double Height = 0;
    double Width = 0;
    double XSpeed = 0;
    double YSpeed = 0;
    Hitbox m_Hitbox;
    int32_t AnimPeriod = 0;
    int32_t AnimCountdown = 0;
    int32_t CurrentFrame = 0;
    // a strip's frames (a few, so kept in place)
    InlineVector<VeskRect, 8> Frames;
    std::vector<SpriteComponent> BirthComponents;
    // a deque: components appended while one of them runs leave it in place
    std::deque<SpriteComponent> BehaviourComponents;
    std::vector<pfnSprDraw> DrawFunctions;
    std::vector<SpriteComponent> DeathComponents;
    std::map<std::string, double> CustomVars;

    // Behaviour components a sprite can hold: a component that triggers its
    // own code stops here.
    static constexpr size_t c_maxComponents = 256;
};

struct CSpriteRequest
{
    int32_t Type = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Lifetime = 0;
    int32_t ImageResourceCode = 0;
    VeskImage* Image = nullptr;
    std::string Name;
    double XSpeed = 0;
    double YSpeed = 0;
};

enum SpriteRequestType : int32_t
{
    SPR_Blueprint = 0,
    SPR_ScreenPicture = 1,
    SPR_LevelPicture = 2,
    SPR_Collectible = 3,
    SPR_DefaultWispel = 5,
};

class CSpriteManager
{
public:
    // Live sprites a script can have at once; nothing is created beyond.
    static constexpr size_t c_maxSprites = 5000;
    // Blueprints kept at once.
    static constexpr size_t c_maxBlueprints = 1000;
    // Triggerable components in the pool.
    static constexpr size_t c_maxTriggerables = 20000;

    CSpriteManager() = default;
    CSpriteManager(const CSpriteManager&) = delete;
    CSpriteManager& operator=(const CSpriteManager&) = delete;

    // Takes the sprite over; false (and the sprite freed) when the cap is reached.
    bool AddSprite(std::unique_ptr<CSprite> s);
    void AddBlueprint(const std::string& name, std::unique_ptr<CSprite> s);
    std::unique_ptr<CSprite> CopyFromBlueprint(const std::string& name) const;
    bool HasBlueprint(const std::string& name) const { return m_blueprints.count(name) != 0; }
    CSprite* GetBlueprint(const std::string& name);
    void InstantiateSprite(const CSpriteRequest* request);
    static void InitializeDimensions(CSprite* s);
    static void BasicInit(CSprite* s, const CSpriteRequest& request);
    void GetComponents(int code, std::vector<const SpriteComponent*>& out) const;
    void AddTriggerable(const SpriteComponent& c);

    void RunSprites();
    void ClearInvalidSprites();
    void ClearAllSprites();
    void ResetSpriteManager();
    void ClearBlueprints() { m_blueprints.clear(); }

    void SetRemovalPending() { m_removalPending = true; }

    size_t CountSprites() const { return m_sprites.size(); }
    size_t CountBlueprints() const { return m_blueprints.size(); }
    size_t CountTriggerables() const { return m_triggerables.size(); }
    const std::vector<std::unique_ptr<CSprite>>& Sprites() const { return m_sprites; }
    const std::vector<SpriteComponent>& Triggerables() const { return m_triggerables; }

private:
    void makeDefaultWispelBlueprint(const CSpriteRequest& request);

    std::vector<std::unique_ptr<CSprite>> m_sprites;
    std::map<std::string, std::unique_ptr<CSprite>> m_blueprints;
    std::vector<SpriteComponent> m_triggerables;
    bool m_removalPending = false;
};

extern CSpriteManager gSpriteMan;

// Appends a copy of every triggerable with this code (100 or more) to the
// sprite's behaviour components.
void Activate(int code, CSprite* sprite);
