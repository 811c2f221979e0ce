// The floor of a walk over a tree of files: N threads take the directories
// from one shared list, and for each regular file do only openat, read to
// its end and close. No CRC, no screen, no records: what reading the tree
// costs the machine. Given a file instead, N threads read it with pread in
// turns of 1 MiB: the floor of a CRC of one large file. Prints the files and
// bytes read.
//
// Usage: floor_walk DIR|FILE [THREADS]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex list_mutex;
std::vector<std::string> directories;
int busy = 0;  // threads reading a directory: it may add more to the list
std::atomic<long long> files_read = 0;
std::atomic<long long> bytes_read = 0;

bool next_directory(std::string* path) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(list_mutex);
      if (!directories.empty()) {
        *path = std::move(directories.back());
        directories.pop_back();
        ++busy;
        return true;
      }
      if (busy == 0) return false;
    }
    std::this_thread::yield();
  }
}

void read_directory(const std::string& path, char* buffer, size_t size) {
  const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = fdopendir(dir);
  if (listing == nullptr) {
    close(dir);
    return;
  }
  std::vector<std::string> found;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_DIR) {
      found.push_back(path + "/" + name);
    } else if (entry->d_type == DT_REG) {
      const int file = openat(dir, entry->d_name, O_RDONLY | O_CLOEXEC);
      if (file < 0) continue;
      long long total = 0;
      for (ssize_t got; (got = read(file, buffer, size)) > 0;) total += got;
      close(file);
      ++files_read;
      bytes_read += total;
    }
  }
  closedir(listing);
  std::lock_guard<std::mutex> lock(list_mutex);
  for (std::string& d : found) directories.push_back(std::move(d));
}

void work() {
  std::vector<char> buffer(1 << 20);
  std::string path;
  while (next_directory(&path)) {
    read_directory(path, buffer.data(), buffer.size());
    std::lock_guard<std::mutex> lock(list_mutex);
    --busy;
  }
}

constexpr long long kTurn = 1 << 20;

void read_file(const char* path, int threads) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return;
  struct stat st;
  fstat(file, &st);
  std::atomic<long long> next = 0;
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i)
    pool.emplace_back([&] {
      std::vector<char> buffer(kTurn);
      for (long long at; (at = next.fetch_add(kTurn)) < st.st_size;)
        bytes_read += pread(file, buffer.data(), kTurn, at);
    });
  for (std::thread& t : pool) t.join();
  close(file);
  ++files_read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: floor_walk DIR [THREADS]\n");
    return 2;
  }
  const int threads = argc > 2 ? std::atoi(argv[2]) : 1;
  struct stat st;
  if (stat(argv[1], &st) == 0 && S_ISREG(st.st_mode)) {
    read_file(argv[1], threads > 0 ? threads : 1);
    std::printf("%lld files, %lld bytes\n", files_read.load(), bytes_read.load());
    return 0;
  }
  directories.push_back(argv[1]);
  std::vector<std::thread> pool;
  for (int i = 0; i < (threads > 0 ? threads : 1); ++i) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  std::printf("%lld files, %lld bytes\n", files_read.load(), bytes_read.load());
  return 0;
}
