// The listings read ahead: named subdirectories wait in batches, one batch
// per parent, the newest batch first and each in its own order, which is the
// order a depth-first walk asks for them. A bounded number is held open and
// read; a search that finds its directory still waiting takes it back and
// reads it itself, one being read is waited for.
#include "platform/listing_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/brief_mutex.h"
#include "platform/search_directories.h"
#include "platform/spin_wait.h"
#include "platform/worker_thread.h"

namespace {

// Listings held open, read or being read, and not taken yet. The readers
// stop at the most and are woken again only when the walk has taken half:
// a wake-up costs the walk's thread more than a listing.
constexpr int kMostOpen = 32;
constexpr int kWakeAtOpen = kMostOpen / 2;
// Entries read ahead per directory; a larger one is read on by its search.
constexpr size_t kMostBytes = 256 * 1024;
constexpr size_t kReadBytes = 32 * 1024;

std::atomic<long long> taken_ahead = 0;

enum class Stage { kWaiting, kReading, kRead, kTakenBack };

struct Listing {
  std::string directory;  // the subdirectory's DOS path, ending in "/"
  size_t name_at = 0;     // where its name in the parent begins there
  int parent_key = -1;    // the parent's search entry, lent until taken
  int parent = -1;
  std::atomic<Stage> stage = Stage::kWaiting;
  int fd = -1;
  std::vector<char> entries;
  bool complete = false;
};

using platform::spin_until;

// Looked up by the search's own text, without a string made for it.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Batch {
  std::string parent;
  std::deque<std::shared_ptr<Listing>> waiting;
};

class Reader {
 public:
  explicit Reader(int threads) {
    for (int i = 0; i < threads; ++i) {
      try {
        threads_.push_back(platform::start_worker_thread([this] { work(); }));
      } catch (const std::system_error&) {
        break;  // fewer threads read the same listings
      }
    }
  }

