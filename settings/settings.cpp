/*
 * Holds the one settings record and gives it its start-up values, with short names blank-filled to
 * 40 characters.
 */
#include "settings/settings.h"

#include <cstring>

Settings settings;

namespace {
void fill(char* text, const char* value) {
  // Zeroes the four bytes past the 40 blanks too, so the text stays terminated.
  std::memset(text, 0, kNameBuffer);
  std::memset(text, ' ', kNameLength);
  std::memcpy(text, value, std::strlen(value));
}
}  // namespace

void set_default_settings() {
  static const char* const kDefaultExtensions[] = {"EXE", "COM", "BAT", "SYS", "BAS"};
  settings.crc_speed = 5;
  for (int i = 0; i < kExtensionCount; ++i)
    std::strcpy(settings.extensions[i], i < 5 ? kDefaultExtensions[i] : "   ");
  fill(settings.source_path, "/");
  fill(settings.archive_name, "CRC.CHK");
  fill(settings.program_name, "");
  fill(settings.lock_name, "");
  fill(settings.modified_name, "");
  fill(settings.reference_name, "");
  settings.mono = false;
}
