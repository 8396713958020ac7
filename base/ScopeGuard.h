#pragma once

// Runs a function when the scope ends, whatever way it ends (a return, an exception),
// unless dismissed. The function must not throw: it runs in a destructor.
//
//   const auto restore = onScopeExit([&] { frontEnd.hideWait(); });

#include <utility>

namespace kumba {

template <typename F>
class ScopeGuard {
  public:
    explicit ScopeGuard(F f) : f_(std::move(f)) {}
    ~ScopeGuard() {
        if (active_) f_();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    void dismiss() { active_ = false; }

  private:
    F f_;
    bool active_ = true;
};

template <typename F>
[[nodiscard]] ScopeGuard<F> onScopeExit(F f) {
    return ScopeGuard<F>(std::move(f));
}

}  // namespace kumba
