// A program-wide value (a knob of a state place) set for one scope: it is
// put back as it was when the guard ends, also when a failed assertion
// leaves the test early, so that no later test inherits it.
//   ScopedValue scalar(samples_state::scalar_only, true);
#pragma once

#include <type_traits>
#include <utility>

template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& place, std::type_identity_t<T> value) : place_(place), saved_(place) {
    place_ = std::move(value);
  }
  ~ScopedValue() { place_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& place_;
  T saved_;
};
