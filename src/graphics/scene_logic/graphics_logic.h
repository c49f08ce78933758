/*
 * The graphics logic pass, the first half of every level frame's drawing:
 * screens and cameras, camera transitions, the no-turn-back rule, the
 * cloned-player catch-up, the NPC screen rules (which mark and wake the NPCs
 * a screen sees) and the shared animation frames.
 */
#pragma once

// `skipRepaint`: a skipped frame refills no draw queue.
void UpdateGraphicsLogic(bool skipRepaint);

// Installs the viewports the gameplay core reads (its scene back end).
void installSceneLogicBackend();

// Start-up: the scene back end, and the reset of screens and viewports that
// clearing the world runs.
void initSceneLogic();
