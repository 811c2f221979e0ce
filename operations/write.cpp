// Write: the Archive rebuilt from the command interpreter and every
// protected file under the Source Path.
#include "operations/write.h"

#include <cstdio>
#include <cstring>

#include "crc/archive.h"
#include "crc/file_crc.h"
#include "operations/status_word.h"
#include "operations/walk.h"
#include "platform/dos_files.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "text/text.h"

namespace {

constexpr int kWriteButton = 1;
constexpr const char* kVerb = "\nAnalysing : ";

// The Archive's reader splits records on these.
bool holds_white_space(const char* path) {
  return std::strpbrk(path, " \t\n\r\v\f") != nullptr;
}

// "/COMMAND.COM", with the Source Path's drive in front when it has one.
void command_interpreter_path(char (&path)[16]) {
  path[0] = '\0';
  if (settings.source_path[1] == ':') {
    path[0] = settings.source_path[0];
    path[1] = ':';
    path[2] = '\0';
  }
  std::strcat(path, "/COMMAND.COM");
}

void report_write_error() {
  msg_Print("\n    ***** Error writing file *****");
  shell_state::aborted = true;
}

}  // namespace

void write_file_record(std::FILE* archive, const char* path) {
  const int room = print_verb_line(kVerb, path);
  if (holds_white_space(path)) {
    // Such a record would be read back as other paths and CRCs.
    msg_Print("\n    ***** Blank in name: skipped *****");
    return;
  }
  uint16_t crc = 0;
  if (!file_crc(path, &crc)) {
    msg_Print("\n    ***** Error reading file *****");
    return;
  }
  show_status(" - Done -", path, room);
  if (!archive_append_record(archive, path, crc)) report_write_error();
}

void write_archive() {
  panel_Button(kWriteButton, kPressed);
  hint_Show(" Push ESC to abort. ");
  std::FILE* archive = archive_open("wb", Report::kScreen);
  if (archive != nullptr) {
    msg_Clear();
    char interpreter[16];
    command_interpreter_path(interpreter);
    if (dos::exists(interpreter)) write_file_record(archive, interpreter);
    // A record that could not be written stops Write before the walk.
    str_CutAtBlank(settings.source_path);
    if (!shell_state::aborted)
      walk_tree(settings.source_path,
                [archive](const char* path) { write_file_record(archive, path); });
    // Records are flushed one by one, but a Write that found nothing to
    // record puts its speed byte on disk only here.
    if (std::fclose(archive) != 0 && !shell_state::aborted) report_write_error();
    str_PadTo(settings.source_path, kNameLength);
    msg_End();
  }
  hint_Default();
  panel_Button(kWriteButton, kReleased);
}
