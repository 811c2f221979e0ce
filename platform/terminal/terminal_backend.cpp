#include "platform/terminal/terminal_backend.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/terminal/console_input.h"
#include "platform/terminal/host_backend.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/tty.h"
#include "platform/video.h"

namespace terminal {
namespace {

// Polls draw at most this often: about 30 frames a second.
constexpr int64_t kPollFrameMs = 33;
// How often a test for a waiting key looks at the terminal.
constexpr int64_t kIdleCheckMs = 4;

bool throttled(platform::PresentReason why) {
  return why == platform::PresentReason::kPoll || why == platform::PresentReason::kWork;
}

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// For the two limits that run at every poll (a look at the terminal, a
// frame): the clock the kernel keeps at its tick, some milliseconds coarse,
// read in a fraction of the time of the exact one.
int64_t coarse_now_ms() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return now_ms();
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// True while the program has put nothing on the adapter since it was reset:
// the console phases (start-up, "/f") never bring the screen up.
bool untouched(const bios::VideoState& v) {
  bios::VideoState fresh;
  if (v.cursor_row != fresh.cursor_row || v.cursor_col != fresh.cursor_col ||
      v.cursor_start != fresh.cursor_start || v.cursor_end != fresh.cursor_end)
    return false;
  for (int r = 0; r < bios::kRows; ++r)
    for (int c = 0; c < bios::kCols; ++c)
      if (!(v.cells[r][c] == bios::Cell{})) return false;
  return true;
}

class TerminalBackend;
TerminalBackend* g_active = nullptr;  // for a plain exit() of the program
void give_back_at_exit();

class TerminalBackend final : public HostBackend {
 public:
  TerminalBackend(Descriptors fds, int mode) : mode_(mode) {
    tty::setup(fds.in, fds.out);
    static bool registered = std::atexit(give_back_at_exit) == 0;
    (void)registered;
    g_active = this;
  }
  ~TerminalBackend() override {
    give_back();
    if (g_active == this) g_active = nullptr;
  }

  int startup_video_mode() const override { return mode_; }
  std::string screen_refusal() const override {
    return screen_refusal_for(tty::is_terminal(tty::output()), std::getenv("TERM"));
  }
  void present(platform::PresentReason why) override;
  std::optional<uint16_t> next_key(bool wait, bool consume) override;
  int console_key() override;
  void console_write(std::string_view text) override;
  void suspend() override;
  void resume() override;
  [[noreturn]] void exit_program(int code) override;

 private:
  void draw();
  void take_repaint_request();
  void fit_to_window();
  void read_waiting_input();
  void wait_for_input(int timeout_ms);
  bool too_small() const { return tty::screen() && renderer_.too_small(); }
  void drop_unseen_keys(bool keep_escape);
  friend void give_back_at_exit();
  void give_back();

