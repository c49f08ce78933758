/*
 * The NPC screen rules of the graphics logic pass: which NPCs each viewport
 * sees, which of them wake, how long awake ones stay awake off screen, the
 * NPCs fading in, the off-screen warning marks and the NPC draw queues.
 * This is a gameplay rule: it runs on every frame, drawn or not.
 */
#pragma once

struct NPC_Draw_Queue_t;
struct Screen_t;

// The compatibility rule: viewport 1 or 2 of a screen with activeCount active
// viewports. `fill`: the queue is the drawn screen's and this frame is drawn.
void ClassicNPCScreenLogic(int vscreen, int activeCount, bool fill, NPC_Draw_Queue_t& queue);

// The rule for any viewport, following the canonical screens: active viewport
// slot `slot` (0-based) of `screen`.
void ModernNPCScreenLogic(Screen_t& screen, int slot, bool fill, NPC_Draw_Queue_t& queue);

// Runs the rule "fix-npc-camera-logic" selects for slot `slot` (viewport Z)
// of screen `screen`, with the slot's draw queue.
void NPCScreenLogic(int screen, int slot, int Z, int activeCount, bool fill);

// The start and the end of a frame's rules: the list of NPCs seen in the last
// frame is taken over (and, with the modern rule, their reset flags re-armed).
void NPCScreenLogicBeginFrame();
void NPCScreenLogicEndFrame();

// The editor's queue: every shown NPC under viewport Z by its box or its
// picture's box; nothing wakes.
void EditorNPCScreenQueue(int Z, NPC_Draw_Queue_t& queue);

// One frame of the NPCs fading in: every entry's frame counts up, entries
// reaching 8 (or 0 from below) leave the list.
void UpdateIntroNPCs();

// Back to the start state (the list of NPCs seen last frame, the intro list).
void resetNPCScreenLogic();
