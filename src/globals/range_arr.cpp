#include "globals/range_arr.h"

#include <SDL2/SDL_assert.h>

#include <cstdio>
#include <cstdlib>

void fatal_assert_rangearr_real(long lo, long hi, long index, const char* file, const char* func, int line)
{
    char message[1024];
    std::snprintf(message, sizeof(message), "RangeArray out of range (%ld <= %ld <= %ld) at %s:%d", lo, index,
                  hi, file, line);

    // The crash reporter's assertion handler logs the text with a stack trace and
    // shows it; whatever it answers, the program does not go on with a bad index.
    static SDL_AssertData data = {0, 0, nullptr, nullptr, 0, nullptr, nullptr};
    data.always_ignore = 0;
    data.trigger_count = 0;
    data.condition = message;
    SDL_AssertState state = SDL_ReportAssertion(&data, func, file, line);
    if (state == SDL_ASSERTION_BREAK)
        SDL_TriggerBreakpoint();

    std::abort();
}
