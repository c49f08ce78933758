/*
 * Holds the input records that belong to no player, initially idle.
 */
#include "globals/controls_t.h"

SharedControls_t SharedControls;
CursorControls_t SharedCursor;
EditorControls_t EditorControls;
