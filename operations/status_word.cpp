#include "operations/status_word.h"

#include <cstring>

#include "shell/message.h"
#include "shell/message_window.h"
#include "shell/shell_state.h"

namespace {

constexpr int kTopRow = message_window::kTop;
constexpr int kLineStart = message_window::kLeft;  // shell_state::msg_col at a line's start
constexpr int kLastColumn = message_window::kRight;
constexpr int kLineLength = message_window::kWidth;  // characters of a continuation line

// How many times the window went on to a new line while printing the path.
int wrapped_lines(const char* path, int room) {
  const int length = static_cast<int>(std::strlen(path));
  return length <= room ? 0 : 1 + (length - room - 1) / kLineLength;
}

}  // namespace

int print_verb_line(const char* verb, const char* path) {
  msg_Print(verb);
  const int room = kLastColumn - shell_state::msg_col;
  msg_Print(path);
  return room;
}

void show_status(const char* status, const char* path, int room) {
  const int end_row = shell_state::msg_row;
  const int end_col = shell_state::msg_col;
  shell_state::msg_row = end_row - wrapped_lines(path, room);
  shell_state::msg_col = kLineStart;
  if (shell_state::msg_row >= kTopRow) msg_Print(status);  // unless the verb's line scrolled away
  shell_state::msg_row = end_row;
  shell_state::msg_col = end_col;
}
