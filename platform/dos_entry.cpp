/*
 * Computes DOS attribute bits purely from a mode and a name, with no file access.
 */
#include "platform/dos_entry.h"

#include "platform/dos_files.h"

namespace platform {

uint8_t dos_attributes(mode_t mode, std::string_view name) {
  uint8_t a = 0;
  if ((mode & S_IWUSR) == 0) a |= dos::kReadOnly;
  // The empty test comes first because front() on an empty view is undefined.
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") a |= dos::kHidden;
  if (S_ISDIR(mode)) a |= dos::kDirectory;
  return a;
}

}  // namespace platform
