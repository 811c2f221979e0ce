// Long work: the CRC of a large file, read block by block. The screen keeps
// showing what the program wrote before it (the file being worked on), and
// the keys typed meanwhile belong to the operation that polls between
// files, not to a dialog it opens before its next poll.
#pragma once

namespace platform {

// Between two blocks of one long piece of work: draws the screen at most at
// the poll rate (nothing when nothing changed). Only the program's thread
// (the one that installed the host) draws; on any other it does nothing.
// While a PollingOperation is open, the keys typed meanwhile are taken off
// the keyboard for its next poll: an ESC is kept, any other key is dropped,
// as that poll would drop it.
void long_work_step();

// True while an ESC typed during long work waits for the next poll, so that
// an operation that works ahead can stop where that poll will stop it.
bool escape_kept();

// Takes a kept ESC, for an operation that stops at a point of its own rather
// than at a walk's poll (the Filter button before its launch).
bool take_kept_escape();

// Open for the time of an operation that polls the keyboard between files
// (a walk, Verify). A kept ESC is seen by its next test for a waiting key
// (bios::key_ready) and read by the key read that follows it; a dialog
// that waits for a key in between never gets it. Closing the last one
// forgets a kept ESC that no poll took.
class PollingOperation {
 public:
  PollingOperation();
  ~PollingOperation();
  PollingOperation(const PollingOperation&) = delete;
  PollingOperation& operator=(const PollingOperation&) = delete;
};

}  // namespace platform
