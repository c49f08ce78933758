#include <cstdio>

#include "version.h"

// The program entry grows with the subsystems; for now it only tells what it is.
int main()
{
    std::printf("%s %s\n", VELTRANE_NAME, VELTRANE_VERSION);
    return 0;
}
