#pragma once
// The rules a frame's buttons pass through before the players read them: the
// same for buttons from the devices and from a replayed record.

// After the frame's buttons are in Player[].Controls: the cloned and shared
// players copy the first one, the released-start latch, opposite directions,
// Alt Run, the forced controls (while `paused` is false), the shared
// player's idle half and the spin jump's facing.
void PlayerControlsRules(bool paused);
