#pragma once
// The level loader's services in the running program: custom graphics and
// configurations, custom sounds and fonts, and the canonical NPC set.

class LevelServices_t;
LevelServices_t& levelWiring();
