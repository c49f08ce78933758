#pragma once
// The built-in code tables; each ends with an entry whose code is null.

struct CheatDefault_t
{
    const char* code;
    void (*handler)();
    bool isCheat;
};

extern const CheatDefault_t s_cheatsListGlobalDefault[];
extern const CheatDefault_t s_cheatsListWorldDefault[];
extern const CheatDefault_t s_cheatsListLevelDefault[];
