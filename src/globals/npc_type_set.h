#pragma once
// A set of NPC type numbers fixed at compile time: one table look-up answers for
// a list of types spread over the number range, and the frame pass asks with it
// whether a type can meet any of a run of type tests before it runs them.
#include <vector>

#include "globals/globals.h"

class NpcTypeSet_t
{
    // A byte per type: the look-up is one load, and the types a level has most
    // of share a cache line.
    static constexpr int size_ = maxNPCTypes + 1;
    bool m_member[size_] = {};

public:
    template <int... types> static constexpr NpcTypeSet_t of()
    {
        NpcTypeSet_t s;
        (s.add(types), ...);
        return s;
    }

    // Every type from first to last, both included.
    static constexpr NpcTypeSet_t span(int first, int last)
    {
        NpcTypeSet_t s;
        for (int t = first; t <= last; ++t)
            s.add(t);
        return s;
    }

    constexpr NpcTypeSet_t operator|(const NpcTypeSet_t& o) const
    {
        NpcTypeSet_t s;
        for (int i = 0; i < size_; ++i)
            s.m_member[i] = m_member[i] || o.m_member[i];
        return s;
    }

    // The set without type t.
    constexpr NpcTypeSet_t without(int t) const
    {
        NpcTypeSet_t s = *this;
        if (t >= 0 && t <= maxNPCTypes)
            s.m_member[t] = false;
        return s;
    }

    // The same answer as comparing t with each member; a number outside the type
    // range is no member.
    constexpr bool contains(int t) const
    {
        if (static_cast<unsigned>(t) > static_cast<unsigned>(maxNPCTypes))
            return false;
        return m_member[t];
    }

private:
    constexpr void add(int t)
    {
        if (t >= 0 && t <= maxNPCTypes)
            m_member[t] = true;
    }
};

// The set of the listed types as a constant of its own.
template <int... types> constexpr NpcTypeSet_t npcTypes = NpcTypeSet_t::of<types...>();

// A set of types that guards a group of rules: a type outside it can pass none
// of the group's own tests and leaves the group after one look-up. A rule
// naming a new type must add the type to its group's guard. Every guard is
// listed by name (npcTypeGuards), so that tests can open guards to every
// type, which runs each rule's own tests: the plain path the guard stands for.
class NpcTypeGuard_t
{
public:
    NpcTypeGuard_t(const char* name, const NpcTypeSet_t& types);
    NpcTypeGuard_t(const NpcTypeGuard_t&) = delete;
    NpcTypeGuard_t& operator=(const NpcTypeGuard_t&) = delete;

    // Whether type t may meet a rule of the group (a number outside the type
    // range never may; the rules do not name one).
    bool lets(int t) const { return m_lets.contains(t); }

    const char* name() const { return m_name; }
    // The types the group's rules name.
    const NpcTypeSet_t& types() const { return m_types; }

    // Lets every type in (tests: the plain path), or only the named ones again.
    void open() { m_lets = NpcTypeSet_t::span(0, maxNPCTypes); }
    void close() { m_lets = m_types; }
    // Keeps type t out as well (tests: a guard that lacks a type its rules name).
    void shut(int t) { m_lets = m_lets.without(t); }

private:
    // first, so that the look-up reads the object's start
    NpcTypeSet_t m_lets;
    NpcTypeSet_t m_types;
    const char* m_name;
};

// Every guard of the program, in the order they were made.
const std::vector<NpcTypeGuard_t*>& npcTypeGuards();
