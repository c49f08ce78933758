#pragma once
// A setting changed for one test and put back when the scope ends, also when
// a failed ASSERT leaves the test early; the change and the restore are
// direct assignments, as the script layer makes them.

#include <type_traits>
#include <utility>

namespace TestSupport
{

template <class Option, class Value> class ScopedOption
{
public:
    ScopedOption(Option& option, const Value& value) : m_option(option), m_saved(option) { m_option = value; }
    // keeps the value the option has now, for a test that sets it several times
    explicit ScopedOption(Option& option) : m_option(option), m_saved(option) {}
    ~ScopedOption() { m_option = m_saved; }
    ScopedOption(const ScopedOption&) = delete;
    ScopedOption& operator=(const ScopedOption&) = delete;

private:
    Option& m_option;
    Value m_saved;
};

// A settings option keeps its value in `value`.
template <class Option>
ScopedOption(Option&) -> ScopedOption<Option, std::decay_t<decltype(std::declval<Option&>().value)>>;

} // namespace TestSupport
