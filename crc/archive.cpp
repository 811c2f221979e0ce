// The Archive file: the speed byte, records appended one at a time, read
// back as white-space separated tokens, and a CRC field rewritten in place.
#include "crc/archive.h"

#include <cstring>

#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "settings/settings.h"
#include "text/ascii.h"

namespace {

constexpr int kCrcFieldWidth = 6;

// The Archive name setting without its trailing blanks.
void archive_file_name(char (&name)[kNameBuffer]) {
  std::memcpy(name, settings.archive_name, sizeof name);
  name[kNameLength] = '\0';
  int end = static_cast<int>(std::strlen(name));
  while (end > 0 && name[end - 1] == ' ') --end;
  name[end] = '\0';
}

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int skip_space(std::FILE* archive) {
  int c;
  do c = std::fgetc(archive);
  while (c != EOF && is_space(c));
  return c;
}

// Reads one token that starts with `c` into `text` (room for `limit`
// characters). The delimiter after it is pushed back, so that the stream
// stands just after the token. False when the token is longer than the
// limit; it is then read to its end all the same.
bool read_token(std::FILE* archive, int c, char* text, int limit) {
  int length = 0;
  bool fits = true;
  for (; c != EOF && !is_space(c); c = std::fgetc(archive)) {
    if (length < limit)
      text[length++] = static_cast<char>(c);
    else
      fits = false;
  }
  text[length] = '\0';
  if (c != EOF) std::ungetc(c, archive);
  return fits;
}

// The 8 bytes before `end` are a blank, a CRC field (digits, then blanks to
// 6 columns) and a line feed: the layout this system writes. A damaged
// Archive fails this, and its rewrite is refused rather than written over
// the text of a path.
bool crc_field_before(std::FILE* archive, long end) {
  if (end < 9 || std::fseek(archive, end - 8, SEEK_SET) != 0) return false;
  char field[8];
  if (std::fread(field, 1, sizeof field, archive) != sizeof field) return false;
  if (field[0] != ' ' || field[7] != '\n') return false;
  int i = 1;
  while (i <= kCrcFieldWidth && field[i] >= '0' && field[i] <= '9') ++i;
  if (i == 1 || i > kCrcFieldWidth) return false;  // 1 to 5 digits
  for (; i <= kCrcFieldWidth; ++i)
    if (field[i] != ' ') return false;
  return true;
}

}  // namespace

std::FILE* archive_open_quiet(const char* mode) {
  char name[kNameBuffer];
  archive_file_name(name);
  // The Archive name is typed in the Paths dialog: found without regard to
  // case, and created as typed when there is none.
  dos::match_case(name);
  const bool writing = std::strcmp(mode, "wb") == 0;
  std::FILE* archive = dos::open_stream(name, writing ? "wb" : "rb+");
  if (archive == nullptr) return nullptr;
  if (writing) {
    std::fputc(settings.crc_speed, archive);  // flushed with the first record
    return archive;
  }
  // One plain character read: speed 9 is a tab and must not be skipped.
  const int speed = std::fgetc(archive);
  if (speed == EOF) return archive;  // an empty Archive keeps the current speed
  if (speed < 1 || speed > 9) {
    // A damaged speed byte: no CRC in this file can be compared, and no
    // sampling loop may get such a step.
    std::fclose(archive);
    return nullptr;
  }
  settings.crc_speed = speed;
  return archive;
}

std::FILE* archive_open(const char* mode, ConsoleReport) {
  std::FILE* archive = archive_open_quiet(mode);
  if (archive == nullptr) dos::console_print(kArchiveOpenFailure);
  return archive;
}

bool archive_append_record(std::FILE* archive, const char* path, uint16_t crc) {
  const bool written = std::fprintf(archive, "%s %-6u\n", path, static_cast<unsigned>(crc)) > 0;
  const bool flushed = std::fflush(archive) == 0;
  return written && flushed;
}

// Records with a path over 74 characters or a CRC token over 9 never come
// from this system: they are read to their end, skipped and counted. A path
// without a CRC token ends the Archive.
bool archive_read_record(std::FILE* archive, ArchiveRecord* record) {
  record->damaged = 0;
  for (;;) {
    int c = skip_space(archive);
    if (c == EOF) return false;
    const bool path_fits = read_token(archive, c, record->path, kArchivePathMax);
    c = skip_space(archive);
    if (c == EOF) {
      ++record->damaged;
      return false;
    }
    const bool crc_fits = read_token(archive, c, record->crc_text, kArchiveCrcTextMax);
    if (path_fits && crc_fits) return true;
    ++record->damaged;
  }
}

uint16_t parse_crc_text(const char* text) {
  uint32_t value = 0;
  for (; *text != '\0'; ++text)
    value = value * 10 + static_cast<uint32_t>(static_cast<unsigned char>(*text) - '0');
  return static_cast<uint16_t>(value);
}

bool archive_rewrite_crc(std::FILE* archive, uint16_t crc) {
  // The reader stands just after the CRC token it read last. The field
  // this system writes runs on in blanks to its line feed.
  std::clearerr(archive);
  const long after_token = std::ftell(archive);
  if (after_token < 0) return false;
  int blanks = 0;
  int c = std::fgetc(archive);
  while (c == ' ' && blanks < kCrcFieldWidth) {
    ++blanks;
    c = std::fgetc(archive);
  }
  const long end = after_token + blanks + 1;  // just after the line feed
  if (c != '\n' || !crc_field_before(archive, end)) {
    // Refused: the reader goes on exactly where reading alone would have.
    std::clearerr(archive);
    std::fseek(archive, after_token, SEEK_SET);
    return false;
  }
  bool ok = std::fseek(archive, end - 7, SEEK_SET) == 0;
  ok = ok && std::fprintf(archive, "%-6u", static_cast<unsigned>(crc)) == kCrcFieldWidth;
  // Past the line feed: the new token may be longer than the old one, and
  // the reader goes on with the next record.
  ok = std::fseek(archive, 1, SEEK_CUR) == 0 && ok;
  return ok && std::ferror(archive) == 0;
}

bool archive_find(std::FILE* archive, const char* name, ArchiveRecord* record) {
  if (std::fseek(archive, 1, SEEK_SET) != 0) return false;
  // The first match by case is remembered by its place, and taken only when
  // no record names the file exactly: of the twins A.EXE and a.exe, each is
  // found under its own record.
  long first_match = -1;
  while (archive_read_record(archive, record)) {
    if (std::strcmp(record->path, name) == 0) return true;
    if (first_match < 0 && equal_ignoring_case(record->path, name))
      first_match = std::ftell(archive);
  }
  if (first_match < 0) return false;
  // The record before that place is read again, so the stream stands just
  // after its CRC token as after any read.
  if (std::fseek(archive, 1, SEEK_SET) != 0) return false;
  while (archive_read_record(archive, record))
    if (std::ftell(archive) == first_match) return true;
  return false;
}
