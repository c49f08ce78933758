#pragma once
// The bump queue's bookkeeping shared by the block files.

// The queue entry the running block update is at (0 outside the pass).
extern int g_blockPassCursor;
// Records that iBlock[index] now stands at index (after an entry moved).
void blockQueueSetPosition(int index);
