// Linked into every test executable: tests run headless on SDL's dummy video
// and audio drivers unless the environment (or the test itself) picks another.
#include <cstdlib>

namespace
{
struct HeadlessEnv
{
    HeadlessEnv()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} s_headlessEnv;
} // namespace
