// The queue: the calling thread asks in order and takes in order; a worker
// is woken only when the jobs waiting outnumber what the busy workers take
// in their stride, so that a fast walk does not pay a wake-up for every file.
// The calling thread takes the oldest job itself when no worker has started
// it, rather than wait for one.
#include "operations/crc_ahead.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "crc/file_crc.h"
#include "operations/operations_state.h"
#include "platform/long_work.h"
#include "platform/spin_wait.h"
#include "platform/worker_thread.h"

namespace {

// Jobs waiting per busy worker before another worker is woken.
constexpr long long kStride = 4;
using platform::spin_until;

}  // namespace

CrcAhead::CrcAhead(int max_workers) {
  // The calling thread has its own work (the walk, the screen); the others
  // take CRCs, each with its own buffers.
  const int wanted =
      std::min({operations_state::ahead_workers(), crc_worker_slots() - 1, max_workers});
  for (int w = 1; w <= wanted; ++w) {
    try {
      workers_[worker_count_] = platform::start_worker_thread([this, w] { work(w); });
      ++worker_count_;
    } catch (const std::system_error&) {
      break;  // fewer workers do the same jobs
    }
  }
}

CrcAhead::~CrcAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    stopping_flag_ = true;
  }
  work_ready_.notify_all();
  for (int i = 0; i < worker_count_; ++i) workers_[i].join();
}

void CrcAhead::compute(int slot, int worker) {
  Job& job = jobs_[slot];
  job.crc = kCrcFailure;
  job.ok = false;
  job.read_from = {};
  if (job.skip) return;
  if (worker == 0) {
    job.ok =
        file_crc_on_worker(job.path, job.speed, 0, &job.crc, {}, &job.read_from, job.hold.get());
    return;
  }
  // The calling thread may be waiting for this one: it is told at once.
  job.ok = file_crc_on_worker(
      job.path, job.speed, worker, &job.crc,
      [this, slot] {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          ++steps_[slot];
        }
        oldest_done_.notify_one();
      },
      &job.read_from, job.hold.get());
}

void CrcAhead::ask(Job job) {
  std::shared_ptr<const dos::DirectoryHold> hold;
  if (!job.skip) {
    const std::string_view path = job.path;
    const std::string_view directory = path.substr(0, path.find_last_of("/\\") + 1);
    if (last_hold_ == nullptr || directory != last_directory_) {
      last_hold_ = std::make_shared<const dos::DirectoryHold>(job.path);
      last_directory_.assign(directory);
    }
    hold = last_hold_;
  }
  // The slot is free: its last job was taken, and no worker starts a job
  // before it is asked. Asked without the lock: a worker sees the job once
  // `asked_` counts it.
  const long long number = asked_.load();
  const int slot = static_cast<int>(number % kQueue);
  jobs_[slot] = std::move(job);
  jobs_[slot].hold = std::move(hold);
  done_[slot] = false;
  steps_[slot] = 0;
  redo_[slot] = false;
  asked_.store(number + 1);
  // Only when every worker sleeps: an awake one wakes the next itself as
  // it takes a job (work), so that the wake-ups cost the walk nothing.
  if (idle_.load() == worker_count_ && worker_count_ > 0 && number + 1 - started_.load() >= kStride)
    wake_worker();
}

void CrcAhead::wake_worker() {
  // Through the lock: a worker about to sleep has either seen the new job
  // or sleeps already when it is told.
  { std::lock_guard<std::mutex> lock(mutex_); }
  work_ready_.notify_one();
}

bool CrcAhead::claim(long long number) {
  return started_.compare_exchange_strong(number, number + 1);
}

bool CrcAhead::oldest_ready() {
  if (!pending()) return false;
  // Without workers the oldest is ready to be taken now, as if there were
  // no queue: its CRC is taken when it is taken.
  if (worker_count_ == 0) return true;
  // A result is written before its done flag is raised.
  return done_[taken_ % kQueue].load(std::memory_order_acquire);
}

