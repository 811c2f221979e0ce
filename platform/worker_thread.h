// Threads that work beside the program's thread (CRCs and searches taken
// ahead, the chunks of a large file) leave the program's signals to it: a
// hang-up, an interrupt, a stop or a window change is handled on the
// program's thread, so that its handlers give the terminal back or mark the
// screen for drawing while no other thread draws. Only a fault of the
// worker's own (a crash, an abort) is taken on the worker.
#pragma once

#include <functional>
#include <thread>

namespace platform {

// Starts `work` on a new thread with those signals blocked; throws
// std::system_error as std::thread does when no thread can be started.
std::thread start_worker_thread(std::function<void()> work);

// The cores this process may run on (its affinity: `taskset`, a container's
// share), at least 1; the machine's count where the kernel does not tell.
int usable_cores();

}  // namespace platform
