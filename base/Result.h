#pragma once

// The outcome of an action that may fail in a way the program expects (a file that
// cannot be written or read, a folder without permission, a value the user typed):
// done, or the message that tells the user why not. Exceptions are kept for what aborts
// an action (base/Errors.h).
//
//   Result saved = log.save(path);            // nothing to hand back
//   if (!saved) show(saved.error);
//
//   Expected<QString> kept = history.keep(...); // a value, or the message
//   if (!kept) show(kept.error());
//   use(*kept);

#include <QString>
#include <optional>
#include <utility>

namespace kumba {

struct Result {
    bool ok = false;
    QString error;  // in Portuguese, for the user; empty when ok

    static Result success() { return {true, {}}; }
    static Result failure(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

// A value, or what says why there is none: by default the message (in Portuguese, for the
// user); a caller that must tell failures apart gives its own type.
template <typename T, typename E = QString>
class Expected {
  public:
    Expected(T value) : value_(std::move(value)) {}  // NOLINT: a value converts implicitly
    static Expected failure(E error) { return Expected(std::move(error), 0); }

    explicit operator bool() const { return value_.has_value(); }
    bool ok() const { return value_.has_value(); }
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const E& error() const { return error_; }

  private:
    Expected(E error, int) : error_(std::move(error)) {}
    std::optional<T> value_;
    E error_{};
};

}  // namespace kumba
