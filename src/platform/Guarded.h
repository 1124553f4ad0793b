#pragma once

#include <concepts>
#include <mutex>
#include <utility>

namespace orv {

// A value that several threads read and write, behind its own mutex. Reads hand out copies so
// that no caller ever holds the lock while it works with the value; `with` runs a short piece of
// code under the lock where several fields must be read or changed together.
template <typename T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : m_value(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    T get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

    // One field of a guarded structure.
    template <typename Field, typename Owner>
    requires std::same_as<Owner, T> Field get(Field Owner::*field)
    const
    {
        std::lock_guard lock(m_mutex);
        return m_value.*field;
    }

    template <typename Field, typename Owner, typename Value>
    requires std::same_as<Owner, T>
    void set(Field Owner::*field, Value&& value)
    {
        std::lock_guard lock(m_mutex);
        m_value.*field = std::forward<Value>(value);
    }

    // Stores `value` and answers the value it replaced.
    T exchange(T value)
    {
        std::lock_guard lock(m_mutex);
        std::swap(m_value, value);
        return value;
    }

    template <typename Function>
    decltype(auto) with(Function&& function)
    {
        std::lock_guard lock(m_mutex);
        return std::forward<Function>(function)(m_value);
    }

    template <typename Function>
    decltype(auto) with(Function&& function) const
    {
        std::lock_guard lock(m_mutex);
        return std::forward<Function>(function)(std::as_const(m_value));
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

} // namespace orv
