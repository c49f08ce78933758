#pragma once
// The speed-run layer: the only door to the play-time counter (each counter
// call does nothing while "enable-playtime-tracking" is off), the stop of the
// timer at a named level or event, and the overlays of a run: the mode and
// timer lines, and per local player a picture of the controller with its
// pressed buttons lit, a battery gauge and the profile toast of a reconnect.

#include <cstdint>
#include <string>

#include "globals/controls_t.h"
#include "globals/qz_color.h"

class GameplayTimer;

// -- the play-time counter --
void speedRun_loadStats();
void speedRun_saveStats();
void speedRun_resetCurrent();
void speedRun_resetTotal();
void speedRun_tick();
// A boss defeat (or the named event): marks the timer outside the main
// menu, the outro and battle mode. The gameplay core reaches it through its
// host's speed-run call.
void speedRun_markBossDead();
// The named level was entered or left ("stop-timer-by" 3 or 2).
void speedRun_triggerEnter();
void speedRun_triggerLeave();

// The counter itself, for tests and the save-slot tools.
GameplayTimer& speedRunTimer();

// -- input and drawing --

// The buttons a local slot (0..3) shows in its controller picture.
void speedRun_syncControlKeys(int slot, const Controls_t& controls);
void speedRun_renderTimer();
// The picture, gauge and toast of local player slot `player` (0..3) in
// viewport `screenZ`, or over the whole target when negative; `align` 0
// automatic, -1 left, 1 right, other values centred text.
void speedRun_renderControls(int player, int screenZ, int align);

// The controller picture of a slot, or of given buttons (player -1, no label).
void RenderControls(int player, int x, int y, int w, int h, bool waiting, uint8_t alpha,
                    bool noLabel = false);
void RenderControls(const Controls_t& controls, int x, int y, int w, int h, bool waiting, uint8_t alpha);

// The colour's red, green and blue with `alpha` when on, else a dark grey.
QzColor bool2(QzColor color, bool on, uint8_t alpha);

// "menu.caseNone": shown in place of an untrusted total.
extern std::string g_textCaseNone;
