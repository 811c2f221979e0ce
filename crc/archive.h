// The Archive: one speed byte (1..9), then records "%s %-6u\n" of a path
// (no blank in it, at most 74 characters) and its CRC in six columns.
#pragma once

#include <cstdint>
#include <cstdio>

// "wb": a new Archive, built beside the old one under a fresh name, its
// speed byte from settings.crc_speed; archive_commit puts it in the old
// one's place (and the old one's field journal goes), archive_discard drops
// it. The old Archive is refused when it
// is read-only (locked) or not a regular file (a link).
// "rb+": open an existing Archive and make its speed byte the current CRC
// speed; an Archive whose speed byte lies outside 1..9 is refused. A CRC
// field a killed rewrite left cut is first made whole (crc/field_journal.h).
// Null on failure, with nothing said.
std::FILE* archive_open_quiet(const char* mode);

// archive_open is archive_open_quiet that reports a failure with
// "\n Impossible to open CRCs file". The form is chosen by the second
// argument, Report::kConsole or Report::kScreen. The console form (standard
// output) is in the core library, for KVF and KAVOR's /f mode; the screen
// form (the message window, cleared first) is in kavor_crc with the screen,
// so that a program without a screen never links it.
constexpr const char* kArchiveOpenFailure = "\n Impossible to open CRCs file";
struct ConsoleReport {};
struct ScreenReport {};
namespace Report {
inline constexpr ConsoleReport kConsole{};
inline constexpr ScreenReport kScreen{};
}  // namespace Report
std::FILE* archive_open(const char* mode, ConsoleReport);
std::FILE* archive_open(const char* mode, ScreenReport);

// The new Archive of "wb" written, synced and renamed over the old one;
// false on any failure, and then the old Archive is left byte for byte and
// the new one removed. Either way the stream is closed.
bool archive_commit(std::FILE* archive);
// The new Archive of "wb" closed and removed: the old one stays.
void archive_discard(std::FILE* archive);

// One record, flushed at once. False when the write or the flush failed.
bool archive_append_record(std::FILE* archive, const char* path, uint16_t crc);

// Records gathered into larger writes: a record stays in the stream's buffer
// until it would take the gathered records past the end of a page of the
// file; the gathered records then go out in one write that stays inside one
// page. The kernel copies a write page by page and a kill may stop it between
// two pages, so a write inside one page is all or nothing: a program killed
// at any moment leaves whole records only, where its records fit a page.
// archive_flush writes what is gathered. Both are false when a write failed.
constexpr long long kArchivePage = 4096;
struct ArchiveBatch {
  long long end = -1;             // the file's end, gathered records included
  long long first_unwritten = 0;  // where the gathered records begin
};
bool archive_add_record(std::FILE* archive, ArchiveBatch& batch, const char* path, uint16_t crc);
bool archive_flush(std::FILE* archive, ArchiveBatch& batch);

constexpr int kArchivePathMax = 74;
constexpr int kArchiveCrcTextMax = 9;
struct ArchiveRecord {
  char path[kArchivePathMax + 1];
  char crc_text[kArchiveCrcTextMax + 1];
  // Damaged records passed over by the last read, before this record or
  // before the end: a path over 74 characters, a CRC token over 9, a path
  // cut off without its CRC at the end of the file, a last CRC token that
  // runs to the very end of the file (this system always writes the field's
  // blanks and line feed after it: only a cut leaves such a token).
  int damaged = 0;
  // Characters the last read took from the stream, so that a reader can tell
  // where each record ends without asking the stream.
  long consumed = 0;
};
// The next record; false at the end of the Archive.
bool archive_read_record(std::FILE* archive, ArchiveRecord* record);

// The records from the stream's position on, as archive_read_record reads
// them, until `match` takes one (`number` counts the records scanned from 1).
// The stream then stands just after that record's CRC token, ready for
// archive_rewrite_crc. False at the end of the Archive. Reads in large
// blocks, and takes each record where it lies in the block.
// Without `key` every record is handed to `match`. With it, only those whose
// path equals the key's text, letters in any case (a null text: every
// record until the next one handed). The key is asked for record 1 and again
// after each record handed, with the number of the record that follows: only
// `match` may change what it gives. A record's `damaged` counts the pairs
// passed over since the record before it, handed or not.
using RecordMatch = bool (*)(const ArchiveRecord& record, int number, void* context);
using RecordKey = const char* (*)(int number, void* context);
bool archive_scan(std::FILE* archive, RecordMatch match, void* context, ArchiveRecord* record,
                  RecordKey key = nullptr);

uint16_t parse_crc_text(const char* text);

// Rewrites the CRC field of the record read last and leaves the stream where
// the next read goes on with the next record. A kill at any moment leaves
// the field old or new: one write inside a page, or the field journal for a
// field across two pages. False on a write error, and
// when the bytes after the record are not the field this system writes (a
// damaged Archive): nothing is written then, and the next read goes on
// exactly where it would have without the call.
bool archive_rewrite_crc(std::FILE* archive, uint16_t crc);
