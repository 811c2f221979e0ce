// The Archive: one speed byte (1..9), then records "%s %-6u\n" of a path
// (no blank in it, at most 74 characters) and its CRC in six columns.
#pragma once

#include <cstdint>
#include <cstdio>

// Where archive_open reports "\n Impossible to open CRCs file".
enum class Report { kScreen, kConsole };

// "wb": create or empty, then write the speed byte from settings.crc_speed.
// "rb+": open an existing Archive and make its speed byte the current CRC
// speed. Null on failure, after the report.
std::FILE* archive_open(const char* mode, Report report);

// One record, flushed at once. False when the write or the flush failed.
bool archive_append_record(std::FILE* archive, const char* path, uint16_t crc);

constexpr int kArchivePathMax = 74;
constexpr int kArchiveCrcTextMax = 9;
struct ArchiveRecord {
  char path[kArchivePathMax + 1];
  char crc_text[kArchiveCrcTextMax + 1];
};
// The next record; false at the end of the Archive.
bool archive_read_record(std::FILE* archive, ArchiveRecord* record);

uint16_t parse_crc_text(const char* text);

// Rewrites the CRC field of the record read last and leaves the stream at
// the start of the next one. False on a write error.
bool archive_rewrite_crc(std::FILE* archive, uint16_t crc);

// From the first record: the first whose path equals `name` without regard
// to case. The stream then stands just after that record's CRC token.
bool archive_find(std::FILE* archive, const char* name, ArchiveRecord* record);
