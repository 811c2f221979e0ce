// The terminal renderer: bytes and time of a full 80 x 25 repaint (of the
// main screen and of a busier one), of a one-cell change, and of a one-line
// scroll of the 9 x 40 message window during a walk.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/renderer.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "shell/buttons.h"
#include "shell/video_setup.h"

namespace {

// Each benchmark reports the bytes of one frame in "bytes".

// A screen busier than the main screen: a double frame, and buttons in two
// colours with shadows all over.
void draw_busy_screen() {
  bios::reset_video(3);
  const char* words = "Verifying : /DOS/UTIL/FORMAT.COM  ! OK !  ";
  for (int r = 0; r < bios::kRows; ++r)
    for (int c = 0; c < bios::kCols; ++c) {
      uint8_t ch = static_cast<uint8_t>(words[(r * 7 + c) % 42]);
      uint8_t attr = static_cast<uint8_t>((c / 10) % 2 ? 0x1E : 0x70);
      if (c % 10 == 9) ch = 0xDC, attr = 0x10;  // a button's shadow
      if (r == 0 || r == bios::kRows - 1) ch = 0xCD, attr = 0x1F;
      if (c == 0 || c == bios::kCols - 1) ch = 0xBA, attr = 0x1F;
      bios::poke(r, c, ch, attr);
    }
  bios::set_cursor_shape(bios::kCursorStart | bios::kCursorHiddenBit, bios::kCursorEnd);
}

// KAVOR's own main screen, drawn by its drawers (on a test host).
void draw_main_screen() {
  video_Setup();
  main_Draw();
}

// Full repaints of whatever the virtual screen holds; bytes per frame.
void measure_full_repaint(benchmark::State& state) {
  terminal::Renderer renderer;
  size_t bytes = 0;
  for (auto _ : state) {
    renderer.invalidate();
    std::string out = renderer.frame(bios::video());
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_MainScreenRepaint(benchmark::State& state) {
  platform::TestBackend host;
  draw_main_screen();
  measure_full_repaint(state);
}
BENCHMARK(BM_MainScreenRepaint);

void BM_BusyScreenRepaint(benchmark::State& state) {
  draw_busy_screen();
  measure_full_repaint(state);
}
BENCHMARK(BM_BusyScreenRepaint);

// One cell somewhere else each frame, as a status word or a counter changes.
void BM_OneCellChange(benchmark::State& state) {
  platform::TestBackend host;
  draw_main_screen();
  terminal::Renderer renderer;
  renderer.frame(bios::video());
  double bytes = 0;
  int n = 0;
  for (auto _ : state) {
    ++n;
    int row = 1 + (n * 7) % (bios::kRows - 2);
    int col = 1 + (n * 13) % (bios::kCols - 2);
    bios::poke(row, col, static_cast<uint8_t>('0' + n % 10), bios::peek(row, col).attr);
    std::string out = renderer.frame(bios::video());
    bytes += static_cast<double>(out.size());
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneCellChange);

// One message line of a walk.
void write_message_line(int row, int n) {
  static const char* const paths[] = {
      "/DOS/FORMAT.COM",      "/WINDOWS/SYSTEM/KRNL386.EXE",
      "/UTIL/PKZIP.EXE",      "/AUTOEXEC.BAT",
      "/GAMES/DOOM/DOOM.EXE", "/DOS/EDIT.COM",
      "/CONFIG.SYS",          "/TC/BIN/TCC.EXE",
      "/NC/NC.EXE",           "/DOS/QBASIC.EXE",
      "/COMMAND.COM",
  };
  std::string text = std::string(n % 3 ? "  ! OK ! : " : "Verifying : ") + paths[n % 11];
  text.resize(40, ' ');
  for (int c = 0; c < 40; ++c) bios::poke(row, 36 + c, static_cast<uint8_t>(text[c]), 0x1E);
}

void BM_ScrollWindowOneLine(benchmark::State& state) {
  platform::TestBackend host;
  draw_main_screen();
  for (int r = 9; r <= 17; ++r) write_message_line(r, r * 7919);
  terminal::Renderer renderer;
  renderer.frame(bios::video());
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    bios::scroll_up(1, 9, 36, 17, 75, 0x1E);
    write_message_line(17, ++n);
    std::string out = renderer.frame(bios::video());
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScrollWindowOneLine);

void BM_NoChange(benchmark::State& state) {
  platform::TestBackend host;
  draw_main_screen();
  terminal::Renderer renderer;
  renderer.frame(bios::video());
  for (auto _ : state) benchmark::DoNotOptimize(renderer.frame(bios::video()));
}
BENCHMARK(BM_NoChange);

}  // namespace
BENCHMARK_MAIN();
