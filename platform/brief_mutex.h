// A mutex for sections of a few instructions that a handful of threads
// share: a waiter tries again for a while before it sleeps, so that the
// holder's unlock seldom finds a sleeper to wake. On a virtual machine a
// wake-up costs many times what the section does.
#pragma once

#include <mutex>

namespace platform {

class BriefMutex {
 public:
  void lock() {
    for (int i = 0; i < kTries; ++i) {
      if (mutex_.try_lock()) return;
#if defined(__x86_64__)
      __builtin_ia32_pause();
#endif
    }
    mutex_.lock();
  }
  bool try_lock() {
    return mutex_.try_lock();
  }
  void unlock() {
    mutex_.unlock();
  }

 private:
  static constexpr int kTries = 256;
  std::mutex mutex_;
};

}  // namespace platform
