// The Archive's reader and its in-place rewrite.
//
// The reader is checked against a model: the bytes after the speed byte are
// white-space separated tokens taken two by two (path, CRC text); a pair
// with a path over 74 characters or a CRC text over 9 is passed over and
// counted as damaged, and so is a path left alone at the end or a CRC text
// that runs to the very end of the file (this system always writes the
// field's blanks and line feed, so only a cut leaves one).
//
// The rewrite is checked by reading the Archive once more with rewrites
// after some records: the records read are the same as without them, the
// file keeps its length, and only CRC fields that were well formed (a blank,
// 1 to 5 digits, blanks to 6 columns, a line feed) have changed, each to
// the new value. A refused rewrite changes nothing and leaves the reader
// where reading alone would.
//
// The block scan hands its match the same records, and stops at the one
// taken with the stream just after its CRC text, so that reading and a
// rewrite go on from there as after a read. With a key it hands only the
// records whose path equals the key in any case, and the first ones the key
// leaves free, with the same numbers and damaged counts.
//
// Input: two bytes saying after which records (number modulo 16) to
// rewrite, 32 bytes of new CRCs (two per record number), one byte for the
// keyed scans (the records left free, the record whose path in the other
// case is the key), then the Archive.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "crc/archive.h"
#include "fuzz_host.h"
#include "fuzz_input.h"
#include "settings/settings.h"

