// The queue of Track's walk: the walk asks in order (files, its own lines)
// and the program's thread takes in order; workers search the files in
// between, each with its own area. The walk's polls between entries ride on
// the job asked last and are made in its turn, so each poll takes the key it
// would take with every file searched in its turn. The program's thread
// searches the oldest file itself when no worker has started it.
#include "operations/track_ahead.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "operations/operations_state.h"
#include "operations/track.h"
#include "operations/walk.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/long_work.h"
#include "platform/spin_wait.h"
#include "platform/worker_thread.h"
#include "samples/sample_search.h"
#include "shell/message.h"
#include "shell/shell_state.h"

namespace {

constexpr int kQueue = 256;
constexpr int kPathMax = 74;  // the walk's file paths fit
// Jobs waiting per busy worker before another worker is woken: a fast walk
// does not pay a wake-up for every file.
constexpr long long kStride = 4;
using platform::spin_until;

enum class Kind : uint8_t { kFile, kLine };

// A line of its own for each job: the workers that fill neighbouring jobs
// do not share one.
struct alignas(64) Job {
  Kind kind = Kind::kLine;
  char path[kPathMax + 1] = {};
  std::string line;        // a line of the walk's own
  std::vector<int> polls;  // the walk's polls after this entry (their depths)
  int result = 0;          // the search's, as track_search_file gives it
  dos::FileId checked;     // the file it read
  // The walk's directory of the path, kept open until the job's turn, so
  // that a worker opens the file relative to it after the walk has left it;
  // one hold serves the consecutive files of a directory.
  const dos::DirectoryHold* hold = nullptr;
  std::atomic<bool> done = false;
  std::atomic<int> steps = 0;  // steps of long work its search passed so far
};

// A directory held for the jobs up to `last_job`. Only the program's thread
// counts its users: no count the workers' reads of the hold would share.
struct HeldDirectory {
  std::unique_ptr<const dos::DirectoryHold> hold;
  long long last_job = 0;
};

class TrackAhead {
 public:
  explicit TrackAhead(int wanted) {
    // No vector moves while the workers run.
    areas_.reserve(static_cast<size_t>(wanted));
    threads_.reserve(static_cast<size_t>(wanted));
    for (int w = 0; w < wanted; ++w) {
      try {
        areas_.push_back(std::make_unique<HeldSearchArea>());
        threads_.push_back(platform::start_worker_thread([this, w] { work(w); }));
      } catch (const std::system_error&) {
        break;  // fewer workers do the same jobs
      }
    }
  }

