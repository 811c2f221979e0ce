// Time from KAVOR's start to the first drawn main screen: the self-check of a
// program file as large as this one, the defaults, the configuration, the
// video set-up, main_Draw and the pause calibration, up to the main loop's
// first wait for a key.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kavor/startup.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "stamp/program_stamp.h"
#include "tests/support/program_reset.h"

namespace {

struct FirstScreen {};

// Ends the run when the main loop first waits for a key.
class FirstScreenBackend : public platform::TestBackend {
 public:
  void present(platform::PresentReason why) override {
    if (why == platform::PresentReason::kWait) throw FirstScreen{};
  }
};

// This executable's own bytes, stamped: a program file of realistic size.
std::string stamped_image() {
  std::ifstream in(std::filesystem::read_symlink("/proc/self/exe"), std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stamp_write(reinterpret_cast<uint8_t*>(image.data()), image.size());
  return image;
}

void BM_StartupToFirstScreen(benchmark::State& state) {
  FirstScreenBackend host;
  host.write_file("KAVOR.EXE", stamped_image());
  char name[] = "/KAVOR.EXE";
  char* argv[] = {name, nullptr};
  for (auto _ : state) {
    reset_program_state();
    set_default_settings();
    try {
      kavor_main(1, argv);
    } catch (const FirstScreen&) {
    }
  }
  state.counters["program_bytes"] =
      static_cast<double>(std::filesystem::file_size(host.host("KAVOR.EXE")));
}
BENCHMARK(BM_StartupToFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
