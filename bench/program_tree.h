// The benchmarks' tree of programs: 100 directories of files of 512 bytes
// to 16 KiB, half .EXE and half .COM, cut from one pseudo-random pool so
// that every run writes the same bytes.
#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "platform/testing/test_backend.h"

// Writes `count` files under TREE/ of the host's drive; returns the tree's
// host path.
inline std::string make_program_tree(platform::TestBackend& host, int count) {
  std::mt19937 random(20000);
  std::string pool(1 << 20, '\0');
  for (char& c : pool) c = static_cast<char>(random());
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "TREE/D%02d/F%05d.%s", i % 100, i, i % 2 ? "COM" : "EXE");
    const size_t length = 512 + random() % (16384 - 512);
    const size_t from = random() % (pool.size() - length);
    host.write_file(name, std::string_view(pool).substr(from, length));
  }
  return host.host("TREE");
}
