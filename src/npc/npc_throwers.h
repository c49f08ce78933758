#pragma once
// NPCs that attack by spawning others, and the two small bosses.

void throwerPacing(int A);      // type 29 (throws 30)
void shooterFixed(int A);       // types 84, 181 (fire 85)
void bossSpitting(int A);       // type 39 (spits 40)
void bossCrouching(int A);      // type 15
void throwerHovering(int A);    // type 47 (throws 48; its slot becomes the thrown NPC)
void throwerHoveringAny(int A); // type 284 (throws the type in its Special)
