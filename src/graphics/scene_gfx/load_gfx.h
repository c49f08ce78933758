#pragma once
// Registration of the asset pack's default pictures of every object kind.

// Registers every default picture (file bytes and size; decoding waits for the
// first draw).
void LoadGFX();
// With reload: puts custom pictures back and empties every default picture.
void UnloadGFX(bool reload);

// The per-type tables' measure of the registered pictures, and the saving of
// the NPC and player defaults they ask for.
class TypePictureSizes;
TypePictureSizes& loadedPictureSizes();
