#pragma once
// The folder listings live in the file utilities; this spelling stays for the
// object model's users.
#include "FileUtils/folder_lists.h"
