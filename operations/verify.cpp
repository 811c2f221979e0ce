// Verify: every record of the Archive, in file order, against the file's
// CRC of now; a changed file raises the alert.
#include "operations/verify.h"

#include "crc/archive.h"
#include "crc/file_crc.h"
#include "operations/status_word.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/long_work.h"
#include "shell/message.h"
#include "shell/shell_state.h"

namespace {

constexpr int kVerifyButton = 3;
constexpr const char* kVerb = "\nVerifying : ";

// The Archive is closed on every way out, an exception's included.
struct ArchiveCloser {
  std::FILE* archive;
  ~ArchiveCloser() { std::fclose(archive); }
};

// ESC waiting between records stops Verify; any other key is dropped.
bool escape_pushed() {
  if (!bios::key_ready()) return false;
  return bios::key_wait() == keys::kEsc;
}

void verify_record(std::FILE* archive, const ArchiveRecord& record) {
  const int room = print_verb_line(kVerb, record.path);
  // The CRC is tried first and the existence test asked only when it
  // fails: the messages are the same, and a file that is there is looked up
  // once instead of twice.
  uint16_t crc = 0;
  if (!file_crc(record.path, &crc)) {
    if (dos::exists(record.path)) {
      msg_Print("\n    ***** Error reading file *****");
    } else {
      show_status("Not found", record.path, room);
    }
    return;
  }
  if (crc == parse_crc_text(record.crc_text)) {
    show_status("  ! OK ! ", record.path, room);
    return;
  }
  show_status(" >>>>>>> ", record.path, room);
  handle_alert(record.path, crc, kVerifyButton, archive);
}

}  // namespace

void verify_archive() {
  msg_Clear();
  // Opening also makes the Archive's speed byte the current CRC speed.
  std::FILE* archive = archive_open("rb+", Report::kScreen);
  if (archive == nullptr) return;
  ArchiveCloser closer{archive};
  // An ESC typed while a large file is read stops Verify at the next
  // record; the alert of a changed file shown before that never takes it.
  platform::PollingOperation polling;

  ArchiveRecord record{};
  for (;;) {
    const bool more = archive_read_record(archive, &record);
    // A damaged record names no file that could be checked: the user is told
    // that the Archive does not cover everything it held.
    for (int i = 0; i < record.damaged; ++i) msg_Print("\n    ***** Damaged record skipped *****");
    if (!more) return;
    if (escape_pushed()) {
      shell_state::aborted = true;
      return;
    }
    verify_record(archive, record);
  }
}
