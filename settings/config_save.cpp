#include <cstdio>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/read_only.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {
constexpr int kEntryLength = 3;

// Writes exactly `count` bytes of the text; false on a short write.
bool put(std::FILE* file, const char* text, size_t count) {
  return std::fwrite(text, 1, count, file) == count;
}

bool write_record(std::FILE* file) {
  path_ToSlash(settings.source_path);
  path_ToSlash(settings.archive_name);
  str_PadTo(settings.source_path, kNameLength);
  str_PadTo(settings.archive_name, kNameLength);
  bool ok = put(file, settings.source_path, kNameLength);
  ok = put(file, settings.archive_name, kNameLength) && ok;
  const char speed = static_cast<char>(settings.crc_speed);
  ok = put(file, &speed, 1) && ok;
  for (int i = 0; i < kExtensionCount; ++i) {
    str_PadTo(settings.extensions[i], kEntryLength);
    // The last entry is the table's end mark: always stored blank.
    const char* entry = i == kExtensionCount - 1 ? "   " : settings.extensions[i];
    ok = put(file, entry, kEntryLength) && ok;
  }
  return ok;
}
}  // namespace

int save_configuration() {
  // The file is kept read-only between runs; it must be released to be
  // rewritten.
  if (dos::exists(kConfigName)) clear_read_only(kConfigName);
  bool ok = false;
  if (std::FILE* file = dos::open_stream(kConfigName, "wb")) {
    ok = write_record(file);
    ok = std::fclose(file) == 0 && ok;
  }
  // Protected again in every case, also when the file could not be written.
  ok = set_read_only(kConfigName) && ok;
  return ok ? 1 : 0;
}
