#pragma once
// What writes cut short by a killed program left in the folders the program
// writes, collected once at start so that none waits for the next write of
// its file (which may never come).

// Removes the temporaries of the program's own writers that no writer holds
// any more, each folder by its writer's rule: the settings files, the
// screenshots and GIF recordings, and every save folder, of every asset pack;
// a gameplay record a killed run was writing gets its name instead (what its
// lines brought to the disk is a record). A temporary another instance still
// writes (in any process-id namespace, or on another machine that shares the
// folder), one that changed in the last minute, and every other file stay.
// Call after the folder layout is set and before an asset pack is chosen.
void collectStaleTemporaries();
