// file_crc at speeds 1, 5 and 9 on a 1 GiB file, side by side with `cksum`
// and `cat > /dev/null` of the same file, all from the page cache. Prints
// the ratios at the end: above 1 means file_crc is faster.
// Usage: crc_bench [--size_mib=N] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "crc/file_crc.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"

namespace {

std::string big_file;  // host path, also its DOS path below the drive root
std::string dos_name = "/BIG.BIN";
long size_mib = 1024;

void make_big_file(platform::TestBackend& host) {
  std::mt19937_64 random(2026);
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  big_file = host.host("BIG.BIN");
  std::FILE* f = std::fopen(big_file.c_str(), "wb");
  if (f == nullptr) std::abort();
  for (long i = 0; i < size_mib; ++i) {
    for (uint64_t& word : block) word = random();
    std::fwrite(block.data(), sizeof(uint64_t), block.size(), f);
  }
  std::fclose(f);
}

void BM_FileCrc(benchmark::State& state) {
  settings.crc_speed = static_cast<int>(state.range(0));
  for (auto _ : state) {
    uint16_t crc = 0;
    if (!file_crc(dos_name.c_str(), &crc)) state.SkipWithError("file_crc failed");
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * size_mib * (1 << 20));
}

// External tools, timed around the whole child process.
void time_command(benchmark::State& state, const std::string& command) {
  bench::time_command(state, command);
  state.SetBytesProcessed(state.iterations() * size_mib * (1 << 20));
}

void BM_Cksum(benchmark::State& state) {
  time_command(state, "cksum '" + big_file + "' > /dev/null");
}
void BM_Cat(benchmark::State& state) {
  time_command(state, "cat '" + big_file + "' > /dev/null");
}

BENCHMARK(BM_FileCrc)->Arg(1)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Cksum)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Cat)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each run's real time per iteration for the ratios.

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--size_mib=", 11) == 0) size_mib = std::atol(argv[i] + 11);
  benchmark::Initialize(&argc, argv);
  platform::TestBackend host;  // real files below a temporary drive root
  set_default_settings();
  make_big_file(host);
  bench::run_or_die("cat '" + big_file + "' > /dev/null");  // into the page cache

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto& s = reporter.seconds;
  const auto time_of = [&](const std::string& name) {
    auto it = s.find(name);
    return it == s.end() ? 0.0 : it->second;
  };
  const double cksum = time_of("BM_Cksum/min_time:2.000/manual_time");
  const double cat = time_of("BM_Cat/min_time:2.000/manual_time");
  std::printf("\n%ld MiB from the page cache; ratio = other tool's time / file_crc's time\n",
              size_mib);
  std::printf("%-8s %10s %12s %12s %10s\n", "speed", "ms", "vs cksum", "vs cat", "GB/s");
  for (int speed : {1, 5, 9}) {
    const double t = time_of("BM_FileCrc/" + std::to_string(speed) + "/min_time:2.000");
    if (t <= 0) continue;
    std::printf("%-8d %10.1f %12.2f %12.2f %10.2f\n", speed, t * 1e3, cksum / t, cat / t,
                size_mib * 1048576.0 / t / 1e9);
  }
  std::printf("cksum %.1f ms, cat %.1f ms\n", cksum * 1e3, cat * 1e3);
  benchmark::Shutdown();
  return 0;
}
