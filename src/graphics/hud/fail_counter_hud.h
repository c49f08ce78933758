#pragma once
// The fail counter's place on the HUD.

// The script layer's HUD step as far as the fail counter goes: the counter of
// the level in viewport `camera`, when fails are tracked (or a script showed
// the counter), "show-fails-counter" is on and the HUD is shown.
void drawFailCounterHud(int camera);
