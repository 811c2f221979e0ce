// Waiting a few microseconds without sleeping: the threads that work ahead
// look again and again before they sleep, since the next job or result is
// often that close, and a sleep and a wake-up cost far more.
#pragma once

namespace platform {

// Tells the processor that this is a spin (another hardware thread of the
// core gets its share, and the loop leaves it without a stall).
inline void spin_pause() {
#if defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

// Looks at `ready` up to `tries` times; true as soon as it holds.
constexpr int kSpinTries = 4000;
template <typename Ready>
bool spin_until(Ready ready, int tries = kSpinTries) {
  for (int i = 0; i < tries; ++i) {
    if (ready()) return true;
    spin_pause();
  }
  return false;
}

}  // namespace platform
