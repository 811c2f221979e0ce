// Verify: every record of the Archive, in file order, against the file's
// CRC of now; a changed file raises the alert.
#include "operations/verify.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "crc/archive.h"
#include "crc/file_crc.h"
#include "operations/crc_ahead.h"
#include "operations/status_word.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/long_work.h"
#include "settings/settings.h"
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

// The records' CRCs taken ahead on the workers; each record's line, status
// and alert follow in the Archive's order.
class AheadVerifier {
 public:
  // The stream stands at `position` before the first record.
  AheadVerifier(std::FILE* archive, long position) : archive_(archive), reader_(position) {}

  // Each read of the Archive moves the reader on, before anything is shown:
  // an alert finds the stream where the reader left it.
  void advance(long consumed) { reader_ += consumed; }

  // The record just read, the last advance's.
  void record(const ArchiveRecord& record) {
    const long position = reader_;
    if (ahead_.full()) next();
    if (stopped_) return;
    CrcAhead::Job job{};
    std::strcpy(job.path, record.path);
    job.speed = settings.crc_speed;
    job.position = position;
    job.stored = parse_crc_text(record.crc_text);
    ahead_.ask(std::move(job));
    while (!stopped_ && ahead_.oldest_ready()) next();
  }

  void settle() {
    while (!stopped_ && ahead_.pending()) next();
  }

  // ESC was pushed: nothing more is read or shown.
  bool stopped() const { return stopped_; }

 private:
  // The oldest record's turn. The keyboard is polled first, in the
  // Archive's order: a key meant for an alert is never taken by a poll of a
  // record behind it. Its line is written, then its CRC waited for (so a
  // long file's line stays on the screen while it is read; an ESC typed
  // meanwhile is kept for the next record's poll). The records read ahead of
  // an ESC are not shown.
  void next() {
    if (escape_pushed()) {
      shell_state::aborted = true;
      stopped_ = true;
      return;
    }
    const int room = print_verb_line(kVerb, ahead_.oldest().path);
    show(ahead_.take(), room);
  }

  void show(const CrcAhead::Job& job, int room) {
    if (!job.ok) {
      if (dos::exists(job.path)) {
        msg_Print("\n    ***** Error reading file *****");
      } else {
        show_status("Not found", job.path, room);
      }
      return;
    }
    if (job.crc == job.stored) {
      show_status("  ! OK ! ", job.path, room);
      return;
    }
    show_status(" >>>>>>> ", job.path, room);
    alert(job);
  }

  // The alert finds the Archive standing just after the record concerned.
  // The CRCs taken ahead stay: only a later record of the same file, which
  // the answer may have deleted, is taken again.
  void alert(const CrcAhead::Job& job) {
    const long reader = reader_;
    if (reader < 0 || job.position < 0) return;
    if (reader == job.position) {
      // Nothing read past this record: the alert leaves the stream at the
      // start of the next one, where reading goes on.
      handle_alert(job.path, job.crc, kVerifyButton, archive_, job.read_from);
      // The rewrite of a field stops at the next record's start.
      reader_ = std::ftell(archive_);
      return;
    }
    if (std::fseek(archive_, job.position, SEEK_SET) != 0) return;
    handle_alert(job.path, job.crc, kVerifyButton, archive_, job.read_from);
    ahead_.redo(job.path);
    // The reader stands past the next record's line, which a rewrite of this
    // record's field never moves. Where it cannot go back, no record further
    // on could be read as it stands: Verify stops there.
    if (std::fseek(archive_, reader, SEEK_SET) != 0) {
      msg_Print("\n    ***** Error reading file *****");
      shell_state::aborted = true;
      stopped_ = true;
    }
  }

  std::FILE* archive_;
  long reader_;  // where the reader stands in the Archive
  CrcAhead ahead_;
  bool stopped_ = false;
};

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

  AheadVerifier verifier(archive, std::ftell(archive));
  ArchiveRecord record{};
  for (;;) {
    const bool more = archive_read_record(archive, &record);
    verifier.advance(record.consumed);
    // A damaged record names no file that could be checked: the user is told
    // that the Archive does not cover everything it held.
    if (record.damaged > 0) {
      // The records before it are shown first; an ESC among them stops
      // Verify before the damaged record was ever reached.
      verifier.settle();
      if (verifier.stopped()) break;
    }
    for (int i = 0; i < record.damaged; ++i) msg_Print("\n    ***** Damaged record skipped *****");
    if (!more) break;
    verifier.record(record);
    if (verifier.stopped()) break;
  }
  // What was read before the end or an ESC is shown in full.
  verifier.settle();
}
