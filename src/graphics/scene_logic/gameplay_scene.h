#pragma once
// The parts of the gameplay core's scene back end that work on the screens and
// cameras: screen queries, the screen hit's viewports, the activating player and
// the camera half of an event's section-bounds change.

#include <vector>

#include "gameplay/scene.h"

ScreenInfo_t sceneScreenInfo(int screen);
ScreenInfo_t sceneScreenOfPlayer(int player);
void sceneThrumViewports(std::vector<ThrumView_t>& out);
int sceneActivationPlayer(int viewport);
void sceneSectionCamera(const SectionCamera_t& change);
void sceneSectionCamerasDone();
