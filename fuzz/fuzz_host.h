// The in-memory host for the targets that work on files: one temporary drive
// root for the whole run, on a RAM file system when the machine has one (a
// run makes millions of files). The process's current directory becomes
// that root, so a target that uses it is given its corpus and its
// artifact prefix as absolute paths (fuzz/run.sh does).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/test_backend.h"

inline platform::TestBackend& fuzz_host() {
  static platform::TestBackend* backend = [] {
    struct stat st;
    if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) setenv("TMPDIR", "/dev/shm", 1);
    return new platform::TestBackend();  // lives to the end of the run
  }();
  return *backend;
}

// Replaces the file (a read-only one too) by these bytes.
inline void fuzz_put_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string fuzz_read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
