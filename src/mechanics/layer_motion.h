#pragma once
// Layers that move, appear and disappear with everything on them.

#include <cstdint>

void SetLayerSpeed(uint8_t layer, double speedX, double speedY, bool effectStop = true,
                   bool defective = false);
void UpdateLayers();
void ShowLayer(uint8_t layer, bool noEffect = false);
void HideLayer(uint8_t layer, bool noEffect = false);
