#pragma once
// Ground creatures with jump or pause patterns, the leaper, the falling
// crusher, the pinned conveyor and the shaking platforms.

void hopperForward(int A);     // type 54
void hopperTowards(int A);     // type 25
void hopperFramed(int A);      // type 75
void walkerBecomes165(int A);  // type 166
void walkerPauses(int A);      // type 55
void walkerShellJumper(int A); // types 117..120
void leaperFromBelow(int A);   // type 12
void crusherFalling(int A);    // types 37, 180
void conveyorPinned(int A);    // type 57
void platformShaking(int A);   // types 46, 212