namespace {

constexpr size_t kPathMax = 74;
constexpr size_t kCrcMax = 9;
constexpr int kPlanSize = 16;

bool is_space(char c) {
  return std::strchr(" \t\n\r\v\f", c) != nullptr && c != '\0';
}
// What a C string holding the token shows.
std::string c_text(const std::string& token) {
  return token.substr(0, token.find('\0'));
}

struct ModelRecord {
  std::string path;
  std::string crc_text;
  std::string crc_token;  // as in the file, a NUL included
  int damaged;            // pairs passed over before this record
  size_t crc_end;         // file offset just after the CRC text
};

struct Model {
  std::vector<ModelRecord> records;
  int damaged_at_end = 0;
};

Model model_read(const std::string& file) {
  struct Token {
    std::string text;
    size_t end;
  };
  std::vector<Token> tokens;
  for (size_t i = 1; i < file.size();) {
    if (is_space(file[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < file.size() && !is_space(file[i])) ++i;
    tokens.push_back({file.substr(start, i - start), i});
  }
  Model model;
  int damaged = 0;
  for (size_t t = 0; t < tokens.size(); t += 2) {
    if (t + 1 == tokens.size()) {
      ++damaged;  // a path without its CRC
      break;
    }
    const Token& path = tokens[t];
    const Token& crc = tokens[t + 1];
    if (crc.end == file.size()) {
      ++damaged;  // a CRC text that ends the file was cut short
      break;
    }
    if (path.text.size() > kPathMax || crc.text.size() > kCrcMax) {
      ++damaged;
      continue;
    }
    model.records.push_back({c_text(path.text), c_text(crc.text), crc.text, damaged, crc.end});
    damaged = 0;
  }
  model.damaged_at_end = damaged;
  return model;
}

// The offset of the CRC field (6 bytes) of the record whose CRC text is
// `crc` and ends at `crc_end`, when that field is as this system writes it:
// a blank, the text of 1 to 5 digits, blanks to 6 columns, a line feed; 0
// when it is not.
size_t crc_field(const std::string& file, const std::string& crc, size_t crc_end) {
  const size_t length = crc.size();
  const size_t start = crc_end - length;
  if (length < 1 || length > 5 || crc.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  if (file[start - 1] != ' ' || crc_end + (6 - length) >= file.size()) return 0;
  if (file.compare(crc_end, 6 - length, std::string(6 - length, ' ')) != 0) return 0;
  return file[crc_end + 6 - length] == '\n' ? start : 0;
}

std::string field_text(uint16_t crc) {
  char text[8];
  std::snprintf(text, sizeof text, "%-6u", static_cast<unsigned>(crc));
  return text;
}

void check_record(const ArchiveRecord& got, const ModelRecord& want, const char* when) {
  if (got.path != want.path || got.crc_text != want.crc_text || got.damaged != want.damaged)
    fuzz_fail(std::string(when) + ": read \"" + escaped(got.path) + "\" \"" +
              escaped(got.crc_text) + "\" (" + std::to_string(got.damaged) +
              " damaged), the model \"" + escaped(want.path) + "\" \"" + escaped(want.crc_text) +
              "\" (" + std::to_string(want.damaged) + ")");
}

void check_end(std::FILE* archive, const Model& model, ArchiveRecord& record, const char* when) {
  const bool more = archive_read_record(archive, &record);
  if (more)
    fuzz_fail(std::string(when) + ": a record past the model's last: \"" + escaped(record.path) +
              "\"");
  fuzz_check(record.damaged == model.damaged_at_end,
             std::string(when) + ": another count of damaged records at the end");
}

// A key for a scan: the records up to `free` are handed whatever their path,
// the others when their path is `text` in any case. No key: `free` < 0.
struct ScanKey {
  int free = -1;
  std::string text;
};

bool lower_equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// What a scan hands its match: every record in turn (with a key, those the
// key takes), each as a read gives it, numbered from 1; it takes the one
// numbered `wanted` (none for 0).
struct Scan {
  const Model* model;
  int wanted;
  ScanKey key;
  int seen = 0;  // the number of the last record handed
  int handed = 0;

  bool takes(int number) const {
    return key.free < 0 || number <= key.free ||
           lower_equal(model->records[static_cast<size_t>(number) - 1].path, key.text);
  }
  // The number of the first record after `after` that the scan hands, or one
  // past the last record.
  int next(int after) const {
    int number = after + 1;
    while (number <= static_cast<int>(model->records.size()) && !takes(number)) ++number;
    return number;
  }
};

bool scan_match(const ArchiveRecord& record, int number, void* context) {
  Scan& scan = *static_cast<Scan*>(context);
  fuzz_check(number <= static_cast<int>(scan.model->records.size()),
             "the scan hands on a record past the model's last");
  fuzz_check(number == scan.next(scan.seen), "the scan numbers or picks its records otherwise");
  scan.seen = number;
  ++scan.handed;
  check_record(record, scan.model->records[static_cast<size_t>(number) - 1], "scanning");
  return number == scan.wanted;
}

const char* scan_key(int number, void* context) {
  const Scan& scan = *static_cast<const Scan*>(context);
  return number <= scan.key.free ? nullptr : scan.key.text.c_str();
}

// The scan over the whole Archive, and up to one record taken: the stream
// then stands just after its CRC text, so that reading and a rewrite go on
// from there as after a read.
// `file` is the Archive's text; a rewrite after the scan is checked as one
// after a read.
void check_scan(const std::string& file, const Model& model, int wanted, uint16_t crc, bool rewrite,
                const ScanKey& key = {}) {
  std::FILE* archive = archive_open_quiet("rb+");
  fuzz_check(archive != nullptr, "the Archive no longer opens for a scan");
  Scan scan{&model, wanted, key};
  ArchiveRecord record;
  const bool found =
      archive_scan(archive, scan_match, &scan, &record, key.free < 0 ? nullptr : scan_key);
  int damaged = 0;
  for (int i = 0; i < scan.seen; ++i) damaged += model.records[static_cast<size_t>(i)].damaged;
  if (wanted == 0) {
    int all = 0;
    for (int number = scan.next(0); number <= static_cast<int>(model.records.size());
         number = scan.next(number))
      ++all;
    fuzz_check(!found && scan.handed == all, "the scan did not go through every record");
    damaged = 0;
    for (const ModelRecord& each : model.records) damaged += each.damaged;
    fuzz_check(record.damaged == damaged + model.damaged_at_end,
               "the scan counts the damaged records otherwise");
    std::fclose(archive);
    return;
  }
  const ModelRecord& want = model.records[static_cast<size_t>(wanted) - 1];
  fuzz_check(found && scan.seen == wanted, "the scan did not stop at the record taken");
  fuzz_check(record.damaged == damaged, "the scan counts the damaged records otherwise");
  fuzz_check(std::ftell(archive) == static_cast<long>(want.crc_end),
             "after a scan the stream does not stand just after the CRC text");
  std::string expected = file;
  if (rewrite) {
    const size_t field = crc_field(file, want.crc_token, want.crc_end);
    fuzz_check(archive_rewrite_crc(archive, crc) == (field != 0),
               "a rewrite after a scan was taken or refused otherwise");
    if (field != 0) expected.replace(field, 6, field_text(crc));
  }
  for (size_t i = static_cast<size_t>(wanted); i < model.records.size(); ++i) {
    if (!archive_read_record(archive, &record)) fuzz_fail("reading after a scan ended early");
    check_record(record, model.records[i], "reading after a scan");
  }
  check_end(archive, model, record, "reading after a scan");
  std::fclose(archive);
  fuzz_check(fuzz_read_file(fuzz_host().root() + "/CRC.CHK") == expected,
             "a rewrite after a scan changed other bytes than its field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const int plan = in.byte() | in.byte() << 8;
  uint16_t new_crc[kPlanSize];
  for (uint16_t& crc : new_crc) crc = static_cast<uint16_t>(in.byte() | in.byte() << 8);
  const int keyed = in.byte();
  const std::string file = in.rest();

  set_default_settings();
  const std::filesystem::path path = fuzz_host().root() + "/CRC.CHK";
  fuzz_put_file(path, file);

  // The speed byte: 1 to 9, or the Archive is refused; an empty one keeps
  // the current speed.
  settings.crc_speed = 5;
  std::FILE* archive = archive_open_quiet("rb+");
  const int speed = file.empty() ? 5 : static_cast<unsigned char>(file[0]);
  if (speed < 1 || speed > 9) {
    fuzz_check(archive == nullptr, "an Archive with a bad speed byte was opened");
    return 0;
  }
  fuzz_check(archive != nullptr, "a sound Archive was refused");
  fuzz_check(settings.crc_speed == speed, "the speed is not the Archive's");

  // Reading alone.
  const Model model = model_read(file);
  ArchiveRecord record;
  for (const ModelRecord& want : model.records) {
    if (!archive_read_record(archive, &record)) fuzz_fail("the reader ended before the model");
    check_record(record, want, "reading");
    fuzz_check(std::ftell(archive) == static_cast<long>(want.crc_end),
               "the reader does not stand just after the CRC text");
  }
  check_end(archive, model, record, "reading");
  std::fclose(archive);

  // Reading with rewrites.
  std::string expected = file;
  archive = archive_open_quiet("rb+");
  fuzz_check(archive != nullptr, "the Archive no longer opens");
  for (size_t i = 0; i < model.records.size(); ++i) {
    if (!archive_read_record(archive, &record)) fuzz_fail("the reader ended early after a rewrite");
    check_record(record, model.records[i], "reading after rewrites");
    if ((plan >> (i % kPlanSize) & 1) == 0) continue;
    const uint16_t crc = new_crc[i % kPlanSize];
    const size_t field = crc_field(file, model.records[i].crc_token, model.records[i].crc_end);
    const bool written = archive_rewrite_crc(archive, crc);
    fuzz_check(written == (field != 0), written ? "a rewrite over a field that is not a CRC field"
                                                : "a rewrite of a sound CRC field was refused");
    if (written) expected.replace(field, 6, field_text(crc));
  }
  check_end(archive, model, record, "reading after rewrites");
  std::fclose(archive);
  const std::string after = fuzz_read_file(path);
  fuzz_check(after.size() == file.size(), "the rewrites changed the file's length");
  fuzz_check(after == expected, "the rewrites changed other bytes than the CRC fields");

  const Model scanned = model_read(after);
  check_scan(after, scanned, 0, 0, false);
  if (!scanned.records.empty()) {
    const int count = static_cast<int>(scanned.records.size());
    const int wanted = 1 + (plan >> 3) % count;
    // Keyed: the key is a record's path with its letters' case turned over,
    // and the first record it takes is taken; another scan takes none.
    ScanKey key{keyed % 4, scanned.records[static_cast<size_t>(keyed / 4 % count)].path};
    for (char& c : key.text)
      c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                      : static_cast<char>(std::toupper(c));
    check_scan(after, scanned, 0, 0, false, key);
    const int first = Scan{&scanned, 0, key}.next(0);
    // A rewrite changes the file: only the last scan may make one.
    const bool rewrite = (plan & 4) != 0;
    if ((plan & 2) != 0) {
      check_scan(after, scanned, wanted, new_crc[0], false);
      check_scan(after, scanned, first, new_crc[1], rewrite, key);
    } else {
      check_scan(after, scanned, first, new_crc[1], false, key);
      check_scan(after, scanned, wanted, new_crc[0], rewrite);
    }
  }
  return 0;
}
