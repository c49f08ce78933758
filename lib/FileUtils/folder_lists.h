#pragma once
// Case-insensitive listings of the current episode folder and of the current
// level's own folder. Both start empty; their users point them at a folder with
// setCurDir before a search.

#include "FileUtils/dirlist_ci.h"

extern DirListCI g_dirEpisode;
extern DirListCI g_dirCustom;
