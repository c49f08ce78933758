#include "level_test_support.h"