  ~TrackAhead() {
    stopping_ = true;
    wake_.fetch_add(1);
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  TrackAhead(const TrackAhead&) = delete;
  TrackAhead& operator=(const TrackAhead&) = delete;

  int workers() const { return static_cast<int>(threads_.size()); }

  // After a stop, until the walk's next poll stops it, nothing more is shown.
  void file(const char* path) {
    if (stopped_) return;
    if (std::strlen(path) > kPathMax) {
      settle();
      if (!stopped_) track_check_file(path);
      return;
    }
    Job& job = room_for_one();
    job.kind = Kind::kFile;
    std::strcpy(job.path, path);
    job.line.clear();
    const std::string_view whole = path;
    const std::string_view directory = whole.substr(0, whole.find_last_of("/\\") + 1);
    if (holds_.empty() || directory != last_directory_) {
      holds_.push_back({std::make_unique<const dos::DirectoryHold>(path), 0});
      last_directory_.assign(directory);
    }
    holds_.back().last_job = asked_;
    job.hold = holds_.back().hold.get();
    publish();
    while (oldest_ready()) next();
  }

  void line(const std::string& text) {
    if (stopped_) return;
    if (!pending()) {
      msg_Print(text.c_str());
      return;
    }
    Job& job = room_for_one();
    job.kind = Kind::kLine;
    job.line = text;
    publish();
  }

  // The walk's poll: made now when nothing waits to be shown, else in the
  // turn of the job asked last. True stops the walk.
  bool poll(int depth) {
    if (stopped_) return true;
    if (pending()) {
      jobs_[(asked_ - 1) % kQueue].polls.push_back(depth);
      return false;
    }
    poll_in_turn(depth);
    return stopped_;
  }

  // Everything asked is shown, up to a stop.
  void settle() {
    while (pending()) next();
  }

 private:
  bool pending() const { return asked_ != taken_; }

  bool oldest_ready() const {
    return pending() && jobs_[taken_ % kQueue].done.load(std::memory_order_acquire);
  }

  // The next free slot, after the oldest job's turn when the queue is full.
  Job& room_for_one() {
    if (asked_ - taken_ == kQueue) next();
    Job& job = jobs_[asked_ % kQueue];
    job.polls.clear();
    return job;
  }

  // The job goes to the workers without a lock or a locked instruction: a
  // spinning worker takes it at once, and a sleeping one is woken only when
  // the jobs waiting outnumber what the busy ones take. A wake-up missed as
  // a worker falls asleep only leaves it asleep until a later one: the
  // program's thread searches any job no worker has started when its turn
  // comes.
  void publish() {
    const long long number = asked_.load(std::memory_order_relaxed);
    Job& job = jobs_[number % kQueue];
    job.done.store(false, std::memory_order_relaxed);
    job.steps.store(0, std::memory_order_relaxed);
    asked_.store(number + 1, std::memory_order_release);
    wake_if_behind();
  }

  // Called by the program's thread as it asks and by each worker that takes
  // a job, so that the program's thread pays for one wake-up where several
  // workers are wanted.
  void wake_if_behind() {
    const int sleeping = sleeping_.load(std::memory_order_relaxed);
    if (sleeping == 0) return;
    const long long busy = workers() - sleeping;
    const long long waiting =
        asked_.load(std::memory_order_relaxed) - started_.load(std::memory_order_relaxed);
    if (waiting < kStride * (busy + 1)) return;
    // One wake-up on its way at a time: a worker takes a while to run, and
    // the jobs asked meanwhile would each send another.
    if (wake_sent_.load(std::memory_order_relaxed) || wake_sent_.exchange(true)) return;
    wake_.fetch_add(1);
    wake_.notify_one();
  }

  // The keyboard poll of a walk that searches in turn; ESC or an abort
  // raised meanwhile stops the walk, and nothing asked after it is shown.
  // That walk then polls once more in each enclosing directory as it
  // leaves it; the walk ahead, wherever it is, leaves its own without.
  void poll_in_turn(int depth) {
    if (bios::key_ready() && bios::key_wait() == keys::kEsc) shell_state::aborted = true;
    if (!shell_state::aborted) return;
    stopped_ = true;
    for (int level = 1; level < depth; ++level)
      if (bios::key_ready()) bios::key_wait();
  }

  // The oldest job's turn: its line first, so that it shows while the file
  // is searched, then its verdict, then the polls that followed it.
  void next() {
    const long long number = taken_;
    Job& job = jobs_[number % kQueue];
    const bool shown = !stopped_;
    if (shown && job.kind == Kind::kLine) msg_Print(job.line.c_str());
    if (shown && job.kind == Kind::kFile) {
      const int room = track_file_line(job.path);
      // The user may have changed files while an alert waited: what was
      // searched before it is searched again now, in its turn, with the
      // steps of that search alone.
      const bool again = number < search_again_before_;
      // A file to search again is not searched here first as well when no
      // worker has started it: its steps would be taken twice.
      int result = wait_for(number, !again, !again);
      if (again) result = track_search_file(job.path, &job.checked, nullptr, nullptr, job.hold);
      track_file_verdict(job.path, room, result, job.checked);
      if (result == 1) search_again_before_ = asked_;
    } else {
      wait_for(number, false, false);
    }
    job.hold = nullptr;
    ++taken_;
    // The directories of jobs all taken are let go; the last one stays for
    // the walk's next file.
    while (holds_.size() > 1 && holds_.front().last_job < taken_) holds_.pop_front();
    for (size_t i = 0; i < job.polls.size() && !stopped_; ++i) poll_in_turn(job.polls[i]);
  }

  // The first job no thread has started, claimed for the caller; -1 when
  // every job asked is started.
  long long claim() {
    long long first = started_.load();
    while (first < asked_.load()) {
      if (started_.compare_exchange_weak(first, first + 1)) return first;
    }
    return -1;
  }

  // The job's result once it is there; a job no worker has started is taken
  // here (and searched when `search`). A long file searched on a worker:
  // the screen and the keys keep up as they do between the blocks of a
  // file searched here, one step of long work for each step of its search
  // (when `steps`) and no other, since a step takes the keys typed
  // meanwhile off the keyboard, and one more would take keys meant for an
  // alert or a poll further on.
  int wait_for(long long number, bool search, bool steps) {
    Job& job = jobs_[number % kQueue];
    long long unstarted = number;
    if (!job.done.load(std::memory_order_acquire) &&
        started_.compare_exchange_strong(unstarted, number + 1)) {
      if (search && job.kind == Kind::kFile)
        job.result = track_search_file(job.path, &job.checked, nullptr, nullptr, job.hold);
      job.done.store(true, std::memory_order_relaxed);
      return job.result;
    }
    int stepped = 0;
    // The worker counts a step before it marks the job done.
    auto news = [&] { return job.done.load() || job.steps.load() > stepped; };
    for (;;) {
      if (job.steps.load() > stepped) {
        ++stepped;
        if (steps) platform::long_work_step();
        continue;
      }
      if (job.done.load()) {
        if (job.steps.load() > stepped) continue;
        return job.result;
      }
      if (spin_until(news)) continue;
      // Asleep until a worker tells news: it looks whether this thread
      // waits after its own news is stored, and this thread looks at the
      // news after it says it waits.
      const uint32_t seen = news_.load();
      waiting_.store(true);
      if (!news()) news_.wait(seen);
      waiting_.store(false);
    }
  }

  void tell_news() {
    if (!waiting_.load()) return;
    news_.fetch_add(1);
    news_.notify_one();
  }

  void work(int worker) {
    Job* in_hand = nullptr;
    const std::function<void()> on_step = [this, &in_hand] {
      in_hand->steps.fetch_add(1);
      tell_news();
    };
    for (;;) {
      const long long number = claim();
      if (number < 0) {
        if (stopping_.load()) return;
        if (spin_until([&] { return started_.load() < asked_.load() || stopping_.load(); }))
          continue;
        // Asleep until woken; a job asked meanwhile is seen before. A
        // wake-up on its way may have found no one asleep: the next one
        // may go as this worker falls asleep, and again once it wakes.
        const uint32_t seen = wake_.load();
        sleeping_.fetch_add(1);
        wake_sent_.store(false);
        if (started_.load() >= asked_.load() && !stopping_.load()) wake_.wait(seen);
        sleeping_.fetch_sub(1);
        wake_sent_.store(false);
        continue;
      }
      wake_if_behind();
      Job& job = jobs_[number % kQueue];
      in_hand = &job;
      if (job.kind == Kind::kFile)
        job.result =
            track_search_file(job.path, &job.checked, areas_[worker].get(), &on_step, job.hold);
      job.done.store(true);
      tell_news();
    }
  }

  Job jobs_[kQueue];
  // The counters the program's thread and the workers share, each on a
  // cache line of its own.
  alignas(64) std::atomic<long long> asked_ = 0;    // jobs queued so far
  alignas(64) std::atomic<long long> started_ = 0;  // jobs handed to a worker or taken here
  alignas(64) std::atomic<int> sleeping_ = 0;       // workers asleep on wake_
  std::atomic<uint32_t> wake_ = 0;
  std::atomic<bool> wake_sent_ = false;            // and no worker woken by it yet
  alignas(64) std::atomic<bool> waiting_ = false;  // the program's thread sleeps on news_
  std::atomic<uint32_t> news_ = 0;
  std::atomic<bool> stopping_ = false;
  alignas(64) long long taken_ = 0;    // jobs whose turn came
  long long search_again_before_ = 0;  // jobs asked before the last alert ended
  bool stopped_ = false;
  std::vector<std::unique_ptr<HeldSearchArea>> areas_;
  // The directories held for jobs not yet taken, the walk's last one at the
  // back, and its path text.
  std::deque<HeldDirectory> holds_;
  std::string last_directory_;
  std::vector<std::thread> threads_;
};

}  // namespace

void track_walk(char* path) {
  // Open past the walk's end, as the last files' verdicts and polls come
  // after it.
  platform::PollingOperation polling;
  const int wanted = sample_held_whole() ? operations_state::ahead_workers() : 0;
  std::unique_ptr<TrackAhead> ahead;
  if (wanted > 0) ahead = std::make_unique<TrackAhead>(wanted);
  if (ahead == nullptr || ahead->workers() == 0) {
    walk_tree(path, track_check_file);
    return;
  }
  // A directory is listed again for its subdirectories once the files
  // before are shown: an alert may have deleted one of its files.
  const WalkAhead hooks{[&ahead](const std::string& text) { ahead->line(text); },
                        [&ahead](int depth) { return ahead->poll(depth); },
                        [&ahead] { ahead->settle(); }};
  walk_tree(
      path, [&ahead](const char* file) { ahead->file(file); }, hooks);
  ahead->settle();
}
