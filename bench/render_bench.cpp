// The terminal renderer: bytes and time of a full 80 x 25 repaint (of the
// main screen and of a busier one), of a one-cell change, and of a one-line
// scroll of the 9 x 40 message window during a walk. Then the drawing goals,
// each with its figure: the bytes of a full repaint and of a one-cell change,
// the writes per frame and when nothing changed (the real terminal host on
// a pipe, counted by the kernel), and the time from KAVOR's start to its
// first main screen on a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_backend.h"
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

// --- the goals ---

// One changed cell at a time, at spread positions: the mean bytes per frame.
double one_cell_change_bytes() {
  platform::TestBackend host;
  draw_main_screen();
  terminal::Renderer renderer;
  renderer.frame(bios::video());
  constexpr int kFrames = 1000;
  double bytes = 0;
  for (int n = 1; n <= kFrames; ++n) {
    int row = 1 + (n * 7) % (bios::kRows - 2);
    int col = 1 + (n * 13) % (bios::kCols - 2);
    bios::poke(row, col, static_cast<uint8_t>('0' + n % 10), bios::peek(row, col).attr);
    bytes += static_cast<double>(renderer.frame(bios::video()).size());
  }
  return bytes / kFrames;
}

size_t full_repaint_bytes(void (*draw)()) {
  platform::TestBackend host;
  draw();
  terminal::Renderer renderer;
  return renderer.frame(bios::video()).size();
}

// The process's write system calls so far, as the kernel counts them.
long write_calls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = -1;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}

void drain(int fd) {
  char buf[65536];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

struct Writes {
  long first_calls = 0;  // the switch to the alternate screen and the first frame
  double per_frame = 0;
  long unchanged_calls = 0;
};

// The real terminal host drawing on a pipe: write calls per frame of one
// changed cell, and for frames with nothing changed.
Writes writes_per_frame() {
  int keys[2];
  int screen[2];
  if (pipe(keys) != 0 || pipe(screen) != 0) std::exit(1);
  fcntl(screen[0], F_SETFL, O_NONBLOCK);
  Writes result;
  {
    auto host = terminal::make_terminal_backend({keys[0], screen[1]});
    platform::install(host.get());
    video_Setup();
    main_Draw();
    long before = write_calls();
    host->present(platform::PresentReason::kWait);  // enters the screen, draws everything
    result.first_calls = write_calls() - before;
    drain(screen[0]);
    constexpr int kFrames = 200;
    before = write_calls();
    for (int n = 0; n < kFrames; ++n) {
      bios::poke(12, 40, static_cast<uint8_t>('0' + n % 10), 0x1E);
      host->present(platform::PresentReason::kWait);
      drain(screen[0]);
    }
    result.per_frame = static_cast<double>(write_calls() - before) / kFrames;
    before = write_calls();
    for (int n = 0; n < kFrames; ++n) host->present(platform::PresentReason::kWait);
    result.unchanged_calls = write_calls() - before;
    platform::uninstall(host.get());
  }
  for (int fd : {keys[0], keys[1], screen[0], screen[1]}) close(fd);
  return result;
}

// KAVOR (the release program beside this benchmark's folder) started on an
// 80 x 25 pseudo-terminal: milliseconds until the frame that ends its first
// main screen has been written.
double first_screen_ms(const std::string& kavor, const std::string& dir) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::exit(1);
  winsize size{25, 80, 0, 0};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(ptsname(master), O_RDWR);
    ioctl(slave, TIOCSWINSZ, &size);
    ioctl(slave, TIOCSCTTY, 0);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(kavor.c_str(), kavor.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  double ms = -1;
  while (ms < 0) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    char buf[8192];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    const size_t hint = out.find("To make a selection");
    if (hint != std::string::npos && out.find("\x1b[?2026l", hint) != std::string::npos)
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count();
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  return ms;
}

double median_first_screen_ms(int runs) {
  namespace fs = std::filesystem;
  const fs::path kavor = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "kavor";
  if (!fs::exists(kavor)) return -1;
  char dir_template[] = "/tmp/kavor-render-bench-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr) return -1;
  {
    // Source Path, Archive name, speed, extension table: the file of a user.
    std::ofstream cfg(std::string(dir) + "/kavor.cfg", std::ios::binary);
    char record[157];
    std::snprintf(record, sizeof record, "%-40s%-40s\x05%-75s", "/", "CRC.CHK", "EXECOM");
    cfg.write(record, 156);
  }
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(first_screen_ms(kavor.string(), dir));
  fs::remove_all(dir);
  std::sort(times.begin(), times.end());
  return times.front() < 0 ? -1 : times[times.size() / 2];
}

void goal(const char* what, const std::string& figure, const char* target, bool met) {
  std::printf("%-44s %12s   %-10s %s\n", what, figure.c_str(), target, met ? "PASS" : "MISSED");
}

std::string format(const char* form, double value) {
  char text[32];
  std::snprintf(text, sizeof text, form, value);
  return text;
}

void print_goals() {
  std::printf("\n%-44s %12s   %-10s\n", "Drawing", "figure", "goal");
  const size_t main_bytes = full_repaint_bytes(draw_main_screen);
  goal("full repaint, main screen (bytes)", format("%.0f", double(main_bytes)), "<= 4400",
       main_bytes <= 4400);
  const size_t busy_bytes = full_repaint_bytes(draw_busy_screen);
  std::printf("%-44s %12zu\n", "full repaint, busy screen (bytes)", busy_bytes);
  const double cell = one_cell_change_bytes();
  goal("one-cell change (mean bytes of 1000 frames)", format("%.1f", cell), "<= 24", cell <= 24);
  const Writes writes = writes_per_frame();
  goal("write calls to bring the screen up", format("%.0f", double(writes.first_calls)), "1",
       writes.first_calls == 1);
  goal("write calls per frame (terminal on a pipe)", format("%.2f", writes.per_frame), "1",
       writes.per_frame == 1.0);
  goal("write calls for 200 frames with no change", format("%.0f", double(writes.unchanged_calls)),
       "0", writes.unchanged_calls == 0);
  const double first = median_first_screen_ms(21);
  if (first < 0)
    std::printf("%-44s %12s\n", "first main screen after start (ms)", "no kavor");
  else
    goal("first main screen after start (median ms)", format("%.1f", first), "<= 50", first <= 50);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_goals();
  return 0;
}
