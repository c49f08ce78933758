/*
 * Defines the one shared instance of each case-insensitive folder listing.
 */
#include "FileUtils/folder_lists.h"

DirListCI g_dirEpisode;
DirListCI g_dirCustom;
