// The field journal: one line of text, written and replaced whole through
// the platform's replace_file.
#include "crc/field_journal.h"

#include <cstring>
#include <string>

#include "platform/dos_files.h"
#include "platform/fresh_file.h"

namespace {

constexpr const char* kMagic = "KAVOR field";
constexpr long kJournalMax = 128;

std::string journal_name(const char* archive_name) {
  return std::string(archive_name) + ".jnl";
}

bool read_journal(const char* archive_name, FieldChange* change) {
  const int handle = dos::open_read(journal_name(archive_name).c_str());
  if (handle < 0) return false;
  char text[kJournalMax + 1];
  const long got = dos::read(handle, text, kJournalMax);
  dos::close(handle);
  if (got <= 0) return false;
  text[got] = '\0';
  int used = 0;
  char magic_check[16] = {};
  if (std::sscanf(text, "%11c %lld %lld |%n", magic_check, &change->offset, &change->archive_length,
                  &used) != 3 ||
      std::strcmp(magic_check, kMagic) != 0 || used == 0)
    return false;
  const char* fields = text + used;
  constexpr int kWidth = kJournalFieldWidth;
  if (std::strlen(fields) != 2 * kWidth + 3 || fields[kWidth] != '|' ||
      fields[2 * kWidth + 1] != '|' || fields[2 * kWidth + 2] != '\n')
    return false;
  std::memcpy(change->old_field, fields, kWidth);
  std::memcpy(change->new_field, fields + kWidth + 1, kWidth);
  return change->offset > 0 && change->offset + kWidth < change->archive_length;
}

// The field now at its place, with the blank before it and the line feed
// after it, holds in each byte the old or the new value: the journal's
// Archive, as the journal's write left it.
bool fits(std::FILE* archive, const FieldChange& change) {
  if (std::fseek(archive, 0, SEEK_END) != 0 || std::ftell(archive) != change.archive_length)
    return false;
  char now[kJournalFieldWidth + 2];
  if (dos::stream_read_at(archive, now, sizeof now, change.offset - 1) !=
      static_cast<long>(sizeof now))
    return false;
  if (now[0] != ' ' || now[kJournalFieldWidth + 1] != '\n') return false;
  for (int i = 0; i < kJournalFieldWidth; ++i)
    if (now[i + 1] != change.old_field[i] && now[i + 1] != change.new_field[i]) return false;
  return true;
}

}  // namespace

bool journal_write(const char* archive_name, const FieldChange& change) {
  char text[kJournalMax];
  const int length =
      std::snprintf(text, sizeof text, "%s %lld %lld |%.6s|%.6s|\n", kMagic, change.offset,
                    change.archive_length, change.old_field, change.new_field);
  if (length <= 0 || length >= kJournalMax) return false;
  return dos::replace_file(journal_name(archive_name).c_str(), text, length, false);
}

bool journal_remove(const char* archive_name) {
  const std::string name = journal_name(archive_name);
  // Beside the Archive, in its directory as the Archive name was typed.
  return dos::remove_file(name.c_str(), dos::Links::kTypedPath) || !dos::exists(name.c_str());
}

bool journal_present(const char* archive_name) {
  return dos::exists(journal_name(archive_name).c_str());
}

bool journal_replay(std::FILE* archive, const char* archive_name) {
  if (!journal_present(archive_name)) return true;
  FieldChange change{};
  const long start = std::ftell(archive);
  bool ok = true;
  if (read_journal(archive_name, &change) && fits(archive, change)) {
    ok = dos::stream_write_at(archive, change.new_field, kJournalFieldWidth, change.offset) &&
         dos::sync_stream(archive);
  }
  ok = std::fseek(archive, start, SEEK_SET) == 0 && ok;
  return ok && journal_remove(archive_name);
}
