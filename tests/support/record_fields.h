#pragma once
// Whole-record comparisons for plain records: one std::tie over the members,
// and a compile-time count of the record's members so that a member added
// later cannot be left out of the comparison without the build saying so.

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace TestSupport
{

namespace detail
{
// Converts to any member type, so that T{AnyMember, ...} compiles exactly up
// to the number of T's members.
struct AnyMember
{
    template <class T> constexpr operator T() const;
};

// A record with an array member is counted by brace elision, which clang
// would warn about in every count.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-braces"
#endif
template <class T, class... A>
constexpr auto braceInitializable(int) -> decltype(T{std::declval<A>()...}, true)
{
    return true;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
template <class T, class...> constexpr bool braceInitializable(...)
{
    return false;
}

template <class T, class... A> constexpr size_t countMembers()
{
    if constexpr (braceInitializable<T, A..., AnyMember>(0))
        return countMembers<T, A..., AnyMember>();
    else
        return sizeof...(A);
}
} // namespace detail

// The number of members of an aggregate record (a C array member counts once
// per element).
template <class T> constexpr size_t memberCount()
{
    static_assert(std::is_aggregate_v<T>, "memberCount needs a plain aggregate record");
    return detail::countMembers<T>();
}

// The position (in the comparison's list) of the first member that differs
// between two ties, or -1: a failed record comparison can say where.
template <class Tuple> int firstDifference(const Tuple& a, const Tuple& b)
{
    int found = -1;
    int i = 0;
    std::apply(
        [&](const auto&... x)
        { std::apply([&](const auto&... y) { ((found < 0 && !(x == y) ? found = i : 0, ++i), ...); }, b); },
        a);
    return found;
}

} // namespace TestSupport

// Defines recordTie(const T&), operator== and operator!= for T over the listed
// members (written as v.member). `leftOut` members are deliberately not
// compared; the build fails when the list and the record's members differ.
#define VELTRANE_RECORD_EQ_EXCEPT(T, leftOut, ...)                                                           \
    inline auto recordTie(const T& v)                                                                        \
    {                                                                                                        \
        return std::tie(__VA_ARGS__);                                                                        \
    }                                                                                                        \
    static_assert(std::tuple_size<decltype(recordTie(std::declval<const T&>()))>::value + (leftOut) ==       \
                      TestSupport::memberCount<T>(),                                                         \
                  #T ": the comparison does not list every member");                                         \
    inline bool operator==(const T& a, const T& b)                                                           \
    {                                                                                                        \
        return recordTie(a) == recordTie(b);                                                                 \
    }                                                                                                        \
    inline bool operator!=(const T& a, const T& b)                                                           \
    {                                                                                                        \
        return !(a == b);                                                                                    \
    }

#define VELTRANE_RECORD_EQ(T, ...) VELTRANE_RECORD_EQ_EXCEPT(T, 0, __VA_ARGS__)
