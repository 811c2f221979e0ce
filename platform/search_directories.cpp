#include "platform/search_directories.h"

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <string>

#include "platform/brief_mutex.h"
#include "platform/listing_ahead.h"

namespace platform {
namespace {

// A walk holds one search per level, and a CRC taken ahead holds its
// directory until it is taken: the entries grow as needed, and a free one is
// used again. A deque keeps each entry where it is.
struct Entry {
  std::string directory;
  int handle = -1;
  int lent = 0;
  bool searching = false;
};

BriefMutex entries_lock;
std::deque<Entry> entries;

void close_if_unused(Entry& e) {
  if (!e.searching && e.lent == 0 && e.handle >= 0) {
    // A directory's last close frees what the file system kept for its
    // listing: done beside the walk when listings are read ahead.
    close_directory_soon(e.handle);
    e.handle = -1;
    e.directory.clear();
  }
}

bool valid(int key) {
  return key >= 0 && static_cast<size_t>(key) < entries.size();
}

// Under the lock: the entry for `directory`, a search's before a hold's.
int find_entry(std::string_view directory) {
  int held = -1;
  for (size_t k = 0; k < entries.size(); ++k) {
    const Entry& e = entries[k];
    if (e.handle < 0 || e.directory != directory) continue;
    if (e.searching) return static_cast<int>(k);
    if (held < 0) held = static_cast<int>(k);
  }
  return held;
}

// `dos_path` split at its last separator; false when it ends there or names
// "." or "..".
bool split(std::string_view dos_path, std::string_view* directory, std::string_view* name) {
  const size_t cut = dos_path.find_last_of("/\\");
  if (cut == std::string_view::npos || cut + 1 == dos_path.size()) return false;
  *directory = dos_path.substr(0, cut + 1);
  *name = dos_path.substr(cut + 1);
  return *name != "." && *name != "..";
}

}  // namespace

int open_search_directory(std::string_view dos_directory, const char* host_directory) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  std::string_view parent, name;
  if (!dos_directory.empty() && (dos_directory.back() == '/' || dos_directory.back() == '\\') &&
      split(dos_directory.substr(0, dos_directory.size() - 1), &parent, &name)) {
    int key = -1;
    int handle = -1;
    {
      std::lock_guard<BriefMutex> lock(entries_lock);
      key = find_entry(parent);
      if (key >= 0 && entries[key].searching) {
        // Lent for the open, made outside the lock: the workers' opens of
        // other files do not wait for this one.
        ++entries[key].lent;
        handle = entries[key].handle;
      }
    }
    if (handle >= 0) {
      const std::string component(name);
      const int fd = ::openat(handle, component.c_str(), kFlags | O_NOFOLLOW);
      give_back(key);
      return fd;
    }
  }
  return ::open(host_directory, kFlags);
}

int search_started(std::string_view dos_directory, int handle) {
  if (dos_directory.empty() || handle < 0) return -1;
  std::lock_guard<BriefMutex> lock(entries_lock);
  size_t key = 0;
  while (key < entries.size() && entries[key].handle >= 0) ++key;
  if (key == entries.size()) entries.emplace_back();
  Entry& e = entries[key];
  // The entry owns the search's own descriptor from now on, and closes it
  // when the search has ended and no open of its files uses it any more.
  e.handle = handle;
  e.directory.assign(dos_directory);
  e.searching = true;
  e.lent = 0;
  return static_cast<int>(key);
}

void search_ended(int key) {
  std::lock_guard<BriefMutex> lock(entries_lock);
  if (!valid(key)) return;
  entries[key].searching = false;
  close_if_unused(entries[key]);
}

int lend_directory(std::string_view dos_path, std::string_view* name, int* key) {
  *key = -1;
  std::string_view directory;
  if (!split(dos_path, &directory, name)) return -1;
  std::lock_guard<BriefMutex> lock(entries_lock);
  const int k = find_entry(directory);
  if (k < 0) return -1;
  ++entries[k].lent;
  *key = k;
  return entries[k].handle;
}

void give_back(int key) {
  std::lock_guard<BriefMutex> lock(entries_lock);
  if (!valid(key)) return;
  --entries[key].lent;
  close_if_unused(entries[key]);
}

void close_search_directories() {
  std::lock_guard<BriefMutex> lock(entries_lock);
  for (Entry& e : entries) {
    if (e.handle >= 0) ::close(e.handle);
    e = Entry{};
  }
}

}  // namespace platform
