#pragma once
// NPCs that attack by spawning others, and the two small bosses.

void throwerPacing(int A);   // type 29 (throws 30)
void shooterFixed(int A);    // types 84, 181 (fire 85)
void bossSpitting(int A);    // type 39 (spits 40)
void bossCrouching(int A);   // type 15