  ~Reader() {
    {
      std::lock_guard<platform::BriefMutex> lock(mutex_);
      stopping_ = true;
      stopping_flag_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    // No thread reads any more: what nobody took is closed or given back.
    for (auto& [directory, listing] : by_directory_) drop(*listing);
    for (const int fd : to_close_) ::close(fd);
  }

  void close_soon(int fd) {
    std::lock_guard<platform::BriefMutex> lock(mutex_);
    to_close_.push_back(fd);
    // Closed with the next listing read, or when the reading ends.
  }

  bool running() const { return !threads_.empty(); }

  void name(std::string_view directory, std::string_view name) {
    auto listing = std::make_shared<Listing>();
    listing->directory.reserve(directory.size() + name.size() + 1);
    listing->directory.append(directory).append(name).push_back('/');
    listing->name_at = directory.size();
    std::string_view lent_name;
    const std::string_view path(listing->directory.data(), listing->directory.size() - 1);
    listing->parent = platform::lend_directory(path, &lent_name, &listing->parent_key);
    if (listing->parent < 0) return;  // the parent is not searched: nothing to open from
    std::unique_lock<platform::BriefMutex> lock(mutex_);
    if (stopping_ || !by_directory_.emplace(listing->directory, listing).second) {
      lock.unlock();
      platform::give_back(listing->parent_key);
      return;
    }
    if (batches_.empty() || batches_.back().parent != directory)
      batches_.push_back(Batch{std::string(directory), {}});
    batches_.back().waiting.push_back(std::move(listing));
    ++named_;
    const bool wake = sleeping_ > 0 && open_ <= kWakeAtOpen;
    lock.unlock();
    if (wake) wake_.notify_one();
  }

  bool take(std::string_view directory, int* fd, std::vector<char>* entries, bool* complete) {
    std::unique_lock<platform::BriefMutex> lock(mutex_);
    const auto found = by_directory_.find(directory);
    if (found == by_directory_.end()) return false;
    const std::shared_ptr<Listing> listing = found->second;
    by_directory_.erase(found);
    if (listing->stage == Stage::kWaiting) {
      // Taken back: the search opens it now, as it would without this.
      listing->stage = Stage::kTakenBack;
      lock.unlock();
      platform::give_back(listing->parent_key);
      return false;
    }
    if (listing->stage != Stage::kRead) {
      lock.unlock();
      spin_until([&] { return listing->stage.load() == Stage::kRead; });
      lock.lock();
      taker_waits_ = true;
      read_.wait(lock, [&] { return listing->stage == Stage::kRead; });
      taker_waits_ = false;
    }
    --open_;
    const bool wake = sleeping_ > 0 && open_ == kWakeAtOpen;
    lock.unlock();
    if (wake) wake_.notify_all();
    platform::give_back(listing->parent_key);
    if (listing->fd < 0) return false;  // it could not be opened: the search tries itself
    ++taken_ahead;
    *fd = listing->fd;
    *entries = std::move(listing->entries);
    *complete = listing->complete;
    return true;
  }

 private:
  // Under the lock: the next listing to read, newest batch first.
  std::shared_ptr<Listing> next_waiting() {
    while (!batches_.empty()) {
      auto& waiting = batches_.back().waiting;
      while (!waiting.empty()) {
        std::shared_ptr<Listing> listing = std::move(waiting.front());
        waiting.pop_front();
        if (listing->stage == Stage::kWaiting) return listing;
      }
      batches_.pop_back();
    }
    return nullptr;
  }

  // Some may have been taken back meanwhile: next_waiting passes over them.
  bool has_waiting() const { return !batches_.empty(); }

  void work() {
    std::vector<char> buffer(kReadBytes);
    // Swapped with the walk's list of descriptors to close, and back empty:
    // neither side allocates one for each directory.
    std::vector<int> closing;
    std::unique_lock<platform::BriefMutex> lock(mutex_);
    for (;;) {
      if (!stopping_ && !(open_ < kMostOpen && has_waiting())) {
        const long long named = named_;
        lock.unlock();
        spin_until([&] { return named_.load() != named || stopping_flag_.load(); });
        lock.lock();
      }
      if (!stopping_ && !(open_ < kMostOpen && has_waiting())) {
        ++sleeping_;
        // Full: woken when the walk has taken half; else by a name.
        wake_.wait(lock, [&] { return stopping_ || (open_ < kMostOpen && has_waiting()); });
        --sleeping_;
      }
      if (stopping_) return;
      std::shared_ptr<Listing> listing = next_waiting();
      if (listing == nullptr) continue;
      listing->stage = Stage::kReading;
      ++open_;
      closing.swap(to_close_);
      lock.unlock();
      for (const int fd : closing) ::close(fd);
      closing.clear();
      read(*listing, buffer);
      lock.lock();
      listing->stage = Stage::kRead;
      if (taker_waits_) read_.notify_all();
    }
  }

  // Opened from the parent's search as that search opens its subdirectories:
  // by descriptor, never through a link.
  static void read(Listing& listing, std::vector<char>& buffer) {
    // The parent stays lent until the listing is taken: given back on the
    // walk's thread, which the reading threads then never wait for.
    const std::string name =
        listing.directory.substr(listing.name_at, listing.directory.size() - 1 - listing.name_at);
    listing.fd =
        ::openat(listing.parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (listing.fd < 0) return;
    while (listing.entries.size() < kMostBytes) {
      const ssize_t got = ::getdents64(listing.fd, buffer.data(), buffer.size());
      if (got < 0) {
        // The search reads on from here and meets the error itself.
        return;
      }
      if (got == 0) {
        listing.complete = true;
        return;
      }
      listing.entries.insert(listing.entries.end(), buffer.begin(), buffer.begin() + got);
    }
  }

  static void drop(Listing& listing) {
    platform::give_back(listing.parent_key);
    if (listing.fd >= 0) ::close(listing.fd);
    listing.fd = -1;
  }

  platform::BriefMutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable_any read_;
  std::deque<Batch> batches_;
  std::vector<int> to_close_;
  // Keyed by each listing's own directory text.
  std::unordered_map<std::string_view, std::shared_ptr<Listing>, TextHash> by_directory_;
  int open_ = 0;
  int sleeping_ = 0;          // readers waiting for work
  bool taker_waits_ = false;  // the walk waits for a listing being read
  std::atomic<long long> named_ = 0;
  bool stopping_ = false;
  std::atomic<bool> stopping_flag_ = false;
  std::vector<std::thread> threads_;
};

std::mutex current_mutex;
std::atomic<Reader*> current = nullptr;

}  // namespace

namespace dos {

ListingAhead::ListingAhead(int threads) {
  if (threads <= 0) return;
  std::lock_guard<std::mutex> lock(current_mutex);
  if (current != nullptr) return;  // the enclosing walk's reads serve this one too
  auto reader = std::make_unique<Reader>(threads);
  if (!reader->running()) return;
  current = reader.release();
  owns_ = true;
}

ListingAhead::~ListingAhead() {
  if (!owns_) return;
  Reader* ending = nullptr;
  {
    std::lock_guard<std::mutex> lock(current_mutex);
    ending = current.exchange(nullptr);
  }
  delete ending;
}

void list_ahead(std::string_view directory, std::string_view name) {
  // Only the walk's thread names and takes listings; the scope it opened
  // outlives both.
  if (Reader* reader = current.load()) reader->name(directory, name);
}

}  // namespace dos

namespace platform {

bool take_listing_ahead(std::string_view dos_directory, int* fd, std::vector<char>* entries,
                        bool* complete) {
  Reader* reader = current.load();
  return reader != nullptr && reader->take(dos_directory, fd, entries, complete);
}

long long listings_taken_ahead() {
  return taken_ahead.load();
}

void close_directory_soon(int fd) {
  // While a walk reads listings ahead, its reading threads close what it is
  // done with; holds let go after the walk close theirs here.
  if (Reader* reader = current.load()) {
    reader->close_soon(fd);
    return;
  }
  ::close(fd);
}

}  // namespace platform
