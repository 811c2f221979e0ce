#include <cstdlib>
#include <optional>

#include "platform/keyboard.h"
#include "platform/terminal/console_input.h"
#include "platform/terminal/host_backend.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/tty.h"

namespace terminal {
namespace {

// No screen at all: text goes to standard output as it comes, keys are
// read one at a time from standard input.
class ConsoleBackend final : public HostBackend {
 public:
  explicit ConsoleBackend(Descriptors fds) { tty::setup(fds.in, fds.out); }
  ~ConsoleBackend() override { tty::give_back(); }

  void present(platform::PresentReason) override {}

  std::optional<uint16_t> next_key(bool wait, bool consume) override {
    if (!peeked_ && wait) {
      ConsoleKey key = read_console_key();
      // At the end of input ESC is the one answer that cancels.
      peeked_ = key.end ? keys::kEsc : key.code;
    }
    std::optional<uint16_t> key = peeked_;
    if (consume) peeked_.reset();
    return key;
  }

  int console_key() override {
    ConsoleKey key = read_console_key();
    return key.end ? -1 : key.byte;
  }

  void console_write(std::string_view text) override { tty::write_console(text); }
  // A program run from here writes on a fresh line, not after the open one.
  void suspend() override {
    tty::give_back();
    tty::end_console_line();
  }
  void resume() override {}

  [[noreturn]] void exit_program(int code) override {
    tty::give_back();
    tty::end_console_line();
    std::exit(code);
  }

 private:
  std::optional<uint16_t> peeked_;
};

}  // namespace

std::unique_ptr<platform::Backend> make_console_backend(Descriptors fds) {
  return std::make_unique<ConsoleBackend>(fds);
}

}  // namespace terminal
