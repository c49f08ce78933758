#pragma once
// The player rules' game-flow back end in a played level: the level's medal
// record, the fail counter, reloading and clearing the level, the load-failure
// message, the level screen's fades and the episode folder's file names.

class PlayerFlowBackend_t;
PlayerFlowBackend_t& levelPlayerFlow();
