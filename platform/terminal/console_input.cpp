#include "platform/terminal/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/keymap.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/tty.h"

namespace terminal {
namespace {

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One byte; -1 at end of input. With a time-out (ms >= 0), -2 when none came.
int read_byte(int timeout_ms) {
  for (;;) {
    if (timeout_ms >= 0) {
      pollfd p{tty::input(), POLLIN, 0};
      int ready = poll(&p, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return -2;
    }
    unsigned char b = 0;
    ssize_t n = ::read(tty::input(), &b, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 ? b : -1;
  }
}

ConsoleKey from_terminal() {
  const std::optional<tty::Raw> before = tty::raw_form();
  tty::enter_raw(tty::Raw::kConsole);
  KeyDecoder decoder;
  ConsoleKey key;
  int b = read_byte(-1);
  while (b >= 0) {
    char c = static_cast<char>(b);
    decoder.feed({&c, 1}, now_ms());
    if (decoder.has_key()) break;
    int wait = decoder.wait_ms(now_ms());
    if (wait < 0) break;  // the bytes made no key (a character without a code)
    b = read_byte(wait);
    if (b == -2) {
      decoder.advance(now_ms() + KeyDecoder::kEscTimeoutMs);
      break;
    }
  }
  if (before)
    tty::enter_raw(*before);
  else
    tty::leave_raw();
  if (b == -1 && !decoder.has_key()) {
    key.end = true;
    return key;
  }
  // A keystroke that gives no code still counts as a key, as "any other".
  key.code = decoder.pop().value_or(0);
  key.byte = key.code & 0xFF;
  return key;
}

}  // namespace

ConsoleKey read_console_key() {
  if (tty::is_terminal(tty::input())) return from_terminal();
  ConsoleKey key;
  int b = read_byte(-1);
  if (b < 0) {
    key.end = true;
    return key;
  }
  key.byte = b;
  key.code = keymap::from_char(static_cast<uint8_t>(b));
  return key;
}

}  // namespace terminal
