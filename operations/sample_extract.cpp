// Sample extraction: find a stretch the two copies share (synchronising),
// tell where the added code sits from the first two and the last byte, and
// scan forward or backward from the shared stretch to the differing region.
#include "operations/sample_extract.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/dos_files.h"
#include "platform/long_work.h"
#include "samples/sample_file.h"
#include "settings/settings.h"
#include "shell/message.h"

namespace {

constexpr long kLongestSample = 1024;
constexpr char kProgressMark[] = "\x16 ";  // a small filled bar and a blank
// A long slide over the modified file takes a step of long work this often.
constexpr long kSlideStep = 1 << 16;

// One input file, read whole. A byte outside it reads as -1, which equals
// no byte, so a comparison there counts as a difference.
struct Copy {
  std::vector<uint8_t> bytes;
  dos::FileId read_from;  // the file the bytes came from
  long size() const { return static_cast<long>(bytes.size()); }
  int at(long offset) const { return offset < 0 || offset >= size() ? -1 : bytes[offset]; }
};

bool same(int a, int b) {
  return a == b && a >= 0;
}

bool read_whole(const char* name, Copy* copy) {
  // Read-only: extraction never changes either file, and a copy that is
  // write-protected (a locked program) must still be usable.
  std::FILE* f = dos::open_stream(name, "rb");
  if (f == nullptr) return false;
  copy->read_from = dos::stream_file_id(f);
  bool whole = true;
  try {
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0)
      copy->bytes.insert(copy->bytes.end(), block, block + got);
  } catch (const std::bad_alloc&) {
    whole = false;  // a file too large to hold cannot be compared
  }
  if (std::ferror(f) != 0) whole = false;
  std::fclose(f);
  return whole;
}

void print_number(const char* format, long value) {
  char line[80];
  std::snprintf(line, sizeof line, format, value);
  msg_Print(line);
}

std::string capitals(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// An "MZ" program's load module begins behind its header, whose size
// stands at offset 8 in 16-byte paragraphs. A size beyond the file's end
// gives 0.
long load_module_start(const Copy& file) {
  const long start = 16L * (file.at(8) | file.at(9) << 8);
  return start < file.size() ? start : 0;
}

bool is_program(const Copy& file) {
  return file.at(0) == 'M' && file.at(1) == 'Z' && file.size() >= 10;
}

struct Extraction {
  const char* modified_name;
  const char* reference_name;
  Copy reference, modified;
  long ref_low = 0, ref_high = 0, mod_low = 0, mod_high = 0;
  long sync_ref = 0, sync_mod = 0;

  bool synchronise();
  bool window_usable(long length) const;
  bool window_at(long from, long length) const;
  void forward_scan();
  void backward_scan();
  void write_sample(const char* extension);
};

bool Extraction::window_usable(long length) const {
  long changes = 0;
  for (long i = 1; i < length; ++i)
    if (reference.at(sync_ref + i) != reference.at(sync_ref + i - 1)) ++changes;
  return changes + 1 > length / 2;
}

bool Extraction::window_at(long from, long length) const {
  for (long i = 0; i < length; ++i)
    if (!same(modified.at(from + i), reference.at(sync_ref + i))) return false;
  return true;
}

bool Extraction::synchronise() {
  const long span = ref_high - ref_low;
  long width = span > 1024 ? 60 : span / 5;
  const long stride = span > 1024 ? span / 1024 : 1;
  if (width < 2 && span > 1) width = 2;
  if (width < 0) width = 0;  // an empty reference
  sync_ref = span / 3;
  sync_mod = mod_low;
  hint_Show(" Please wait... ");
  msg_Print("\nSynchronizing files ");
  for (;;) {
    if (sync_ref >= ref_high - width * stride) return false;
    msg_Print(kProgressMark);
    // Each mark is seen when it is made, the hint above it too.
    platform::long_work_step();
    if (window_usable(width)) {
      for (; sync_mod < mod_high - width; ++sync_mod) {
        if (window_at(sync_mod, width)) return true;
        if (sync_mod % kSlideStep == 0) platform::long_work_step();
      }
      sync_mod = mod_low;
    }
    // A window of no bytes never moves on: the files cannot be lined up.
    if (width * stride == 0) return false;
    sync_ref += width * stride;
  }
}

void Extraction::forward_scan() {
  while (ref_low <= ref_high && same(reference.at(ref_low), modified.at(mod_low))) {
    ++ref_low;
    ++mod_low;
  }
}

void Extraction::backward_scan() {
  for (long step : {1024L, 100L, 10L}) {
    if (ref_high <= step) continue;
    while (ref_high - step > 2 * step) {
      bool equal = true;
      for (long i = step; i >= 1 && equal; --i)
        equal = same(reference.at(ref_high - i), modified.at(mod_high - i));
      if (!equal) break;
      ref_high -= step;
      mod_high -= step;
    }
  }
  while (mod_high > mod_low && same(reference.at(ref_high), modified.at(mod_high))) {
    --ref_high;
    --mod_high;
  }
}

void Extraction::write_sample(const char* extension) {
  if (!(mod_low < mod_high)) {
    msg_Print("\nExtraction error.");
    return;
  }
  // The sample's name is made from a typed one: an existing file of that
  // name in another case is the one replaced, as on DOS.
  std::string name = sample_file_name(modified_name, extension);
  dos::match_case(name.data());
  auto report_error = [&] {
    msg_Print("\nSample file error,");
    msg_Print(("\n(" + name + ")").c_str());
  };
  // Never over one of the copies (a modified file named PROG.S1, or a hard
  // link to one, say): they are told by identity, not by name. A read-only
  // sample file of the name cannot be opened and is reported.
  const dos::FileId inputs[] = {modified.read_from, reference.read_from};
  std::FILE* out = dos::create_stream_apart(name.c_str(), inputs, 2);
  if (out == nullptr) {
    report_error();
    return;
  }
  print_number("\nSize of virus : %ld bytes (estimated)", mod_high - mod_low + 1);
  if (mod_high - mod_low > kLongestSample - 1) mod_high = mod_low + kLongestSample - 1;
  bool written = true;
  for (long at = mod_low; at <= mod_high && written; ++at)
    written = std::fputc(static_cast<uint8_t>(~modified.at(at)), out) != EOF;
  if (std::fclose(out) != 0) written = false;
  if (!written) {
    report_error();
    return;
  }
  msg_Print(("\nSample file created : " + capitals(name)).c_str());
  print_number("\nSize of sample: %ld bytes\n", mod_high - mod_low + 1);
}

// The typed name as a path: up to its first blank, resolved once to the
// file it means.
std::string cut_name(const char* setting) {
  std::string name = setting;
  name = name.substr(0, name.find(' '));
  dos::match_case(name.data());
  return name;
}

}  // namespace

