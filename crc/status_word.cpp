#include "crc/status_word.h"

#include <cstring>

#include "shell/message.h"
#include "shell/program_state.h"

namespace {

constexpr int kLineStart = 36;  // msg_col at the start of a line
// A line after a line feed holds 39 characters (columns 37-75); the verb
// and " : " take 12 of them. A continuation line holds 40.
constexpr int kFirstLineRoom = 39 - 12;
constexpr int kLineRoom = 40;

int wrapped_lines(const char* path) {
  const int length = static_cast<int>(std::strlen(path));
  return length <= kFirstLineRoom ? 0 : 1 + (length - kFirstLineRoom - 1) / kLineRoom;
}

}  // namespace

void show_status(const char* status, const char* path) {
  const int end_row = msg_row;
  const int end_col = msg_col;
  msg_row = end_row - wrapped_lines(path);
  msg_col = kLineStart;
  msg_Print(status);
  msg_row = end_row;
  msg_col = end_col;
}
