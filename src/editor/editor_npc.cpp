/*
 * Refreshes the held NPC's preview frame and frame count, using array slot 0 as a blank scratch
 * record.
 */
#include "editor/editor_npc.h"

#include "editor/editor.h"
#include "npc/npc_rules.h"

void ResetNPC(int type)
{
    NPC[0] = NPC_t();
    EditorCursor.HeldNPC.Frame = EditorNPCFrame(type, EditorCursor.HeldNPC.Direction, 0);
    EditorCursor.HeldNPC.FrameCount = NPC[0].FrameCount;
    NPC[0].Frame = 0;
}