bool extract_sample() {
  msg_Clear();
  if (settings.reference_name[0] == ' ' || settings.modified_name[0] == ' ') return false;
  const std::string modified_name = cut_name(settings.modified_name);
  const std::string reference_name = cut_name(settings.reference_name);
  for (const std::string* name : {&modified_name, &reference_name}) {
    if (!dos::exists(name->c_str())) {
      msg_Print(("\nCannot find file : " + *name).c_str());
      return false;
    }
  }
  Extraction x{modified_name.c_str(), reference_name.c_str(), {}, {}};
  if (!read_whole(reference_name.c_str(), &x.reference) ||
      !read_whole(modified_name.c_str(), &x.modified)) {
    msg_Print("\nCannot open files.");
    return false;
  }
  // Two programs are compared from their load modules on; their headers
  // hold the length and entry fields that an infection rewrites.
  if (is_program(x.reference) && is_program(x.modified)) {
    x.ref_low = load_module_start(x.reference);
    x.mod_low = load_module_start(x.modified);
  }
  x.ref_high = x.reference.size() - 1;
  x.mod_high = x.modified.size() - 1;
  if (!x.synchronise()) {
    hint_Default();
    msg_Print("\nLots of discrepancies; aborting.");
    return false;
  }
  msg_Print("\nFiles synchronized.");

  const bool begin_changed =
      !same(x.reference.at(0), x.modified.at(0)) && !same(x.reference.at(1), x.modified.at(1));
  const bool end_changed =
      !same(x.reference.at(x.reference.size() - 1), x.modified.at(x.modified.size() - 1));
  if (!begin_changed && end_changed) {
    msg_Print("\nVirus detected at end of file...");
    x.ref_low = x.sync_ref;
    x.mod_low = x.sync_mod;
    x.forward_scan();
    x.write_sample(".s1");
  } else if (begin_changed && !end_changed) {
    msg_Print("\nVirus detected at beginning of file...");
    x.ref_high = x.sync_ref;
    x.mod_high = x.sync_mod;
    x.backward_scan();
    x.write_sample(".s1");
  } else if (!begin_changed && !end_changed) {
    msg_Print("\nVirus detected in the middle of file...");
    x.ref_low = 0;
    x.mod_low = 0;
    x.forward_scan();
    x.ref_high = x.reference.size() - 1;
    x.mod_high = x.modified.size() - 1;
    x.backward_scan();
    if (x.mod_low < x.mod_high) {
      x.write_sample(".s1");
    } else {
      msg_Print("\nThe two files look identical.");
    }
  } else {
    msg_Print("\nVirus detected at beginning and end of file...");
    const long ref_high = x.ref_high;
    const long mod_high = x.mod_high;
    x.ref_high = x.sync_ref;
    x.mod_high = x.sync_mod;
    x.backward_scan();
    x.write_sample(".s1");
    x.ref_high = ref_high;
    x.mod_high = mod_high;
    x.ref_low = x.sync_ref;
    x.mod_low = x.sync_mod;
    x.forward_scan();
    x.write_sample(".s2");
  }
  hint_Default();
  return true;
}

void sample_extract() {
  if (run_paths_dialog(0) == 0) return;
  if (!extract_sample()) return;
  msg_Print("\n");
  msg_End();
}
