#pragma once
// What the editor draws over the edited level or world map: markers on
// objects with hidden settings, start points, warp ends, event bounds, the
// veil outside the section, the held object's preview, the pointer, the
// section notice, and the panel's render pass.

// The level overlay of viewport Z (draw plane 144).
void DrawEditorLevel(int Z);
// The world-map overlay and the panel (draw plane 144 of the world drawing).
void DrawEditorWorld();
// The panel's render pass over the level (draw plane 208).
void DrawEditorLevel_UI();
