#include "platform/search_directories.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace platform {
namespace {

// A walk holds one search per level: a few dozen are plenty, and a search
// beyond them simply lends nothing.
constexpr int kEntries = 64;

struct Entry {
  std::string directory;
  int handle = -1;
  int lent = 0;
  bool searching = false;
};

std::mutex entries_lock;
Entry entries[kEntries];

void close_if_unused(Entry& e) {
  if (!e.searching && e.lent == 0 && e.handle >= 0) {
    ::close(e.handle);
    e.handle = -1;
    e.directory.clear();
  }
}

}  // namespace

int search_started(std::string_view dos_directory, const char* host_directory) {
  if (dos_directory.empty()) return -1;
  std::lock_guard<std::mutex> lock(entries_lock);
  for (int key = 0; key < kEntries; ++key) {
    Entry& e = entries[key];
    if (e.handle >= 0) continue;
    e.handle = ::open(host_directory, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (e.handle < 0) return -1;
    e.directory.assign(dos_directory);
    e.searching = true;
    e.lent = 0;
    return key;
  }
  return -1;
}

void search_ended(int key) {
  if (key < 0 || key >= kEntries) return;
  std::lock_guard<std::mutex> lock(entries_lock);
  entries[key].searching = false;
  close_if_unused(entries[key]);
}

int lend_directory(std::string_view dos_path, std::string_view* name, int* key) {
  *key = -1;
  const size_t cut = dos_path.find_last_of("/\\");
  if (cut == std::string_view::npos || cut + 1 == dos_path.size()) return -1;
  const std::string_view directory = dos_path.substr(0, cut + 1);
  *name = dos_path.substr(cut + 1);
  if (*name == "." || *name == "..") return -1;
  std::lock_guard<std::mutex> lock(entries_lock);
  for (int k = 0; k < kEntries; ++k) {
    Entry& e = entries[k];
    if (!e.searching || e.handle < 0 || e.directory != directory) continue;
    ++e.lent;
    *key = k;
    return e.handle;
  }
  return -1;
}

void give_back(int key) {
  if (key < 0 || key >= kEntries) return;
  std::lock_guard<std::mutex> lock(entries_lock);
  --entries[key].lent;
  close_if_unused(entries[key]);
}

void close_search_directories() {
  std::lock_guard<std::mutex> lock(entries_lock);
  for (Entry& e : entries) {
    if (e.handle >= 0) ::close(e.handle);
    e = Entry{};
  }
}

}  // namespace platform
