#include "platform/worker_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

namespace {

sigset_t mask_of_this_thread() {
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return mask;
}

// A signal sent to the process goes to a thread that does not block it:
// a worker blocks every one the terminal's handlers take, so they run on
// the program's thread, and takes its own faults itself. The starting
// thread's mask is left as it was.
TEST(WorkerThread, LeavesTheProgramsSignalsToItsThreadAndTakesItsOwnFaults) {
  const sigset_t before = mask_of_this_thread();
  sigset_t seen;
  platform::start_worker_thread([&seen] { seen = mask_of_this_thread(); }).join();
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGUSR1,
                        SIGALRM, SIGPIPE, SIGXFSZ})
    EXPECT_TRUE(sigismember(&seen, sig)) << "signal " << sig;
  for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    EXPECT_FALSE(sigismember(&seen, sig)) << "signal " << sig;
  const sigset_t after = mask_of_this_thread();
  for (int sig = 1; sig < NSIG; ++sig)
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << "signal " << sig;
}

}  // namespace

namespace {

// The cores a process may use follow its affinity, as `taskset` sets it.
TEST(UsableCores, FollowTheAffinity) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(platform::usable_cores(), CPU_COUNT(&before));
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(platform::usable_cores(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

}  // namespace
