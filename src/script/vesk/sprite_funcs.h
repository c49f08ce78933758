/*
 * One signature for all the steps lets a component hold any of them as Func, and lets CSprite call
 * its birth, behaviour and death lists in the same way. The functions use the sprite pointer
 * without a check, so it must be valid.
 */
#pragma once
// The behaviours of sprite components and the two ways to draw a sprite.

class CSprite;
struct SpriteComponent;

namespace SpriteFunc
{
// The conditions leave the sprite's own state alone and reach further behaviour through Activate.
void OnPlayerCollide(CSprite* s, SpriteComponent* c);
void OnPlayerDistance(CSprite* s, SpriteComponent* c);
void WaitForPlayer(CSprite* s, SpriteComponent* c);
void PlayerHoldingSprite(CSprite* s, SpriteComponent* c);
void RandomComponent(CSprite* s, SpriteComponent* c);
void RandomComponentRange(CSprite* s, SpriteComponent* c);
void SetSpriteVar(CSprite* s, SpriteComponent* c);
void IfSpriteVar(CSprite* s, SpriteComponent* c);
void IfVeskVar(CSprite* s, SpriteComponent* c);
void Die(CSprite* s, SpriteComponent* c);
void Deccelerate(CSprite* s, SpriteComponent* c);
void AccelToPlayer(CSprite* s, SpriteComponent* c);
void ApplyVariableGravity(CSprite* s, SpriteComponent* c);
void TeleportNearPlayer(CSprite* s, SpriteComponent* c);
void TeleportTo(CSprite* s, SpriteComponent* c);
// Each of the three moving steps adds the speed to the position, so a sprite with two of them
// travels twice as far per step.
void PhaseMove(CSprite* s, SpriteComponent* c);
void BumpMove(CSprite* s, SpriteComponent* c);
void CrashMove(CSprite* s, SpriteComponent* c);
void SetXSpeed(CSprite* s, SpriteComponent* c);
void SetYSpeed(CSprite* s, SpriteComponent* c);
void SetAlwaysProcess(CSprite* s, SpriteComponent* c);
void SetVisible(CSprite* s, SpriteComponent* c);
void SetHitbox(CSprite* s, SpriteComponent* c);
void BasicAnimate(CSprite* s, SpriteComponent* c);
void Blink(CSprite* s, SpriteComponent* c);
void AnimateFloat(CSprite* s, SpriteComponent* c);
void TriggerVeskEvent(CSprite* s, SpriteComponent* c);
void HarmPlayer(CSprite* s, SpriteComponent* c);
void GenerateInRadius(CSprite* s, SpriteComponent* c);
void GenerateAtAngle(CSprite* s, SpriteComponent* c);
void SpriteTimer(CSprite* s, SpriteComponent* c);
void SpriteDebug(CSprite* s, SpriteComponent* c);
void PlayerCollectible(CSprite* s, SpriteComponent* c);

// Drawing takes no component, because a sprite keeps its draw functions as bare pointers without
// parameters.
void StaticDraw(CSprite* s);
void RelativeDraw(CSprite* s);
} // namespace SpriteFunc
