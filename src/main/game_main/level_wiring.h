#pragma once
// The level loader's services in the running program: custom graphics and
// configurations, custom sounds and fonts, the canonical NPC set and the
// editor's sections of a level opened in it.

class LevelServices_t;
LevelServices_t& levelWiring();
