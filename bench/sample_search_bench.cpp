// sample_search over a 1 GiB file, side by side with `LC_ALL=C grep -F -a -c`
// for the same needle, 16 to 1024 bytes, standing at the file's end so that
// both read it all; everything from the page cache. grep's count goes
// through a pipe (to /dev/null it would stop at the first match) and must
// be 1. Prints ours / grep at the end: below 1 means sample_search is faster.
// Usage: sample_search_bench [--size_mib=N] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "samples/sample_search.h"

namespace {

constexpr long kLengths[] = {16, 64, 256, 1024};
long size_mib = 1024;
std::string big_file;
platform::TestBackend* drive = nullptr;

// Names by snprintf: GCC 12 warns falsely on "literal" + std::string.
std::string numbered(const char* format, long length) {
  char name[64];
  std::snprintf(name, sizeof name, format, length);
  return name;
}
std::string sample_name(long length) {
  return numbered("N%ld.S1", length);
}
std::string needle_name(long length) {
  return numbered("NEEDLE%ld", length);
}

// Random bytes; the last 1024 are the longest needle, and every needle is
// the end of it. Needles hold no line feed (grep takes one for a pattern's
// end) and no NUL.
void make_files() {
  std::mt19937_64 random(4096);
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  std::string needle;
  while (needle.size() < 1024) {
    const char c = static_cast<char>(random());
    if (c != '\n' && c != '\0') needle += c;
  }
  big_file = drive->host("BIG.BIN");
  std::FILE* f = std::fopen(big_file.c_str(), "wb");
  if (f == nullptr) std::abort();
  for (long i = 0; i < size_mib; ++i) {
    for (uint64_t& word : block) word = random();
    if (i + 1 == size_mib) std::memcpy(block.data() + block.size() - 128, needle.data(), 1024);
    std::fwrite(block.data(), sizeof(uint64_t), block.size(), f);
  }
  std::fclose(f);
  for (long length : kLengths) {
    const std::string tail = needle.substr(needle.size() - static_cast<size_t>(length));
    std::string stored = tail;
    for (char& c : stored) c = static_cast<char>(~c);
    drive->write_file(sample_name(length), stored);
    drive->write_file(needle_name(length), tail);
  }
}

void search_with(benchmark::State& state, int (*engine)(int, int)) {
  const std::string sample = sample_name(state.range(0));
  for (auto _ : state) {
    const int f = dos::open_read("/BIG.BIN");
    const int s = dos::open_read(sample.c_str());
    const int result = engine(f, s);
    dos::close(f);
    dos::close(s);
    if (result != 1) state.SkipWithError("the needle was not found");
  }
  state.SetBytesProcessed(state.iterations() * size_mib * (1 << 20));
}

void BM_SampleSearch(benchmark::State& state) {
  search_with(state, sample_search);
}
void BM_SampleSearchStepwise(benchmark::State& state) {
  search_with(state, sample_search_stepwise);
}

void BM_Grep(benchmark::State& state) {
  const std::string command = "test \"$(LC_ALL=C grep -F -a -c -f '" +
                              drive->host(needle_name(state.range(0))) + "' '" + big_file +
                              "')\" = 1";
  bench::time_command(state, command);
  state.SetBytesProcessed(state.iterations() * size_mib * (1 << 20));
}

BENCHMARK(BM_SampleSearch)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Grep)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_SampleSearchStepwise)->Arg(16)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--size_mib=", 11) == 0) size_mib = std::atol(argv[i] + 11);
  benchmark::Initialize(&argc, argv);
  platform::TestBackend host;  // real files below a temporary drive root
  drive = &host;
  make_files();
  bench::run_or_die("cat '" + big_file + "' > /dev/null");  // into the page cache

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto time_of = [&](const std::string& name) {
    auto it = reporter.seconds.find(name);
    return it == reporter.seconds.end() ? 0.0 : it->second;
  };
  std::printf("\n%ld MiB from the page cache; ratio = sample_search's time / grep's time\n",
              size_mib);
  std::printf("%-8s %14s %10s %10s %10s\n", "needle", "sample_search", "grep", "ratio", "GB/s");
  for (long length : kLengths) {
    const double ours = time_of(numbered("BM_SampleSearch/%ld/min_time:2.000", length));
    const double grep = time_of(numbered("BM_Grep/%ld/min_time:2.000/manual_time", length));
    if (ours <= 0 || grep <= 0) continue;
    std::printf("%-8ld %11.1f ms %7.1f ms %10.2f %10.2f\n", length, ours * 1e3, grep * 1e3,
                ours / grep, size_mib * 1048576.0 / ours / 1e9);
  }
  const double stepwise = time_of("BM_SampleSearchStepwise/16/min_time:1.000");
  if (stepwise > 0) std::printf("step by step, 16 bytes: %.1f ms\n", stepwise * 1e3);
  benchmark::Shutdown();
  return 0;
}
