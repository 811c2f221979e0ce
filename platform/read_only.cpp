#include "platform/read_only.h"

#include "platform/dos_files.h"

namespace {
// Reads the attribute byte and writes it back with the read-only bit changed;
// hidden, system and archive stay as they were. A directory is refused, as
// DOS refuses to write an attribute byte that holds the directory bit (and a
// read-only host directory would stop files being created in it).
bool change_read_only(const char* path, bool read_only, dos::Links links) {
  int attributes = dos::get_attributes(path);
  if (attributes < 0 || (attributes & dos::kDirectory) != 0) return false;
  uint8_t changed = static_cast<uint8_t>(attributes);
  if (read_only)
    changed |= dos::kReadOnly;
  else
    changed &= static_cast<uint8_t>(~dos::kReadOnly);
  return dos::set_attributes(path, changed, links);
}
}  // namespace

bool set_read_only(const char* path, dos::Links links) {
  return change_read_only(path, true, links);
}
bool clear_read_only(const char* path, dos::Links links) {
  return change_read_only(path, false, links);
}
