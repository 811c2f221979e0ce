// The Filter button: the Program Name box, then the checks of "/COMMAND.COM"
// and of the program in the screen form, and the launch when both pass.
#include "operations/filter_button.h"

#include <cstring>
#include <string>
#include <vector>

#include "crc/archive.h"
#include "dialogs/dialogs.h"
#include "filter/filter_check.h"
#include "filter/run_program.h"
#include "operations/verify.h"
#include "platform/dos_system.h"
#include "platform/long_work.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/video_setup.h"
#include "text/text.h"

namespace {

constexpr int kFilterButton = 5;

// Messages in the message window, the changed program in the ALERT box.
class ScreenForm final : public FilterForm {
 public:
  void not_on_disk(const char* name) override {
    msg_Print("\nNot found on disk : ");
    msg_Print(name);
  }
  std::FILE* open_archive() override { return archive_open("rb+", Report::kScreen); }
  void not_in_archive(const char* name) override {
    msg_Print("\nNot found in archive : ");
    msg_Print(name);
  }
  void reading_error() override { msg_Print("\n    ***** Error reading file *****"); }
  void no_sealed_copy(const char* name) override {
    msg_Print("\nNo sealed copy to run : ");
    msg_Print(name);
  }
  void archive_close_error() override { msg_Print("\n Error closing CRCs file"); }
  void alert(const char* record_path, uint16_t new_crc, std::FILE* archive,
             const dos::ProgramFile& file) override {
    handle_alert(record_path, new_crc, kFilterButton, archive, {file.device, file.inode});
  }
};

// The field's words: the program, then its arguments, split at blanks as the
// command interpreter would split them.
std::vector<std::string> field_words(const char* field) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = field;; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return words;
}

// Both checks, then the launch, which ends KAVOR; back here only on a refusal.
void check_and_launch() {
  char field[kNameBuffer];
  std::memcpy(field, settings.program_name, sizeof field);
  field[kNameLength] = '\0';
  std::vector<std::string> words = field_words(field);
  // The program is the text up to the first blank: a field that begins with
  // a blank names none, and is refused as an empty name.
  const std::string program(field, std::strcspn(field, " "));
  ScreenForm form;
  // An ESC typed while a CRC is taken is kept from the alert, which waits
  // for its own letter, and stops the launch.
  platform::PollingOperation polling;
  CheckedProgram interpreter;
  if (!filter_check(kInterpreterPath, form, &interpreter)) return;
  CheckedProgram checked;
  if (platform::take_kept_escape() || !filter_check(program.c_str(), form, &checked) ||
      platform::take_kept_escape()) {
    dos::close_program_file(&checked.file);
    dos::close_program_file(&interpreter.file);
    return;
  }
  leave_screen();
  words.erase(words.begin());  // the program; the rest are its arguments
  // The file that runs is the one that passed, whatever the field's first
  // word names by now; the arguments go as typed, one word each.
  run_program(checked, words, interpreter);
  dos::close_program_file(&checked.file);
  dos::close_program_file(&interpreter.file);
  dos::exit_program(0);
}

}  // namespace

void filter_button() {
  panel_Button(kFilterButton, kPressed);
  hint_Show(" Program will be verified and loaded if ok; push ESC to abort. ");
  msg_Clear();
  // The user sees and types "\"; inside the program the name keeps "/".
  path_ToBackslash(settings.program_name);
  const int confirmed = enter_program_name();
  path_ToSlash(settings.program_name);
  if (confirmed == 1) check_and_launch();
  hint_Default();
  panel_Button(kFilterButton, kReleased);
}
