#pragma once
// The outcome of a platform call that can fail: its value, or the Windows
// error code of the failure. The code travels with the result, so one
// thread's failure never shows in another thread's call, and callers can
// tell "not found" from "access denied" from "in use".

#include "platform/win_error.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace vq {

// A failed call: the Windows error code (never 0).
struct Failure {
    std::uint32_t code;
};

template <class T> class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(failure.code == 0 ? FallbackCode : failure.code) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // 0 when the call succeeded.
    std::uint32_t error() const { return error_; }
    // The failure, to hand on from a call that gives another type.
    Failure failure() const { return Failure{error_}; }

    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

    T valueOr(T fallback) const& { return ok() ? *value_ : std::move(fallback); }
    T valueOr(T fallback) && { return ok() ? std::move(*value_) : std::move(fallback); }
    // The value as an optional, for callers that only ask "is it there".
    std::optional<T> optional() const& { return value_; }
    std::optional<T> optional() && { return std::move(value_); }

    // A result equals a value when it holds that value.
    friend bool operator==(const Result& result, const T& value) {
        return result.ok() && *result.value_ == value;
    }
    // Two results are equal when they hold equal values or failed alike.
    friend bool operator==(const Result& a, const Result& b) {
        if (a.ok() != b.ok()) return false;
        return a.ok() ? *a.value_ == *b.value_ : a.error_ == b.error_;
    }

  private:
    // A failure reported without a code still reads as a failure.
    static constexpr std::uint32_t FallbackCode = WinError::GenFailure;
    std::optional<T> value_;
    std::uint32_t error_ = 0;
};

// A call that gives nothing back but can fail.
template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : error_(failure.code == 0 ? WinError::GenFailure : failure.code) {}

    bool ok() const { return error_ == 0; }
    explicit operator bool() const { return ok(); }
    std::uint32_t error() const { return error_; }
    // The failure, to hand on from a call that gives another type.
    Failure failure() const { return Failure{error_}; }

  private:
    std::uint32_t error_ = 0;
};

using Status = Result<void>;

// Success of a Status-returning call.
inline Status succeeded() {
    return {};
}

} // namespace vq
