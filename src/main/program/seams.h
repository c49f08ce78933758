#pragma once
/*
 * The composition root. A subsystem that has to reach one above it (or one
 * beside it that it must not link) declares a seam: a back end it calls
 * through, a table of hooks, an on-change target of the settings. The running
 * program fills every one of them here, in the order the start-up needs them,
 * and nowhere else; docs/ARCHITECTURE.md lists them. A test composes only what
 * it runs, with the same implementations or with its own doubles.
 */

struct CmdLineSetup_t;

// Installs every seam of the program. Called first thing at start-up, before
// the settings are read: each on-change target then follows its setting from
// the first rebuild on, and every hook guards what it reaches (no window, no
// audio device yet). `setup` is the command line the program runs with; it
// must outlive removeSeams().
void installSeams(const CmdLineSetup_t& setup);

// Puts every seam back to its null state, in the reverse order; the last
// step of the shut-down, after the platform is freed.
void removeSeams();

// The scene's part of installSeams: the gameplay core's viewports from the
// scene logic, and the scene logic's requests (shake, draw caches, statistics)
// and the level drawing's built-in layers through their hook tables. Tests
// that draw levels wire the scene with these.
void installSceneSeams();
void removeSceneSeams();

// The asset loading's part: the loading screen's printing and event pump, the
// sound tables' reports on it, the fonts' interface pictures and the per-type
// tables' measure of the registered pictures.
void installLoadingSeams();
void removeLoadingSeams();

// The front end's part: its modal screens behind the modal loop, their
// drawing over the level and the keyboard's text hooks.
void installFrontEndSeams();
void removeFrontEndSeams();

// The editor's part: the string bank's and the layer registry's references to
// the editor cursor, the edited section for the scene and the input polling.
void installEditorSeams();
void removeEditorSeams();

// The translations' part: the episode's translation of loaded levels, world
// maps and script lines, and the star words of the warp check.
void installTranslationSeams();
void removeTranslationSeams();

// The recorder's part: what a record holds of the script layer, its
// variables and its bank of saved variables. Tests that record levels with
// scripts wire the recorder with these.
void installRecordingSeams();
void removeRecordingSeams();

// The asset packs' part: what a pack switch loads and frees (UI graphics,
// texts, sounds, the full asset load).
void installAssetPackSeams();
void removeAssetPackSeams();
