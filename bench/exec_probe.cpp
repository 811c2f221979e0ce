// The command interpreter of the KVF benchmark: it notes the moment it was
// started (the end of KVF's start-to-exec time), in nanoseconds of the
// calendar clock, on standard error, and runs nothing.
#include <time.h>

#include <cstdio>

int main() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::fprintf(stderr, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  return 0;
}
