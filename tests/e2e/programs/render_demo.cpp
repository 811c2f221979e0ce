// Draws a known pattern through the platform layer on the real terminal and
// waits for a key: render_test.sh checks the glyphs, colours and blink in
// tmux, and that the terminal is given back afterwards. The key "x" ends
// through exit_program, any other by returning from main.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/video.h"

namespace {

void put(int row, int col, std::initializer_list<int> codes, uint8_t attr) {
  for (int code : codes) bios::poke(row, col++, static_cast<uint8_t>(code), attr);
}

void put_text(int row, int col, const char* text, uint8_t attr) {
  for (; *text != '\0'; ++text) bios::poke(row, col++, static_cast<uint8_t>(*text), attr);
}

void draw_pattern() {
  put_text(0, 0, " render demo ", 0x1F);
  put(2, 0, {0xC9, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xBB}, 0x0E);
  put(3, 0, {0xBA, 0xDB, 0xDC, 0xDF, 0xB2, 0xAE, 0xAF, 0xBA}, 0x0E);
  put(4, 0, {0xBA, 7, 22, 30, 31, ' ', ' ', 0xBA}, 0x0E);
  put(5, 0, {0xC8, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xBC}, 0x0E);
  put(6, 0, {0xDA, 0xC4, 0xC2, 0xC4, 0xBF}, 0x07);
  put(7, 0, {0xC3, 0xC4, 0xC5, 0xC4, 0xB4}, 0x07);
  put(8, 0, {0xC0, 0xC4, 0xC1, 0xC4, 0xD9}, 0x07);
  put_text(10, 0, "BLINK", 0x8C);
  put_text(10, 6, " RED ", 0x4F);
  put_text(10, 12, "GREEN", 0x0A);
  put_text(12, 0, "Press a key", 0x07);
  bios::set_cursor_shape(bios::kCursorStart | bios::kCursorHiddenBit, bios::kCursorEnd);
}

// "console": the console host reads one key and starts `cat`, which must get
// the rest of a piped standard input.
int console_mode() {
  auto host = terminal::make_console_backend(terminal::kStandardStreams);
  platform::install(host.get());
  int key = platform::backend().console_key();
  char line[48];
  std::snprintf(line, sizeof line, "console key %d\n", key);
  platform::backend().console_write(line);
  platform::backend().suspend();
  int status = std::system("cat");
  platform::backend().resume();
  return status == 0 ? 0 : 1;
}

// A real fault, not a signal sent: a write to a page that may only be read
// (which the sanitizers leave to the signal handlers).
void crash() {
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) std::abort();
  *static_cast<volatile char*>(page) = 1;
}

// Recursion without end: the stack runs out, and the fault's handler needs
// a stack of its own.
int overflow(int depth) {
  if (depth < 0) return 0;  // never: the count only grows
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return overflow(depth + 1) + frame[0];
}

}  // namespace

// Without arguments: the pattern, a key, the end (RENDER_DEMO_PIDFILE names
// a file for the process id, for the signal tests). "child": after the first
// key a program runs on the normal screen, then the pattern comes back for a
// second key. "crash": the key is followed by a fault; "overflow": by a stack
// overflow.
int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "console") return console_mode();
  if (const char* pid_file = std::getenv("RENDER_DEMO_PIDFILE")) {
    if (FILE* f = std::fopen(pid_file, "w")) {
      std::fprintf(f, "%ld\n", static_cast<long>(getpid()));
      std::fclose(f);
    }
  }
  auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
  platform::install(host.get());
  platform::backend().console_write("render demo starting, mode ");
  platform::backend().console_write(bios::get_video_mode() == 7 ? "7\n" : "3\n");
  draw_pattern();
  uint16_t key = bios::key_wait();
  if (mode == "crash") crash();
  if (mode == "overflow") return overflow(0);
  if (mode == "child") {
    platform::backend().suspend();
    std::system("echo CHILD-RAN; sleep 1");
    platform::backend().resume();
    put_text(13, 0, "Again", 0x07);
    key = bios::key_wait();
  }
  char line[48];
  std::snprintf(line, sizeof line, "\nrender_demo: key %04X\n", key);
  platform::backend().console_write(line);  // held until the screen is given back
  if (key == 0x2D78) platform::backend().exit_program(0);
  return 0;
}
