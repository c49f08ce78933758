#pragma once
// The held NPC's preview frame after its type changed.

// Frame of the held NPC from its type and direction; scratch slot 0 is reset.
void ResetNPC(int type);
