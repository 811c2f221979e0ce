// The process's terminal: raw input, the alternate screen, and giving both
// back on every way out, signals included. The host names the descriptors
// it reads keys from and draws on (standard input and output in the
// programs, a pipe pair in tests).
#pragma once

#include <optional>
#include <string_view>

namespace terminal::tty {

bool is_terminal(int fd);

// The descriptors given to setup().
int input();
int output();

// Writes every byte, going on after interruptions and short writes.
void write_all(int fd, std::string_view bytes);

// The program's console text, to output(). Its messages begin with a line feed and end
// without one, so the last line is remembered as open, and the process ends
// on a fresh line on a terminal, where the shell's prompt will follow.
void write_console(std::string_view text);
void end_console_line();

struct Size {
  int rows;
  int cols;
};
// The window size of output(), when it is a terminal.
std::optional<Size> window_size();

// Takes `in` for the keys and `out` for the screen, saves the terminal's
// settings as they are now (the state every way out returns to) and
// installs the signal handlers once per process. The fatal
// signals (INT, TERM, HUP, QUIT, PIPE, the others that end a process, and the
// crashes) give the terminal back and
// then take their former action; a stop (Ctrl+Z) gives it back until the
// process continues; a continue after any stop takes the terminal again and,
// like a resize, asks for a repaint. A closed standard input,
// output or error is opened on /dev/null first.
void setup(int in, int out);

// Keys byte by byte, without echo or line editing. The full screen takes
// Ctrl+C and Ctrl+\ as keys like any other: its keys are its own, and a
// signal would cut an operation off half done. Ctrl+Z still suspends (the
// screen comes back as it was). A console keystroke (KVF, "/f") keeps
// Ctrl+C and Ctrl+\ as the signals a command-line program gives them. Does
// nothing when input() is no terminal.
enum class Raw { kScreen, kConsole };
void enter_raw(Raw form = Raw::kScreen);
void leave_raw();
bool raw();
std::optional<Raw> raw_form();  // none while cooked

// The alternate screen. Leaving it also shows the cursor and resets the
// colours.
// Entering writes `first_frame` with the switch, in one write.
void enter_screen(std::string_view first_frame = {});
void leave_screen();
bool screen();

// Both of the above, in the right order.
void give_back();

// True once after a resize or a continue after a stop: everything must be
// drawn again.
bool take_repaint_request();
// Becomes readable when a repaint is requested, to end a wait for input.
int wake_fd();
void drain_wake_fd();

}  // namespace terminal::tty
