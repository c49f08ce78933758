/*
 * The shared animation frames: objects of one type share one current frame,
 * which these advance once per drawn frame.
 */
#pragma once

// Counters of special objects, of the level and of the world map.
void SpecialFrames();
// Background objects that stop while NPCs are frozen.
void LevelFramesNotFrozen();
// Background objects and coins that always animate.
void LevelFramesAlways();
// World-map tiles, scenery and level entrances.
void WorldFrames();
