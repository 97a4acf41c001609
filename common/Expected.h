#pragma once

// A function that can fail returns BasicExpected<T, E>: the value, or the error that says why
// there is none; what the user must see is an Expected<T>, whose error is a Failure
// (common/Failure.h). The shape is std::expected's (value(), error(), has_value(), operator bool,
// a void value), so that it can become an alias of it once the build's standard library has it.
// Free of Qt: skelder-hh uses it too.

#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace skelder {

/** The error carried into an BasicExpected, as std::unexpected carries it. */
template <class E> class Unexpected
{
public:
    explicit Unexpected(E error) : m_error(std::move(error)) {}
    const E& error() const& { return m_error; }
    E&& error() && { return std::move(m_error); }

private:
    E m_error;
};

template <class E> Unexpected(E) -> Unexpected<E>;

namespace detail {
/** A value asked of a failure, or a failure of a success: a fault of the caller's. */
inline void RequireState(bool held)
{
    if (!held)
        std::abort();
}
} // namespace detail

template <class T, class E> class BasicExpected;

namespace detail {
/** Whether a U makes the value of a BasicExpected<T, E>: not another one, nor an error. */
template <class U, class T, class E>
inline constexpr bool kMakesValue = std::is_constructible_v<T, U&&> &&
                                    !std::is_same_v<std::remove_cvref_t<U>, BasicExpected<T, E>> &&
                                    !std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>>;
} // namespace detail

/** A value of T, or the error that says why there is none. */
template <class T, class E> class BasicExpected
{
public:
    template <class U = T, std::enable_if_t<std::is_default_constructible_v<U>, int> = 0>
    BasicExpected() : m_state(std::in_place_index<0>)
    {
    }
    template <class U = T, std::enable_if_t<detail::kMakesValue<U, T, E>, int> = 0>
    BasicExpected(U&& value) : m_state(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    template <class G>
    BasicExpected(const Unexpected<G>& failure) : m_state(std::in_place_index<1>, failure.error())
    {
    }
    template <class G>
    BasicExpected(Unexpected<G>&& failure)
        : m_state(std::in_place_index<1>, std::move(failure).error())
    {
    }

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() &
    {
        detail::RequireState(has_value());
        return *std::get_if<0>(&m_state);
    }
    const T& value() const&
    {
        detail::RequireState(has_value());
        return *std::get_if<0>(&m_state);
    }
    T&& value() && { return std::move(value()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(value()); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <class U> T value_or(U&& other) const&
    {
        return has_value() ? value() : static_cast<T>(std::forward<U>(other));
    }
    template <class U> T value_or(U&& other) &&
    {
        return has_value() ? std::move(value()) : static_cast<T>(std::forward<U>(other));
    }

    const E& error() const&
    {
        detail::RequireState(!has_value());
        return *std::get_if<1>(&m_state);
    }
    E& error() &
    {
        detail::RequireState(!has_value());
        return *std::get_if<1>(&m_state);
    }
    E&& error() && { return std::move(error()); }

private:
    std::variant<T, E> m_state;
};

/** Success without a value, or the error. */
template <class E> class BasicExpected<void, E>
{
public:
    BasicExpected() = default;
    template <class G> BasicExpected(const Unexpected<G>& failure) : m_error(failure.error()) {}
    template <class G> BasicExpected(Unexpected<G>&& failure) : m_error(std::move(failure).error())
    {
    }

    bool has_value() const { return !m_error; }
    explicit operator bool() const { return has_value(); }
    void value() const { detail::RequireState(has_value()); }

    const E& error() const&
    {
        detail::RequireState(!has_value());
        return *m_error;
    }
    E& error() &
    {
        detail::RequireState(!has_value());
        return *m_error;
    }
    E&& error() && { return std::move(error()); }

private:
    std::optional<E> m_error;
};

} // namespace skelder
