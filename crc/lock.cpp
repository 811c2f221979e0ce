#include "crc/lock.h"

#include <cstring>

#include "crc/read_only.h"
#include "crc/walk.h"
#include "settings/dialogs.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/program_state.h"
#include "shell/text.h"

namespace {

constexpr int kTopRow = 9;        // the message window's first row
constexpr int kFirstColumn = 36;  // msg_col at the start of a line
constexpr int kLastColumn = 75;
constexpr int kLineLength = 40;  // characters of a continuation line

// How many times the message window went on to a new line while printing
// `length` characters with `room` cells left on the current line.
int wrapped_lines(int length, int room) {
  return length <= room ? 0 : 1 + (length - room - 1) / kLineLength;
}

// Writes the verb line, changes the attribute, then puts the status word
// over the verb or reports the failure on a line of its own. A long path
// goes on to the next lines: the word still goes over the verb's own line,
// and the cursor goes back to the end of the path.
void report_attribute_change(const char* verb, const char* done, bool (*change)(const char*),
                             const char* path) {
  msg_Print(verb);
  const int room = kLastColumn - msg_col;
  msg_Print(path);
  if (!change(path)) {
    msg_Print("\n        ***** File error *****");
    return;
  }
  const int end_row = msg_row;
  const int end_col = msg_col;
  msg_row = end_row - wrapped_lines(static_cast<int>(std::strlen(path)), room);
  msg_col = kFirstColumn;
  if (msg_row >= kTopRow) msg_Print(done);  // unless the verb's line scrolled away
  msg_row = end_row;
  msg_col = end_col;
}

// The common run of the Lock and Unlock buttons: the box, then one file or
// every matching file of a directory typed with a final backslash.
void run_lock_button(int button, int box_variant, FileAction action) {
  panel_Button(button, kPressed);
  hint_Show(" Push ESC to abort. ");
  msg_Clear();
  char* name = settings.lock_name;
  if (enter_file_or_dir(box_variant) != 0 && name[0] != ' ') {
    str_CutAtBlank(name);
    int last = path_ToSlash(name);
    // A final "/" names a directory; the walk leaves its rooted form in the
    // name when that still fits the box.
    if (name[last] == '/')
      walk_tree(name, action);
    else
      action(name);
    str_PadTo(name, kNameLength);
    msg_End();
  }
  hint_Default();
  panel_Button(button, kReleased);
}

}  // namespace

void lock_file(const char* path) {
  report_attribute_change("\n  Locking : ", "- Locked -", set_read_only, path);
}

void unlock_file(const char* path) {
  report_attribute_change("\n  Unlocking : ", "- UnLocked -", clear_read_only, path);
}

void lock_button() {
  run_lock_button(2, 0, lock_file);
}
void unlock_button() {
  run_lock_button(4, 4, unlock_file);
}
