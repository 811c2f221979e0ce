#include <cstring>

#include "platform/dos_files.h"
#include "platform/read_only.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {
constexpr int kEntryLength = 3;

// The 156 bytes of the file, from the settings; the names get "/" separators
// and every text is padded, in the settings too.
void make_image(char (&image)[kConfigSize]) {
  path_ToSlash(settings.source_path);
  path_ToSlash(settings.archive_name);
  str_PadTo(settings.source_path, kNameLength);
  str_PadTo(settings.archive_name, kNameLength);
  char* at = image;
  std::memcpy(at, settings.source_path, kNameLength);
  at += kNameLength;
  std::memcpy(at, settings.archive_name, kNameLength);
  at += kNameLength;
  *at++ = static_cast<char>(settings.crc_speed);
  for (int i = 0; i < kExtensionCount; ++i, at += kEntryLength) {
    str_PadTo(settings.extensions[i], kEntryLength);
    // The last entry is the table's end mark: always stored blank.
    const char* entry = i == kExtensionCount - 1 ? "   " : settings.extensions[i];
    std::memcpy(at, entry, kEntryLength);
  }
}
}  // namespace

int save_configuration() {
  char image[kConfigSize];
  make_image(image);
  // The file is kept read-only between runs. Its new bytes go to a new file
  // beside it, read-only already, which then takes its name: a kill or a
  // full disk leaves the old file or the new one, never an empty or a cut
  // one. A link in its place is refused, its target untouched.
  char name[sizeof kConfigName];
  std::strcpy(name, kConfigName);
  dos::match_case(name);
  const bool ok = dos::replace_file(name, image, kConfigSize, true);
  // Protected again in every case, also when the file could not be written.
  if (!ok && dos::exists(name)) set_read_only(name);
  return ok ? 1 : 0;
}