  int mode_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::string held_;            // console text written while the screen is up
  bool screen_wanted_ = false;  // the screen came up once and returns after resume
  bool suspended_ = false;
  bool input_ended_ = false;
  int64_t last_frame_ms_ = 0;
  int64_t last_input_check_ms_ = 0;
  bool offered_ = false;  // a test for a key returned the key in front
};

// While the terminal is too small the user sees only the notice, not what a
// key would do: no key acts. An ESC still passes the tests for a key, so
// that it stops long work, and a key that a test offered before the
// terminal shrank is still read.
void TerminalBackend::drop_unseen_keys(bool keep_escape) {
  if (too_small()) decoder_.drop_keys(offered_ ? 1 : 0, keep_escape);
}

void TerminalBackend::present(platform::PresentReason why) {
  if (suspended_) return;
  take_repaint_request();
  if (!tty::screen()) {
    if (!screen_wanted_ && untouched(bios::video())) return;
    tty::enter_raw();
    screen_wanted_ = true;
    fit_to_window();
    // The switch to the alternate screen and the first frame: one write.
    tty::enter_screen(renderer_.frame(bios::video()));
    last_frame_ms_ = coarse_now_ms();
    return;
  }
  if (too_small()) {
    // Keys typed meanwhile would act once the screen is back, unseen.
    read_waiting_input();
    drop_unseen_keys(true);
  }
  if (throttled(why) && coarse_now_ms() - last_frame_ms_ < kPollFrameMs) return;
  draw();
}

void TerminalBackend::draw() {
  std::string bytes = renderer_.frame(bios::video());
  if (!bytes.empty()) tty::write_all(tty::output(), bytes);
  last_frame_ms_ = coarse_now_ms();
}

void TerminalBackend::take_repaint_request() {
  if (tty::take_repaint_request()) fit_to_window();
}

// Output that is no terminal (a file, a pipe) is taken as 80 x 25.
void TerminalBackend::fit_to_window() {
  auto size = tty::window_size();
  renderer_.resize(size ? size->rows : bios::kRows, size ? size->cols : bios::kCols);
}

void TerminalBackend::read_waiting_input() {
  char buf[256];
  while (!input_ended_) {
    pollfd p{tty::input(), POLLIN, 0};
    int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = ::read(tty::input(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      input_ended_ = true;
      // What was left of a sequence can wait no longer.
      decoder_.advance(now_ms() + KeyDecoder::kEscTimeoutMs);
      break;
    }
    decoder_.feed({buf, static_cast<size_t>(n)}, now_ms());
  }
  decoder_.advance(now_ms());
}

void TerminalBackend::wait_for_input(int timeout_ms) {
  pollfd p[2] = {{tty::input(), POLLIN, 0}, {tty::wake_fd(), POLLIN, 0}};
  int ready = poll(p, tty::wake_fd() >= 0 ? 2 : 1, timeout_ms);
  if (ready > 0 && (p[1].revents & POLLIN)) tty::drain_wake_fd();
  if (tty::screen() && tty::take_repaint_request()) {
    fit_to_window();
    draw();  // the program waits for a key: the screen is complete
  }
}

std::optional<uint16_t> TerminalBackend::next_key(bool wait, bool consume) {
  if (!suspended_) tty::enter_raw();
  // A walk tests for a key between every two files: a look at the terminal
  // every few milliseconds is as quick for the user and spares a system call
  // per file. A flush (consume) always looks, so it drops every key typed.
  if (!wait && !consume && !decoder_.has_key()) {
    const int64_t now = coarse_now_ms();
    if (now - last_input_check_ms_ < kIdleCheckMs) return std::nullopt;
    last_input_check_ms_ = now;
  }
  for (;;) {
    if (!decoder_.has_key()) offered_ = false;
    read_waiting_input();
    // A test for a key reads everything the terminal holds: an ESC alone
    // there has waited, and waits no longer.
    if (!wait) decoder_.take_lone_escape();
    drop_unseen_keys(!wait);
    if (decoder_.has_key()) {
      offered_ = !consume;
      return consume ? decoder_.pop() : decoder_.peek();
    }
    if (!wait) return std::nullopt;
    // No key can come any more: rather than wait for ever, end as Quit does.
    if (input_ended_) exit_program(0);
    wait_for_input(decoder_.wait_ms(now_ms()));
  }
}

int TerminalBackend::console_key() {
  if (tty::screen()) return *next_key(true, true) & 0xFF;
  ConsoleKey key = read_console_key();
  return key.end ? -1 : key.byte;
}

void TerminalBackend::console_write(std::string_view text) {
  if (tty::screen())
    held_ += text;
  else
    tty::write_console(text);
}

void TerminalBackend::give_back() {
  tty::give_back();
  if (!held_.empty()) {
    tty::write_console(held_);
    held_.clear();
  }
}

void TerminalBackend::suspend() {
  give_back();
  // Back on the normal screen, the console text of the start-up ends its
  // line, so that the program run writes on a fresh one.
  tty::end_console_line();
  suspended_ = true;
}

void TerminalBackend::resume() {
  suspended_ = false;
  renderer_.invalidate();  // the screen comes back at the next frame, drawn in full
}

void TerminalBackend::exit_program(int code) {
  give_back();
  tty::end_console_line();
  std::exit(code);
}

void give_back_at_exit() {
  if (g_active != nullptr) g_active->give_back();
}

}  // namespace

std::unique_ptr<platform::Backend> make_terminal_backend(Descriptors fds) {
  return std::make_unique<TerminalBackend>(
      fds, startup_mode_for(std::getenv("NO_COLOR"), std::getenv("TERM")));
}

}  // namespace terminal
