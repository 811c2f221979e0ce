// Write: the Archive rebuilt from the command interpreter and every
// protected file under the Source Path.
#include "operations/write.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "crc/archive.h"
#include "crc/file_crc.h"
#include "operations/crc_ahead.h"
#include "operations/status_word.h"
#include "operations/walk.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/long_work.h"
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

// The walk's files, their CRCs taken ahead on the workers; the lines and the
// records follow in the walk's order, gathered into larger writes.
class AheadWriter {
 public:
  explicit AheadWriter(std::FILE* archive) : archive_(archive) {}

  void file(const char* path) {
    if (std::strlen(path) > CrcAhead::kPathMax) {
      settle();
      // Never from the walk: its paths fit.
      if (!stopped_ && !failed_ && !write_file_record(archive_, path)) failed_ = true;
      return;
    }
    if (ahead_.full()) next();
    CrcAhead::Job job{};
    std::strcpy(job.path, path);
    job.speed = settings.crc_speed;
    job.skip = holds_white_space(path);
    ahead_.ask(std::move(job));
    while (ahead_.oldest_ready()) next();
  }

  // A line of the walk's own, shown in its turn among the files.
  void line(const std::string& text) {
    if (ahead_.full()) next();
    CrcAhead::Job job{};
    job.skip = true;
    job.line = text;
    ahead_.ask(std::move(job));
  }

  // Everything asked is shown and recorded.
  void settle() {
    while (ahead_.pending()) next();
  }

  // False when the gathered records could not be written. An ESC typed
  // during the last files' CRCs stops the Write as the walk's poll would.
  bool failed() const { return failed_; }

  bool finish() {
    settle();
    if (platform::escape_kept() && bios::key_ready() && bios::key_wait() == keys::kEsc)
      shell_state::aborted = true;
    if (failed_) return false;
    return archive_flush(archive_, batch_);
  }

 private:
  // The oldest job's turn. Its line is written before its CRC is waited
  // for, so that a long file's line stays on the screen while it is read.
  // After a failed write, or an ESC typed during a CRC (which the walk's
  // next poll takes), nothing more is shown or recorded.
  void next() {
    if (failed_ || stopped_) {
      ahead_.take();
      return;
    }
    const CrcAhead::Job& oldest = ahead_.oldest();
    if (!oldest.line.empty()) {
      msg_Print(oldest.line.c_str());
      ahead_.take();
      return;
    }
    const int room = print_verb_line(kVerb, oldest.path);
    const CrcAhead::Job job = ahead_.take();
    show(job, room);
    if (platform::escape_kept()) stopped_ = true;
  }

  void show(const CrcAhead::Job& job, int room) {
    if (job.skip) {
      msg_Print("\n    ***** Blank in name: skipped *****");
      return;
    }
    if (!job.ok) {
      msg_Print("\n    ***** Error reading file *****");
      return;
    }
    show_status(" - Done -", job.path, room);
    if (!archive_add_record(archive_, batch_, job.path, job.crc)) {
      failed_ = true;
      report_write_error();
    }
  }

  std::FILE* archive_;
  ArchiveBatch batch_;
  CrcAhead ahead_;
  bool failed_ = false;
  bool stopped_ = false;
};

}  // namespace

bool write_file_record(std::FILE* archive, const char* path) {
  const int room = print_verb_line(kVerb, path);
  if (holds_white_space(path)) {
    // Such a record would be read back as other paths and CRCs.
    msg_Print("\n    ***** Blank in name: skipped *****");
    return true;
  }
  uint16_t crc = 0;
  if (!file_crc(path, &crc)) {
    msg_Print("\n    ***** Error reading file *****");
    return true;
  }
  show_status(" - Done -", path, room);
  if (archive_append_record(archive, path, crc)) return true;
  report_write_error();
  return false;
}

void write_archive() {
  panel_Button(kWriteButton, kPressed);
  hint_Show(" Push ESC to abort. ");
  std::FILE* archive = archive_open("wb", Report::kScreen);
  if (archive != nullptr) {
    msg_Clear();
    char interpreter[16];
    command_interpreter_path(interpreter);
    bool written = !dos::exists(interpreter) || write_file_record(archive, interpreter);
    // A record that could not be written stops Write before the walk.
    str_CutAtBlank(settings.source_path);
    if (written && !shell_state::aborted) {
      // Open past the walk's end, so that an ESC typed while the last files'
      // CRCs are waited for is not forgotten when the walk returns.
      platform::PollingOperation polling;
      AheadWriter writer(archive);
      walk_tree(
          settings.source_path, [&writer](const char* path) { writer.file(path); },
          WalkAhead{[&writer](const std::string& text) { writer.line(text); },
                    {},
                    {},
                    Listings::kUnchanged});
      written = writer.finish();
      if (!written && !writer.failed()) report_write_error();
    }
    // The new Archive takes the old one's place whole, after the walk's end
    // or an ESC; a failed write leaves the old one as it was.
    if (!written) {
      archive_discard(archive);
    } else if (!archive_commit(archive)) {
      report_write_error();
    }
    str_PadTo(settings.source_path, kNameLength);
    msg_End();
  }
  hint_Default();
  panel_Button(kWriteButton, kReleased);
}
