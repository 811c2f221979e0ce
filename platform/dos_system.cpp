// The console, the printer, the clock, the pauses and the end of the process:
// each is one call of the backend. Program execution is in program_launch.cpp.
#include "platform/dos_system.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/path_search.h"

namespace dos {
namespace {
constexpr int kLongPauseMs = 150;
constexpr int kTenthPauseMs = kLongPauseMs / 10;
}  // namespace

void console_print(std::string_view text) {
  platform::backend().console_write(text);
}

void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(n));
    console_print(text);
  }
  va_end(again);
}

void error_print(std::string_view text) {
  platform::backend().error_write(text);
}

std::string screen_refusal() {
  return platform::backend().screen_refusal();
}

bool print_line(std::string_view bytes) {
  return platform::backend().print(bytes);
}

void pause_long() {
  platform::backend().present(platform::PresentReason::kPause);
  platform::backend().sleep_ms(kLongPauseMs);
}

void pause_tenth() {
  platform::backend().present(platform::PresentReason::kPause);
  platform::backend().sleep_ms(kTenthPauseMs);
}

void exit_program(int code) {
  platform::backend().exit_program(code);
  // A backend's exit_program never returns; the compiler cannot see that
  // through the virtual call.
  std::abort();
}

std::string program_file(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0') return {};
  std::string_view name = argv0;
  if (name.find('/') != std::string_view::npos) return std::string(name);
  return platform::find_on_path(name);
}

}  // namespace dos
