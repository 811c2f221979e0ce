// Track, the real operation on the real file services drawing to the
// virtual screen, over the Write benchmark's tree of 20,000 small files,
// side by side with `grep -r -c -F -a` for the same 64-byte needle, which
// occurs in no file, so that both read every file whole; everything from
// the page cache. grep's counts go through a pipe. Prints ours / grep at
// the end: below 1 means Track is faster.
// Usage: track_bench [--files=N] [--workers=N] [Google Benchmark flags]
// --workers=0 searches each file in its turn on the program's thread alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bench/program_tree.h"
#include "bench/side_by_side.h"
#include "operations/operations_state.h"
#include "operations/track.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "tests/support/program_reset.h"

namespace {

int file_count = 20000;
int workers = -1;  // as many as the machine has
std::string tree;
std::string needle_file;
platform::TestBackend* drive = nullptr;

void make_tree(platform::TestBackend& host) {
  tree = make_program_tree(host, file_count);
  // A needle of printable bytes: none of the random files holds it.
  std::mt19937 random(64);
  std::string needle;
  for (int i = 0; i < 64; ++i) needle += static_cast<char>('A' + random() % 26);
  std::string stored = needle;
  for (char& c : stored) c = static_cast<char>(~c);
  host.write_file("NEEDLE.S1", stored);
  needle_file = host.write_file("NEEDLE", needle);
}

// The line the window ends with: the walk's end line.
bool ended() {
  std::string row;
  for (int col = 37; col <= 75; ++col) row += static_cast<char>(bios::peek(17, col).ch);
  return row.find("* End *") != std::string::npos;
}

void BM_Track(benchmark::State& state) {
  for (auto _ : state) {
    std::snprintf(settings.source_path, kNameLength + 1, "%-40s", "/TREE");
    drive->type(0x0231);  // "1": the sample's entry, chosen at once
    track();
    if (!ended()) state.SkipWithError("Track did not end");
  }
  state.SetItemsProcessed(state.iterations() * file_count);
}

void BM_Grep(benchmark::State& state) {
  bench::time_command(
      state, "LC_ALL=C grep -r -c -F -a -f '" + needle_file + "' '" + tree + "' | cat > /dev/null");
  state.SetItemsProcessed(state.iterations() * file_count);
}

BENCHMARK(BM_Track)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Grep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--files=", 8) == 0)
      file_count = std::atoi(argv[i] + 8);
    else if (std::strncmp(argv[i], "--workers=", 10) == 0)
      workers = std::atoi(argv[i] + 10);
  benchmark::Initialize(&argc, argv);
  platform::TestBackend host;  // real files below a temporary drive root
  drive = &host;
  reset_program_state();
  operations_state::crc_workers = workers;
  make_tree(host);
  bench::run_or_die("find '" + tree + "' -type f -exec cat {} + > /dev/null");  // page cache

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double track_time = reporter.seconds["BM_Track/min_time:3.000"];
  const double grep = reporter.seconds["BM_Grep/min_time:3.000/manual_time"];
  std::printf("\n%d files: Track %.1f ms, grep -r -c -F -a %.1f ms, ratio (Track / grep) %.2f\n",
              file_count, track_time * 1e3, grep * 1e3, grep > 0 ? track_time / grep : 0.0);
  benchmark::Shutdown();
  return 0;
}
