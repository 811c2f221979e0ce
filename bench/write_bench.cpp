// Write, the real operation on the real file services drawing to the virtual
// screen, over a generated tree of 20,000 small files, side by side with
// `find DIR -type f -exec cksum {} +` over the same tree, both from the page
// cache. Prints the ratio at the end: above 1 means Write is faster.
// Usage: write_bench [--files=N] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/program_tree.h"
#include "bench/side_by_side.h"
#include "operations/write.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "tests/support/program_reset.h"

namespace {

int file_count = 20000;
std::string tree;  // host path of the tree
platform::TestBackend* drive = nullptr;

void make_tree(platform::TestBackend& host) {
  tree = make_program_tree(host, file_count);
}

void BM_Write(benchmark::State& state) {
  for (auto _ : state) {
    std::memcpy(settings.source_path, "/TREE", 5);
    write_archive();
  }
  // write_archive ends with msg_End, which clears `aborted`: the Archive
  // itself shows whether every file got its record.
  const std::string archive = drive->read_file("CRC.CHK");
  if (std::count(archive.begin(), archive.end(), '\n') != file_count)
    state.SkipWithError("Write did not record every file");
  state.SetItemsProcessed(state.iterations() * file_count);
}

void BM_FindCksum(benchmark::State& state) {
  const std::string command = "find '" + tree + "' -type f -exec cksum {} + > /dev/null";
  bench::time_command(state, command);
  state.SetItemsProcessed(state.iterations() * file_count);
}

BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_FindCksum)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--files=", 8) == 0) file_count = std::atoi(argv[i] + 8);
  benchmark::Initialize(&argc, argv);
  platform::TestBackend host;  // real files below a temporary drive root
  drive = &host;
  set_default_settings();
  reset_program_state();
  make_tree(host);
  bench::run_or_die("find '" + tree +
                    "' -type f -exec cat {} + > /dev/null");  // into the page cache

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double write = reporter.seconds["BM_Write/min_time:3.000"];
  const double find = reporter.seconds["BM_FindCksum/min_time:3.000/manual_time"];
  std::printf("\n%d files: Write %.1f ms, find -exec cksum %.1f ms, ratio (find / Write) %.2f\n",
              file_count, write * 1e3, find * 1e3, write > 0 ? find / write : 0.0);
  benchmark::Shutdown();
  return 0;
}
