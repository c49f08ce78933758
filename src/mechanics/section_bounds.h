#pragma once
// An event moves a section's bounds: the players of every screen are put into
// the section (or next to a partner inside it) and the screens' cameras are
// told so that they can move smoothly instead of jumping.

// x: the event's Position X for the section, truncated (-2 restores the loaded bounds).
void ChangeSectionBounds(int section, int event, int context, int x);
