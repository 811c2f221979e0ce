#include "platform/worker_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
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
