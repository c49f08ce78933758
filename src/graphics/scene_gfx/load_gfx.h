#pragma once
// Registration of the asset pack's default pictures of every object kind.

// Registers every default picture (file bytes and size; decoding waits for the
// first draw) and lets the per-type tables measure them.
void LoadGFX();
// With reload: puts custom pictures back and empties every default picture.
void UnloadGFX(bool reload);
