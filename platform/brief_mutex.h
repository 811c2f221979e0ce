// A mutex for sections of a few instructions that a handful of threads
// share: a waiter tries again for a while before it sleeps, so that the
// holder's unlock seldom finds a sleeper to wake. On a virtual machine a
// wake-up costs many times what the section does.
#pragma once

#include <mutex>

#include "platform/spin_wait.h"

namespace platform {

class BriefMutex {
 public:
  void lock() {
    for (int i = 0; i < kTries; ++i) {
      if (mutex_.try_lock()) return;
      spin_pause();
    }
    mutex_.lock();
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  static constexpr int kTries = 256;
  std::mutex mutex_;
};

}  // namespace platform
