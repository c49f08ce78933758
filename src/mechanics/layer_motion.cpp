#include "mechanics/layer_motion.h"

#include "layers/layers.h"

void SetLayerSpeed(uint8_t layer, double speedX, double speedY, bool effectStop, bool defective)
{
    (void)effectStop;
    (void)defective;
    if (layer == LAYER_NONE)
        return;
    Layer[layer].SpeedX = float(speedX);
    Layer[layer].SpeedY = float(speedY);
}

void UpdateLayers() {}

void ShowLayer(uint8_t layer, bool noEffect)
{
    (void)noEffect;
    if (layer != LAYER_NONE)
        Layer[layer].Hidden = false;
}

void HideLayer(uint8_t layer, bool noEffect)
{
    (void)noEffect;
    if (layer != LAYER_NONE)
        Layer[layer].Hidden = true;
}
