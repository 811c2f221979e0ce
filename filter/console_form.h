// The console form of the filter: messages on standard output, the alert as
// console text answered by one key (KAVOR's "/f" mode and KVF).
#pragma once

#include "filter/filter_check.h"

class ConsoleForm final : public FilterForm {
 public:
  void not_on_disk(const char* name) override;
  std::FILE* open_archive() override;
  void not_in_archive(const char* name) override;
  void reading_error() override;
  void no_sealed_copy(const char* name) override;
  void archive_close_error() override;
  // U updates the record's CRC in place, D deletes the file (read-only or
  // not); any other key, and the end of the input, does nothing.
  void alert(const char* record_path, uint16_t new_crc, std::FILE* archive,
             const dos::ProgramFile& file) override;
};
