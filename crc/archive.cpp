// The Archive file: the speed byte, records appended one at a time, read
// back as white-space separated tokens, and a CRC field rewritten in place.
#include "crc/archive.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "crc/field_journal.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/fresh_file.h"
#include "settings/settings.h"
#include "text/ascii.h"

namespace {

constexpr int kCrcFieldWidth = 6;

// The buffer of an Archive open for writing: one at a time, as operations
// never overlap.
char write_buffer[4 * kArchivePage];

// The Archive name setting without its trailing blanks.
void archive_file_name(char (&name)[kNameBuffer]) {
  std::memcpy(name, settings.archive_name, sizeof name);
  name[kNameLength] = '\0';
  int end = static_cast<int>(std::strlen(name));
  while (end > 0 && name[end - 1] == ' ') --end;
  name[end] = '\0';
}

// The Archive's own name: the setting found without regard to case (it is
// typed in the Paths dialog), as typed when there is none.
void archive_dos_name(char (&name)[kNameBuffer]) {
  archive_file_name(name);
  dos::match_case(name);
}

constexpr bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The same as a table, for the scan's inner loop.
struct SpaceTable {
  bool space[256] = {};
  constexpr SpaceTable() {
    for (int c = 0; c < 256; ++c) space[c] = is_space(c);
  }
};
constexpr SpaceTable kSpaceTable;

// Records are read through a source of characters: the stream itself, or
// (for a scan) large blocks of it, which spares a library call per
// character over an Archive of many thousands of records.
// The stream source counts the characters it took, so that a reader knows
// where each record ends without asking the stream.
struct StreamSource {
  std::FILE* archive;
  long consumed = 0;
  int get() {
    const int c = std::fgetc(archive);
    if (c != EOF) ++consumed;
    return c;
  }
  void unget(int c) {
    std::ungetc(c, archive);
    --consumed;
  }
};

// Eight characters at a time, where the processor keeps a word's first
// character in its lowest byte.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = kOnes * 0x80;
constexpr bool kWordsInOrder = std::endian::native == std::endian::little;

uint64_t word_at(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of the first character below '!' (every white-space
// character is) and possibly of later ones: a borrow runs only upwards.
constexpr uint64_t below_bang(uint64_t word) {
  return (word - kOnes * '!') & ~word & kHighs;
}

bool is_space_at(const char* p) {
  return kSpaceTable.space[static_cast<unsigned char>(*p)];
}

// The end of the token that starts at `p`: its first white-space character,
// or `end`.
const char* token_end(const char* p, const char* end) {
  while (kWordsInOrder && end - p >= 8) {
    const uint64_t low = below_bang(word_at(p));
    if (low == 0) {
      p += 8;
      continue;
    }
    p += std::countr_zero(low) / 8;
    if (is_space_at(p)) return p;
    ++p;  // a control character: part of the token
  }
  while (p < end && !is_space_at(p)) ++p;
  return p;
}

// The end of the white space that starts at `p`: short runs, one at a time.
const char* space_end(const char* p, const char* end) {
  while (p < end && is_space_at(p)) ++p;
  return p;
}

// A pair of tokens (a path and its CRC text) read where they lie in a block.
struct TokenPair {
  const char* path;
  int path_length;
  const char* crc;
  int crc_length;
};

class BlockSource {
 public:
  explicit BlockSource(std::FILE* archive) : archive_(archive), base_(std::ftell(archive)) {}
  int get() {
    if (at_ == size_ && !refill()) return EOF;
    return static_cast<unsigned char>(block_[at_++]);
  }
  void unget(int) { --at_; }
  // The file offset of the next character, or -1 when the start was unknown.
  long offset() const { return base_ < 0 ? -1 : base_ + static_cast<long>(at_); }
  // The rest of a token whose first character was read: the characters up
  // to the next white space, taken from the block directly. Returns the
  // token's length so far plus the rest, of which `room` at most are copied.
  // The next pair of tokens as read_record reads it, taken in the block
  // itself when the pair and the character after it lie wholly inside: the
  // source then stands on that character, and true. False, with nothing
  // taken, where the pair may reach past the block: read_record takes it.
  bool take_pair(TokenPair* pair) {
    const char* end = block_ + size_;
    const char* p = space_end(block_ + at_, end);
    pair->path = p;
    p = token_end(p, end);
    if (p == end) return false;
    pair->path_length = static_cast<int>(p - pair->path);
    pair->crc = p = space_end(p, end);
    p = token_end(p, end);
    // The character after the CRC text (white space) must be there: the
    // one that tells a cut token from a whole one.
    if (p == end || pair->crc == end) return false;
    pair->crc_length = static_cast<int>(p - pair->crc);
    at_ = static_cast<size_t>(p - block_);
    return true;
  }
  int take_rest(char* text, int length, int room) {
    for (;;) {
      const char* from = block_ + at_;
      const char* end = block_ + size_;
      const char* p = from;
      while (p < end && !kSpaceTable.space[static_cast<unsigned char>(*p)]) ++p;
      const int run = static_cast<int>(p - from);
      const int copied = length >= room ? 0 : std::min(run, room - length);
      std::memcpy(text + length, from, static_cast<size_t>(copied));
      length += run;
      at_ += static_cast<size_t>(run);
      if (p < end || !refill()) return length;
    }
  }

 private:
  bool refill() {
    base_ += static_cast<long>(size_);
    // The last character stays, so that one unget is always possible.
    const size_t keep = size_ > 0 ? 1 : 0;
    if (keep) block_[0] = block_[size_ - 1];
    base_ -= static_cast<long>(keep);
    const size_t got = std::fread(block_ + keep, 1, sizeof block_ - keep, archive_);
    size_ = keep + got;
    at_ = keep;
    return got > 0;
  }
  std::FILE* archive_;
  long base_;
  char block_[64 * 1024];
  size_t size_ = 0;
  size_t at_ = 0;
};

template <class Source>
int skip_space(Source& source) {
  int c;
  do c = source.get();
  while (c != EOF && is_space(c));
  return c;
}

// Reads one token that starts with `c` into `text` (room for `limit`
// characters). The delimiter after it is pushed back, so that the source
// stands just after the token. False when the token is longer than the
// limit; it is then read to its end all the same.
template <class Source>
bool read_token(Source& source, int c, char* text, int limit) {
  int length = 0;
  bool fits = true;
  for (; c != EOF && !is_space(c); c = source.get()) {
    if (length < limit)
      text[length++] = static_cast<char>(c);
    else
      fits = false;
  }
  text[length] = '\0';
  if (c != EOF) source.unget(c);
  return fits;
}

// The same over blocks: the delimiter is left unread rather than pushed back.
template <>
bool read_token(BlockSource& source, int c, char* text, int limit) {
  text[0] = static_cast<char>(c);
  const int length = source.take_rest(text, 1, limit);
  text[std::min(length, limit)] = '\0';
  return length <= limit;
}

// Records with a path over 74 characters or a CRC token over 9 never come
// from this system: they are read to their end, skipped and counted. A path
// without a CRC token ends the Archive.
template <class Source>
bool read_record(Source& source, ArchiveRecord* record) {
  record->damaged = 0;
  for (;;) {
    int c = skip_space(source);
    if (c == EOF) return false;
    const bool path_fits = read_token(source, c, record->path, kArchivePathMax);
    c = skip_space(source);
    if (c == EOF) {
      ++record->damaged;
      return false;
    }
    const bool crc_fits = read_token(source, c, record->crc_text, kArchiveCrcTextMax);
    // A token that ends the file was cut: its blanks and line feed never came.
    c = source.get();
    if (c == EOF) {
      ++record->damaged;
      return false;
    }
    source.unget(c);
    if (path_fits && crc_fits) return true;
    ++record->damaged;
  }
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
  archive_dos_name(name);
  if (std::strcmp(mode, "wb") == 0) {
    // A journal of the old Archive stays with it until the new one takes
    // its place (archive_commit); it never fits the new file.
    std::FILE* archive = dos::open_fresh(name);
    if (archive == nullptr) return nullptr;
    // Room for more than a page of records, so that the stream never writes
    // part of a batch on its own.
    if (std::setvbuf(archive, write_buffer, _IOFBF, sizeof write_buffer) != 0 ||
        std::fputc(settings.crc_speed, archive) == EOF) {  // flushed with the first records
      dos::discard_fresh(archive);
      return nullptr;
    }
    return archive;
  }
  if (std::strcmp(mode, "rb+") != 0) return nullptr;
  std::FILE* archive = dos::open_stream(name, "rb+");
  if (archive == nullptr) return nullptr;
  if (!journal_replay(archive, dos::Beside(name, archive))) {
    std::fclose(archive);
    return nullptr;
  }
  // One plain character read: speed 9 is a tab and must not be skipped.
  const int speed = std::fgetc(archive);
  if (speed == EOF) {
    if (std::ferror(archive) == 0) return archive;  // an empty Archive keeps the current speed
    std::fclose(archive);
    return nullptr;
  }
  if (speed < 1 || speed > 9) {
    // A damaged speed byte: no CRC in this file can be compared, and no
    // sampling loop may get such a step.
    std::fclose(archive);
    return nullptr;
  }
  settings.crc_speed = speed;
  return archive;
}

bool archive_commit(std::FILE* archive) {
  // The old Archive's journal goes with it.
  return dos::commit_fresh(archive, kJournalSuffix);
}

void archive_discard(std::FILE* archive) {
  dos::discard_fresh(archive);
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

bool archive_read_record(std::FILE* archive, ArchiveRecord* record) {
  StreamSource source{archive};
  const bool found = read_record(source, record);
  record->consumed = source.consumed;
  return found;
}

namespace {

// The path of a token as a record holds it (up to a NUL) equals `key`,
// letters in any case.
bool path_is(const char* path, int length, std::string_view key) {
  if (length < static_cast<int>(key.size())) return false;
  if (length > static_cast<int>(key.size()) && path[key.size()] != '\0') return false;
  return equal_ignoring_case(std::string_view(path, key.size()), key);
}

void take_text(char* text, const char* from, int length) {
  std::memcpy(text, from, static_cast<size_t>(length));
  text[length] = '\0';
}

}  // namespace

bool archive_scan(std::FILE* archive, RecordMatch match, void* context, ArchiveRecord* record,
                  RecordKey key) {
  BlockSource source(archive);
  int damaged = 0;  // pairs passed over before the last record read
  int since = 0;    // and since it
  int number = 1;
  const char* wanted = key != nullptr ? key(number, context) : nullptr;
  std::string_view wanted_text = wanted != nullptr ? wanted : "";
  for (;; ++number) {
    TokenPair pair;
    bool handed;
    if (source.take_pair(&pair)) {
      if (pair.path_length > kArchivePathMax || pair.crc_length > kArchiveCrcTextMax) {
        ++since;
        --number;  // no record
        continue;
      }
      handed = wanted == nullptr || path_is(pair.path, pair.path_length, wanted_text);
      if (handed) {
        take_text(record->path, pair.path, pair.path_length);
        take_text(record->crc_text, pair.crc, pair.crc_length);
      }
    } else {
      const bool more = read_record(source, record);
      since += record->damaged;
      if (!more) break;
      handed = wanted == nullptr || equal_ignoring_case(record->path, wanted_text);
    }
    damaged += since;
    record->damaged = since;
    since = 0;
    if (!handed) continue;
    if (match(*record, number, context)) {
      record->damaged = damaged;
      // The stream stands just after this record's CRC token, as after
      // archive_read_record.
      return source.offset() >= 0 && std::fseek(archive, source.offset(), SEEK_SET) == 0;
    }
    if (key == nullptr) continue;
    wanted = key(number + 1, context);
    wanted_text = wanted != nullptr ? wanted : "";
  }
  record->damaged = damaged + since;
  return false;
}

bool archive_add_record(std::FILE* archive, ArchiveBatch& batch, const char* path, uint16_t crc) {
  char line[512];
  const int length =
      std::snprintf(line, sizeof line, "%s %-6u\n", path, static_cast<unsigned>(crc));
  if (length <= 0 || static_cast<size_t>(length) >= sizeof line) return false;
  // Whatever the stream holds before the first batch counts from the file's
  // start: a write then goes out at the latest when it must.
  if (batch.end < 0) batch.end = std::ftell(archive);
  if (batch.end < 0) return false;
  const bool gathered = batch.end > batch.first_unwritten;
  const bool next_page =
      batch.first_unwritten / kArchivePage != (batch.end + length - 1) / kArchivePage;
  if (gathered && next_page && !archive_flush(archive, batch)) return false;
  if (std::fwrite(line, 1, static_cast<size_t>(length), archive) != static_cast<size_t>(length))
    return false;
  batch.end += length;
  return true;
}

bool archive_flush(std::FILE* archive, ArchiveBatch& batch) {
  if (batch.end >= 0) batch.first_unwritten = batch.end;
  return std::fflush(archive) == 0;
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
  FieldChange change{};
  change.offset = end - 1 - kCrcFieldWidth;
  char text[kCrcFieldWidth + 1];
  std::snprintf(text, sizeof text, "%-6u", static_cast<unsigned>(crc));
  std::memcpy(change.new_field, text, kCrcFieldWidth);
  // The field in one write: inside one page it is all or nothing; across
  // two, the journal beside the Archive makes it whole at the next open.
  bool across = change.offset / kArchivePage != (change.offset + kCrcFieldWidth - 1) / kArchivePage;
  char name[kNameBuffer];
  archive_dos_name(name);
  // The Archive's directory found once, only where it holds this Archive:
  // the journal is made, read and removed there alone.
  const dos::Beside at(across ? name : nullptr, archive);
  bool ok = true;
  if (across) {
    const dos::FileIdentity file = dos::identity_of(archive);
    change.device = file.device;
    change.inode = file.inode;
    // A journal that a failed rewrite left is made good before another
    // takes its name: a field it describes may be cut.
    ok = file.inode != 0 && journal_replay(archive, at) && std::fseek(archive, 0, SEEK_END) == 0 &&
         (change.archive_length = std::ftell(archive)) > 0;
    ok = ok && dos::stream_read_at(archive, change.old_field, kCrcFieldWidth, change.offset) ==
                   kCrcFieldWidth;
    ok = ok && journal_write(at, change);
    if (!ok) across = false;  // nothing written: no journal of this field
  }
  const bool written =
      ok && dos::stream_write_at(archive, change.new_field, kCrcFieldWidth, change.offset);
  ok = written;
  if (across && written) ok = dos::sync_stream(archive) && journal_remove(at);
  if (across && !written) {
    // A write that failed whole leaves the old field, which needs no
    // journal; a field it cut keeps its journal for the next open.
    char now[kCrcFieldWidth];
    if (dos::stream_read_at(archive, now, kCrcFieldWidth, change.offset) == kCrcFieldWidth &&
        std::memcmp(now, change.old_field, kCrcFieldWidth) == 0)
      journal_remove(at);
  }
  // Past the line feed: the new token may be longer than the old one, and
  // the reader goes on with the next record.
  ok = std::fseek(archive, end, SEEK_SET) == 0 && ok;
  return ok && std::ferror(archive) == 0;
}
