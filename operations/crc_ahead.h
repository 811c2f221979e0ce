// CRCs taken ahead on worker threads while the operation goes on in its own
// order: the results come back one by one in the order they were asked, so
// that the messages, the records and the alerts keep that order. The queue
// is bounded; on a one-core machine there are no workers and each CRC is
// taken when it is asked, as if there were no queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "operations/operations_state.h"
#include "platform/dos_files.h"

class CrcAhead {
 public:
  static constexpr int kQueue = 256;
  static constexpr int kMaxWorkers = operations_state::kMostAheadWorkers;
  static constexpr int kPathMax = 74;

  struct Job {
    char path[kPathMax + 1];
    int speed;
    bool skip;         // no CRC is taken (a name the caller refuses, a line)
    std::string line;  // the caller's own: a line to show in this job's turn
    long position;     // the caller's own: where the record ended in the Archive
    uint16_t stored;   // the caller's own: the CRC it expects
    bool ok;
    uint16_t crc;
    dos::FileId read_from;  // the file whose bytes gave the CRC
    // The walk's directory of the path, kept open for the read; one hold
    // serves the consecutive files of a directory.
    std::shared_ptr<const dos::DirectoryHold> hold;
  };

  // At most `max_workers` threads (0: none, each CRC taken in its turn).
  explicit CrcAhead(int max_workers = kMaxWorkers);
  ~CrcAhead();
  CrcAhead(const CrcAhead&) = delete;
  CrcAhead& operator=(const CrcAhead&) = delete;

  bool full() const { return asked_ - taken_ == kQueue; }
  bool pending() const { return asked_ != taken_; }
  // Queues a job (its path, speed, skip, position and stored); never when
  // full(). A path of a directory the walk is searching is read relative to
  // that directory's descriptor, held until the job is taken, also when the
  // walk has moved on.
  void ask(Job job);
  // The oldest job not taken yet, while a worker may be taking its CRC: the
  // caller reads only what it asked (path, line).
  const Job& oldest() const { return jobs_[taken_ % kQueue]; }
  // True when the oldest job's result is there.
  bool oldest_ready();
  // Waits for the oldest job's result and takes it. In its turn the screen
  // and the keys take the steps its read took; a job taken back to be asked
  // again (`in_turn` false) takes none.
  Job take(bool in_turn = true);
  // The pending jobs of `path` whose read may have begun before now are
  // taken again in their turn, on the calling thread: the file was changed
  // or deleted meanwhile (an alert's answer). The others keep their results.
  void redo(const char* path);

 private:
  void work(int worker);
  // Worker 0 is the calling thread.
  void compute(int slot, int worker);
  void wake_worker();
  // Takes job `number` for the calling thread, unless a worker has.
  bool claim(long long number);

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable oldest_done_;
  // Jobs are asked and handed out without the mutex (the counters below);
  // it guards the sleeps and wake-ups, the steps and the jobs taken again.
  Job jobs_[kQueue];
  std::atomic<bool> done_[kQueue] = {};
  // Steps of long work a worker's read passed so far: the calling thread
  // takes as many in the job's turn, where its own read would take them.
  std::atomic<int> steps_[kQueue] = {};
  // The calling thread's own: a job whose result must be taken again.
  bool redo_[kQueue] = {};
  std::atomic<long long> asked_ = 0;    // jobs queued so far
  std::atomic<long long> started_ = 0;  // jobs handed to a worker
  std::atomic<long long> taken_ = 0;    // results taken, by the calling thread alone
  bool stopping_ = false;
  std::atomic<bool> stopping_flag_ = false;
  // The calling thread waits for the oldest result.
  std::atomic<bool> waiting_ = false;
  std::atomic<int> idle_ = 0;  // workers waiting for jobs
  int worker_count_ = 0;
  std::thread workers_[kMaxWorkers];
  // The calling thread's: the last directory held, and its path text.
  std::shared_ptr<const dos::DirectoryHold> last_hold_;
  std::string last_directory_;
};
