#pragma once
// The arithmetic and comparison numbers of script commands (OPTYPE and
// COMPARETYPE) on script values, shared by variables, sprite variables and
// the command tests.

#include <cstdint>

#include "script/vesk/mem_values.h"

// Exclusive or of two script numbers as 32-bit integers.
inline double scriptXor(double a, double b)
{
    return static_cast<double>(
        static_cast<int32_t>(static_cast<uint32_t>(trunc32(a)) ^ static_cast<uint32_t>(trunc32(b))));
}

// A variable changed by op with x: a division by zero and an op above 5
// leave it as it is.
inline void scriptVarOp(double& v, double x, int op)
{
    switch (op)
    {
    case OP_Assign:
        v = x;
        break;
    case OP_Add:
        v += x;
        break;
    case OP_Sub:
        v -= x;
        break;
    case OP_Mult:
        v *= x;
        break;
    case OP_Div:
        if (x != 0)
            v /= x;
        break;
    case OP_XOR:
        v = scriptXor(v, x);
        break;
    default:
        break;
    }
}

// a = b, a > b, a < b, a != b; false for any other comparison.
template <class T> bool scriptCompare(T a, T b, int cmp)
{
    switch (cmp)
    {
    case CMPT_EQUALS:
        return a == b;
    case CMPT_GREATER:
        return a > b;
    case CMPT_LESS:
        return a < b;
    case CMPT_NOTEQ:
        return a != b;
    default:
        return false;
    }
}