CrcAhead::Job CrcAhead::take(bool in_turn) {
  const int slot = static_cast<int>(taken_ % kQueue);
  // A result that is there, with no steps of long work to take in its turn
  // and not to be taken again, is taken without the lock.
  if (done_[slot].load(std::memory_order_acquire) && !redo_[slot] &&
      (!in_turn || steps_[slot].load() == 0)) {
    ++taken_;
    return std::move(jobs_[slot]);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (!done_[slot] && claim(taken_)) {
    // No worker has it: it is taken here, on the calling thread's buffers,
    // unless it is only taken back.
    if (in_turn) {
      lock.unlock();
      compute(slot, 0);
      lock.lock();
    }
    done_[slot] = true;
  }
  if (redo_[slot]) {
    // The worker's read came before the change: its result is waited for
    // (so that no worker still reads into the slot), dropped, and the CRC
    // taken here, with the steps of this read alone.
    waiting_ = true;
    oldest_done_.wait(lock, [&] { return done_[slot].load(); });
    waiting_ = false;
    redo_[slot] = false;
    if (in_turn) {
      lock.unlock();
      compute(slot, 0);
      lock.lock();
    }
    ++taken_;
    return jobs_[slot];
  }
  if (!done_[slot]) {
    lock.unlock();
    spin_until([&] { return done_[slot].load(std::memory_order_acquire); });
    lock.lock();
  }
  // A long file on a worker: the screen and the keys keep up as they do
  // between the blocks of a file read here, one step for each step of its
  // read, and no other: a step takes the keys typed meanwhile off the
  // keyboard, so a step more would take keys meant for an alert or a poll
  // further on. A short file is waited for however long it takes.
  int stepped = 0;
  for (;;) {
    if (in_turn && steps_[slot] > stepped) {
      lock.unlock();
      platform::long_work_step();
      lock.lock();
      ++stepped;
      continue;
    }
    if (done_[slot]) break;
    waiting_ = true;
    oldest_done_.wait(
        lock, [&] { return done_[slot].load() || (in_turn && steps_[slot].load() > stepped); });
    waiting_ = false;
  }
  ++taken_;
  // The hold leaves the slot with the job: the last one goes outside the lock.
  return std::move(jobs_[slot]);
}

void CrcAhead::redo(const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only jobs handed to a worker: one not started yet is read after now.
  const long long started = started_.load();
  for (long long number = taken_; number < started; ++number) {
    const int slot = static_cast<int>(number % kQueue);
    if (std::strcmp(jobs_[slot].path, path) == 0) redo_[slot] = true;
  }
}

void CrcAhead::work(int worker) {
  for (;;) {
    long long number = started_.load();
    if (number == asked_.load()) {
      spin_until([&] { return started_.load() < asked_.load() || stopping_flag_.load(); });
      std::unique_lock<std::mutex> lock(mutex_);
      // The jobs left when the operation stops (an ESC in Verify) are never
      // taken: they are not read.
      if (stopping_) return;
      if (started_.load() == asked_.load()) {
        ++idle_;
        work_ready_.wait(lock, [&] { return stopping_ || started_.load() < asked_.load(); });
        --idle_;
      }
      continue;
    }
    if (stopping_flag_.load()) return;
    if (!claim(number)) continue;  // another worker, or the calling thread, has it
    const int slot = static_cast<int>(number % kQueue);
    // The jobs still waiting outnumber what the awake workers take in their
    // stride: one more is woken, by this worker rather than by the walk.
    const int idle = idle_.load();
    if (idle > 0 && asked_.load() - number - 1 >= kStride * (worker_count_ - idle + 1))
      wake_worker();
    compute(slot, worker);
    done_[slot].store(true);
    if (waiting_.load() && number == taken_.load()) {
      { std::lock_guard<std::mutex> lock(mutex_); }
      oldest_done_.notify_one();
    }
  }
}
