// The field journal: one line of text, written and replaced whole as a
// private note beside the Archive.
#include "crc/field_journal.h"

#include <cstring>
#include <string>

#include "crc/archive.h"
#include "platform/dos_files.h"
#include "platform/fresh_file.h"

namespace {

constexpr const char* kMagic = "KAVOR field";
constexpr long kJournalMax = 160;

// What this system writes in a CRC field: 1 to 5 digits of a value up to
// 65535, then blanks to its six columns.
bool is_crc_field(const char* field) {
  int i = 0;
  unsigned value = 0;
  while (i < kJournalFieldWidth && field[i] >= '0' && field[i] <= '9')
    value = value * 10 + static_cast<unsigned>(field[i++] - '0');
  if (i == 0 || i == kJournalFieldWidth || value > 65535) return false;
  for (; i < kJournalFieldWidth; ++i)
    if (field[i] != ' ') return false;
  return true;
}

bool parse_journal(const char* text, FieldChange* change) {
  int used = 0;
  char magic_check[16] = {};
  if (std::sscanf(text, "%11c %lld %lld %llu %llu |%n", magic_check, &change->offset,
                  &change->archive_length, &change->device, &change->inode, &used) != 5 ||
      std::strcmp(magic_check, kMagic) != 0 || used == 0)
    return false;
  const char* fields = text + used;
  constexpr int kWidth = kJournalFieldWidth;
  if (std::strlen(fields) != 2 * kWidth + 3 || fields[kWidth] != '|' ||
      fields[2 * kWidth + 1] != '|' || fields[2 * kWidth + 2] != '\n')
    return false;
  std::memcpy(change->old_field, fields, kWidth);
  std::memcpy(change->new_field, fields + kWidth + 1, kWidth);
  // Only a field across two pages is ever journalled, and only the form
  // this system writes; the speed byte and a path come before any field.
  const bool across = change->offset / kArchivePage != (change->offset + kWidth - 1) / kArchivePage;
  return across && change->offset >= 3 && change->offset + kWidth < change->archive_length &&
         is_crc_field(change->old_field) && is_crc_field(change->new_field);
}

// The journal's own Archive, as the journal's write left it: the same file
// and length, and at the journal's place a record's field (a path's last
// character, a blank, six columns and a line feed) that holds in each byte
// the old or the new value.
bool fits(std::FILE* archive, const FieldChange& change) {
  const dos::FileIdentity file = dos::identity_of(archive);
  if (file.inode == 0 || file.device != change.device || file.inode != change.inode) return false;
  if (std::fseek(archive, 0, SEEK_END) != 0 || std::ftell(archive) != change.archive_length)
    return false;
  char now[kJournalFieldWidth + 3];
  if (dos::stream_read_at(archive, now, sizeof now, change.offset - 2) !=
      static_cast<long>(sizeof now))
    return false;
  if (std::strchr(" \t\n\r\v\f", now[0]) != nullptr || now[1] != ' ' ||
      now[kJournalFieldWidth + 2] != '\n')
    return false;
  for (int i = 0; i < kJournalFieldWidth; ++i)
    if (now[i + 2] != change.old_field[i] && now[i + 2] != change.new_field[i]) return false;
  return true;
}

}  // namespace

bool journal_write(const dos::Beside& at, const FieldChange& change) {
  char text[kJournalMax];
  const int length = std::snprintf(text, sizeof text, "%s %lld %lld %llu %llu |%.6s|%.6s|\n",
                                   kMagic, change.offset, change.archive_length, change.device,
                                   change.inode, change.old_field, change.new_field);
  if (length <= 0 || length >= kJournalMax) return false;
  return dos::write_note(at, kJournalSuffix, text, length);
}

bool journal_remove(const dos::Beside& at) {
  return dos::remove_note(at, kJournalSuffix);
}

bool journal_replay(std::FILE* archive, const dos::Beside& at) {
  if (!at.ok()) return false;
  char text[kJournalMax + 1];
  const long got = dos::read_note(at, kJournalSuffix, text, kJournalMax, archive);
  if (got < 0) return true;  // none, or none of ours
  text[got] = '\0';
  FieldChange change{};
  const long start = std::ftell(archive);
  bool ok = true;
  if (parse_journal(text, &change) && fits(archive, change)) {
    ok = dos::stream_write_at(archive, change.new_field, kJournalFieldWidth, change.offset) &&
         dos::sync_stream(archive);
  }
  ok = std::fseek(archive, start, SEEK_SET) == 0 && ok;
  return ok && journal_remove(at);
}
