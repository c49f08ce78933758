/*
 * The graphics logic pass, the first half of every level frame's drawing:
 * screens and cameras, camera transitions, the no-turn-back rule, the
 * cloned-player catch-up, the NPC screen rules (which mark and wake the NPCs
 * a screen sees) and the shared animation frames.
 */
#pragma once

// `skipRepaint`: a skipped frame refills no draw queue.
void UpdateGraphicsLogic(bool skipRepaint);

// The viewports as the gameplay core reads them (its scene back end).
class SceneBackend_t;
SceneBackend_t& sceneLogicBackend();

// What clearing the world runs for the scene: the viewports and cameras back
// to their start, and the screens' layouts with every player on the main one.
void resetSceneViewports();
void resetSceneScreens();
