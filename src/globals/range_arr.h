#pragma once
// The checked arrays live in the foundation; this spelling stays for the
// object model's users.
#include "RangeArr/range_arr.h"
