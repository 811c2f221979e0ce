#include "operations/lock.h"

#include <cstring>

#include "dialogs/dialogs.h"
#include "operations/status_word.h"
#include "operations/walk.h"
#include "platform/dos_files.h"
#include "platform/read_only.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "text/text.h"

namespace {

using Change = bool (*)(const char*, dos::Links);

// Writes the verb line, changes the attribute, then puts the status word
// over the verb or reports the failure on a line of its own.
void report_attribute_change(const char* verb, const char* done, Change change, const char* path,
                             dos::Links links) {
  const int room = print_verb_line(verb, path);
  if (!change(path, links))
    msg_Print("\n        ***** File error *****");
  else
    show_status(done, path, room);
}

// The common run of the Lock and Unlock buttons: the box, then one file or
// every matching file of a directory typed with a final backslash. A file
// name typed may go through links before its last component, as typed; the
// walk's files are changed relative to the directory the walk holds.
void run_lock_button(int button, int box_variant, FileAction action, void (*typed)(const char*)) {
  panel_Button(button, kPressed);
  hint_Show(" Push ESC to abort. ");
  msg_Clear();
  char* name = settings.lock_name;
  if (enter_file_or_dir(box_variant) != 0 && name[0] != ' ') {
    str_CutAtBlank(name);
    int last = path_ToSlash(name);
    // A final "/" names a directory; the walk leaves its rooted form in the
    // name when that still fits the box.
    if (name[last] == '/') {
      walk_tree(name, action, WalkAhead{{}, {}, {}, Listings::kUnchanged});
    } else {
      // The typed name is resolved once; the box keeps it as typed.
      char file[kNameBuffer];
      std::memcpy(file, name, sizeof file);
      dos::match_case(file);
      typed(file);
    }
    str_PadTo(name, kNameLength);
    msg_End();
  }
  hint_Default();
  panel_Button(button, kReleased);
}

constexpr const char* kLocking = "\n  Locking : ";
constexpr const char* kLocked = "- Locked -";
constexpr const char* kUnlocking = "\n  Unlocking : ";
constexpr const char* kUnlocked = "- UnLocked -";

void lock_typed(const char* path) {
  report_attribute_change(kLocking, kLocked, set_read_only, path, dos::Links::kTypedPath);
}

void unlock_typed(const char* path) {
  report_attribute_change(kUnlocking, kUnlocked, clear_read_only, path, dos::Links::kTypedPath);
}

}  // namespace

void lock_file(const char* path) {
  report_attribute_change(kLocking, kLocked, set_read_only, path, dos::Links::kNone);
}

void unlock_file(const char* path) {
  report_attribute_change(kUnlocking, kUnlocked, clear_read_only, path, dos::Links::kNone);
}

void lock_button() {
  run_lock_button(2, 0, lock_file, lock_typed);
}
void unlock_button() {
  run_lock_button(4, 4, unlock_file, unlock_typed);
}
