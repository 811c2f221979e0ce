// The filter's check of one file against the Archive, in either form: the
// console form (KAVOR's "/f" mode and KVF) here, the screen form with the
// Filter button. A form says how each failure is reported and how the user
// is alerted; the steps are the same.
#pragma once

#include <cstdint>
#include <cstdio>

#include "filter/normalise.h"
#include "platform/program_file.h"

constexpr const char* kInterpreterPath = "/COMMAND.COM";

class FilterForm {
 public:
  virtual ~FilterForm() = default;
  virtual void not_on_disk(const char* name) = 0;
  // Opens the Archive with "rb+"; reports its own failure.
  virtual std::FILE* open_archive() = 0;
  virtual void not_in_archive(const char* name) = 0;
  virtual void reading_error() = 0;
  // The file at `name` opened, but no sealed copy of it could be made to
  // check and run (no memory files or seals here): nothing runs.
  virtual void no_sealed_copy(const char* name) = 0;
  // The Archive did not close cleanly: what was written to it (a new CRC)
  // may not have reached the file.
  virtual void archive_close_error() = 0;
  // The file of `record_path` (open as `file`) has changed: the form's alert,
  // with the Archive standing just after that record. The request is refused whatever the
  // user chooses.
  virtual void alert(const char* record_path, uint16_t new_crc, std::FILE* archive,
                     const dos::ProgramFile& file) = 0;
};

// What a check leaves for the launch.
struct CheckedProgram {
  // Open after a pass: the file whose CRC matched, which is the one to run.
  // Closed after a refusal, and when the command interpreter passed by being
  // absent.
  dos::ProgramFile file;
  bool normalised = false;  // a record made a comparison form
  char comparison[kComparisonLength + 1] = "";
};

// True (pass) when the file at `name` ("/" separators) is in the Archive with
// its CRC unchanged, or when `name` is exactly "/COMMAND.COM" and no file is
// there. The typed name is resolved once; a record matches when its path
// equals the comparison form made from the records (the interpreter's record
// as the first: the name as passed in), letters compared without regard to
// case, and it names that very file.
// The Archive is closed on every way out; a close that fails is reported
// and refuses.
bool filter_check(const char* name, FilterForm& form, CheckedProgram* checked);
