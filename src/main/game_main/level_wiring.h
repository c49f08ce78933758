#pragma once
// The level loader's services in the running program: custom graphics and
// configurations, custom sounds and fonts, and the canonical NPC set.

void installLevelWiring();
void removeLevelWiring();
