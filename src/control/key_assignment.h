// What every input method shares when a button is given a new key: the press
// latch and the rules that keep each key on one button only.
#pragma once

#include <cstddef>

namespace KeyAssignment
{

// A poll takes one press: after it, nothing more is taken until nothing is
// held, so a key held through the next frames does not land on the next
// button too.
inline bool takePress(bool& canPoll, bool held)
{
    if (!held)
    {
        canPoll = true;
        return false;
    }
    if (!canPoll)
        return false;
    canPoll = false;
    return true;
}

// `key` becomes button i's first key. A button that had it as its second key
// loses it; one that had it as its first key gets button i's old key, or its
// own second one when it has one.
template <class Key, class IsNone>
void assignPrimary(Key* keys, Key* keys2, size_t n, size_t i, const Key& key, const Key& none, IsNone isNone)
{
    for (size_t j = 0; j < n; j++)
    {
        if (keys2[j] == key)
            keys2[j] = none;
        else if (j != i && keys[j] == key)
        {
            if (isNone(keys2[j]))
                keys[j] = keys[i];
            else
            {
                keys[j] = keys2[j];
                keys2[j] = none;
            }
        }
    }
    keys[i] = key;
}

// `key` becomes button i's second key (`keys` is null for a set of second
// keys only). When button i has it as its first key, its second one is
// cleared instead. A button that had it first keeps a key: button i's first
// one (and then `key` becomes button i's first), or button i's second, or its
// own second.
template <class Key, class IsNone>
void assignSecondary(Key* keys, Key* keys2, size_t n, size_t i, const Key& key, const Key& none,
                     IsNone isNone)
{
    if (keys && keys[i] == key)
    {
        keys2[i] = none;
        return;
    }

    bool toPrimary = false;
    for (size_t j = 0; j < n; j++)
    {
        if (j == i)
            continue;
        if (keys2[j] == key)
            keys2[j] = none;
        else if (keys && keys[j] == key)
        {
            if (isNone(keys2[j]))
            {
                if (isNone(keys2[i]))
                {
                    keys[j] = keys[i];
                    toPrimary = true;
                }
                else
                    keys[j] = keys2[i];
            }
            else
            {
                keys[j] = keys2[j];
                keys2[j] = none;
            }
        }
    }

    if (toPrimary)
        keys[i] = key;
    else
        keys2[i] = key;
}

// Button i loses a key: its second one moves up when it has one; a player
// button (`keepLast`) never loses its last key. False when nothing changed.
template <class Key, class IsNone>
bool deletePrimary(Key* keys, Key* keys2, size_t i, bool keepLast, const Key& none, IsNone isNone)
{
    if (!isNone(keys2[i]))
    {
        keys[i] = keys2[i];
        keys2[i] = none;
        return true;
    }
    if (keepLast || isNone(keys[i]))
        return false;
    keys[i] = none;
    return true;
}

} // namespace KeyAssignment
